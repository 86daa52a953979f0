"""The rules inside one NCF, and an NCF's nodes against the LDF of their cluster."""

from collections.abc import Iterable

from lin_tools.rules.catalogue import (
    ALL,
    NCF_AGAINST_LDF_RULES,
    NCF_RULES,
    Finding,
    Record,
    Selection,
)
from lin_tools.rules.filled import Filled, FilledField
from lin_tools.rules.ldf.model import LdfModel

# Importing a rule module registers its rules and checks.
from lin_tools.rules.ncf import layout, node_data, references, uniqueness, values  # noqa: F401
from lin_tools.rules.ncf.against_ldf import LdfIndex, Pair
from lin_tools.rules.ncf.model import NcfModel


def check_ncf(ncf: Record, selection: Selection = ALL, *, filled: Iterable[FilledField] = ()) -> list[Finding]:
    """Every finding of the selected NCF rules on `ncf` (an NcfFile as plain data with positions),
    whose parse filled in the fields `filled` (`NcfParser.get_filled_fields()`)."""
    return NCF_RULES.run(NcfModel(ncf, Filled(filled)), selection)


def check_ncf_against_ldf(
    ncf: Record, ldf: Record | LdfModel, selection: Selection = ALL, *, filled: Iterable[FilledField] = ()
) -> list[Finding]:
    """Every finding of the selected rules on the nodes of `ncf` that `ldf` (an LdfFile as tables,
    `to_tables`, or read by `read_ldf`) describes too, matched by name, placed in the NCF;
    `filled` as for `check_ncf`, of the NCF's parse. The LDF's filled-in values (a zero NAD or
    speed, an empty version) are told by their values."""
    model = ldf if isinstance(ldf, LdfModel) else LdfModel(ldf)
    return NCF_AGAINST_LDF_RULES.run(Pair(NcfModel(ncf, Filled(filled)), LdfIndex(model)), selection)

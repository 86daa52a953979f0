"""The rules inside one NCF, and an NCF's nodes against the LDF of their cluster."""

from lin_tools.rules.catalogue import (
    ALL,
    NCF_AGAINST_LDF_RULES,
    NCF_RULES,
    Finding,
    Record,
    Selection,
)

# Importing a rule module registers its rules and checks.
from lin_tools.rules.ncf import layout, node_data, references, uniqueness, values  # noqa: F401
from lin_tools.rules.ncf.against_ldf import LdfIndex, Pair
from lin_tools.rules.ncf.model import NcfModel


def check_ncf(ncf: Record, selection: Selection = ALL) -> list[Finding]:
    """Every finding of the selected NCF rules on `ncf` (an NcfFile as plain data with positions)."""
    return NCF_RULES.run(NcfModel(ncf), selection)


def check_ncf_against_ldf(ncf: Record, ldf: Record, selection: Selection = ALL) -> list[Finding]:
    """Every finding of the selected rules on the nodes of `ncf` that `ldf` describes too
    (matched by name), placed in the NCF."""
    return NCF_AGAINST_LDF_RULES.run(Pair(NcfModel(ncf), LdfIndex(ldf)), selection)

"""The rules inside one LDF: references (LDF1xx), uniqueness (LDF2xx), layout (LDF3xx), values
(LDF4xx), identifiers (LDF5xx), node attributes (LDF6xx) and schedule timing (LDF7xx)."""

from collections.abc import Iterable

from lin_tools.rules.catalogue import ALL, LDF_RULES, Finding, Record, Selection
from lin_tools.rules.filled import Filled, FilledField

# Importing a rule module registers its rules and checks.
from lin_tools.rules.ldf import identifiers, layout, node_attributes, references, uniqueness, values  # noqa: F401
from lin_tools.rules.ldf.model import LdfModel
from lin_tools.rules.ldf.timing import TableLoad, bus_loads


def read_ldf(ldf: Record, *, filled: Iterable[FilledField] = ()) -> LdfModel:
    """`ldf` (an LdfFile as tables, `to_tables`), whose parse filled in the fields `filled`
    (`LdfParser.get_filled_fields()`), read as the rules read it: what `check_ldf`, `bus_loads`
    and `check_ncf_against_ldf` take in place of the tables, so that a file they all check is
    read once."""
    return LdfModel(ldf, Filled(filled))


def check_ldf(
    ldf: Record | LdfModel, selection: Selection = ALL, *, filled: Iterable[FilledField] = ()
) -> list[Finding]:
    """Every finding of the selected LDF rules on `ldf` (an LdfFile as tables, `to_tables`, or
    read by `read_ldf`), whose parse filled in the fields `filled` (`LdfParser.get_filled_fields()`;
    `read_ldf` has them already)."""
    return LDF_RULES.run(ldf if isinstance(ldf, LdfModel) else read_ldf(ldf, filled=filled), selection)


__all__ = ["LdfModel", "TableLoad", "bus_loads", "check_ldf", "read_ldf"]

"""The rules inside one LDF: references (LDF1xx), uniqueness (LDF2xx), layout (LDF3xx), values
(LDF4xx), identifiers (LDF5xx), node attributes (LDF6xx) and schedule timing (LDF7xx)."""

from collections.abc import Iterable

from lin_tools.plain import collection_paused
from lin_tools.rules.catalogue import ALL, LDF_RULES, Finding, Record, Selection
from lin_tools.rules.filled import Filled, FilledField
from lin_tools.rules.ldf import identifiers, layout, node_attributes, references, uniqueness, values  # noqa: F401
from lin_tools.rules.ldf.model import LdfModel
from lin_tools.rules.ldf.timing import TableLoad, bus_loads


def check_ldf(ldf: Record, selection: Selection = ALL, *, filled: Iterable[FilledField] = ()) -> list[Finding]:
    """Every finding of the selected LDF rules on `ldf` (an LdfFile as tables, `to_tables`), whose
    parse filled in the fields `filled` (`LdfParser.get_filled_fields()`)."""
    # The rules make no reference cycles, and a collection meanwhile would walk the file's
    # millions of records for nothing.
    with collection_paused():
        return LDF_RULES.run(LdfModel(ldf, Filled(filled)), selection)


__all__ = ["TableLoad", "bus_loads", "check_ldf"]

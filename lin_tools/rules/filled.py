"""The fields a lenient parse filled in because the file left them out (`get_filled_fields()` of
either parser). Such a field holds a stand-in, its record's default, which no rule may judge as
if the file had written it."""

from collections.abc import Iterable
from typing import Protocol

from lin_tools.rules.catalogue import Record, Table


class FilledField(Protocol):
    """What the rules read of a filled field; both modules' `FilledField` classes have it."""

    @property
    def line(self) -> int: ...
    @property
    def column(self) -> int: ...
    @property
    def field(self) -> str: ...


class Filled:
    """Which fields were filled in, asked by the record's position and the field's name: no two
    records of one position have a filled field of the same name, so the record's class is not
    needed. Empty for an exact parse, where every answer is at once "written"."""

    def __init__(self, filled: Iterable[FilledField] = ()) -> None:
        self.places = frozenset((item.line, item.column, item.field) for item in filled)

    def written(self, record: Record, field: str) -> bool:
        """Whether the file gave `field` of `record` (plain data with positions)."""
        return not self.places or (record["line"], record["column"], field) not in self.places

    def written_row(self, table: Table, row: int, field: str) -> bool:
        """Whether the file gave `field` of the table's record `row` (tables of `to_tables`)."""
        return not self.places or (table["line"][row], table["column"][row], field) not in self.places

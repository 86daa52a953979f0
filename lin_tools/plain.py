"""Plain-data views of the records that quillane and marvessa hand out."""

from collections.abc import Callable
from typing import TypeAlias

import marvessa
import quillane

Plain: TypeAlias = None | bool | int | float | str | list["Plain"] | dict[str, "Plain"]
"""What `to_plain` returns: only types that JSON (and most other formats) can hold."""

# Each module converts its own records in one native call; a walk over the attributes from
# Python would build a view object for every nested record and list element on the way.
NATIVE_CONVERSIONS: dict[str, Callable[[object, bool], Plain]] = {
    "quillane": quillane._to_plain,
    "marvessa": marvessa._to_plain,
}
TABLE_CONVERSIONS: dict[str, Callable[[object], dict[str, Plain]]] = {
    "quillane": quillane._to_tables,
    "marvessa": marvessa._to_tables,
}


def to_plain(value: object, *, positions: bool = False) -> Plain:
    """Turns a record of either module, or anything read from one, into plain data.

    - A record (`LdfFile`, `NcfNodeDef`, `Diagnostic`, ...) becomes a dict holding every
      attribute under its own name, in the order the class declares them, each value
      converted in turn: nested records become dicts, lists become lists and an absent
      optional value is None.
    - An enumeration value such as `Diagnostic.Severity.Error` becomes its member name
      (``"Error"``).
    - A list becomes a list of converted elements.
    - None, bool, int, float and str stay as they are.

    With ``positions=True`` every record's dict (not a diagnostic's, which has a line and
    column of its own) also holds ``"line"`` and ``"column"`` after its fields: where the
    record's first token stands in the text, counted as diagnostics count.

    The result can be given to any JSON writer as it is; it is the mapping ``lin-check
    --output json`` writes. Raises TypeError for a value that is none of these, and
    UnicodeDecodeError for a record string that is not valid UTF-8.
    """
    convert = NATIVE_CONVERSIONS.get(type(value).__module__)
    if convert is not None:
        return convert(value, positions)
    if value is None or isinstance(value, (bool, int, float, str)):
        return value
    if isinstance(value, list):
        return [to_plain(item, positions=positions) for item in value]
    raise TypeError(f"cannot convert a {type(value).__name__} to plain data")


def to_tables(record: object) -> dict[str, Plain]:
    """A record of either module as plain data in tables: what reads one field of many records
    at once, such as a check over a large file, or a data frame per section.

    The record becomes a dict as with ``to_plain(record, positions=True)``, except that every
    list of records becomes a table: one dict for the whole list, holding a list per field
    (the i-th value of each list belongs to the i-th record), plus "line" and "column" lists.
    In a table, a field that is itself a record is a table of the same length, and a field
    that is a list of records is one table of all of them in order, with an "owner" list
    giving the row each belongs to. So ``to_tables(ldf)["frames"]["signals"]["owner"]`` holds,
    for every signal placement of every frame, the index of its frame in
    ``to_tables(ldf)["frames"]["name"]``.

    Raises TypeError for a value that is not a record, and UnicodeDecodeError for a record
    string that is not valid UTF-8.
    """
    convert = TABLE_CONVERSIONS.get(type(record).__module__)
    if convert is None:
        raise TypeError(f"cannot convert a {type(record).__name__} to tables")
    return convert(record)

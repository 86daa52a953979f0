"""Plain-data views of the records that quillane and marvessa hand out."""

from typing import TypeAlias

Plain: TypeAlias = None | bool | int | float | str | list["Plain"] | dict[str, "Plain"]
"""What `to_plain` returns: only types that JSON (and most other formats) can hold."""


def to_plain(value: object) -> Plain:
    """Turns a record of either module, or anything read from one, into plain data.

    - A record (`LdfFile`, `NcfNodeDef`, `Diagnostic`, ...) becomes a dict holding every
      attribute under its own name, in the order the class declares them, each value
      converted in turn.
    - A list becomes a list of converted elements.
    - An enumeration value such as `Diagnostic.Severity.Error` becomes its member name
      (``"Error"``).
    - None, bool, int, float and str stay as they are, so an absent optional value is None.

    The result can be given to `json.dumps` as it is; it is the mapping ``lin-check
    --output json`` writes. Raises TypeError for a value that is none of these.
    """
    # Enumerations first: an integer-based enumeration would otherwise pass as an int.
    if hasattr(type(value), "__members__"):
        return str(getattr(value, "name"))
    if value is None or isinstance(value, (bool, int, float, str)):
        return value
    if isinstance(value, list):
        return [to_plain(item) for item in value]
    # A record's attributes are the properties its class defines, in declaration order.
    names = [name for name, member in vars(type(value)).items() if isinstance(member, property)]
    if not names:
        raise TypeError(f"cannot convert a {type(value).__name__} to plain data")
    return {name: to_plain(getattr(value, name)) for name in names}

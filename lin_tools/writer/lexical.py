"""How single values are spelled in both formats: names, integers, reals and strings, each
checked on the way so that a ValueError names the path of a value that has no spelling."""

import math
import re
from collections.abc import Callable, Iterator
from itertools import count, repeat
from typing import Any

from lin_tools.writer.layout import Lines
from lin_tools.writer.records import Misfit, Record, join

IDENTIFIER = re.compile(r"[A-Za-z_][A-Za-z0-9_]*")
# The parsers store integers in 32 bits.
INT_MIN, INT_MAX = -(2**31), 2**31 - 1


class Spelling:
    """The keywords of one format, and what becomes of a value that only the lenient grammar
    reads: a ValueError when `exact`, else its path is noted with the line it goes on, and the
    lenient form written."""

    def __init__(self, keywords: frozenset[str], exact: bool, words: dict[str, str] | None = None) -> None:
        self.keywords = keywords
        self.exact = exact
        self.words = words or {}
        self.lines = Lines()
        self.lenient_values: list[tuple[int, str]] = []
        # Names already found to be identifiers and no keywords, and reals already spelled:
        # most recur many times in a file, and a look-up costs less than checking again.
        self.names: set[str] = set()
        self.reals: dict[float, str] = {}

    def word(self, keyword: str) -> str:
        """How `keyword` is written: itself, or the word that stands for it in another wording."""
        return self.words.get(keyword, keyword)

    def lenient(self, path: str, why: str) -> None:
        """Called while the line that holds the value is spelled, before it is added."""
        if self.exact:
            raise ValueError(f"{path}: {why}, which only the lenient grammar reads")
        self.lenient_values.append((len(self.lines.lines) + 1, path))

    def name(self, value: str, where: Callable[[], str], *, keywords: bool = False) -> str:
        """A name where the grammar wants an identifier, or any word when `keywords`; `where`
        gives its path, wanted only for a name that is not one."""
        if not IDENTIFIER.fullmatch(value):
            raise ValueError(f"{where()}: {value!r} is not a name")
        if value not in self.keywords:
            self.names.add(value)
        elif not keywords:
            self.lenient(where(), f"{value!r} is a keyword")
        return value


def integer(value: int) -> str:
    if not INT_MIN <= value <= INT_MAX:
        raise Misfit(f"{value} is out of range {INT_MIN}..{INT_MAX}")
    return str(value)


def hexadecimal(value: int) -> str:
    # The scanner never reads a sign before 0x, so a negative value keeps its decimal form.
    return f"0x{value:X}" if integer(value)[0] != "-" else str(value)


def real(value: float) -> str:
    """The shortest text that reads back as the same double."""
    if not math.isfinite(value):
        raise Misfit(f"{value} is not a finite number")
    mantissa, _, exponent = repr(float(value)).partition("e")
    return mantissa.removesuffix(".0") + (f"e{int(exponent)}" if exponent else "")


def string(value: str) -> str:
    # The grammar has no escapes: a quote would end the literal, and a backslash keeps the
    # byte after it in the literal, so a last backslash would swallow the closing quote.
    if '"' in value:
        raise Misfit("a string cannot hold a double quote")
    if value.endswith("\\"):
        raise Misfit("a string cannot end with a backslash")
    return f'"{value}"'


class Fields:
    """One record's fields, spelled on request, each error naming the field's path. The path is
    put together only for an error: most values never need it, and a list element keeps its
    index as a number until then."""

    __slots__ = ("record", "spelling", "parent", "step")

    def __init__(self, record: Record, spelling: Spelling, parent: "Fields | None" = None,
                 step: str | int = "") -> None:
        self.record = record
        self.spelling = spelling
        self.parent = parent
        self.step = step

    @property
    def path(self) -> str:
        if self.parent is None:
            return str(self.step)
        if isinstance(self.step, int):
            return f"{self.parent.path}[{self.step}]"
        return join(self.parent.path, self.step)

    @property
    def position(self) -> tuple[int, int] | None:
        """Where the record stood in the text it was read from, when its plain data says."""
        line, column = self.record.get("line"), self.record.get("column")
        if line is None and column is None:
            return None
        if type(line) is not int or type(column) is not int:
            raise ValueError(f"{self.at('line')}: a position is two ints, line and column")
        return line, column

    def __getitem__(self, key: str) -> Any:
        return self.record[key]

    def at(self, key: str) -> str:
        return join(self.path, key)

    def spelled(self, key: str, spell: Callable[[Any], str]) -> str:
        try:
            return spell(self.record[key])
        except Misfit as misfit:
            raise self.fail(key, misfit.reason) from None

    # The spellers below answer the common case inline, as `integer`, `hexadecimal`, `real` and
    # `string` would, and leave everything else to them: a call less per value counts in a large file.

    def int(self, key: str) -> str:
        value = self.record[key]
        if INT_MIN <= value <= INT_MAX:
            return str(value)
        return self.spelled(key, integer)

    def hex(self, key: str) -> str:
        value = self.record[key]
        if 0 <= value <= INT_MAX:
            return f"0x{value:X}"
        return self.spelled(key, hexadecimal)

    def real(self, key: str) -> str:
        value = self.record[key]
        known = self.spelling.reals.get(value)
        if known is None:
            known = self.spelled(key, real)
            # -0.0 equals 0.0 but is spelled "-0".
            if value != 0:
                self.spelling.reals[value] = known
        return known

    def string(self, key: str) -> str:
        value = self.record[key]
        if type(value) is str and '"' not in value and not value.endswith("\\"):
            return f'"{value}"'
        return self.spelled(key, string)

    def name(self, key: str, *, keywords: bool = False) -> str:
        value: str = self.record[key]
        spelling = self.spelling
        if value in spelling.names:
            return value
        if value not in spelling.keywords and IDENTIFIER.fullmatch(value):
            spelling.names.add(value)
            return value
        return spelling.name(value, lambda: self.at(key), keywords=keywords)

    def names(self, key: str, *, keywords: bool = False) -> str:
        """A name list, which holds at least one name."""
        values: list[str] = self.record[key]
        if not values:
            raise self.fail(key, "needs at least one name")
        if self.spelling.names.issuperset(values):
            return ", ".join(values)
        return ", ".join(self.spelling.name(value, lambda: f"{self.at(key)}[{index}]", keywords=keywords)
                         for index, value in enumerate(values))

    def integers(self, key: str, spell: Callable[[Any], str] = integer) -> list[str]:
        return self.each_spelled(key, spell)

    def reals(self, key: str) -> list[str]:
        return self.each_spelled(key, real)

    def each_spelled(self, key: str, spell: Callable[[Any], str]) -> list[str]:
        try:
            return [spell(value) for value in self.record[key]]
        except Misfit as misfit:
            # Spelled again one by one, only to tell which value it was.
            index = next(index for index, value in enumerate(self.record[key]) if fails(spell, value))
            raise ValueError(f"{self.at(key)}[{index}]: {misfit.reason}") from None

    def child(self, key: str) -> "Fields":
        return Fields(self.record[key], self.spelling, self, key)

    def each(self, key: str) -> Iterator["Fields"]:
        """The records of a list field."""
        item = Fields(self.record, self.spelling, self, key)
        return map(Fields, self.record[key], repeat(self.spelling), repeat(item), count())

    def fail(self, key: str, why: str) -> ValueError:
        return ValueError(f"{self.at(key)}: {why}")


def fails(spell: Callable[[Any], str], value: object) -> bool:
    try:
        spell(value)
    except Misfit:
        return True
    return False

def init_value(value: Fields) -> str:
    """A signal's initial value, the same in both formats: an integer or a braced list of them."""
    record = value.record
    if record["is_array"]:
        if record["scalar"] != 0:
            raise value.fail("scalar", "an array initial value has scalar 0")
        if not record["array_values"]:
            raise value.fail("array_values", "an array initial value holds at least one value")
        return f"{{ {', '.join(value.integers('array_values'))} }}"
    if record["array_values"]:
        raise value.fail("array_values", "a scalar initial value has no array values")
    return value.int("scalar")

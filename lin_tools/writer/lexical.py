"""How single values are spelled in both formats: names, integers, reals and strings, each
checked on the way so that a ValueError names the path of a value that has no spelling."""

import math
import re
from collections.abc import Iterator
from typing import Any

from lin_tools.writer.records import Record, join

IDENTIFIER = re.compile(r"[A-Za-z_][A-Za-z0-9_]*")
# The parsers store integers in 32 bits.
INT_MIN, INT_MAX = -(2**31), 2**31 - 1


class Spelling:
    """The keywords of one format, and what becomes of a value that only the lenient grammar
    reads: a ValueError when `exact`, else its path is noted and the lenient form written."""

    def __init__(self, keywords: frozenset[str], exact: bool) -> None:
        self.keywords = keywords
        self.exact = exact
        self.lenient_paths: list[str] = []

    def lenient(self, path: str, why: str) -> None:
        """Called before a value is written in the lenient form."""
        if self.exact:
            raise ValueError(f"{path}: {why}, which only the lenient grammar reads")
        self.lenient_paths.append(path)

    def name(self, value: str, path: str, *, keywords: bool = False) -> str:
        """A name where the grammar wants an identifier, or any word when `keywords`."""
        if not IDENTIFIER.fullmatch(value):
            raise ValueError(f"{path}: {value!r} is not a name")
        if value in self.keywords and not keywords:
            self.lenient(path, f"{value!r} is a keyword")
        return value


def integer(value: int, path: str) -> str:
    if not INT_MIN <= value <= INT_MAX:
        raise ValueError(f"{path}: {value} is out of range {INT_MIN}..{INT_MAX}")
    return str(value)


def hexadecimal(value: int, path: str) -> str:
    # The scanner never reads a sign before 0x, so a negative value keeps its decimal form.
    return f"0x{value:X}" if integer(value, path)[0] != "-" else str(value)


def real(value: float, path: str) -> str:
    """The shortest text that reads back as the same double."""
    if not math.isfinite(value):
        raise ValueError(f"{path}: {value} is not a finite number")
    mantissa, _, exponent = repr(float(value)).partition("e")
    return mantissa.removesuffix(".0") + (f"e{int(exponent)}" if exponent else "")


def string(value: str, path: str) -> str:
    # The grammar has no escapes: a quote would end the literal, and a backslash keeps the
    # byte after it in the literal, so a last backslash would swallow the closing quote.
    if '"' in value:
        raise ValueError(f"{path}: a string cannot hold a double quote")
    if value.endswith("\\"):
        raise ValueError(f"{path}: a string cannot end with a backslash")
    return f'"{value}"'


class Fields:
    """One record's fields, spelled on request, each error naming the field's path."""

    def __init__(self, record: Record, path: str, spelling: Spelling) -> None:
        self.record = record
        self.path = path
        self.spelling = spelling

    def __getitem__(self, key: str) -> Any:
        return self.record[key]

    def at(self, key: str) -> str:
        return join(self.path, key)

    def int(self, key: str) -> str:
        return integer(self.record[key], self.at(key))

    def hex(self, key: str) -> str:
        return hexadecimal(self.record[key], self.at(key))

    def real(self, key: str) -> str:
        return real(self.record[key], self.at(key))

    def string(self, key: str) -> str:
        return string(self.record[key], self.at(key))

    def name(self, key: str, *, keywords: bool = False) -> str:
        return self.spelling.name(self.record[key], self.at(key), keywords=keywords)

    def names(self, key: str, *, keywords: bool = False) -> str:
        """A name list, which holds at least one name."""
        values: list[str] = self.record[key]
        if not values:
            raise ValueError(f"{self.at(key)}: needs at least one name")
        return ", ".join(self.spelling.name(value, f"{self.at(key)}[{index}]", keywords=keywords)
                         for index, value in enumerate(values))

    def integers(self, key: str, spell: str = "int") -> list[str]:
        form = hexadecimal if spell == "hex" else integer
        return [form(value, f"{self.at(key)}[{index}]") for index, value in enumerate(self.record[key])]

    def reals(self, key: str) -> list[str]:
        return [real(value, f"{self.at(key)}[{index}]") for index, value in enumerate(self.record[key])]

    def child(self, key: str) -> "Fields":
        return Fields(self.record[key], self.at(key), self.spelling)

    def each(self, key: str) -> Iterator["Fields"]:
        """The records of a list field."""
        for index, record in enumerate(self.record[key]):
            yield Fields(record, f"{self.at(key)}[{index}]", self.spelling)

    def fail(self, key: str, why: str) -> ValueError:
        return ValueError(f"{self.at(key)}: {why}")


def init_value(value: Fields) -> str:
    """A signal's initial value, the same in both formats: an integer or a braced list of them."""
    if value["is_array"]:
        if value["scalar"] != 0:
            raise value.fail("scalar", "an array initial value has scalar 0")
        if not value["array_values"]:
            raise value.fail("array_values", "an array initial value holds at least one value")
        return f"{{ {', '.join(value.integers('array_values'))} }}"
    if value["array_values"]:
        raise value.fail("array_values", "a scalar initial value has no array values")
    return value.int("scalar")

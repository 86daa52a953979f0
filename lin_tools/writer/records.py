"""The shape of every record, read from the modules' own classes, and the check of plain data
against it.

Each read-only attribute of a record class carries its type in its signature (``-> int | None``),
which the modules generate from the same field tables as the records and `to_plain`; the writer
reads the fields from there instead of listing them again.
"""

import re
from dataclasses import dataclass
from functools import cache
from types import ModuleType
from typing import Any

POSITION_KEYS = ("line", "column")
SCALARS: dict[str, tuple[type, ...]] = {"str": (str,), "int": (int,), "float": (float, int), "bool": (bool,)}
RETURN_TYPE = re.compile(r"\) -> (.+)$")

Record = dict[str, Any]
"""Plain data of one record that `check` accepted: its fields in declaration order, no positions."""


@dataclass(frozen=True)
class Shape:
    """One field's type: a scalar ("str", "int", "float", "bool"), a record class name, or a
    list or an optional value of a shape in `item`."""

    kind: str
    item: "Shape | None" = None


def parse_shape(text: str, module: ModuleType) -> Shape:
    if text.endswith(" | None"):
        return Shape("optional", parse_shape(text[: -len(" | None")], module))
    if text.startswith("list[") and text.endswith("]"):
        return Shape("list", parse_shape(text[len("list["):-1], module))
    return Shape(text.removeprefix(module.__name__ + "."))


@cache
def fields(module: ModuleType, record: str) -> tuple[tuple[str, Shape], ...]:
    """The fields of a record class in declaration order, the order of its plain data."""
    found = []
    for name, member in vars(getattr(module, record)).items():
        if isinstance(member, property) and member.fget is not None:
            match = RETURN_TYPE.search((member.fget.__doc__ or "").strip().splitlines()[0])
            if match:
                found.append((name, parse_shape(match.group(1), module)))
    return tuple(found)


def describe(value: object) -> str:
    return "None" if value is None else type(value).__name__


def join(path: str, key: str) -> str:
    return f"{path}.{key}" if path else key


def check(module: ModuleType, value: object, shape: Shape, path: str) -> Any:
    """`value` as plain data of `shape`, with the positions dropped; ValueError naming the path
    of the first value that does not fit."""
    if shape.kind in SCALARS:
        # bool is an int to Python, but never a number of these files.
        if isinstance(value, SCALARS[shape.kind]) and (shape.kind == "bool" or not isinstance(value, bool)):
            return value
        raise ValueError(f"{path}: expected {shape.kind}, got {describe(value)}")
    if shape.kind == "optional":
        assert shape.item is not None
        return None if value is None else check(module, value, shape.item, path)
    if shape.kind == "list":
        assert shape.item is not None
        if not isinstance(value, list):
            raise ValueError(f"{path}: expected a list, got {describe(value)}")
        item = shape.item
        return [check(module, element, item, f"{path}[{index}]") for index, element in enumerate(value)]
    return check_record(module, value, shape.kind, path)


def check_record(module: ModuleType, value: object, record: str, path: str) -> Record:
    if not isinstance(value, dict):
        raise ValueError(f"{path or record}: expected a dict of {record}, got {describe(value)}")
    table = fields(module, record)
    for key in value:
        if key not in POSITION_KEYS and all(key != name for name, _ in table):
            raise ValueError(f"{join(path, str(key))}: no such field of {record}")
    missing = next((name for name, _ in table if name not in value), None)
    if missing is not None:
        raise ValueError(f"{join(path, missing)}: missing")
    return {name: check(module, value[name], shape, join(path, name)) for name, shape in table}


"""The shape of every record, read from the modules' own classes, and the check of plain data
against it.

Each read-only attribute of a record class carries its type in its signature (``-> int | None``),
which the modules generate from the same field tables as the records and `to_plain`; the writer
reads the fields from there instead of listing them again.
"""

import re
from collections.abc import Callable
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


class Misfit(Exception):
    """A value that does not fit its field; the path to it is put together on the way out, so
    that data that fits spends no time on paths."""

    def __init__(self, reason: str) -> None:
        super().__init__(reason)
        self.reason = reason
        self.steps: list[str] = []

    def within(self, step: str) -> "Misfit":
        self.steps.append(step)
        return self


def check_record(module: ModuleType, value: object, record: str) -> Record:
    """`value` as plain data of `record`, with the positions dropped; ValueError naming the path
    of the first value that does not fit."""
    try:
        fitted: Record = fitting(module, record)(value)
        return fitted
    except (Misfit, KeyError):
        pass  # something does not fit: the full check below tells what and where
    try:
        return checked_record(module, value, record)
    except Misfit as misfit:
        path = "".join(step if step.startswith("[") else f".{step}" for step in reversed(misfit.steps))
        raise ValueError(f"{path.removeprefix('.') or record}: {misfit.reason}") from None


def check(module: ModuleType, value: object, shape: Shape) -> Any:
    if shape.kind in SCALARS:
        # bool is an int to Python, but never a number of these files.
        if isinstance(value, SCALARS[shape.kind]) and (shape.kind == "bool" or not isinstance(value, bool)):
            return value
        raise Misfit(f"expected {shape.kind}, got {describe(value)}")
    if shape.kind == "optional":
        assert shape.item is not None
        return None if value is None else check(module, value, shape.item)
    if shape.kind == "list":
        assert shape.item is not None
        if not isinstance(value, list):
            raise Misfit(f"expected a list, got {describe(value)}")
        elements = []
        for index, element in enumerate(value):
            try:
                elements.append(check(module, element, shape.item))
            except Misfit as misfit:
                raise misfit.within(f"[{index}]") from None
        return elements
    return checked_record(module, value, shape.kind)


def checked_record(module: ModuleType, value: object, record: str) -> Record:
    if not isinstance(value, dict):
        raise Misfit(f"expected a dict of {record}, got {describe(value)}")
    names = field_names(module, record)
    for key in value:
        if key not in names and key not in POSITION_KEYS:
            raise Misfit(f"no such field of {record}").within(str(key))
    checked = {}
    for name, shape in fields(module, record):
        if name not in value:
            raise Misfit("missing").within(name)
        try:
            checked[name] = check(module, value[name], shape)
        except Misfit as misfit:
            raise misfit.within(name) from None
    return checked


@cache
def field_names(module: ModuleType, record: str) -> frozenset[str]:
    return frozenset(name for name, _ in fields(module, record))


Checker = Callable[[Any], Any]


@cache
def fitting(module: ModuleType, record: str) -> Checker:
    """A check of plain data of `record` that only answers for data of exactly the types the
    fields declare, as `to_plain` and JSON give them, and raises Misfit or KeyError without a
    reason for anything else. It gives what `checked_record` gives, in a fraction of its time:
    each field's check is chosen once here, and most are a look-up of the value's type."""
    allowed = field_names(module, record) | frozenset(POSITION_KEYS)
    plan = [(name, *fitting_shape(module, shape)) for name, shape in fields(module, record)]

    def check(value: Any) -> Record:
        if type(value) is not dict or not value.keys() <= allowed:
            raise Misfit("")
        checked = {}
        for name, types, nested in plan:
            item = value[name]
            if nested is not None:
                item = nested(item)
            elif type(item) not in types:
                raise Misfit("")
            checked[name] = item
        return checked

    return check


def fitting_shape(module: ModuleType, shape: Shape) -> tuple[frozenset[type], Checker | None]:
    """The exact types a value of `shape` may have when a look-up of its type tells, else the
    check of its value."""
    if shape.kind in SCALARS:
        return frozenset(SCALARS[shape.kind]), None
    if shape.kind not in ("optional", "list"):
        return frozenset(), fitting(module, shape.kind)
    assert shape.item is not None
    types, nested = fitting_shape(module, shape.item)
    if shape.kind == "optional":
        if nested is None:
            return types | {type(None)}, None
        return frozenset(), lambda value: None if value is None else nested(value)

    def check_list(value: Any) -> list[Any]:
        if type(value) is not list:
            raise Misfit("")
        if nested is not None:
            return [nested(element) for element in value]
        for element in value:
            if type(element) not in types:
                raise Misfit("")
        return value[:]

    return frozenset(), check_list

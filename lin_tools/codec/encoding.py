"""What a signal's raw value means: the lines of its encoding type, and the conversions
between raw values and the values a user reads and writes."""

import math
from collections.abc import Callable
from dataclasses import dataclass
from typing import Literal, TypeAlias

Value: TypeAlias = int | float | str | bytes
"""A decoded signal value: a raw int or bytes, a physical float, or a text."""

Payload: TypeAlias = bytes | bytearray | memoryview
"""A frame's data bytes."""


@dataclass(frozen=True)
class LogicalValue:
    """A ``logical_value`` line: one raw value and its text (empty when the line has none)."""

    raw: int
    text: str


@dataclass(frozen=True)
class PhysicalRange:
    """A ``physical_value`` line: raw values minimum..maximum mean raw × scale + offset."""

    minimum: int
    maximum: int
    scale: float
    offset: float
    unit: str

    def holds_raw(self, raw: int) -> bool:
        return self.minimum <= raw <= self.maximum

    def physical(self, raw: int) -> float:
        return raw * self.scale + self.offset

    def bounds(self) -> tuple[float, float]:
        """The physical interval, lowest first whatever the sign of the scale."""
        ends = (self.physical(self.minimum), self.physical(self.maximum))
        return min(ends), max(ends)

    def raw_of(self, physical: float) -> int | None:
        """The raw value nearest to `physical`, or None when `physical` lies outside the
        physical interval (beyond the rounding error of a float)."""
        low, high = self.bounds()
        slack = 1e-9 * max(1.0, abs(low), abs(high))
        if not low - slack <= physical <= high + slack:
            return None
        return self.clamped_raw(physical)

    def clamped_raw(self, physical: float) -> int:
        """The raw value nearest to `physical`, held inside minimum..maximum."""
        if self.scale == 0:
            return self.minimum
        # Held before rounding: a number far outside the range may not even have an integer
        # (1e308 / 0.001 is an infinite float).
        return round_half_away(min(max((physical - self.offset) / self.scale, self.minimum), self.maximum))

    def distance(self, physical: float) -> float:
        low, high = self.bounds()
        return max(low - physical, physical - high, 0.0)


ByteForm: TypeAlias = Literal["bcd", "ascii"]


@dataclass(frozen=True)
class Encoding:
    """One encoding type: its logical values and physical ranges in file order, and
    whether it reads the signal's bytes as BCD digits or ASCII text."""

    name: str
    entries: tuple[LogicalValue | PhysicalRange, ...]
    byte_form: ByteForm | None

    def ranges(self) -> tuple[PhysicalRange, ...]:
        return tuple(entry for entry in self.entries if isinstance(entry, PhysicalRange))

    def reachable_logical_values(self) -> dict[int, str]:
        """The logical values that decoding can give, by raw value: the first line wins
        when lines overlap, so a logical value is dead behind an earlier line that covers
        its raw value (a range holding it, or a logical line with the same raw value)."""
        reachable: dict[int, str] = {}
        covered_by_ranges: list[PhysicalRange] = []
        for entry in self.entries:
            if isinstance(entry, PhysicalRange):
                covered_by_ranges.append(entry)
            elif entry.raw not in reachable and not any(r.holds_raw(entry.raw) for r in covered_by_ranges):
                reachable[entry.raw] = entry.text
        return reachable


def round_half_away(number: float) -> int:
    """Nearest integer, a tie going away from zero (2.5 → 3, -2.5 → -3), as engineers round
    by hand; Python's round() would send 2.5 to 2."""
    whole = math.floor(number)
    fraction = number - whole
    if fraction > 0.5 or (fraction == 0.5 and number > 0):
        whole += 1
    return whole


def byte_decoder(byte_form: ByteForm) -> Callable[[bytes], Value | None]:
    return decode_bcd if byte_form == "bcd" else decode_ascii


def decode_bcd(digits: bytes) -> int | None:
    """Packed BCD, two digits a byte, the first byte holding the most significant pair.
    None when a nibble is not a decimal digit."""
    text = digits.hex()
    return int(text) if text.isdigit() else None


def decode_ascii(text: bytes) -> str | None:
    """ASCII text, NUL bytes at the end left out; None for a byte above 0x7F."""
    return text.rstrip(b"\0").decode("ascii") if text.isascii() else None


def encode_bcd(number: int, width: int) -> bytes | None:
    """`number` as packed BCD in `width` bytes, or None when it is negative or has more digits."""
    digits = str(number)
    if number < 0 or len(digits) > 2 * width:
        return None
    return bytes.fromhex(digits.rjust(2 * width, "0"))


def encode_ascii(text: str, width: int) -> bytes | None:
    """`text` as ASCII padded with NUL bytes to `width`, or None when it is not ASCII or too long."""
    if not text.isascii() or len(text) > width:
        return None
    return text.encode("ascii").ljust(width, b"\0")

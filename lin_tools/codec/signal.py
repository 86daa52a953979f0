"""A signal as it sits in a frame, and its conversions between the raw bits and values."""

import math
import operator
from collections.abc import Callable
from dataclasses import dataclass
from typing import SupportsIndex

from lin_tools.codec.encoding import (
    Encoding,
    PhysicalRange,
    Value,
    byte_decoder,
    encode_ascii,
    encode_bcd,
    round_half_away,
)

Decoder = Callable[[int], Value]
Conversion = tuple[Value, ...] | Decoder | None
"""How a raw value becomes what `decode` gives: a table indexed by the raw value, a
function of it, or None for the raw int itself."""
Encoder = Callable[[object], int]

# Signals up to this many bits decode through a table of every raw value's result, made
# once: one indexing instead of a Python call per value.
DECODE_TABLE_BITS = 12


class EncodeError(ValueError):
    """A value that cannot be put into its signal; with strict encoding it leaves `encode`."""


def scalar_decoder(encoding: Encoding, size: int, decode_choices: bool) -> Decoder:
    """What decoding with `encoding` gives for each raw value of a scalar signal of `size` bits:
    the first matching logical value or range, then BCD or ASCII, else the raw int."""
    logical: dict[int, Value] = {
        raw: text if decode_choices and text else raw
        for raw, text in encoding.reachable_logical_values().items()}
    ranges = [(r.minimum, r.maximum, r.scale, r.offset) for r in encoding.ranges()]
    from_bytes = None if encoding.byte_form is None else byte_decoder(encoding.byte_form)
    width = (size + 7) // 8
    if from_bytes is None and len(ranges) == 1 and not any(
            encoding.ranges()[0].holds_raw(raw) for raw in logical):
        # The usual wide signal: one range, logical values only outside it.
        (minimum, maximum, scale, offset), = ranges
        logical_or_raw = logical.get

        def convert_in_range(raw: int) -> Value:
            if minimum <= raw <= maximum:
                return raw * scale + offset
            return logical_or_raw(raw, raw)

        return convert_in_range

    def convert(raw: int) -> Value:
        value = logical.get(raw)
        if value is not None:
            return value
        for minimum, maximum, scale, offset in ranges:
            if minimum <= raw <= maximum:
                return raw * scale + offset
        if from_bytes is not None:
            # The bytes in the order sent, least significant first, as a byte array holds them.
            value = from_bytes(raw.to_bytes(width, "little"))
            if value is not None:
                return value
        return raw

    return convert


@dataclass(frozen=True)
class Signal:
    """A signal of a frame: `offset` counts bits from the least significant bit of byte 0,
    `size` is in bits. `init_value` is an int, or bytes for a byte-array signal;
    `encoding` is None when no representation names the signal."""

    name: str
    offset: int
    size: int
    init_value: int | bytes
    encoding: Encoding | None

    @property
    def is_array(self) -> bool:
        return isinstance(self.init_value, bytes)

    @property
    def byte_count(self) -> int:
        return (self.size + 7) // 8

    @property
    def mask(self) -> int:
        return (1 << self.size) - 1

    def init_raw(self) -> int:
        if isinstance(self.init_value, bytes):
            return int.from_bytes(self.init_value, "little")
        return self.init_value & self.mask

    def conversion(self, scaling: bool, decode_choices: bool) -> Conversion:
        """How `decode` turns this signal's raw value into what it returns."""
        if self.is_array:
            return self._array_decoder(scaling)
        if not scaling or self.encoding is None:
            return None
        convert = scalar_decoder(self.encoding, self.size, decode_choices)
        if self.size <= DECODE_TABLE_BITS:
            return tuple(convert(raw) for raw in range(1 << self.size))
        return convert

    def _array_decoder(self, scaling: bool) -> Decoder:
        width = self.byte_count
        if not scaling or self.encoding is None or self.encoding.byte_form is None:
            return lambda raw: raw.to_bytes(width, "little")
        from_bytes = byte_decoder(self.encoding.byte_form)

        def convert(raw: int) -> Value:
            data = raw.to_bytes(width, "little")
            value = from_bytes(data)
            return data if value is None else value

        return convert

    def encoder(self, scaling: bool, strict: bool) -> Encoder:
        """The conversion of a value given to `encode` into the signal's raw bits. A value
        that cannot be encoded raises EncodeError when `strict`; otherwise a number is
        held to the nearest raw value that fits and anything else becomes the initial value."""
        def encode(value: object) -> int:
            try:
                raw = self._raw_of(value, scaling, strict)
            except EncodeError:
                if strict:
                    raise
                return self.init_raw()
            if 0 <= raw <= self.mask:
                return raw
            if strict:
                raise EncodeError(f"signal {self.name!r}: raw value {raw} does not fit in {self.size} bits")
            return min(max(raw, 0), self.mask)

        return encode

    def _fail(self, value: object, why: str) -> EncodeError:
        return EncodeError(f"signal {self.name!r}: cannot encode {value!r}: {why}")

    def _raw_of(self, value: object, scaling: bool, strict: bool) -> int:
        if isinstance(value, float) and not math.isfinite(value):
            raise self._fail(value, "not a finite number")
        if self.is_array:
            return self._array_raw(value, scaling, strict)
        if not scaling or self.encoding is None:
            return self._plain_raw(value, scaling)
        if isinstance(value, str):
            return self._text_raw(self.encoding, value)
        if isinstance(value, (int, float)):
            return self._number_raw(self.encoding, value, strict)
        raise self._fail(value, "expected a number or a text")

    def _plain_raw(self, value: object, scaling: bool) -> int:
        if scaling and isinstance(value, float):
            return round_half_away(value)
        if isinstance(value, SupportsIndex):
            return operator.index(value)
        raise self._fail(value, "expected an integer")

    def _text_raw(self, encoding: Encoding, text: str) -> int:
        for entry in encoding.entries:
            if not isinstance(entry, PhysicalRange) and entry.text == text:
                return entry.raw
        if encoding.byte_form == "ascii":
            data = encode_ascii(text, self.byte_count)
            if data is not None:
                return int.from_bytes(data, "little")
        raise self._fail(text, f"not a text of encoding {encoding.name!r}")

    def _number_raw(self, encoding: Encoding, number: float, strict: bool) -> int:
        ranges = encoding.ranges()
        for physical_range in ranges:
            raw = physical_range.raw_of(number)
            if raw is not None:
                return raw
        for entry in encoding.entries:
            if not isinstance(entry, PhysicalRange) and entry.raw == number:
                return entry.raw
        if encoding.byte_form == "bcd" and isinstance(number, int):
            data = encode_bcd(number, self.byte_count)
            if data is not None:
                return int.from_bytes(data, "little")
        if not ranges and isinstance(number, int):
            return number  # as decoding gives a raw value that no logical value names
        if strict:
            raise self._fail(number, f"outside every value of encoding {encoding.name!r}")
        if ranges:
            return min(ranges, key=lambda r: r.distance(number)).clamped_raw(number)
        return round_half_away(number)

    def _array_raw(self, value: object, scaling: bool, strict: bool) -> int:
        byte_form = None if not scaling or self.encoding is None else self.encoding.byte_form
        data: bytes | None
        if isinstance(value, str) and byte_form == "ascii":
            data = encode_ascii(value, self.byte_count)
        elif isinstance(value, int) and byte_form == "bcd":
            data = encode_bcd(value, self.byte_count)
        elif isinstance(value, (bytes, bytearray, memoryview, list, tuple)):
            try:
                data = bytes(value)
            except (TypeError, ValueError):
                raise self._fail(value, "expected bytes") from None
            if len(data) != self.byte_count:
                if strict:
                    raise self._fail(value, f"expected {self.byte_count} bytes, got {len(data)}")
                data = data[:self.byte_count].ljust(self.byte_count, b"\0")
        else:
            raise self._fail(value, "expected bytes")
        if data is None:
            raise self._fail(value, f"does not fit in {self.byte_count} bytes")
        return int.from_bytes(data, "little")

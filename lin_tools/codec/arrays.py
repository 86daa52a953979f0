"""Decoding many recorded payloads of one frame at once, with numpy.

What comes back, signal by signal:

- ``scaling=False``, or a signal without an encoding: the raw values as uint64.
- A byte-array signal: an (N, bytes) uint8 array of its raw bytes; with scaling, a BCD
  encoding gives int64 numbers (-1 where a nibble is not a decimal digit) and an ASCII one
  a bytes-string array (``S`` dtype, NUL bytes at the end left out).
- A scalar signal with an encoding: float64 values, what `Frame.decode` gives each value
  (raw × scale + offset inside a physical range, the number of a BCD encoding, the raw
  value otherwise) with a text replaced by its raw value; with ``decode_choices=True`` an
  object array holding exactly what `Frame.decode` gives, texts of logical values included.
"""

import functools
from collections.abc import Sequence
from typing import TYPE_CHECKING, Any

from lin_tools.codec.encoding import Encoding, Payload
from lin_tools.codec.signal import Decoder, Signal, scalar_decoder

if TYPE_CHECKING:
    import numpy
    import numpy.typing

    Array = numpy.ndarray[Any, Any]

# A signal up to this many bits converts through a table of every raw value's result, made
# once by the same conversion that `Frame.decode` uses, and read with one gather; a wider
# one is converted line by line of its encoding.
ARRAY_TABLE_BITS = 16

BYTES_LIKE = (bytes, bytearray, memoryview)

# Every payload is read as one little-endian uint64: a LIN frame has at most 8 bytes.
WORD_BYTES = 8


def _numpy() -> Any:
    try:
        import numpy
    except ImportError:
        raise ImportError("decode_array needs numpy: pip install 'lin-description-parsers[arrays]'") from None
    return numpy


def decode_array(name: str, length: int, signals: Sequence[Signal],
                 payloads: "numpy.typing.ArrayLike | Sequence[Payload]", scaling: bool,
                 decode_choices: bool) -> "dict[str, Array]":
    """`Frame.decode_array` of the frame `name` of `length` bytes carrying `signals`."""
    np = _numpy()
    return decode_words(signals, _words(np, name, length, payloads), scaling, decode_choices)


def decode_words(signals: Sequence[Signal], words: "Array", scaling: bool, decode_choices: bool) -> "dict[str, Array]":
    """`decode_array` of payloads given as one little-endian uint64 each, zeros past the frame's
    length: a log's rows are stored that way, and need no copy into payloads first."""
    np = _numpy()
    result: dict[str, Array] = {}
    for signal in signals:
        raw = (words >> np.uint64(signal.offset)) & np.uint64(signal.mask)
        if signal.is_array:
            result[signal.name] = _byte_array(np, signal, raw, scaling)
        elif not scaling or signal.encoding is None:
            result[signal.name] = raw
        else:
            result[signal.name] = _scaled(np, signal, signal.encoding, raw, decode_choices)
    return result


def _words(np: Any, name: str, length: int, payloads: Any) -> "Array":
    """The payloads as one little-endian uint64 each, zero bytes after the frame's length."""
    if isinstance(payloads, np.ndarray):
        matrix = payloads
    else:
        rows = [payload if isinstance(payload, BYTES_LIKE) else _listed(name, payload) for payload in payloads]
        for row in rows:
            if len(row) != length:
                raise ValueError(f"frame {name!r} is {length} bytes long, got {len(row)} bytes")
        matrix = np.frombuffer(b"".join(rows), dtype=np.uint8).reshape(len(rows), length)
    if matrix.ndim != 2 or matrix.shape[1] != length:
        raise ValueError(f"frame {name!r} is {length} bytes long, got payloads of shape {matrix.shape}")
    if matrix.dtype != np.uint8:
        raise ValueError(f"payloads of frame {name!r} must be uint8, got {matrix.dtype}")
    if length != WORD_BYTES or not matrix.flags.c_contiguous:
        padded = np.zeros((matrix.shape[0], WORD_BYTES), dtype=np.uint8)
        padded[:, :length] = matrix
        matrix = padded
    words: Array = matrix.view("<u8")[:, 0]
    return words


def _listed(name: str, payload: Any) -> bytes:
    """A payload given as a sequence of ints, such as a row of a nested list, as bytes."""
    try:
        # Through a list, so that neither an int (bytes(3) is three zeros) nor a str passes.
        return bytes(list(payload))
    except TypeError:
        raise TypeError(f"a payload of frame {name!r} must be bytes-like or a sequence of ints, "
                        f"not {type(payload).__name__}") from None
    except ValueError:
        raise ValueError(f"a payload of frame {name!r} holds a number that is not a byte 0..255") from None


def _byte_array(np: Any, signal: Signal, raw: "Array", scaling: bool) -> "Array":
    data: Array = np.ascontiguousarray(raw.astype("<u8").view(np.uint8).reshape(-1, WORD_BYTES)[:, :signal.byte_count])
    byte_form = None if not scaling or signal.encoding is None else signal.encoding.byte_form
    if byte_form == "ascii":
        text: Array = data.view(f"S{signal.byte_count}")[:, 0]
        return text
    if byte_form == "bcd":
        return _bcd(np, data)
    return data


def _bcd(np: Any, digits: "Array") -> "Array":
    """Packed BCD of each row, the first byte most significant; -1 for a nibble above 9."""
    rows, width = digits.shape
    nibbles = np.stack([digits >> 4, digits & 15], axis=-1).reshape(rows, 2 * width).astype(np.int64)
    weights = 10 ** np.arange(nibbles.shape[1] - 1, -1, -1, dtype=np.int64)
    numbers: Array = np.where((nibbles <= 9).all(axis=1), nibbles @ weights, -1)
    return numbers


def _scaled(np: Any, signal: Signal, encoding: Encoding, raw: "Array", decode_choices: bool) -> "Array":
    if signal.size <= ARRAY_TABLE_BITS:
        return _table(encoding, signal.size, decode_choices)[raw]
    if encoding.byte_form is not None:  # wide BCD or ASCII: value by value, as decode does
        convert = _requested(scalar_decoder(encoding, signal.size, decode_choices), decode_choices)
        values: Array = np.frompyfunc(convert, 1, 1)(raw.astype(object))
        return values if decode_choices else values.astype(np.float64)
    return _convert(np, encoding, raw, decode_choices)


def _requested(convert: Decoder, decode_choices: bool) -> Decoder:
    """`convert`, giving a number where a float array cannot hold its text."""
    if decode_choices:
        return convert

    def number(raw: int) -> int | float:
        value = convert(raw)
        return value if isinstance(value, (int, float)) else raw

    return number


# Tables are up to 2**16 entries, objects among them: keep a bounded number.
@functools.lru_cache(maxsize=32)
def _table(encoding: Encoding, size: int, decode_choices: bool) -> "Array":
    """What every raw value of `size` bits decodes to, made once per encoding and size."""
    np = _numpy()
    convert = _requested(scalar_decoder(encoding, size, decode_choices), decode_choices)
    entries = [convert(raw) for raw in range(1 << size)]
    table: Array = np.array(entries, dtype=object if decode_choices else np.float64)
    table.flags.writeable = False
    return table


def _convert(np: Any, encoding: Encoding, raw: "Array", decode_choices: bool) -> "Array":
    """Each raw value as `Frame.decode` gives it, for an encoding without BCD or ASCII (floats
    without decode_choices). The physical ranges are applied last to first so that the first
    matching one wins, and the logical values after them, since a reachable one is covered
    by no earlier range."""
    values: Array = raw.astype(object) if decode_choices else raw.astype(np.float64)
    for line in reversed(encoding.ranges()):
        if line.maximum >= 0:  # raw values are never negative
            hit = (raw >= np.uint64(max(line.minimum, 0))) & (raw <= np.uint64(line.maximum))
            values[hit] = raw[hit] * line.scale + line.offset
    for raw_value, text in encoding.reachable_logical_values().items():
        if raw_value >= 0:
            values[raw == np.uint64(raw_value)] = text if decode_choices and text else raw_value
    return values

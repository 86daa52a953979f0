"""A frame: its signals laid into the payload and read back out of it."""

from collections.abc import Mapping, Sequence
from typing import TYPE_CHECKING, Any

from lin_tools.codec.compiled import FrameDecoder, frame_decoder
from lin_tools.codec.encoding import Payload, Value
from lin_tools.codec.signal import EncodeError, Encoder, Signal

if TYPE_CHECKING:
    import numpy
    import numpy.typing

# A LIN response carries 1 to 8 data bytes.
MAX_LENGTH = 8


def wrong_length(length: int) -> str | None:
    """Why a frame cannot be `length` bytes long, or None when it can."""
    if not 1 <= length <= MAX_LENGTH:
        return f"a LIN frame is 1 to {MAX_LENGTH} bytes long, not {length}"
    return None


def misplaced(name: str, offset: int, size: int, length: int) -> str | None:
    """Why a signal of `size` bits at bit `offset` cannot sit in a payload of `length` bytes,
    or None when it can."""
    if size < 1 or offset < 0 or offset + size > 8 * length:
        return f"Signal '{name}' of {size} bits at bit {offset} is outside the {length} bytes"
    return None


class Frame:
    """A frame of a cluster: `frame_id` 0..63, `length` in bytes, `publisher` the node
    that sends its response (None for the slave response, which any slave may send).
    Raises ValueError for a length outside 1..8 and for a signal that does not lie inside
    the payload."""

    def __init__(self, name: str, frame_id: int, length: int, publisher: str | None,
                 signals: Sequence[Signal]) -> None:
        problem = wrong_length(length)
        if problem is not None:
            raise ValueError(f"frame {name!r}: {problem}")
        for signal in signals:
            problem = misplaced(signal.name, signal.offset, signal.size, length)
            if problem is not None:
                raise ValueError(f"frame {name!r}: {problem}")
        self.name = name
        self.frame_id = frame_id
        self.length = length
        self.publisher = publisher
        self.signals: tuple[Signal, ...] = tuple(signals)
        self._by_name = {signal.name: signal for signal in reversed(self.signals)}
        self._full = (1 << 8 * length) - 1
        used = 0
        for signal in self.signals:
            used |= signal.mask << signal.offset
        self._unused = self._full & ~used
        # Prepared once per set of options, at first use: building every table of every
        # frame of a cluster up front would slow loading for frames never decoded.
        self._decoders: dict[tuple[bool, bool], FrameDecoder] = {}
        self._encoders: dict[tuple[bool, bool], dict[str, tuple[int, int, Encoder]]] = {}
        self._init_payload = 0
        for signal in self.signals:
            self._init_payload |= signal.init_raw() << signal.offset

    def __repr__(self) -> str:
        return f"Frame({self.name!r}, frame_id=0x{self.frame_id:02X}, length={self.length})"

    def get_signal(self, name: str) -> Signal:
        """The signal called `name`; KeyError naming it when the frame has none."""
        try:
            return self._by_name[name]
        except KeyError:
            raise KeyError(f"frame {self.name!r} has no signal {name!r}") from None

    def _check_payload(self, data: object) -> None:
        """Raises TypeError for anything but bytes-like data and ValueError for a payload
        whose length is not the frame's."""
        if not isinstance(data, (bytes, bytearray, memoryview)):
            raise TypeError(f"frame {self.name!r}: the payload must be bytes-like "
                            f"(bytes, bytearray or memoryview), not {type(data).__name__}")
        if len(data) != self.length:
            raise ValueError(f"frame {self.name!r} is {self.length} bytes long, got {len(data)} bytes")

    def decode(self, data: Payload, scaling: bool = True, decode_choices: bool = True) -> dict[str, Value]:
        """The value of every signal in `data`, in the frame's signal order.

        With `scaling`, a raw value inside a physical range gives raw × scale + offset as a
        float, one equal to a logical value gives its text (with `decode_choices`, else the
        raw int), BCD and ASCII encodings give an int and a str, and anything else the raw
        int; the first matching line of the encoding wins. Without it every value is raw:
        an int, or bytes for a byte array. Raises TypeError for data that is not bytes-like
        and ValueError for a payload whose length is not the frame's, nothing else.
        """
        decode = self._decoders.get((scaling, decode_choices))
        if decode is None:
            decode = self._decoders[scaling, decode_choices] = frame_decoder(
                self.length, self._check_payload,
                [signal.name for signal in self.signals], [signal.offset for signal in self.signals],
                [signal.mask for signal in self.signals],
                [signal.conversion(scaling, decode_choices) for signal in self.signals])
        return decode(data)

    def encode(self, data: Mapping[str, object], scaling: bool = True, padding: bool = True,
               strict: bool = True) -> bytes:
        """The payload carrying the values in `data`; a signal left out takes its initial value.

        With `scaling`, a text selects the logical value that has it, a number the first
        physical range that holds it (rounded to the nearest raw value, a tie away from
        zero), an int a BCD encoding and a str an ASCII one. Without it values are raw ints,
        or bytes for a byte array. Bits no signal covers are 1, as a recessive bus reads
        them, or 0 with ``padding=False``.

        With `strict`, an unknown signal, an unknown text or a number that no line of the
        encoding holds raises ValueError naming the signal. Without it an unknown signal is
        ignored, a number is held to the nearest raw value in range and anything else that
        cannot be encoded takes the signal's initial value.
        """
        encoders = self._encoders.get((scaling, strict))
        if encoders is None:
            encoders = self._encoders[scaling, strict] = {
                name: (signal.offset, signal.mask << signal.offset, signal.encoder(scaling, strict))
                for name, signal in self._by_name.items()}
        payload = self._init_payload
        for name, value in data.items():
            step = encoders.get(name)
            if step is None:
                if strict:
                    raise EncodeError(f"frame {self.name!r} has no signal {name!r}")
                continue
            shift, signal_bits, encode = step
            payload = payload & ~signal_bits | encode(value) << shift
        if padding:
            payload |= self._unused
        return (payload & self._full).to_bytes(self.length, "little")

    def decode_array(self, payloads: "numpy.typing.ArrayLike | Sequence[Payload]", scaling: bool = True,
                     decode_choices: bool = False) -> "dict[str, numpy.ndarray[Any, Any]]":
        """Every signal of many recorded payloads at once: `payloads` is an (N, length)
        uint8 array or a sequence of N payloads; the result maps each signal to an array of
        N values (N × bytes for a byte array). Needs numpy (the ``arrays`` extra); see
        `lin_tools.codec.arrays.decode_array` for the types that come back."""
        from lin_tools.codec.arrays import decode_array
        return decode_array(self.name, self.length, self.signals, payloads, scaling, decode_choices)

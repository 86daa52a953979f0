"""How the signals of a node's frames lie in their frames' bytes."""

from collections.abc import Iterator

from lin_tools.rules.catalogue import NCF_RULES, Finding, Record
from lin_tools.rules.limits import MAX_FRAME_BYTES, MIN_FRAME_BYTES
from lin_tools.rules.ncf.model import NcfModel
from lin_tools.rules.shared import NamedPlacements, size_fits

FRAME_LENGTH = NCF_RULES.rule(
    "NCF301", "frame-size", "error",
    "A frame carries 1 to 8 bytes.",
    "publish Status { length = 0; }",
)
SIGNAL_OVERLAP = NCF_RULES.rule(
    "NCF302", "signal-overlap", "error",
    "No two signals of a frame share a bit.",
    "A { size = 8; offset = 0; }\nB { size = 8; offset = 4; }",
)
SIGNAL_PAST_FRAME_END = NCF_RULES.rule(
    "NCF303", "signal-past-frame-end", "error",
    "Every signal lies inside its frame's bytes.",
    "publish Status { length = 1;\n  signals { Pos { size = 8; offset = 4; } } }",
)
SIGNAL_SIZE = NCF_RULES.rule(
    "NCF304", "signal-size", "error",
    "A scalar signal has 1 to 16 bits; a byte array 8 to 64 bits in whole bytes.",
    "Pos { size = 20; offset = 0; }",
)
UNALIGNED_BYTE_ARRAY = NCF_RULES.rule(
    "NCF305", "byte-array-alignment", "error",
    "A byte array starts on a byte boundary.",
    "Serial { init_value = { 0, 0 }; size = 16; offset = 4; }",
)
EMPTY_PLACEHOLDER_FRAME = NCF_RULES.rule(
    "NCF306", "empty-placeholder-frame", "warning",
    "A frame of length 0 without signals only stands for another, such as an event-triggered frame.",
    "publish Events { length = 0; }",
)


def gives_its_bits(model: NcfModel, signal: Record) -> bool:
    """Whether the file gives both the signal's size and its offset, without which it has no bits
    to judge."""
    properties = signal["properties"]
    return model.written(properties, "size") and model.written(properties, "offset")


def length_finding(frame: Record) -> Finding | None:
    """What is wrong with the length a frame writes: NCF301, or NCF306 for a placeholder."""
    properties = frame["properties"]
    length = properties["length"]
    if MIN_FRAME_BYTES <= length <= MAX_FRAME_BYTES:
        return None
    if length == 0 and not frame["signals"]:
        return EMPTY_PLACEHOLDER_FRAME.at(properties, f"frame '{frame['name']}' has length 0 and no signals: a "
                                                      f"placeholder, not a frame")
    return FRAME_LENGTH.at(properties, f"frame '{frame['name']}' has length {length}, not 1 to {MAX_FRAME_BYTES} bytes")


@NCF_RULES.check(FRAME_LENGTH, SIGNAL_OVERLAP, SIGNAL_PAST_FRAME_END, EMPTY_PLACEHOLDER_FRAME)
def frames_hold_their_signals(model: NcfModel) -> Iterator[Finding]:
    for node in model.nodes:
        for frame in node.node["frames"]:
            length = frame["properties"]["length"]
            # Signals are measured against the frame's end only where the file gives a length that fits.
            has_end = model.written(frame["properties"], "length")
            if has_end and (finding := length_finding(frame)) is not None:
                yield finding
                has_end = False
            placed = NamedPlacements()
            for signal in frame["signals"]:
                if not gives_its_bits(model, signal):
                    continue
                name, size, offset = signal["name"], signal["properties"]["size"], signal["properties"]["offset"]
                if has_end and (offset < 0 or offset + size > 8 * length):
                    yield SIGNAL_PAST_FRAME_END.at(
                        signal,
                        f"signal '{name}' (bits {offset}..{offset + size - 1}) does not fit in the {length} bytes of "
                        f"frame '{frame['name']}'",
                    )
                overlapped = placed.place_named(name, offset, size)
                if overlapped:
                    others = ", ".join(f"'{other}'" for other in overlapped)
                    yield SIGNAL_OVERLAP.at(signal, f"signal '{name}' overlaps {others} in frame '{frame['name']}'")


@NCF_RULES.check(SIGNAL_SIZE, UNALIGNED_BYTE_ARRAY)
def signal_shapes(model: NcfModel) -> Iterator[Finding]:
    for node in model.nodes:
        for item in node.signals:
            if not model.written(item.properties, "size"):
                continue
            name, size = item.signal["name"], item.size
            if not size_fits(item.is_byte_array, size):
                yield SIGNAL_SIZE.at(
                    item.signal,
                    f"signal '{name}' has {size} bits: a scalar has 1 to 16, a byte array 8 to 64 in whole bytes",
                )
            elif item.is_byte_array and item.offset % 8:
                yield UNALIGNED_BYTE_ARRAY.at(item.signal, f"byte array '{name}' starts at bit {item.offset}, not on "
                                                           f"a byte boundary")

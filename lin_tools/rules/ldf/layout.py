"""Where signals sit in frames and groups, how large they are, and which items nothing uses."""

from collections.abc import Iterable, Iterator
from itertools import chain

from lin_tools.rules.catalogue import LDF_RULES, Finding, Record, Rule
from lin_tools.rules.ldf.model import DIAGNOSTIC_SLOT_BYTES, LdfModel, SignalFacts
from lin_tools.rules.limits import MAX_ARRAY_BITS, MAX_FRAME_BYTES, MAX_SCALAR_BITS, MIN_ARRAY_BITS, MIN_FRAME_BYTES

SIGNAL_OVERLAP = LDF_RULES.rule(
    "LDF301", "frame-signal-overlap", "error",
    "Two signals of one frame do not share a bit.",
    "Frames { Cmd: 0x10, BCM, 2 {\n  Speed, 0; Mode, 4; } }",
)
SIGNAL_PAST_FRAME_END = LDF_RULES.rule(
    "LDF302", "signal-past-frame-end", "error",
    "A signal ends inside its frame.",
    "Frames { Cmd: 0x10, BCM, 1 {\n  Speed, 4; } }",
)
FRAME_SIZE = LDF_RULES.rule(
    "LDF303", "frame-size", "error",
    "A frame holds 1 to 8 bytes.",
    "Frames { Cmd: 0x10, BCM, 9 { } }",
)
SCALAR_SIGNAL_SIZE = LDF_RULES.rule(
    "LDF304", "scalar-signal-size", "error",
    "A scalar signal has 1 to 16 bits.",
    "Signals { Speed: 24, 0, BCM, DoorFL; }",
)
BYTE_ARRAY_SIZE = LDF_RULES.rule(
    "LDF305", "byte-array-size", "error",
    "A byte array signal has 8 to 64 bits, in whole bytes.",
    "Signals { Serial: 12, {0, 0}, DoorFL, BCM; }",
)
BYTE_ARRAY_ALIGNMENT = LDF_RULES.rule(
    "LDF306", "byte-array-alignment", "error",
    "A byte array signal starts at a byte boundary of its frame.",
    "Frames { Ident: 0x21, DoorFL, 4 {\n  Serial, 4; } }",
)
SIGNAL_PUBLISHER_MISMATCH = LDF_RULES.rule(
    "LDF307", "signal-publisher-mismatch", "error",
    "A frame that carries a signal is published by the signal's publisher.",
    "Signals { Speed: 8, 0, BCM, DoorFL; }\nFrames { Status: 0x20, DoorFL, 1 { Speed, 0; } }",
)
UNUSED_SIGNAL = LDF_RULES.rule(
    "LDF308", "unused-signal", "warning",
    "Every signal is carried by some frame.",
    "Signals { Spare: 8, 0, BCM, DoorFL; }",
)
UNUSED_FRAME = LDF_RULES.rule(
    "LDF309", "unused-frame", "warning",
    "Every frame is sent by a schedule table or stands in an event-triggered or sporadic frame.",
    "Frames { Spare: 0x11, BCM, 1 { } }",
)
GROUP_SIGNAL_OVERLAP = LDF_RULES.rule(
    "LDF310", "group-signal-overlap", "error",
    "Two signals of one signal group do not share a bit.",
    "Signal_groups { Door: 16 {\n  WindowPos, 0; DoorError, 4; } }",
)
GROUP_SIGNAL_PAST_END = LDF_RULES.rule(
    "LDF311", "group-signal-past-end", "error",
    "A signal of a signal group ends inside the group's size.",
    "Signal_groups { Door: 8 {\n  WindowPos, 4; } }",
)

# Overlaps are found with one bit per bit of the frame or group; bits past what any frame or
# group may hold are not tracked, so that a wild size or offset cannot build a huge integer.
TRACKED_BITS = 8 * 64


# What holds signals at offsets: its kind ("frame", "signal group") and name, its items, its size
# in bits and, for a frame, its publisher.
Owner = tuple[str, str, list[Record], int, str | None]


def placements(owners: Iterable[Owner], signals: dict[str, SignalFacts], offset_key: str,
               overlap: Rule, past_end: Rule) -> Iterator[Finding]:
    """Items (signals at their bit offsets) that overlap an earlier one of their owner or end past
    its size, reported as `overlap` and `past_end`. Of a frame with a publisher, also byte arrays
    off a byte boundary and signals someone else publishes.

    This is the largest loop of the rules (every signal of every frame), hence one pass that
    looks each signal up once, and the owner's description made only for a finding."""
    get = signals.get
    for kind, name, items, size_bits, publisher in owners:
        taken = 0  # one bit for every bit of the frame or group that an earlier item holds
        for item in items:
            facts = get(item["signal_name"])
            if facts is None:
                continue
            size, is_array, signal_publisher = facts
            offset = item[offset_key]
            if offset < 0 or offset + size > size_bits:
                yield past_end.at(item, f"{kind} '{name}' places signal '{item['signal_name']}' ({size} bits) "
                                  f"at bit {offset}, past its {size_bits} bits")
            elif 0 < size and offset + size <= TRACKED_BITS:
                bits = ((1 << size) - 1) << offset
                if bits & taken:
                    yield overlap.at(item, f"{kind} '{name}' places signal '{item['signal_name']}' at bit {offset}, "
                                     "over bits of another signal")
                taken |= bits
            if publisher is None:
                continue
            if is_array and offset % 8:
                yield BYTE_ARRAY_ALIGNMENT.at(item, f"{kind} '{name}' places byte array '{item['signal_name']}' "
                                              f"at bit {offset}, not at a byte boundary")
            if signal_publisher != publisher:
                yield SIGNAL_PUBLISHER_MISMATCH.at(
                    item, f"{kind} '{name}' is published by '{publisher}' but carries signal "
                    f"'{item['signal_name']}', published by '{signal_publisher}'")


@LDF_RULES.check(SIGNAL_OVERLAP, SIGNAL_PAST_FRAME_END, FRAME_SIZE, BYTE_ARRAY_ALIGNMENT, SIGNAL_PUBLISHER_MISMATCH)
def frame_layout(model: LdfModel) -> Iterator[Finding]:
    for frame in model.frames:
        frame_bytes = frame["frame_size"]
        if not MIN_FRAME_BYTES <= frame_bytes <= MAX_FRAME_BYTES:
            yield FRAME_SIZE.at(frame, f"frame '{frame['name']}' holds {frame_bytes} bytes, not 1 to 8")
    frames: Iterator[Owner] = (
        ("frame", frame["name"], frame["signals"], 8 * frame["frame_size"], frame["published_by"])
        for frame in model.frames)
    yield from placements(frames, model.signal_facts, "signal_offset", SIGNAL_OVERLAP, SIGNAL_PAST_FRAME_END)
    diagnostic: list[Owner] = [
        ("frame", name, frame[key], 8 * DIAGNOSTIC_SLOT_BYTES, None)
        for frame in model.diagnostic_frames
        for name, key in (("MasterReq", "master_signals"), ("SlaveResp", "slave_signals"))]
    yield from placements(diagnostic, model.diagnostic_signal_facts, "signal_offset", SIGNAL_OVERLAP,
                          SIGNAL_PAST_FRAME_END)


@LDF_RULES.check(SCALAR_SIGNAL_SIZE, BYTE_ARRAY_SIZE)
def signal_sizes_in_range(model: LdfModel) -> Iterator[Finding]:
    for signal in chain(model.signals, model.diagnostic_signals):
        size = signal["size"]
        if signal["init_value"]["is_array"]:
            if not MIN_ARRAY_BITS <= size <= MAX_ARRAY_BITS or size % 8:
                yield BYTE_ARRAY_SIZE.at(
                    signal, f"byte array '{signal['name']}' has {size} bits, not 8 to 64 in whole bytes")
        elif not 1 <= size <= MAX_SCALAR_BITS:
            yield SCALAR_SIGNAL_SIZE.at(signal, f"scalar signal '{signal['name']}' has {size} bits, not 1 to 16")


@LDF_RULES.check(UNUSED_SIGNAL, UNUSED_FRAME)
def everything_used(model: LdfModel) -> Iterator[Finding]:
    unused = model.signal_facts.keys() - model.carried_signals
    if unused:
        for signal in model.signals:
            if signal["name"] in unused:
                yield UNUSED_SIGNAL.at(signal, f"signal '{signal['name']}' is carried by no frame")
    sent = {command["frame_name"] for table in model.schedule_tables for command in table["commands"]
            if command["type"] == "Frame"}
    for grouped in (model.event_triggered_frames, model.sporadic_frames):
        sent.update(name for frame in grouped for name in frame["frame_names"])
    unsent = model.frame_names - sent
    if not unsent:
        return
    for frames in (model.frames, model.event_triggered_frames, model.sporadic_frames):
        for frame in frames:
            if frame["name"] in unsent:
                yield UNUSED_FRAME.at(frame, f"frame '{frame['name']}' is sent by no schedule table")


@LDF_RULES.check(GROUP_SIGNAL_OVERLAP, GROUP_SIGNAL_PAST_END)
def group_layout(model: LdfModel) -> Iterator[Finding]:
    groups: Iterator[Owner] = (("signal group", group["name"], group["items"], group["group_size"], None)
                               for group in model.signal_groups)
    yield from placements(groups, model.signal_facts, "group_offset", GROUP_SIGNAL_OVERLAP, GROUP_SIGNAL_PAST_END)

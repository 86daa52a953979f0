"""Where signals sit in frames and groups, how large they are, and which items nothing uses."""

from collections.abc import Iterator, Sequence
from itertools import compress, count

from lin_tools.rules.catalogue import LDF_RULES, Finding, Rule, Table
from lin_tools.rules.ldf.model import DIAGNOSTIC_SLOT_BYTES, LdfModel, SignalFacts
from lin_tools.rules.limits import MAX_FRAME_BYTES, MIN_FRAME_BYTES
from lin_tools.rules.shared import Placements, size_fits
from lin_tools.rules.versions import LIN_2_0

SIGNAL_OVERLAP = LDF_RULES.rule(
    "LDF301", "signal-overlap", "error",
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
SCALAR_BYTE_ARRAY = LDF_RULES.rule(
    "LDF312", "byte-array-as-scalar", "warning",
    "A signal of 17 to 64 bits in whole bytes is a byte array, whose initial value is a list of bytes.",
    "Signals { Serial: 24, 0, DoorFL, BCM; }",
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


def placements(kind: str, names: Sequence[str], sizes_bits: Sequence[int], publishers: Sequence[str] | None,
               items: Table, offset_key: str, signals: dict[str, SignalFacts], overlap: Rule,
               past_end: Rule) -> Iterator[Finding]:
    """Items (signals at their bit offsets, owned by the rows of `names`, whose sizes in bits
    are `sizes_bits`) that overlap an earlier one of their owner or end past its size, reported
    as `overlap` and `past_end`. Given the owners' publishers, also byte arrays off a byte
    boundary and signals someone else publishes.

    This is the largest loop of the rules (every signal of every frame), hence one pass that
    looks each signal up once, and the owner's description made only for a finding."""
    get = signals.get
    current = -1
    size_bits = 0
    placed = Placements()
    publisher = None
    rows = zip(items["owner"], items["signal_name"], items[offset_key])
    for row, (owner, signal_name, offset) in enumerate(rows):
        facts = get(signal_name)
        if facts is None:
            continue
        if owner != current:
            current, placed, size_bits = owner, Placements(), sizes_bits[owner]
            publisher = publishers[owner] if publishers is not None else None
        size, is_array, signal_publisher = facts
        if offset < 0 or offset + size > size_bits:
            yield past_end.at_row(items, row, f"{kind} '{names[owner]}' places signal '{signal_name}' ({size} bits) "
                                  f"at bit {offset}, past its {size_bits} bits")
        elif placed.place(offset, size):
            yield overlap.at_row(items, row, f"{kind} '{names[owner]}' places signal '{signal_name}' at bit "
                                 f"{offset}, over bits of another signal")
        if publisher is None:
            continue
        if is_array and offset % 8:
            yield BYTE_ARRAY_ALIGNMENT.at_row(items, row, f"{kind} '{names[owner]}' places byte array "
                                              f"'{signal_name}' at bit {offset}, not at a byte boundary")
        if signal_publisher != publisher:
            yield SIGNAL_PUBLISHER_MISMATCH.at_row(
                items, row, f"{kind} '{names[owner]}' is published by '{publisher}' but carries signal "
                f"'{signal_name}', published by '{signal_publisher}'")


@LDF_RULES.check(SIGNAL_OVERLAP, SIGNAL_PAST_FRAME_END, FRAME_SIZE, BYTE_ARRAY_ALIGNMENT, SIGNAL_PUBLISHER_MISMATCH)
def frame_layout(model: LdfModel) -> Iterator[Finding]:
    frames = model.frames
    names, sizes = frames["name"], frames["frame_size"]
    if not MIN_FRAME_BYTES <= min(sizes, default=1) <= max(sizes, default=1) <= MAX_FRAME_BYTES:
        for row, frame_bytes in enumerate(sizes):
            if not MIN_FRAME_BYTES <= frame_bytes <= MAX_FRAME_BYTES:
                yield FRAME_SIZE.at_row(frames, row, f"frame '{names[row]}' holds {frame_bytes} bytes, not 1 to 8")
    yield from placements("frame", names, [8 * size for size in sizes], frames["published_by"], model.frame_signals,
                          "signal_offset", model.signal_facts, SIGNAL_OVERLAP, SIGNAL_PAST_FRAME_END)
    diagnostic = model.diagnostic_frames
    for name, key in (("MasterReq", "master_signals"), ("SlaveResp", "slave_signals")):
        names = [name] * len(diagnostic["line"])
        yield from placements("frame", names, [8 * DIAGNOSTIC_SLOT_BYTES] * len(names), None, diagnostic[key],
                              "signal_offset", model.diagnostic_signal_facts, SIGNAL_OVERLAP, SIGNAL_PAST_FRAME_END)


@LDF_RULES.check(SCALAR_SIGNAL_SIZE, BYTE_ARRAY_SIZE, SCALAR_BYTE_ARRAY)
def signal_sizes_in_range(model: LdfModel) -> Iterator[Finding]:
    # LIN 1.3 has no byte arrays: any signal of whole bytes up to 64 bits is written as a scalar.
    arrays_written_as_lists = model.version >= LIN_2_0
    for signals in (model.signals, model.diagnostic_signals):
        names, sizes, arrays = signals["name"], signals["size"], signals["init_value"]["is_array"]
        # Files use a few dozen sizes: each kind and size is judged once.
        wrong = {kind_and_size for kind_and_size in set(zip(arrays, sizes)) if not size_fits(*kind_and_size)}
        if not wrong:
            continue
        for row in compress(count(), map(wrong.__contains__, zip(arrays, sizes))):
            size = sizes[row]
            if arrays[row]:
                yield BYTE_ARRAY_SIZE.at_row(
                    signals, row, f"byte array '{names[row]}' has {size} bits, not 8 to 64 in whole bytes")
            elif not size_fits(True, size):
                yield SCALAR_SIGNAL_SIZE.at_row(signals, row, f"scalar signal '{names[row]}' has {size} bits, not 1 "
                                                              f"to 16")
            elif arrays_written_as_lists:
                yield SCALAR_BYTE_ARRAY.at_row(
                    signals["init_value"], row, f"signal '{names[row]}' has {size} bits, so it is a byte array, "
                    f"but its initial value is a single number instead of {size // 8} bytes")


@LDF_RULES.check(UNUSED_SIGNAL, UNUSED_FRAME)
def everything_used(model: LdfModel) -> Iterator[Finding]:
    unused = model.signal_facts.keys() - set(model.frame_signals["signal_name"])
    if unused:
        signals = model.signals
        for row, name in enumerate(signals["name"]):
            if name in unused:
                yield UNUSED_SIGNAL.at_row(signals, row, f"signal '{name}' is carried by no frame")
    commands = model.commands
    sent = {name for kind, name in zip(commands["type"], commands["frame_name"]) if kind == "Frame"}
    for grouped in (model.event_triggered_frames, model.sporadic_frames):
        sent.update(name for names in grouped["frame_names"] for name in names)
    unsent = model.frame_names - sent
    if not unsent:
        return
    for frames in (model.frames, model.event_triggered_frames, model.sporadic_frames):
        for row, name in enumerate(frames["name"]):
            if name in unsent:
                yield UNUSED_FRAME.at_row(frames, row, f"frame '{name}' is sent by no schedule table")


@LDF_RULES.check(GROUP_SIGNAL_OVERLAP, GROUP_SIGNAL_PAST_END)
def group_layout(model: LdfModel) -> Iterator[Finding]:
    groups = model.signal_groups
    yield from placements("signal group", groups["name"], groups["group_size"], None, groups["items"], "group_offset",
                          model.signal_facts, GROUP_SIGNAL_OVERLAP, GROUP_SIGNAL_PAST_END)

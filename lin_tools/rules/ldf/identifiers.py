"""Frame identifiers, and what event-triggered and sporadic frames may stand for."""

from collections.abc import Iterator

from lin_tools.rules.catalogue import LDF_RULES, Finding
from lin_tools.rules.ldf.model import LdfModel
from lin_tools.rules.versions import LIN_2_1
from lin_tools.rules.wording import agreeing, listed, quoted

FRAME_ID_RANGE = LDF_RULES.rule(
    "LDF501", "frame-id-range", "error",
    "Unconditional and event-triggered frames have identifiers 0x00 to 0x3B.",
    "Frames { Cmd: 0x3C, BCM, 1 { } }",
)
DIAGNOSTIC_FRAME_ID = LDF_RULES.rule(
    "LDF502", "diagnostic-frame-id", "error",
    "MasterReq has identifier 0x3C and SlaveResp 0x3D.",
    "Diagnostic_frames { MasterReq: 0x3D { ... } SlaveResp: 0x3C { ... } }",
)
ASSOCIATED_FRAME_KIND = LDF_RULES.rule(
    "LDF503", "associated-frame-kind", "error",
    "Event-triggered and sporadic frames stand for unconditional frames only.",
    "Sporadic_frames { Spor: Events; }\nEvent_triggered_frames { Events: Table, 0x3A, Status; }",
)
EVENT_FRAME_LENGTHS = LDF_RULES.rule(
    "LDF504", "event-frame-lengths", "error",
    "The frames of one event-triggered frame are all of one length.",
    "Event_triggered_frames { Events: Table, 0x3A, Status2Bytes, Status4Bytes; }",
)
EVENT_FRAME_FIRST_BYTE = LDF_RULES.rule(
    "LDF505", "event-frame-first-byte", "error",
    "A frame of an event-triggered frame leaves its first byte free for the protected identifier.",
    "Frames { Status: 0x20, DoorFL, 2 { WindowPos, 0; } }\nEvent_triggered_frames { Events: Table, 0x3A, Status; }",
)
COLLISION_TABLE = LDF_RULES.rule(
    "LDF506", "collision-table", "error",
    "An event-triggered frame names a defined collision-resolving schedule table (from LIN 2.1).",
    "Event_triggered_frames { Events: GhostTable, 0x3A, Status; }",
)
SPORADIC_FRAME_PUBLISHER = LDF_RULES.rule(
    "LDF507", "sporadic-frame-publisher", "error",
    "The frames of a sporadic frame are published by the master.",
    "Sporadic_frames { Spor: DoorStatus; }",
)
EVENT_FRAME_PUBLISHER = LDF_RULES.rule(
    "LDF508", "event-frame-publisher", "error",
    "The frames of an event-triggered frame are published by slaves.",
    "Event_triggered_frames { Events: Table, 0x3A, BcmCommand; }",
)

LAST_SIGNAL_CARRYING_ID = 0x3B
DIAGNOSTIC_IDS = (("MasterReq", "master_id", 0x3C), ("SlaveResp", "slave_id", 0x3D))


@LDF_RULES.check(FRAME_ID_RANGE, DIAGNOSTIC_FRAME_ID)
def identifiers_in_range(model: LdfModel) -> Iterator[Finding]:
    for frames in (model.frames, model.event_triggered_frames):
        ids = frames["frame_id"]
        if 0 <= min(ids, default=0) and max(ids, default=0) <= LAST_SIGNAL_CARRYING_ID:
            continue
        for row, (name, frame_id) in enumerate(zip(frames["name"], ids)):
            if not 0 <= frame_id <= LAST_SIGNAL_CARRYING_ID:
                yield FRAME_ID_RANGE.at_row(frames, row, f"frame '{name}' has identifier 0x{frame_id:02X}, not 0x00 "
                                                         f"to 0x3B")
    frames = model.diagnostic_frames
    for row in range(len(frames["line"])):
        for name, key, expected in DIAGNOSTIC_IDS:
            if frames[key][row] != expected and model.written_row(frames, row, key):
                yield DIAGNOSTIC_FRAME_ID.at_row(
                    frames, row, f"frame '{name}' has identifier 0x{frames[key][row]:02X}, not 0x{expected:02X}")


@LDF_RULES.check(ASSOCIATED_FRAME_KIND, SPORADIC_FRAME_PUBLISHER, EVENT_FRAME_PUBLISHER)
def associated_frames(model: LdfModel) -> Iterator[Finding]:
    frame_rows, publishers = model.frames_by_name, model.frames["published_by"]
    master_named = model.written(model.nodes_record, "master")
    for kind, frames in (("event-triggered", model.event_triggered_frames), ("sporadic", model.sporadic_frames)):
        for row, (frame, associated) in enumerate(zip(frames["name"], frames["frame_names"])):
            wrong_kind: list[str] = []
            wrong_publisher: list[tuple[str, str]] = []  # the frames and their publishers
            for name in associated:
                associated_row = frame_rows.get(name)
                if associated_row is None:
                    if name in model.frame_names:
                        wrong_kind.append(name)
                    continue
                publisher = publishers[associated_row]
                # A master that the file does not name publishes nothing that can be judged.
                if kind == "event-triggered" and publisher not in model.slave_names or (
                        kind == "sporadic" and publisher != model.master and master_named):
                    wrong_publisher.append((name, publisher))
            if wrong_kind:
                which = agreeing(len(wrong_kind), "which is not an unconditional frame",
                                 "which are not unconditional frames")
                yield ASSOCIATED_FRAME_KIND.at_row(
                    frames, row, f"{kind} frame '{frame}' stands for {quoted(wrong_kind)}, {which}")
            if wrong_publisher:
                rule, wanted = ((EVENT_FRAME_PUBLISHER, "a slave") if kind == "event-triggered"
                                else (SPORADIC_FRAME_PUBLISHER, "the master"))
                if len(wrong_publisher) == 1:
                    (name, publisher), = wrong_publisher
                    shown = f"frame '{name}', published by '{publisher}', not {wanted}"
                else:
                    each = [f"'{name}' (published by '{publisher}')" for name, publisher in wrong_publisher]
                    shown = f"frames {listed(each)}, none of them by {wanted}"
                yield rule.at_row(frames, row, f"{kind} frame '{frame}' stands for {shown}")


@LDF_RULES.check(EVENT_FRAME_LENGTHS, EVENT_FRAME_FIRST_BYTE, COLLISION_TABLE)
def event_triggered_frames(model: LdfModel) -> Iterator[Finding]:
    events, frame_rows = model.event_triggered_frames, model.frames_by_name
    frame_names, sizes = model.frames["name"], model.frames["frame_size"]
    offsets, starts = model.frame_signals["signal_offset"], model.frame_signal_starts
    rows = zip(events["name"], events["frame_names"], events["schedule_table"])
    for row, (name, associated_names, table) in enumerate(rows):
        associated = [frame_rows[item] for item in associated_names if item in frame_rows]
        if len({sizes[frame] for frame in associated}) > 1:
            listed = ", ".join(f"'{frame_names[frame]}' {sizes[frame]}" for frame in associated)
            yield EVENT_FRAME_LENGTHS.at_row(
                events, row, f"event-triggered frame '{name}' stands for frames of unequal lengths ({listed} bytes)")
        crowded = [frame_names[frame] for frame in associated
                   if min(offsets[starts[frame]:starts[frame + 1]], default=8) < 8]
        if crowded:
            yield EVENT_FRAME_FIRST_BYTE.at_row(
                events, row, f"event-triggered frame '{name}' stands for {agreeing(len(crowded), 'frame', 'frames')} "
                f"{quoted(crowded)}, {agreeing(len(crowded), 'which carries', 'which carry')} a signal in the first "
                f"byte")
        if table and table not in model.schedule_tables_by_name:
            yield COLLISION_TABLE.at_row(events, row, f"event-triggered frame '{name}' resolves collisions with "
                                         f"schedule table '{table}', which is not defined")
        elif not table and model.version >= LIN_2_1:
            yield COLLISION_TABLE.at_row(
                events, row, f"event-triggered frame '{name}' names no collision-resolving schedule table")

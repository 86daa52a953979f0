"""Names and frame identifiers that must pick out one item."""

from collections.abc import Iterator

from lin_tools.rules.catalogue import LDF_RULES, Finding, Rule, Table
from lin_tools.rules.ldf.model import LdfModel
from lin_tools.rules.shared import defined_again, repeated_names

DUPLICATE_NODE = LDF_RULES.rule(
    "LDF201", "duplicate-node", "error",
    "A node name appears once among the master and the slaves.",
    "Nodes { Master: BCM, 5 ms, 0.1 ms; Slaves: DoorFL, DoorFL; }",
)
DUPLICATE_SIGNAL = LDF_RULES.rule(
    "LDF202", "duplicate-signal", "error",
    "A signal name is defined once, over Signals and Diagnostic_signals.",
    "Signals { Speed: 8, 0, BCM, DoorFL;\n  Speed: 4, 0, BCM, DoorFL; }",
)
DUPLICATE_FRAME = LDF_RULES.rule(
    "LDF203", "duplicate-frame", "error",
    "A frame name is defined once, over unconditional, sporadic and event-triggered frames.",
    "Frames { Cmd: 0x10, BCM, 1 { } }\nSporadic_frames { Cmd: Other; }",
)
DUPLICATE_SCHEDULE_TABLE = LDF_RULES.rule(
    "LDF204", "duplicate-schedule-table", "error",
    "A schedule table name is defined once.",
    "Schedule_tables { Normal { Cmd delay 10 ms; }\n  Normal { Status delay 10 ms; } }",
)
DUPLICATE_ENCODING = LDF_RULES.rule(
    "LDF205", "duplicate-encoding", "error",
    "A signal encoding type name is defined once.",
    "Signal_encoding_types { OnOff { logical_value, 0; }\n  OnOff { logical_value, 1; } }",
)
DUPLICATE_FRAME_ID = LDF_RULES.rule(
    "LDF206", "duplicate-frame-id", "error",
    "Two unconditional or event-triggered frames do not share an identifier.",
    "Frames { Cmd: 0x10, BCM, 1 { }\n  Status: 0x10, DoorFL, 1 { } }",
)
DUPLICATE_FRAME_SIGNAL = LDF_RULES.rule(
    "LDF207", "duplicate-frame-signal", "error",
    "A frame carries a signal at most once.",
    "Frames { Cmd: 0x10, BCM, 2 {\n  Speed, 0; Speed, 8; } }",
)
DUPLICATE_NODE_ATTRIBUTES = LDF_RULES.rule(
    "LDF208", "duplicate-node-attributes", "error",
    "A node's attributes are given in one block.",
    'Node_attributes { DoorFL { ... }\n  DoorFL { LIN_protocol = "2.1"; ... } }',
)
DUPLICATE_SIGNAL_GROUP = LDF_RULES.rule(
    "LDF209", "duplicate-signal-group", "error",
    "A signal group name is defined once.",
    "Signal_groups { Door: 8 { } Door: 16 { } }",
)


def repeated(table: Table, seen: set[str], rule: Rule, kind: str) -> Iterator[Finding]:
    """A finding at every row whose name is already in `seen`, which it fills."""
    for row, name in repeated_names(table["name"], seen):
        yield rule.at_row(table, row, defined_again(kind, name))


@LDF_RULES.check(DUPLICATE_NODE)
def node_names_unique(model: LdfModel) -> Iterator[Finding]:
    seen: set[str] = set()
    for name in (model.master, *model.slaves):
        if name in seen:
            yield DUPLICATE_NODE.at(model.nodes_record, f"node '{name}' is named more than once")
        seen.add(name)


@LDF_RULES.check(DUPLICATE_SIGNAL, DUPLICATE_FRAME, DUPLICATE_SCHEDULE_TABLE, DUPLICATE_ENCODING,
                 DUPLICATE_NODE_ATTRIBUTES, DUPLICATE_SIGNAL_GROUP)
def names_unique(model: LdfModel) -> Iterator[Finding]:
    written, repeating = model.as_written, model.repeating
    if "signals" in repeating:
        seen: set[str] = set()
        yield from repeated(written["signals"], seen, DUPLICATE_SIGNAL, "signal")
        yield from repeated(written["diagnostic_signals"], seen, DUPLICATE_SIGNAL, "signal")
    if "frames" in repeating:
        seen = set()
        for section in ("frames", "sporadic_frames", "event_triggered_frames"):
            yield from repeated(written[section], seen, DUPLICATE_FRAME, "frame")
    for section, rule, kind in (
        ("schedule_tables", DUPLICATE_SCHEDULE_TABLE, "schedule table"),
        ("signal_encoding_types", DUPLICATE_ENCODING, "encoding"),
        ("node_attributes", DUPLICATE_NODE_ATTRIBUTES, "node attributes block"),
        ("signal_groups", DUPLICATE_SIGNAL_GROUP, "signal group"),
    ):
        if section in repeating:
            yield from repeated(written[section], set(), rule, kind)


@LDF_RULES.check(DUPLICATE_FRAME_ID)
def frame_ids_unique(model: LdfModel) -> Iterator[Finding]:
    owners: dict[int, str] = {}
    first_owner = owners.setdefault
    at = DUPLICATE_FRAME_ID.at_row
    for table in (model.frames, model.event_triggered_frames):
        ids = table["frame_id"]
        if not owners and len(set(ids)) == len(ids):
            owners.update(zip(reversed(ids), reversed(table["name"])))
            continue
        for row, (frame_id, name) in enumerate(zip(ids, table["name"])):
            owner = first_owner(frame_id, name)
            if owner != name:
                yield at(table, row, f"frame '{name}' has identifier 0x{frame_id:02X}, as frame '{owner}' has")


@LDF_RULES.check(DUPLICATE_FRAME_SIGNAL)
def frame_signals_unique(model: LdfModel) -> Iterator[Finding]:
    items = model.frame_signals
    placed = list(zip(items["owner"], items["signal_name"]))
    if len(set(placed)) == len(placed):
        return
    names = model.frames["name"]
    seen: set[tuple[int, str]] = set()
    for row, (owner, name) in enumerate(placed):
        if (owner, name) in seen:
            yield DUPLICATE_FRAME_SIGNAL.at_row(items, row, f"frame '{names[owner]}' carries signal '{name}' more "
                                                            f"than once")
        seen.add((owner, name))

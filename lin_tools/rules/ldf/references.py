"""Every name one item gives for another resolves to an item of the right kind."""

from collections.abc import Iterator
from itertools import chain

from lin_tools.rules.catalogue import LDF_RULES, Finding
from lin_tools.rules.ldf.model import LdfModel, rows_missing
from lin_tools.rules.wording import agreeing, quoted

UNDEFINED_FRAME_SIGNAL = LDF_RULES.rule(
    "LDF101", "undefined-frame-signal", "error",
    "Every signal an unconditional frame carries is defined in Signals.",
    "Frames { Cmd: 0x10, BCM, 1 {\n  Ghost, 0; } }",
)
UNDEFINED_DIAGNOSTIC_SIGNAL = LDF_RULES.rule(
    "LDF102", "undefined-diagnostic-signal", "error",
    "Every signal a diagnostic frame carries is defined in Diagnostic_signals.",
    "Diagnostic_frames { MasterReq: 0x3C {\n  GhostB0, 0; } ... }",
)
UNDEFINED_SIGNAL_PUBLISHER = LDF_RULES.rule(
    "LDF103", "undefined-signal-publisher", "error",
    "A signal's publisher is a node of the Nodes section.",
    "Signals { Speed: 8, 0, Ghost, BCM; }",
)
UNDEFINED_SIGNAL_SUBSCRIBER = LDF_RULES.rule(
    "LDF104", "undefined-signal-subscriber", "error",
    "A signal's subscribers are nodes of the Nodes section.",
    "Signals { Speed: 8, 0, BCM, Ghost; }",
)
UNDEFINED_FRAME_PUBLISHER = LDF_RULES.rule(
    "LDF105", "undefined-frame-publisher", "error",
    "A frame's publisher is a node of the Nodes section.",
    "Frames { Cmd: 0x10, Ghost, 1 { } }",
)
UNDEFINED_ATTRIBUTE_NODE = LDF_RULES.rule(
    "LDF106", "undefined-attribute-node", "error",
    "Node attributes describe a slave node of the Nodes section.",
    'Node_attributes { Ghost { LIN_protocol = "2.1"; ... } }',
)
UNDEFINED_ASSOCIATED_FRAME = LDF_RULES.rule(
    "LDF107", "undefined-associated-frame", "error",
    "The frames an event-triggered or sporadic frame stands for are defined.",
    "Sporadic_frames { Spor: Ghost; }",
)
UNDEFINED_SCHEDULE_FRAME = LDF_RULES.rule(
    "LDF108", "undefined-schedule-frame", "error",
    "The frame a schedule entry sends or assigns an identifier to is defined.",
    "Schedule_tables { Normal {\n  Ghost delay 10 ms; } }",
)
UNDEFINED_SCHEDULE_NODE = LDF_RULES.rule(
    "LDF109", "undefined-schedule-node", "error",
    "The node a configuration command addresses is a slave node.",
    "Schedule_tables { Init {\n  AssignNAD { Ghost } delay 10 ms; } }",
)
UNDEFINED_RESPONSE_ERROR = LDF_RULES.rule(
    "LDF110", "undefined-response-error-signal", "error",
    "A node's response_error signal is defined in Signals.",
    "DoorFL { ... response_error = Ghost; }",
)
UNDEFINED_FAULT_STATE_SIGNAL = LDF_RULES.rule(
    "LDF111", "undefined-fault-state-signal", "error",
    "A node's fault_state_signals are defined in Signals.",
    "DoorFL { ... fault_state_signals = Ghost; }",
)
UNDEFINED_CONFIGURABLE_FRAME = LDF_RULES.rule(
    "LDF112", "undefined-configurable-frame", "error",
    "A node's configurable frames are defined frames.",
    "configurable_frames { Ghost = 0x10; }",
)
UNDEFINED_REPRESENTATION_ENCODING = LDF_RULES.rule(
    "LDF113", "undefined-representation-encoding", "error",
    "A representation names a defined signal encoding type.",
    "Signal_representation { GhostEncoding: Speed; }",
)
UNDEFINED_REPRESENTED_SIGNAL = LDF_RULES.rule(
    "LDF114", "undefined-representation-signal", "error",
    "A representation names defined signals.",
    "Signal_representation { SpeedEncoding: Ghost; }",
)
UNDEFINED_GROUP_SIGNAL = LDF_RULES.rule(
    "LDF115", "undefined-group-signal", "error",
    "Every signal of a signal group is defined in Signals.",
    "Signal_groups { Door: 16 {\n  Ghost, 0; } }",
)
UNDEFINED_COMPOSITION_NODES = LDF_RULES.rule(
    "LDF116", "undefined-composition-nodes", "error",
    "A node composition item names a node of the Nodes section, as its composite node or a logical node.",
    "composite { configuration Cfg {\n  Ghost { Phantom, Spectre } } }",
)

# Names a configurable frame may take besides the defined frames.
DIAGNOSTIC_FRAME_NAMES = frozenset({"MasterReq", "SlaveResp"})


@LDF_RULES.check(UNDEFINED_FRAME_SIGNAL, UNDEFINED_DIAGNOSTIC_SIGNAL, UNDEFINED_FRAME_PUBLISHER)
def frame_references(model: LdfModel) -> Iterator[Finding]:
    frames = model.frames
    names, publishers = frames["name"], frames["published_by"]
    for row in rows_missing(publishers, model.node_names):
        yield UNDEFINED_FRAME_PUBLISHER.at_row(
            frames, row, f"frame '{names[row]}' is published by '{publishers[row]}', which is not a node")
    items = model.frame_signals
    carried = items["signal_name"]
    for row in rows_missing(carried, model.signal_facts):
        yield UNDEFINED_FRAME_SIGNAL.at_row(
            items, row, f"frame '{names[items['owner'][row]]}' carries signal '{carried[row]}', which is not defined")
    for frame, key in (("MasterReq", "master_signals"), ("SlaveResp", "slave_signals")):
        items = model.diagnostic_frames[key]
        carried = items["signal_name"]
        for row in rows_missing(carried, model.diagnostic_signal_facts):
            yield UNDEFINED_DIAGNOSTIC_SIGNAL.at_row(
                items, row, f"frame '{frame}' carries signal '{carried[row]}', which is not a diagnostic signal")


@LDF_RULES.check(UNDEFINED_SIGNAL_PUBLISHER, UNDEFINED_SIGNAL_SUBSCRIBER)
def signal_nodes_defined(model: LdfModel) -> Iterator[Finding]:
    signals, nodes = model.signals, model.node_names
    names, publishers, subscribers = signals["name"], signals["published_by"], signals["subscribed_by"]
    for row in rows_missing(publishers, nodes):
        yield UNDEFINED_SIGNAL_PUBLISHER.at_row(
            signals, row, f"signal '{names[row]}' is published by '{publishers[row]}', which is not a node")
    if not nodes.issuperset(chain.from_iterable(subscribers)):
        for row, subscribed in enumerate(subscribers):
            if nodes.issuperset(subscribed):
                continue
            strangers = [subscriber for subscriber in subscribed if subscriber not in nodes]
            if strangers:
                yield UNDEFINED_SIGNAL_SUBSCRIBER.at_row(
                    signals, row, f"signal '{names[row]}' is subscribed by {quoted(strangers)}, "
                    f"{agreeing(len(strangers), 'which is not a node', 'which are not nodes')}")


@LDF_RULES.check(UNDEFINED_ASSOCIATED_FRAME)
def associated_frames_defined(model: LdfModel) -> Iterator[Finding]:
    for kind, frames in (("event-triggered", model.event_triggered_frames), ("sporadic", model.sporadic_frames)):
        for row, (frame, associated) in enumerate(zip(frames["name"], frames["frame_names"])):
            undefined = [name for name in associated if name not in model.frame_names]
            if undefined:
                yield UNDEFINED_ASSOCIATED_FRAME.at_row(
                    frames, row, f"{kind} frame '{frame}' stands for {agreeing(len(undefined), 'frame', 'frames')} "
                    f"{quoted(undefined)}, {agreeing(len(undefined), 'which is', 'which are')} not defined")


@LDF_RULES.check(UNDEFINED_SCHEDULE_FRAME, UNDEFINED_SCHEDULE_NODE)
def schedule_references(model: LdfModel) -> Iterator[Finding]:
    commands, tables = model.commands, model.schedule_tables["name"]
    owners = commands["owner"]
    # Entries that send no frame or address no node leave the name empty.
    for names, known, rule, text in (
        (commands["frame_name"], model.frame_names, UNDEFINED_SCHEDULE_FRAME, "names frame '{}', which is not defined"),
        (commands["node_name"], model.slave_names, UNDEFINED_SCHEDULE_NODE,
         "addresses node '{}', which is not a slave node"),
    ):
        for row in rows_missing(names, known | {""}):
            yield rule.at_row(commands, row, f"schedule table '{tables[owners[row]]}' {text.format(names[row])}")


@LDF_RULES.check(UNDEFINED_ATTRIBUTE_NODE, UNDEFINED_RESPONSE_ERROR, UNDEFINED_FAULT_STATE_SIGNAL,
                 UNDEFINED_CONFIGURABLE_FRAME)
def node_attribute_references(model: LdfModel) -> Iterator[Finding]:
    signals, slaves, frames = model.signal_facts, model.slave_names, model.frame_names
    nodes = model.node_attributes
    names = nodes["name"]
    rows = zip(names, nodes["response_error_signal"], nodes["fault_state_signals"])
    for row, (name, response_error, fault_state_signals) in enumerate(rows):
        if name not in slaves:
            yield UNDEFINED_ATTRIBUTE_NODE.at_row(nodes, row, f"node attributes describe '{name}', which is not a "
                                                              f"slave node")
        if response_error and response_error not in signals:
            yield UNDEFINED_RESPONSE_ERROR.at_row(
                nodes, row, f"node '{name}' reports response errors in signal '{response_error}', which is not defined",
                "response_error")
        undefined = [signal for signal in fault_state_signals if signal not in signals]
        if undefined:
            yield UNDEFINED_FAULT_STATE_SIGNAL.at_row(
                nodes, row, f"node '{name}' lists fault state {agreeing(len(undefined), 'signal', 'signals')} "
                f"{quoted(undefined)}, {agreeing(len(undefined), 'which is', 'which are')} not defined",
                "fault_state_signals")
    configurable = nodes["configurable_frames"]
    for row, (owner, frame) in enumerate(zip(configurable["owner"], configurable["frame_name"])):
        if frame not in frames and frame not in DIAGNOSTIC_FRAME_NAMES:
            yield UNDEFINED_CONFIGURABLE_FRAME.at_row(
                configurable, row, f"node '{names[owner]}' lists configurable frame '{frame}', which is not defined")


@LDF_RULES.check(UNDEFINED_REPRESENTATION_ENCODING, UNDEFINED_REPRESENTED_SIGNAL)
def representation_references(model: LdfModel) -> Iterator[Finding]:
    lines, encodings, signals = model.representations, model.encodings_by_name, model.signal_facts
    encoding_names, signal_names = lines["encoding_name"], lines["signal_names"]
    if encodings.keys() >= set(encoding_names) and signals.keys() >= set(chain.from_iterable(signal_names)):
        return
    for row, (encoding, represented) in enumerate(zip(encoding_names, signal_names)):
        if encoding not in encodings:
            yield UNDEFINED_REPRESENTATION_ENCODING.at_row(lines, row, f"representation names encoding '{encoding}', "
                f"which is not defined")
        undefined = [signal for signal in represented if signal not in signals]
        if undefined:
            yield UNDEFINED_REPRESENTED_SIGNAL.at_row(
                lines, row, f"encoding '{encoding}' represents {agreeing(len(undefined), 'signal', 'signals')} "
                f"{quoted(undefined)}, {agreeing(len(undefined), 'which is', 'which are')} not defined")


@LDF_RULES.check(UNDEFINED_GROUP_SIGNAL, UNDEFINED_COMPOSITION_NODES)
def group_and_composition_references(model: LdfModel) -> Iterator[Finding]:
    groups = model.signal_groups
    items = groups["items"]
    held = items["signal_name"]
    for row in rows_missing(held, model.signal_facts):
        yield UNDEFINED_GROUP_SIGNAL.at_row(
            items, row, f"signal group '{groups['name'][items['owner'][row]]}' holds signal '{held[row]}', "
            "which is not defined")
    if model.configurations is None:
        return
    # Files place the cluster's own node on either side of an item (the composite node standing
    # for logical nodes defined elsewhere, or a new composite of the cluster's logical nodes),
    # so an item is only broken when it names none of the cluster's nodes.
    configurations = model.configurations["name"]
    items = model.configurations["items"]
    rows = zip(items["owner"], items["composite_node"], items["logical_nodes"])
    for row, (owner, composite, logical) in enumerate(rows):
        if composite not in model.node_names and model.node_names.isdisjoint(logical):
            yield UNDEFINED_COMPOSITION_NODES.at_row(
                items, row, f"configuration '{configurations[owner]}' composes '{composite}' of nodes "
                f"{', '.join(repr(name) for name in logical)}, none of which is a node")

"""Every name one item gives for another resolves to an item of the right kind."""

from collections.abc import Iterator

from lin_tools.rules.catalogue import LDF_RULES, Finding
from lin_tools.rules.ldf.model import LdfModel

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
UNDEFINED_ENCODING = LDF_RULES.rule(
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
    signals, nodes = model.signal_facts, model.node_names
    # Most files define every signal they carry: then only the publishers need a look.
    all_defined = model.carried_signals <= signals.keys()
    for frame in model.frames:
        if frame["published_by"] not in nodes:
            yield UNDEFINED_FRAME_PUBLISHER.at(
                frame, f"frame '{frame['name']}' is published by '{frame['published_by']}', which is not a node")
        if all_defined:
            continue
        for item in frame["signals"]:
            if item["signal_name"] not in signals:
                yield UNDEFINED_FRAME_SIGNAL.at(
                    item, f"frame '{frame['name']}' carries signal '{item['signal_name']}', which is not defined")
    diagnostic = model.diagnostic_signal_facts
    for frame in model.diagnostic_frames:
        for name, key in (("MasterReq", "master_signals"), ("SlaveResp", "slave_signals")):
            for item in frame[key]:
                if item["signal_name"] not in diagnostic:
                    yield UNDEFINED_DIAGNOSTIC_SIGNAL.at(
                        item, f"frame '{name}' carries signal '{item['signal_name']}', "
                        "which is not a diagnostic signal")


@LDF_RULES.check(UNDEFINED_SIGNAL_PUBLISHER, UNDEFINED_SIGNAL_SUBSCRIBER)
def signal_nodes_defined(model: LdfModel) -> Iterator[Finding]:
    nodes = model.node_names
    for signal in model.signals:
        if signal["published_by"] not in nodes:
            yield UNDEFINED_SIGNAL_PUBLISHER.at(
                signal, f"signal '{signal['name']}' is published by '{signal['published_by']}', which is not a node")
        for subscriber in signal["subscribed_by"]:
            if subscriber not in nodes:
                yield UNDEFINED_SIGNAL_SUBSCRIBER.at(
                    signal, f"signal '{signal['name']}' is subscribed by '{subscriber}', which is not a node")


@LDF_RULES.check(UNDEFINED_ASSOCIATED_FRAME)
def associated_frames_defined(model: LdfModel) -> Iterator[Finding]:
    for kind, frames in (("event-triggered", model.event_triggered_frames), ("sporadic", model.sporadic_frames)):
        for frame in frames:
            for name in frame["frame_names"]:
                if name not in model.frame_names:
                    yield UNDEFINED_ASSOCIATED_FRAME.at(
                        frame, f"{kind} frame '{frame['name']}' stands for frame '{name}', which is not defined")


@LDF_RULES.check(UNDEFINED_SCHEDULE_FRAME, UNDEFINED_SCHEDULE_NODE)
def schedule_references(model: LdfModel) -> Iterator[Finding]:
    frames, slaves = model.frame_names, model.slave_names
    for table in model.schedule_tables:
        for command in table["commands"]:
            frame, node = command["frame_name"], command["node_name"]
            if frame and frame not in frames:
                yield UNDEFINED_SCHEDULE_FRAME.at(
                    command, f"schedule table '{table['name']}' names frame '{frame}', which is not defined")
            if node and node not in slaves:
                yield UNDEFINED_SCHEDULE_NODE.at(
                    command, f"schedule table '{table['name']}' addresses node '{node}', which is not a slave node")


@LDF_RULES.check(UNDEFINED_ATTRIBUTE_NODE, UNDEFINED_RESPONSE_ERROR, UNDEFINED_FAULT_STATE_SIGNAL,
                 UNDEFINED_CONFIGURABLE_FRAME)
def node_attribute_references(model: LdfModel) -> Iterator[Finding]:
    signals, slaves, frames = model.signal_facts, model.slave_names, model.frame_names
    for node in model.node_attributes:
        name = node["name"]
        if name not in slaves:
            yield UNDEFINED_ATTRIBUTE_NODE.at(node, f"node attributes describe '{name}', which is not a slave node")
        response_error = node["response_error_signal"]
        if response_error and response_error not in signals:
            yield UNDEFINED_RESPONSE_ERROR.at(
                node, f"node '{name}' reports response errors in signal '{response_error}', which is not defined",
                "response_error")
        for signal in node["fault_state_signals"]:
            if signal not in signals:
                yield UNDEFINED_FAULT_STATE_SIGNAL.at(
                    node, f"node '{name}' lists fault state signal '{signal}', which is not defined", "fault_state_signals")
        for frame in node["configurable_frames"]:
            if frame["frame_name"] not in frames and frame["frame_name"] not in DIAGNOSTIC_FRAME_NAMES:
                yield UNDEFINED_CONFIGURABLE_FRAME.at(
                    frame, f"node '{name}' lists configurable frame '{frame['frame_name']}', which is not defined")


@LDF_RULES.check(UNDEFINED_ENCODING, UNDEFINED_REPRESENTED_SIGNAL)
def representation_references(model: LdfModel) -> Iterator[Finding]:
    encodings, signals = model.encodings_by_name, model.signal_facts
    for line in model.representations:
        encoding = line["encoding_name"]
        if encoding not in encodings:
            yield UNDEFINED_ENCODING.at(line, f"representation names encoding '{encoding}', which is not defined")
        for signal in line["signal_names"]:
            if signal not in signals:
                yield UNDEFINED_REPRESENTED_SIGNAL.at(
                    line, f"encoding '{encoding}' represents signal '{signal}', which is not defined")


@LDF_RULES.check(UNDEFINED_GROUP_SIGNAL, UNDEFINED_COMPOSITION_NODES)
def group_and_composition_references(model: LdfModel) -> Iterator[Finding]:
    for group in model.signal_groups:
        for item in group["items"]:
            if item["signal_name"] not in model.signal_facts:
                yield UNDEFINED_GROUP_SIGNAL.at(
                    item, f"signal group '{group['name']}' holds signal '{item['signal_name']}', which is not defined")
    # Files place the cluster's own node on either side of an item (the composite node standing
    # for logical nodes defined elsewhere, or a new composite of the cluster's logical nodes),
    # so an item is only broken when it names none of the cluster's nodes.
    for configuration in model.configurations:
        for item in configuration["items"]:
            named = [item["composite_node"], *item["logical_nodes"]]
            if not any(name in model.node_names for name in named):
                yield UNDEFINED_COMPOSITION_NODES.at(
                    item, f"configuration '{configuration['name']}' composes '{item['composite_node']}' of nodes "
                    f"{', '.join(repr(name) for name in item['logical_nodes'])}, none of which is a node")

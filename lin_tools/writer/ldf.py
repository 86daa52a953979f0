"""LDF text from an `LdfFile` or its plain data."""

from collections.abc import Callable, Iterable

from typing import Any

import quillane

from lin_tools.writer.layout import Lines
from lin_tools.writer.lexical import IDENTIFIER, Fields, Spelling, init_value, integer
from lin_tools.writer.reading import write_text
from lin_tools.writer.records import POSITION_KEYS

KEYWORDS = frozenset(
    "LIN_description_file LIN_protocol_version LIN_language_version LDF_file_revision LIN_speed Channel_name Nodes "
    "Master Slaves Node_attributes LIN_protocol configured_NAD initial_NAD product_id response_error "
    "fault_state_signals P2_min ST_min N_As_timeout N_Cr_timeout response_tolerance configurable_frames composite "
    "configuration Signals Diagnostic_signals Frames Sporadic_frames Event_triggered_frames Diagnostic_frames "
    "Schedule_tables Signal_groups Signal_encoding_types Signal_representation logical_value physical_value "
    "bcd_value ascii_value MasterReq SlaveResp AssignNAD ConditionalChangeNAD DataDump SaveConfiguration "
    "AssignFrameIdRange FreeFormat AssignFrameId delay kbps ms bits".split()
)
J2602_WORDS = {"Master": "Commander", "Slaves": "Responders", "MasterReq": "CommanderReq", "SlaveResp": "ResponderResp"}
MANDATORY = frozenset({"Nodes", "Signals", "Frames", "Node_attributes", "Schedule_tables"})
TIMES = (("P2_min", "p2_min"), ("ST_min", "st_min"), ("N_As_timeout", "n_as_timeout"), ("N_Cr_timeout", "n_cr_timeout"))

# The arguments of each schedule command in the order written, each a field and its spelling;
# "data" is a list of fixed length. The command's other fields keep their defaults.
COMMAND_ARGUMENTS: dict[str, tuple[tuple[str, str], ...]] = {
    "Frame": (),
    "MasterReq": (),
    "SlaveResp": (),
    "AssignNAD": (("node_name", "name"),),
    "ConditionalChangeNAD": (("nad", "hex"), ("id", "int"), ("byte", "int"), ("mask", "int"), ("inv", "int"),
                             ("new_nad", "hex")),
    "DataDump": (("node_name", "name"), ("data", "data")),
    "SaveConfiguration": (("node_name", "name"),),
    "AssignFrameIdRange": (("node_name", "name"), ("frame_index", "int"), ("pid1", "hex"), ("pid2", "hex"),
                           ("pid3", "hex"), ("pid4", "hex")),
    "FreeFormat": (("data", "data"),),
    "AssignFrameId": (("node_name", "name"), ("frame_name", "name")),
}
DATA_LENGTHS = {"DataDump": 5, "FreeFormat": 8}
PIDS = ("pid1", "pid2", "pid3", "pid4")
# The fields of an encoding value that each kind of value gives.
VALUE_FIELDS = {"logical": ("signal_value", "text"), "range": ("min_value", "max_value", "scale", "offset", "text"),
                "bcd": (), "ascii": ()}


def to_ldf(value: object, *, exact: bool = False, comments: Iterable[Any] | None = None,
           j2602_wording: bool = False) -> str:
    """The text of an LDF, in the exact grammar and the canonical layout.

    `value` is an `LdfFile` or the plain data `to_plain` gives for one, with or without
    positions. A value that only the lenient grammar reads (a keyword as a node name, a
    `Channel_name` that is not a name, a cluster without slaves, an event-triggered frame
    without a collision table) is written in the lenient form, or raises ValueError with
    `exact`. Plain data that cannot be written raises ValueError naming the path of the value.

    `comments` (a parser's `get_comments()`) are written too, each moved with the statement it
    belongs to; `value` must then hold positions: a parsed file, or plain data with positions.

    `j2602_wording` writes J2602:2021's words: `Commander`, `Responders`, `CommanderReq` and
    `ResponderResp` for `Master`, `Slaves`, `MasterReq` and `SlaveResp`. Only the lenient
    grammar reads them, so `exact` refuses it.
    """
    return write_text(quillane, "LdfFile", write_file, value, spelling(exact, j2602_wording), comments)


def spelling(exact: bool, j2602_wording: bool) -> Spelling:
    if j2602_wording and exact:
        raise ValueError("j2602_wording: Commander and Responders, which only the lenient grammar reads")
    return Spelling(KEYWORDS, exact, J2602_WORDS if j2602_wording else None)


def unused_fields_at_defaults(record: Fields, used: set[str], what: str) -> None:
    """Raises for a field that the record's kind does not write but that holds a value."""
    for field, value in record.record.items():
        if field not in used and field not in POSITION_KEYS and value not in ("", 0, None, []):
            raise record.fail(field, f"a {what} has no {field}")


def write_file(file: Fields, lines: Lines) -> None:
    lines.add("LIN_description_file;", file)
    lines.add(f"LIN_protocol_version = {file.string('protocol_version')};")
    lines.add(f"LIN_language_version = {file.string('language_version')};")
    if file["file_revision"] is not None:
        lines.add(f"LDF_file_revision = {file.string('file_revision')};")
    lines.add(f"LIN_speed = {file.real('speed')} kbps;")
    if file["channel_name"] is not None:
        lines.add(f"Channel_name = {channel_name(file)};")
    for section, field, write in SECTIONS:
        content = file[field]
        # An optional section is written when it holds something, a mandatory one always.
        if content is None or (content == [] and section not in MANDATORY):
            continue
        if field == "nodes" and not any(content.values()):
            # What a text without a Nodes section reads as leniently; an empty section would
            # read as one whose master line was left out, and fill it in.
            file.spelling.lenient(file.at("nodes"), "a cluster without nodes")
            continue
        lines.blank()
        # A section that is a record of its own (Nodes, composite) stands where its keyword does.
        with lines.block(section, file.child(field) if isinstance(content, dict) else None):
            write(file, lines)


def channel_name(file: Fields) -> str:
    value: str = file["channel_name"]
    if IDENTIFIER.fullmatch(value) and value not in KEYWORDS:
        return value
    file.spelling.lenient(file.at("channel_name"), f"{value!r} is not a name")
    return file.string("channel_name")


def nodes(file: Fields, lines: Lines) -> None:
    nodes = file.child("nodes")
    if nodes.spelling.words:
        # The words are no values, yet the text must be read back all the same.
        nodes.spelling.lenient("nodes", "J2602:2021 wording")
    if nodes["master"]:
        lines.add(f"{nodes.spelling.word('Master')}: {master_line(nodes)};")
    else:
        # A lenient read stands in for a master line the text left out; reading the text
        # back refuses timing values that no master line carries.
        nodes.spelling.lenient(nodes.at("master"), "a cluster without a master line")
    if nodes["slaves"]:
        lines.add(f"{nodes.spelling.word('Slaves')}: {nodes.names('slaves')};")
    else:
        nodes.spelling.lenient(nodes.at("slaves"), "a cluster without slaves")


def master_line(nodes: Fields) -> str:
    parts = [nodes.name("master"), f"{nodes.real('time_base')} ms", f"{nodes.real('jitter')} ms"]
    if (nodes["bit_length"] is None) != (nodes["tolerant"] is None):
        raise nodes.fail("tolerant", "bit_length and tolerant are written together")
    if nodes["bit_length"] is not None:
        parts += [f"{nodes.real('bit_length')} bits", f"{nodes.real('tolerant')} %"]
    return ", ".join(parts)


def composition(file: Fields, lines: Lines) -> None:
    for configuration in file.child("node_composition").each("configurations"):
        with lines.block(f"configuration {configuration.name('name')}", configuration):
            for item in configuration.each("items"):
                lines.add(f"{item.name('composite_node')} {{ {item.names('logical_nodes')} }}", item)


def signals(file: Fields, lines: Lines) -> None:
    for signal in file.each("signals"):
        nodes = [signal.name("published_by")]
        if signal["subscribed_by"]:
            nodes.append(signal.names("subscribed_by"))
        lines.add(f"{signal.name('name')}: {signal.int('size')}, {init_value(signal.child('init_value'))}, "
                  f"{', '.join(nodes)};", signal)


def diagnostic_signals(file: Fields, lines: Lines) -> None:
    for signal in file.each("diagnostic_signals"):
        lines.add(f"{signal.name('name')}: {signal.int('size')}, {init_value(signal.child('init_value'))};", signal)


def placed_signals(record: Fields, key: str, lines: Lines, offset: str = "signal_offset") -> None:
    for signal in record.each(key):
        lines.add(f"{signal.name('signal_name')}, {signal.int(offset)};", signal)


def frames(file: Fields, lines: Lines) -> None:
    for frame in file.each("frames"):
        with lines.block(f"{frame.name('name')}: {frame.hex('frame_id')}, {frame.name('published_by')}, "
                         f"{frame.int('frame_size')}", frame):
            placed_signals(frame, "signals", lines)


def sporadic_frames(file: Fields, lines: Lines) -> None:
    for frame in file.each("sporadic_frames"):
        lines.add(f"{frame.name('name')}: {frame.names('frame_names')};", frame)


def event_triggered_frames(file: Fields, lines: Lines) -> None:
    for frame in file.each("event_triggered_frames"):
        parts = [frame.hex("frame_id")]
        if frame["schedule_table"]:
            parts.insert(0, frame.name("schedule_table"))
        else:
            frame.spelling.lenient(frame.at("schedule_table"), "an event-triggered frame without a collision table")
        if frame["frame_names"]:
            parts.append(frame.names("frame_names"))
        lines.add(f"{frame.name('name')}: {', '.join(parts)};", frame)


def diagnostic_frames(file: Fields, lines: Lines) -> None:
    if len(file["diagnostic_frames"]) > 1:
        raise file.fail("diagnostic_frames", "an LDF holds one pair of diagnostic frames")
    for pair in file.each("diagnostic_frames"):
        for frame, side in (("MasterReq", "master"), ("SlaveResp", "slave")):
            # The pair's position is its MasterReq frame's.
            at = pair if side == "master" else None
            with lines.block(f"{pair.spelling.word(frame)}: {pair.hex(f'{side}_id')}", at):
                placed_signals(pair, f"{side}_signals", lines)


def node_attributes(file: Fields, lines: Lines) -> None:
    for node in file.each("node_attributes"):
        with lines.block(node.name("name"), node):
            attributes(node, lines)


def attributes(node: Fields, lines: Lines) -> None:
    lines.add(f"LIN_protocol = {node.string('version')};")
    lines.add(f"configured_NAD = {node.hex('configured_nad')};")
    if node["initial_nad"] is not None:
        lines.add(f"initial_NAD = {node.hex('initial_nad')};")
    product = node.child("product_id")
    ids = [product.hex("supplier_id"), product.hex("function_id")]
    if product["variant"] is not None:
        ids.append(product.hex("variant"))
    lines.add(f"product_id = {', '.join(ids)};", product)
    if node["response_error_signal"]:
        lines.add(f"response_error = {node.name('response_error_signal')};")
    else:
        node.spelling.lenient(node.at("response_error_signal"), "a node without a response error signal")
    if node["fault_state_signals"]:
        lines.add(f"fault_state_signals = {node.names('fault_state_signals')};")
    for keyword, field in TIMES:
        if node[field] is not None:
            lines.add(f"{keyword} = {node.real(field)} ms;")
    if node["configurable_frames"]:
        with lines.block("configurable_frames"):
            for frame in node.each("configurable_frames"):
                message_id = "" if frame["message_id"] is None else f" = {frame.hex('message_id')}"
                lines.add(f"{frame.name('frame_name')}{message_id};", frame)
    if node["response_tolerance"] is not None:
        lines.add(f"response_tolerance = {node.real('response_tolerance')} %;")


def schedule_tables(file: Fields, lines: Lines) -> None:
    for table in file.each("schedule_tables"):
        with lines.block(table.name("name"), table):
            for command in table.each("commands"):
                lines.add(f"{slot(command)} delay {command.real('frame_time')} ms;", command)


def slot(command: Fields) -> str:
    kind = command["type"]
    arguments = COMMAND_ARGUMENTS.get(kind)
    if arguments is None:
        raise command.fail("type", f"{kind!r} is not a schedule command")
    frame = ("frame_name",) if kind == "Frame" else ()
    unused_fields_at_defaults(command, {"type", "frame_time", *frame, *(field for field, _ in arguments)},
                              f"{kind} command")
    if kind == "Frame":
        return command.name("frame_name")
    if kind == "AssignFrameIdRange" and len({command[pid] is None for pid in PIDS}) > 1:
        raise command.fail("pid1", "pid1 to pid4 are written together")
    written: list[str] = []
    for field, form in arguments:
        if form == "data":
            if len(command["data"]) != DATA_LENGTHS[kind]:
                raise command.fail("data", f"a {kind} command holds {DATA_LENGTHS[kind]} values")
            written += command.integers("data")
        elif command[field] is not None:
            written.append(getattr(command, form)(field))
    word = command.spelling.word(kind)
    return f"{word} {{ {', '.join(written)} }}" if written else word


def signal_groups(file: Fields, lines: Lines) -> None:
    for group in file.each("signal_groups"):
        with lines.block(f"{group.name('name')}: {group.int('group_size')}", group):
            placed_signals(group, "items", lines, "group_offset")


def encoding_types(file: Fields, lines: Lines) -> None:
    for encoding in file.each("signal_encoding_types"):
        with lines.block(encoding.name("name"), encoding):
            for value in encoding.each("values"):
                lines.add(f"{encoding_value(value)};", value)


def encoding_value(value: Fields) -> str:
    kind = value["value_type"]
    if kind not in VALUE_FIELDS:
        raise value.fail("value_type", f"{kind!r} is not one of {', '.join(VALUE_FIELDS)}")
    unused_fields_at_defaults(value, {"value_type", *VALUE_FIELDS[kind]}, f"{kind} value")
    if kind == "logical":
        # A double that the grammar only writes as an integer.
        if not float(value["signal_value"]).is_integer():
            raise value.fail("signal_value", f"{value['signal_value']} is not an integer")
        parts = ["logical_value", value.spelled("signal_value", lambda number: integer(int(number)))]
    elif kind == "range":
        parts = ["physical_value", value.int("min_value"), value.int("max_value"), value.real("scale"),
                 value.real("offset")]
    else:
        return f"{kind}_value"
    if value["text"]:
        parts.append(value.string("text"))
    return ", ".join(parts)


def representations(file: Fields, lines: Lines) -> None:
    for representation in file.each("signal_representations"):
        lines.add(f"{representation.name('encoding_name')}: {representation.names('signal_names')};", representation)


# The sections in grammar order: keyword, field of LdfFile, writer.
SECTIONS: tuple[tuple[str, str, Callable[[Fields, Lines], None]], ...] = (
    ("Nodes", "nodes", nodes),
    ("composite", "node_composition", composition),
    ("Signals", "signals", signals),
    ("Diagnostic_signals", "diagnostic_signals", diagnostic_signals),
    ("Frames", "frames", frames),
    ("Sporadic_frames", "sporadic_frames", sporadic_frames),
    ("Event_triggered_frames", "event_triggered_frames", event_triggered_frames),
    ("Diagnostic_frames", "diagnostic_frames", diagnostic_frames),
    ("Node_attributes", "node_attributes", node_attributes),
    ("Schedule_tables", "schedule_tables", schedule_tables),
    ("Signal_groups", "signal_groups", signal_groups),
    ("Signal_encoding_types", "signal_encoding_types", encoding_types),
    ("Signal_representation", "signal_representations", representations),
)

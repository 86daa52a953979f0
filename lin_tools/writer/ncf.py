"""NCF text from an `NcfFile` or its plain data."""

from collections.abc import Iterable
from typing import Any

import marvessa

from lin_tools.writer.layout import Lines
from lin_tools.writer.lexical import Fields, Spelling, hexadecimal, init_value
from lin_tools.writer.reading import write_text

KEYWORDS = frozenset(
    "node_capability_file LIN_language_version node general LIN_protocol_version supplier function variant bitrate "
    "automatic min max select kbps sends_wake_up_signal yes no volt_range temp_range conformance diagnostic NAD to "
    "diagnostic_class P2_min ST_min N_As_timeout N_Cr_timeout support_sid max_message_length ms frames publish "
    "subscribe length min_period max_period event_triggered_frame signals size init_value offset encoding "
    "logical_value physical_value bcd_value ascii_value status_management response_error fault_state_signals "
    "free_text".split()
)
TIMES = (("P2_min", "p2_min"), ("ST_min", "st_min"), ("N_As_timeout", "n_as_timeout"), ("N_Cr_timeout", "n_cr_timeout"))
# The optional fields that each kind of bit rate and of encoding value gives.
BITRATE_FIELDS = {"automatic": ("min_br", "max_br"), "select": ("rates",), "fixed": ("fixed_rate",)}
VALUE_FIELDS = {"logical": ("logical_value",), "physical": ("physical_range",), "bcd": (), "ascii": ()}


def to_ncf(value: object, *, exact: bool = False, comments: Iterable[Any] | None = None) -> str:
    """The text of an NCF, in the exact grammar and the canonical layout.

    `value` is an `NcfFile` or the plain data `to_plain` gives for one, with or without
    positions. A value that only the lenient grammar reads (a keyword as a signal name) is
    written in the lenient form, or raises ValueError with `exact`. Plain data that cannot be
    written raises ValueError naming the path of the value.

    `comments` (a parser's `get_comments()`) are written too, each moved with the statement it
    belongs to; `value` must then hold positions: a parsed file, or plain data with positions.
    """
    return write_text(marvessa, "NcfFile", write_file, value, Spelling(KEYWORDS, exact), comments)


def kind_of(record: Fields, key: str, kinds: dict[str, tuple[str, ...]]) -> str:
    """The record's kind, once the optional fields of every other kind are known to be absent."""
    kind: str = record[key]
    if kind not in kinds:
        raise record.fail(key, f"{kind!r} is not one of {', '.join(kinds)}")
    for field in {field for fields in kinds.values() for field in fields} - set(kinds[kind]):
        if record[field] not in (None, []):
            raise record.fail(field, f"{key} {kind!r} has no {field}")
    return kind


def write_file(file: Fields, lines: Lines) -> None:
    lines.add("node_capability_file;", file)
    lines.add(f"LIN_language_version = {file.string('language_version')};")
    for node in file.each("nodes"):
        lines.blank()
        # The grammar takes any word as the node's name.
        with lines.block(f"node {node.name('name', keywords=True)}", node):
            general(node.child("general"), lines)
            diagnostic(node.child("diagnostic"), lines)
            with lines.block("frames"):
                for frame in node.each("frames"):
                    single_frame(frame, lines)
            if node["encodings"]:
                with lines.block("encoding"):
                    for encoding in node.each("encodings"):
                        with lines.block(encoding.name("name"), encoding):
                            for value in encoding.each("values"):
                                lines.add(f"{encoding_value(value)};", value)
            status(node.child("status"), lines)
            if node["free_text"] is not None:
                with lines.block("free_text"):
                    lines.add(node.string("free_text"))


def general(general: Fields, lines: Lines) -> None:
    with lines.block("general", general):
        lines.add(f"LIN_protocol_version = {general.string('protocol_version')};")
        for keyword, field in (("supplier", "supplier_id"), ("function", "function_id"), ("variant", "variant_id")):
            lines.add(f"{keyword} = {general.hex(field)};")
        lines.add(f"bitrate = {bitrate(general.child('bitrate'))};", general.child("bitrate"))
        if general["sends_wake_up_signal"] is not None:
            lines.add(f"sends_wake_up_signal = {'yes' if general['sends_wake_up_signal'] else 'no'};")
        for keyword, low, high in (("volt_range", "volt_from", "volt_to"), ("temp_range", "temp_from", "temp_to")):
            if (general[low] is None) != (general[high] is None):
                raise general.fail(high, f"{low} and {high} are written together")
            if general[low] is not None:
                lines.add(f"{keyword} = {general.real(low)}, {general.real(high)};")
        if general["conformance"] is not None:
            lines.add(f"conformance = {general.string('conformance')};")


def bitrate(rate: Fields) -> str:
    kind = kind_of(rate, "type", BITRATE_FIELDS)
    if kind == "fixed":
        if rate["fixed_rate"] is None:
            raise rate.fail("fixed_rate", "a fixed bit rate needs its rate")
        return f"{rate.real('fixed_rate')} kbps"
    if kind == "select":
        if not rate["rates"]:
            raise rate.fail("rates", "needs at least one rate")
        return f"select {{ {', '.join(f'{value} kbps' for value in rate.reals('rates'))} }}"
    parts = ["automatic"]
    for keyword, field in (("min", "min_br"), ("max", "max_br")):
        if rate[field] is not None:
            parts.append(f"{keyword} {rate.real(field)} kbps")
    return " ".join(parts)


def diagnostic(diagnostic: Fields, lines: Lines) -> None:
    with lines.block("diagnostic", diagnostic):
        nad = [diagnostic.hex("nad_lhs")]
        if diagnostic["nad_rhs"] is not None:
            if diagnostic["nad_list"]:
                raise diagnostic.fail("nad_list", "a NAD range has no list")
            nad.append(f" to {diagnostic.hex('nad_rhs')}")
        nad += (f", {value}" for value in diagnostic.integers("nad_list", hexadecimal))
        lines.add(f"NAD = {''.join(nad)};")
        if diagnostic["diagnostic_class"] is not None:
            lines.add(f"diagnostic_class = {diagnostic.int('diagnostic_class')};")
        for keyword, field in TIMES:
            if diagnostic[field] is not None:
                lines.add(f"{keyword} = {diagnostic.real(field)} ms;")
        if diagnostic["support_sids"]:
            lines.add(f"support_sid {{ {', '.join(diagnostic.integers('support_sids'))} }};")
        if diagnostic["max_message_length"] is not None:
            lines.add(f"max_message_length = {diagnostic.int('max_message_length')};")


def single_frame(frame: Fields, lines: Lines) -> None:
    if frame["kind"] not in ("publish", "subscribe"):
        raise frame.fail("kind", f"{frame['kind']!r} is not publish or subscribe")
    # The grammar takes any word as a frame's name, and as the name of its event-triggered frame.
    with lines.block(f"{frame['kind']} {frame.name('name', keywords=True)}", frame):
        properties = frame.child("properties")
        lines.add(f"length = {properties.int('length')};", properties)
        for field in ("min_period", "max_period"):
            if properties[field] is not None:
                lines.add(f"{field} = {properties.int(field)} ms;")
        if properties["event_triggered_frame"] is not None:
            lines.add(f"event_triggered_frame = {properties.name('event_triggered_frame', keywords=True)};")
        if frame["signals"]:
            with lines.block("signals"):
                for signal in frame.each("signals"):
                    signal_entry(signal, lines)


def signal_entry(signal: Fields, lines: Lines) -> None:
    properties = signal.child("properties")
    with lines.block(signal.name("name"), signal):
        lines.add(f"init_value = {init_value(properties.child('init_value'))};", properties)
        lines.add(f"size = {properties.int('size')};")
        lines.add(f"offset = {properties.int('offset')};")
        if properties["encoding_name"] is not None:
            lines.add(f"{properties.name('encoding_name')};")


def encoding_value(value: Fields) -> str:
    kind = kind_of(value, "type", VALUE_FIELDS)
    if kind in ("bcd", "ascii"):
        return f"{kind}_value"
    field = VALUE_FIELDS[kind][0]
    if value[field] is None:
        raise value.fail(field, f"a {kind} value needs it")
    record = value.child(field)
    if kind == "logical":
        parts = ["logical_value", record.int("signal_value")]
    else:
        parts = ["physical_value", record.int("min_value"), record.int("max_value"), record.real("scale"),
                 record.real("offset_val")]
    if record["text_info"] is not None:
        parts.append(record.string("text_info"))
    return ", ".join(parts)


def status(status: Fields, lines: Lines) -> None:
    with lines.block("status_management", status):
        lines.add(f"response_error = {status.name('response_error')};")
        if status["fault_state_signals"]:
            # The grammar takes any word here.
            lines.add(f"fault_state_signals = {status.names('fault_state_signals', keywords=True)};")

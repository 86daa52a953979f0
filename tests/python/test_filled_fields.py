"""The fields a lenient parse fills in because the file leaves them out: named by the record's
class and position and the field's attribute, so that the rules can skip them; an exact parse
fills in nothing."""

import marvessa
import pytest
import quillane
from fixtures.ldf.support import HEADER as LDF_HEADER
from fixtures.ncf.support import DIAGNOSTIC_LINE, FRAMES_LINE, GENERAL_LINE, NODE_LINE, STATUS_LINE, node_text

from lin_tools import to_plain

MODULES = {"ncf": marvessa, "ldf": quillane}
PARSERS = {"ncf": marvessa.NcfParser, "ldf": quillane.LdfParser}
LDF_HEADER_WITHOUT_SPEED = 'LIN_description_file; LIN_protocol_version = "2.1"; LIN_language_version = "2.1";'


def after_header(snippet):
    """An LDF whose own text starts at line 2, column 1."""
    return f"{LDF_HEADER}\n{snippet}\n"


def signal_frame(properties):
    return f"frames {{ publish F {{ length = 1; signals {{ S {{ {properties} }} }} }} }}"


# format, text, filled fields as (record, line, column, field) in the order filled
CASES = {
    "NCF: a clean node": ("ncf", node_text(), []),
    "NCF: a frame without its length": (
        "ncf", node_text(frames="frames { publish F { signals { S { size = 8; offset = 0; } } } }"),
        [("NcfFrameProperties", FRAMES_LINE, 22, "length")]),
    "NCF: a diagnostic block without NAD": (
        "ncf", node_text(diagnostic="diagnostic { P2_min = 50 ms; }"),
        [("NcfDiagnosticDef", DIAGNOSTIC_LINE, 1, "nad_lhs")]),
    "NCF: a general block without supplier and bitrate": (
        "ncf", node_text(general='general { LIN_protocol_version = "2.2"; function = 1; variant = 0; }'),
        [("NcfGeneralDef", GENERAL_LINE, 1, "supplier_id"), ("NcfGeneralDef", GENERAL_LINE, 1, "bitrate")]),
    "NCF: an empty general block": (
        "ncf", node_text(general="general { }"),
        [("NcfGeneralDef", GENERAL_LINE, 1, field)
         for field in ("protocol_version", "supplier_id", "function_id", "variant_id", "bitrate")]),
    "NCF: a status block without response_error": (
        "ncf", node_text(status="status_management { fault_state_signals = RE; }"),
        [("NcfStatusManagement", STATUS_LINE, 1, "response_error")]),
    "NCF: a node without its mandatory blocks": (
        "ncf", node_text(general="", diagnostic="", frames="", status=""),
        [("NcfNodeDef", NODE_LINE, 6, block) for block in ("general", "diagnostic", "frames", "status")]),
    # Size and offset are optional to the grammar: no warning, but their zeros stand in all the same.
    "NCF: a signal without its size": (
        "ncf", node_text(frames=signal_frame("offset = 0;")),
        [("NcfSignalProperties", FRAMES_LINE, 48, "size")]),
    "NCF: a signal without its offset": (
        "ncf", node_text(frames=signal_frame("init_value = 0; size = 8;")),
        [("NcfSignalProperties", FRAMES_LINE, 48, "offset")]),
    "NCF: a signal without properties": (
        "ncf", node_text(frames=signal_frame("")),
        [("NcfSignalProperties", FRAMES_LINE, 49, "size"), ("NcfSignalProperties", FRAMES_LINE, 49, "offset")]),
    "LDF: a clean file": ("ldf", after_header("Nodes { Master: M, 5 ms, 0.1 ms; Slaves: S1; }"), []),
    "LDF: a master line without time base and jitter": (
        "ldf", after_header("Nodes { Master: M; Slaves: S1; }"),
        [("LdfNodeDefinition", 2, 1, "time_base"), ("LdfNodeDefinition", 2, 1, "jitter")]),
    "LDF: nodes without a master line": (
        "ldf", after_header("Nodes { Slaves: S1; }"),
        [("LdfNodeDefinition", 2, 1, field) for field in ("master", "time_base", "jitter")]),
    # A cluster without slaves has none: nothing stands in for them.
    "LDF: nodes without slaves": ("ldf", after_header("Nodes { Master: M, 5 ms, 0.1 ms; }"), []),
    "LDF: node attributes without LIN_protocol and configured_NAD": (
        "ldf", after_header("Node_attributes { S1 { product_id = 1, 2; response_error = E; } }"),
        [("LdfNodeAttribute", 2, 19, "version"), ("LdfNodeAttribute", 2, 19, "configured_nad")]),
    "LDF: empty node attributes": (
        "ldf", after_header("Node_attributes { S1 { } }"),
        [("LdfNodeAttribute", 2, 19, field)
         for field in ("version", "configured_nad", "product_id", "response_error_signal")]),
    "LDF: an event-triggered frame without its collision table": (
        "ldf", after_header("Event_triggered_frames { E: 0x3A, F; }"),
        [("LdfEventTriggeredFrame", 2, 26, "schedule_table")]),
    "LDF: diagnostic frames without SlaveResp": (
        "ldf", after_header("Diagnostic_frames { MasterReq: 0x3C { } }"),
        [("LdfDiagnosticFrame", 2, 21, "slave_id")]),
    "LDF: diagnostic frames without MasterReq": (
        "ldf", after_header("Diagnostic_frames { SlaveResp: 0x3D { } }"),
        [("LdfDiagnosticFrame", 2, 21, "master_id")]),
    # The size of a frame that gives none comes from its identifier: derived, not a stand-in.
    "LDF: a frame without its size": ("ldf", after_header("Frames { F: 0x10, M { } }"), []),
    "LDF: a header without LIN_speed": ("ldf", LDF_HEADER_WITHOUT_SPEED + "\n", [("LdfFile", 1, 1, "speed")]),
    "LDF: a header without versions": (
        "ldf", "LIN_description_file; LIN_speed = 19.2 kbps;\n",
        [("LdfFile", 1, 1, "protocol_version"), ("LdfFile", 1, 1, "language_version")]),
}


def parsed(format_name, text, lenient=True):
    """The record tree (None when the parse raised) and the filled fields as tuples."""
    parser = PARSERS[format_name]("", text, lenient=lenient)
    try:
        result = parser.parse()
    except (ValueError, IndexError):  # an exact parse of a text it cannot convert
        result = None
    return result, [(item.record, item.line, item.column, item.field) for item in parser.get_filled_fields()]


def records_at(plain, line, column):
    """Every record of the plain tree (dicts with positions) that starts at line:column."""
    if isinstance(plain, list):
        return [found for item in plain for found in records_at(item, line, column)]
    if not isinstance(plain, dict):
        return []
    here = [plain] if (plain["line"], plain["column"]) == (line, column) else []
    return here + [found for value in plain.values() for found in records_at(value, line, column)]


@pytest.mark.parametrize(("format_name", "text", "expected"), CASES.values(), ids=CASES.keys())
def test_a_lenient_parse_names_what_it_filled_in(format_name, text, expected):
    result, filled = parsed(format_name, text)
    assert filled == expected
    plain = to_plain(result, positions=True)
    for record, line, column, field in filled:
        # The class has the field, and a record at the position holds it at its default.
        assert isinstance(getattr(MODULES[format_name], record).__dict__[field], property)
        assert any(field in found for found in records_at(plain, line, column)), (record, field)


@pytest.mark.parametrize(("format_name", "text"), [case[:2] for case in CASES.values()], ids=CASES.keys())
def test_an_exact_parse_fills_in_nothing(format_name, text):
    assert parsed(format_name, text, lenient=False)[1] == []


def test_each_parse_names_its_own_filled_fields():
    parser = marvessa.NcfParser("", node_text(diagnostic="diagnostic { }"), lenient=True)
    parser.parse()
    parser.parse()  # goes on at the end of the text, where nothing is left out
    assert parser.get_filled_fields() == []


def test_a_filled_field_reads_as_it_is_written():
    parser = quillane.LdfParser("", after_header("Nodes { Master: M; }"), lenient=True)
    parser.parse()
    first = parser.get_filled_fields()[0]
    assert repr(first) == str(first) == "FilledField(record='LdfNodeDefinition', line=2, column=1, field='time_base')"
    with pytest.raises(AttributeError):
        first.line = 3  # type: ignore[misc]
    with pytest.raises(TypeError):
        quillane.FilledField()  # type: ignore[call-arg]

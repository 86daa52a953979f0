"""Lenient reading: what the revisions of the format write, statements skipped with a
warning, recovery after a syntax error, and the real files."""

import csv
import pathlib

import pytest
from hypothesis import given, settings
from hypothesis import strategies as st

import quillane
from fixtures.ldf.support import HEADER, ldf_text, plain

ERROR, WARNING = quillane.Diagnostic.Error, quillane.Diagnostic.Warning
ROOT = pathlib.Path(__file__).resolve().parents[2]


def read(text, lenient=True):
    """The file record and the diagnostics as (severity, line, column, message)."""
    parser = quillane.LdfParser("", text, lenient=lenient)
    result = parser.parse()
    return result, [(d.severity, d.line, d.column, d.message) for d in parser.get_diagnostics()]


def after_header(snippet):
    """A file whose own text starts at line 2, column 1; every section is optional here."""
    return f"{HEADER}\n{snippet}\n"


def values(result, names):
    return tuple(plain(getattr(result, name)) for name in names)


def nodes(master, time_base, jitter, *slaves, bit_length=None, tolerant=None):
    return {"master": master, "time_base": time_base, "jitter": jitter, "bit_length": bit_length,
            "tolerant": tolerant, "slaves": list(slaves)}


def signal(name, publisher="M"):
    return {"name": name, "size": 8, "init_value": {"is_array": False, "scalar": 0, "array_values": []},
            "published_by": publisher, "subscribed_by": []}


def frame(name, frame_id, size, *signals, publisher="M"):
    return {"name": name, "frame_id": frame_id, "published_by": publisher, "frame_size": size,
            "signals": [{"signal_name": s, "signal_offset": o} for s, o in signals]}


def attributes(name, **given):
    return {"name": name, "version": "", "configured_nad": 0, "initial_nad": None,
            "product_id": {"supplier_id": 0, "function_id": 0, "variant": None}, "response_error_signal": "",
            "fault_state_signals": [], "p2_min": None, "st_min": None, "n_as_timeout": None, "n_cr_timeout": None,
            "response_tolerance": None, "configurable_frames": [], **given}


def frame_slot(name, time=10.0):
    return {"type": "Frame", "frame_time": time, "frame_name": name, "node_name": "", "nad": 0, "id": 0, "byte": 0,
            "mask": 0, "inv": 0, "new_nad": 0, "frame_index": 0, "pid1": None, "pid2": None, "pid3": None,
            "pid4": None, "data": []}


def logical(value, text):
    return {"value_type": "logical", "signal_value": value, "text": text, "min_value": 0, "max_value": 0,
            "scale": 0.0, "offset": 0.0}


EMPTY_NODES = nodes("", 0.0, 0.0)
ONE_SIGNAL = "Signals { A: 8, 0, M; }"


# Whole files: the header statements as the revisions write them.
@pytest.mark.parametrize("text, names, expected, warnings", [
    ('LIN_description_file;\nLIN_protocol_version = 2.0;\nLIN_language_version = 2.1;\nLIN_speed = 19.2 kbps;',
     ("protocol_version", "language_version"), ("2.0", "2.1"), []),
    ('LIN_description_file;\nLIN_speed = 19.2 kbps;\nLDF_file_revision = "14.23.01";\nChannel_name = "DB";\n'
     'LIN_language_version = "ISO17987:2015";\nLIN_protocol_version = "ISO17987:2015";',
     ("protocol_version", "language_version", "file_revision", "speed", "channel_name"),
     ("ISO17987:2015", "ISO17987:2015", "14.23.01", 19.2, "DB"), []),
    (after_header('Channel_name = "";'), ("channel_name",), ("",), []),
    (after_header('Channel_name = "_M-LIN_2";'), ("channel_name",), ("_M-LIN_2",), []),
    (after_header('LIN_sig_byte_order_big_endian;\nChannel_name = "C";'), ("channel_name",), ("C",),
     [(2, 1, "Skipped unknown statement 'LIN_sig_byte_order_big_endian'")]),
    (after_header('  vendor_flags = 3, "x";\nChannel_name = "C";'), ("channel_name",), ("C",),
     [(2, 3, "Skipped unknown statement 'vendor_flags'")]),
    (after_header("LIN_speed = 10.4 kbps;"), ("speed",), (19.2,), [(2, 1, "Skipped repeated statement 'LIN_speed'")]),
    (after_header("LIN_description_file;"), ("speed",), (19.2,),
     [(2, 1, "Skipped repeated statement 'LIN_description_file'")]),
], ids=["unquoted-versions", "any-order-iso17987", "empty-channel-name", "channel-name-not-identifier",
        "byte-order", "vendor-statement", "repeated-speed", "repeated-opening"])
def test_header_statements(text, names, expected, warnings):
    result, found = read(text)
    assert values(result, names) == expected
    assert found == [(WARNING, *warning) for warning in warnings]


# Sections, as the revisions write them, from line 2 of a file with a complete header.
@pytest.mark.parametrize("snippet, names, expected, warnings", [
    # Section order and missing sections
    ("Node_attributes { N { configured_NAD = 1; } }\n" + ONE_SIGNAL + "\nNodes { Master: M, 5 ms, 0.1 ms; Slaves: N; }",
     ("signals", "nodes", "node_attributes"),
     ([signal("A")], nodes("M", 5.0, 0.1, "N"), [attributes("N", configured_nad=1)]), []),
    ("", ("nodes", "signals", "frames", "node_attributes", "schedule_tables", "diagnostic_frames"),
     (EMPTY_NODES, [], [], [], [], []), []),
    # Nodes
    ("Nodes { Master: Master, 5 ms, 0.1 ms; Slaves: SlaveA; }\nSignals { SIGNAL_A: 8, 0, Master, SlaveA; }",
     ("nodes", "signals"),
     (nodes("Master", 5.0, 0.1, "SlaveA"), [{**signal("SIGNAL_A", "Master"), "subscribed_by": ["SlaveA"]}]), []),
    ("Nodes { Commander: C, 10 ms, 0.5 ms, 24 bits, 30 %; Responders: R1, R2; }", ("nodes",),
     (nodes("C", 10.0, 0.5, "R1", "R2", bit_length=24.0, tolerant=30.0),), []),
    ("Nodes { Master: M; Slaves: S; }", ("nodes",), (nodes("M", 0.0, 0.0, "S"),), []),
    ("Nodes { Master: M, 5.0 ms, 0.1 ms; }", ("nodes",), (nodes("M", 5.0, 0.1),), []),
    ("Nodes { Slaves: S; Master: M, 5 ms, 0.1 ms; }", ("nodes",), (nodes("M", 5.0, 0.1, "S"),), []),
    ("Nodes {\n  Master: M, 5 ms, 0.1 ms;\n  Observers: X, Y;\n  Slaves: S;\n}", ("nodes",),
     (nodes("M", 5.0, 0.1, "S"),), [(4, 3, "Skipped unknown statement 'Observers'")]),
    ("Nodes { Master: M, 5 ms, 0.1 ms; Master: K, 1 ms, 1 ms; Slaves: S; }", ("nodes",),
     (nodes("M", 5.0, 0.1, "S"),), [(2, 34, "Skipped repeated statement 'Master'")]),
    # Frames
    ("Frames { F1: 32, CEM, 3 { A, 0; } F2: 0x30, CEM { B, 0; } }", ("frames",),
     ([frame("F1", 32, 3, ("A", 0), publisher="CEM"), frame("F2", 48, 8, ("B", 0), publisher="CEM")],), []),
    ("Frames { F: 1, Master, 1 { } }", ("frames",), ([frame("F", 1, 1, publisher="Master")],), []),
    ("Event_triggered_frames { ET: 0x1e, F1, F2; }", ("event_triggered_frames",),
     ([{"name": "ET", "schedule_table": "", "frame_id": 30, "frame_names": ["F1", "F2"]}],), []),
    ("Diagnostic_frames { SlaveResp: 0x3D { B, 0; } MasterReq: 0x3C { A, 0; } }", ("diagnostic_frames",),
     ([{"master_id": 60, "slave_id": 61, "master_signals": [{"signal_name": "A", "signal_offset": 0}],
        "slave_signals": [{"signal_name": "B", "signal_offset": 0}]}],), []),
    ("Diagnostic_frames {\n  MasterReq: 60 { }\n  ProxyRequest: 59 { P, 0; }\n  SlaveResp: 61 { }\n}",
     ("diagnostic_frames",), ([{"master_id": 60, "slave_id": 61, "master_signals": [], "slave_signals": []}],),
     [(4, 3, "Skipped unknown diagnostic frame 'ProxyRequest'")]),
    ("Diagnostic_frames { }", ("diagnostic_frames",), ([],), []),
    # Node attributes
    ("Node_attributes { N { } }", ("node_attributes",), ([attributes("N")],), []),
    ("Node_attributes { LSM {\n  LIN_protocol = 2.0;\n  configured_NAD = 0x01;\n} }", ("node_attributes",),
     ([attributes("LSM", version="2.0", configured_nad=1)],), []),
    ("Node_attributes { N { response_tolerance = 38 %; configurable_frames { F = 0x10; } P2_min = 50 ms;\n"
     "  product_id = 0x5, 0xA5A5; LIN_protocol = \"2.1\"; initial_NAD = 2; configured_NAD = 3; } }",
     ("node_attributes",),
     ([attributes("N", version="2.1", configured_nad=3, initial_nad=2,
                  product_id={"supplier_id": 5, "function_id": 0xA5A5, "variant": None}, p2_min=50.0,
                  response_tolerance=38.0, configurable_frames=[{"frame_name": "F", "message_id": 16}])],), []),
    ("Node_attributes { N {\n  configured_NAD = 1;\n  wakeup_time = 100 ms;\n  response_error = E;\n} }",
     ("node_attributes",), ([attributes("N", configured_nad=1, response_error_signal="E")],),
     [(4, 3, "Skipped unknown node attribute 'wakeup_time'")]),
    ("Node_attributes { N { configured_NAD = 1; poweron_time = 200 ms; } M { configured_NAD = 2; } }",
     ("node_attributes",), ([attributes("N", configured_nad=1), attributes("M", configured_nad=2)],),
     [(2, 43, "Skipped unknown node attribute 'poweron_time'")]),
    ("Node_attributes { N { configured_NAD = 1; configured_NAD = 2; ST_min = 5 ms; } }", ("node_attributes",),
     ([attributes("N", configured_nad=1, st_min=5.0)],), [(2, 43, "Skipped repeated node attribute 'configured_NAD'")]),
    # Schedule tables
    ("Schedule_tables { T {\n  UnassignFrameId { LeftLight, LeftLightStatus } delay 10 ms;\n  F delay 10 ms;\n} }",
     ("schedule_tables",), ([{"name": "T", "commands": [frame_slot("F")]}],),
     [(3, 3, "Skipped unknown schedule command 'UnassignFrameId'")]),
    ("Schedule_tables { T { ms delay 5 ms; } }", ("schedule_tables",),
     ([{"name": "T", "commands": [frame_slot("ms", 5.0)]}],), []),
    # Encodings
    ("Signal_encoding_types { E { } }", ("signal_encoding_types",), ([{"name": "E", "values": []}],), []),
    ("Signal_encoding_types { E {\n  text_value, 4, \"four\";\n  logical_value, 1, \"on\";\n} }",
     ("signal_encoding_types",), ([{"name": "E", "values": [logical(1.0, "on")]}],),
     [(3, 3, "Skipped unknown encoding value 'text_value'")]),
    # Unknown and repeated sections
    ("Diagnostic_addresses {\n  LSM: 1;\n  CPM: 0x02;\n}\n" + ONE_SIGNAL, ("signals",), ([signal("A")],),
     [(2, 1, "Skipped unknown section 'Diagnostic_addresses'")]),
    ("Vendor_data { inner { x = 1; } more { } }\n" + ONE_SIGNAL, ("signals",), ([signal("A")],),
     [(2, 1, "Skipped unknown section 'Vendor_data'")]),
    (ONE_SIGNAL + "\nSignals { B: 8, 0, M; }\nFrames { F: 1, M, 1 { } }", ("signals", "frames"),
     ([signal("A")], [frame("F", 1, 1)]), [(3, 1, "Skipped repeated section 'Signals'")]),
], ids=["sections-any-order", "no-sections", "keyword-names", "commander-responders", "master-without-timing",
        "no-slaves", "slaves-first", "unknown-node-line", "repeated-master", "frame-sizes-lin13",
        "keyword-publisher", "event-triggered-without-table", "diagnostic-frames-any-order",
        "unknown-diagnostic-frame", "empty-diagnostic-frames", "empty-node-block", "lin20-node-block",
        "attributes-any-order", "wakeup-time", "poweron-time", "repeated-attribute", "unknown-schedule-command",
        "keyword-frame-slot", "empty-encoding", "unknown-encoding-value", "diagnostic-addresses",
        "nested-unknown-section", "repeated-section"])
def test_sections(snippet, names, expected, warnings):
    result, found = read(after_header(snippet))
    assert values(result, names) == expected
    assert found == [(WARNING, *warning) for warning in warnings]


def command_slot(kind, time):
    return {**frame_slot("", time), "type": kind}


# Words of the 2021 revisions and forms of tools in a file otherwise complete: lenient reading
# takes them into the records (a form they have no place for is skipped with one warning),
# the exact grammar does not (it reads a slot named CommanderReq as a frame). Section, its text
# from line 2, its records, warnings.
LATER_WORDS = {
    "commander-request-responder-response": (
        "diagnostic_frames", "Diagnostic_frames { CommanderReq: 0x3C { A, 0; } ResponderResp: 0x3D { B, 0; } }",
        [{"master_id": 60, "slave_id": 61, "master_signals": [{"signal_name": "A", "signal_offset": 0}],
          "slave_signals": [{"signal_name": "B", "signal_offset": 0}]}], []),
    "diagnostic-frame-under-both-names": (
        "diagnostic_frames",
        "Diagnostic_frames {\n  MasterReq: 60 { }\n  ResponderResp: 61 { }\n  CommanderReq: 62 { }\n"
        "  SlaveResp: 63 { }\n}",
        [{"master_id": 60, "slave_id": 61, "master_signals": [], "slave_signals": []}],
        [(5, 3, "Skipped repeated diagnostic frame 'CommanderReq'"),
         (6, 3, "Skipped repeated diagnostic frame 'SlaveResp'")]),
    "commander-request-slot": (
        "schedule_tables", "Schedule_tables { T { CommanderReq delay 20 ms; ResponderResp delay 20 ms; } }",
        [{"name": "T", "commands": [command_slot("MasterReq", 20.0), command_slot("SlaveResp", 20.0)]}], []),
    "bit-length-in-bit": (
        "nodes", "Nodes { Master: CEM, 5 ms, 0.1 ms, 34 bit, 30 %; Slaves: S; }",
        nodes("CEM", 5.0, 0.1, "S", bit_length=34.0, tolerant=30.0), []),
    "error-response": (
        "node_attributes",
        'Node_attributes { N { LIN_protocol = "2.0"; configured_NAD = 1; product_id = 1, 2; error_response = E; } }',
        [attributes("N", version="2.0", configured_nad=1, response_error_signal="E",
                    product_id={"supplier_id": 1, "function_id": 2, "variant": None})], []),
    "error-response-after-response-error": (
        "node_attributes", "Node_attributes { N { response_error = E; error_response = F; configured_NAD = 1; } }",
        [attributes("N", configured_nad=1, response_error_signal="E")],
        [(2, 43, "Skipped repeated node attribute 'error_response'")]),
    "assign-nad-with-numbers": (
        "schedule_tables", "Schedule_tables { T {\n  AssignNAD { 0x7F, 0x1E, 0x0001, 0x05 } delay 10 ms;\n"
                           "  AssignNAD { N } delay 10 ms;\n  F delay 10 ms;\n} }",
        [{"name": "T", "commands": [{**command_slot("AssignNAD", 10.0), "node_name": "N"}, frame_slot("F")]}],
        [(3, 3, "Skipped schedule command with numbers 'AssignNAD'")]),
}  # fmt: skip


def exact_reading(text, section):
    """The section's records and the diagnostics of the exact grammar, or the error it raises."""
    try:
        result, found = read(text, lenient=False)
    except ValueError as error:
        return repr(error)
    return plain(getattr(result, section)), found


@pytest.mark.parametrize("section, snippet, expected, warnings", LATER_WORDS.values(), ids=LATER_WORDS.keys())
def test_later_words(section, snippet, expected, warnings):
    text = ldf_text(**{section: snippet})
    result, found = read(text)
    assert plain(getattr(result, section)) == expected
    assert found == [(WARNING, *warning) for warning in warnings]
    assert exact_reading(text, section) != (expected, [])


# LIN 1.3 gives a frame's size by its identifier: 2 bytes up to 0x1F, 4 up to 0x2F, 8 up to 0x3F.
@pytest.mark.parametrize("frame_id, size", [(0, 2), (0x1F, 2), (0x20, 4), (0x2F, 4), (0x30, 8), (0x3F, 8)])
def test_frame_size_from_identifier(frame_id, size):
    result, found = read(after_header(f"Frames {{ F: {frame_id}, M {{ A, 0; }} }}"))
    assert plain(result.frames) == [frame("F", frame_id, size, ("A", 0))]
    assert found == []


# One fault each: exactly one error where it is, and the record after it still read.
@pytest.mark.parametrize("snippet, error, name, expected", [
    ("Signals { A: 8, 0, M B: 8, 0, M; C: 8, 0, M; }", (2, 22, "Expected ;, found B"), "signals", [signal("C")]),
    ("Signals {\n  A: 8, 0, M\n  B: 8, 0, M;\n}", (4, 3, "Expected ;, found B"), "signals", [signal("A"), signal("B")]),
    ("Signals { A: 8, 0, M;\nFrames { F: 1, M, 1 { } }", (3, 1, "Expected }, found Frames"), "frames",
     [frame("F", 1, 1)]),
    ("Frames {\n  F: 1, M, 1\n    A, 0;\n  }\n  G: 2, M, 1 { }\n}", (4, 5, "Expected {, found A"), "frames",
     [frame("F", 1, 1, ("A", 0)), frame("G", 2, 1)]),
    ("Frames { F: 1, M, x { A, 0; } G: 2, M, 1 { } }", (2, 19, "Expected integer"), "frames", [frame("G", 2, 1)]),
    ("Frames { F: 0x40, M { A, 0; } G: 2, M, 1 { } }", (2, 21, "Expected ,, found {"), "frames", [frame("G", 2, 1)]),
    ("Frames { F: 99999999999, M, 1 { } G: 2, M, 1 { } }", (2, 13, "Number out of range: 99999999999"), "frames",
     [frame("G", 2, 1)]),
    ("Nodes { Master: M, 1e400 ms, 0.1 ms; Slaves: S; }", (2, 20, "Number out of range: 1e400"), "nodes",
     nodes("M", 0.0, 0.0, "S")),
    ("Signals { A: 8, 0, M @; B: 8, 0, M; }", (2, 22, "Expected ;, found @"), "signals", [signal("A"), signal("B")]),
    ("Signals { A: 8, 0, M; } }\nFrames { F: 1, M, 1 { } }", (2, 25, "Expected header statement or section, found }"),
     "frames", [frame("F", 1, 1)]),
    ("Channel_name = ;\n" + ONE_SIGNAL, (2, 16, "Expected identifier"), "signals", [signal("A")]),
    ("Node_attributes { N { Master = 1; configured_NAD = 3; } }", (2, 23, "Expected node attribute, found Master"),
     "node_attributes", [attributes("N", configured_nad=3)]),
    ("42;\n" + ONE_SIGNAL, (2, 1, "Expected header statement or section, found 42"), "signals", [signal("A")]),
    # The text ends: the open frame and section are closed there, with what was read.
    ("Frames { F: 1, M, 1 { A, 0;", (3, 1, "Expected }, found <EOF>"), "frames", [frame("F", 1, 1, ("A", 0))]),
    # A string literal left open ends at the end of its line, before the ';' there: what
    # stands around it is read, and the scanner's report is the only one.
    (ONE_SIGNAL + '\nChannel_name = "DB;\nFrames { F: 1, M, 1 { } }', (3, 16, "Unterminated string literal"),
     "signals", [signal("A")]),
], ids=["missing-semicolon", "missing-semicolon-at-line-end", "missing-brace-before-section",
        "missing-opening-brace-at-line-end", "wrong-token", "no-size-for-identifier", "huge-integer", "huge-real",
        "stray-byte", "stray-closing-brace", "missing-name", "keyword-as-statement", "number-as-statement",
        "text-cut-short", "unterminated-string"])
def test_single_fault(snippet, error, name, expected):
    result, found = read(after_header(snippet))
    assert found == [(ERROR, *error)]
    assert plain(getattr(result, name)) == expected


# A header left incomplete: one error, for all that is missing.
@pytest.mark.parametrize("text, error", [
    ("LIN_description_file;\nLIN_speed = 19.2 kbps;\n",
     (3, 1, "Expected LIN_protocol_version and LIN_language_version, found <EOF>")),
    ('LIN_protocol_version = "2.1"; LIN_language_version = "2.1"; LIN_speed = 19.2 kbps;',
     (1, 1, "Expected LIN_description_file, found LIN_protocol_version")),
    ('LIN_description_file;\nLIN_protocol_version = "2.1"; LIN_language_version = "2.1";',
     (2, 60, "Expected LIN_speed, found <EOF>")),
    # An empty text ends where it begins: its one fault is reported once.
    ("", (1, 1, "Expected LIN_description_file, found <EOF>")),
], ids=["protocol-and-language", "opening-line", "speed", "empty-text"])
def test_missing_header(text, error):
    assert read(text)[1] == [(ERROR, *error)]


def test_trace_pairs_every_rule_after_recovery(capfd):
    parser = quillane.LdfParser("", after_header("Frames { F: 1, M, x { A, 0; } G: 2, M { B, 0; }"), lenient=True)
    parser.set_trace(True)
    parser.parse()
    lines = capfd.readouterr().out.splitlines()
    depth = 0
    for line in lines:
        indent = (len(line) - len(line.lstrip(" "))) // 2
        if "[TRACE] ENTER" in line:
            assert indent == depth
            depth += 1
        else:
            depth -= 1
            assert "[TRACE] EXIT" in line and indent == depth
    assert depth == 0 and any("ENTER frame_item" in line for line in lines)


WORDS = ["LIN_description_file", "LIN_speed", "Nodes", "Master", "Slaves", "Signals", "Frames", "Node_attributes",
         "Schedule_tables", "Diagnostic_frames", "MasterReq", "Signal_encoding_types", "logical_value", "delay",
         "ms", "kbps", "configured_NAD", "product_id", "AssignNAD", "composite", "configuration", "N", "F",
         "Commander", "CommanderReq", "error_response", "bit", "2.0", "0x3C", "99999999999", "1e400", '"t"', '"open',
         ";", ",", ":", "=", "{", "}", "%", "@"]


@settings(max_examples=300, deadline=None)
@given(st.lists(st.sampled_from(WORDS), max_size=60), st.sampled_from([" ", "\n"]))
def test_never_raises(words, separator):
    result, found = read(separator.join(words))
    assert isinstance(result, quillane.LdfFile)
    assert all(line >= 1 and column >= 1 for _, line, column, _ in found)


def manifest(corpus_dir):
    """Every corpus LDF file with its notes."""
    with open(corpus_dir / "MANIFEST.tsv", newline="", encoding="utf-8") as rows:
        notes = {row["local_name"]: row["notes"] for row in csv.DictReader(rows, delimiter="\t")}
    files = {path: notes.get(f"ldf/{path.name}", "") for path in sorted((corpus_dir / "ldf").iterdir())
             if path.suffix.lower() == ".ldf"}
    if not files:
        pytest.skip("no LDF files in the corpus")
    return files


def test_corpus_files_read_without_error(corpus_dir):
    with_errors = {}
    for path, notes in manifest(corpus_dir).items():
        parser = quillane.LdfParser(str(path), lenient=True)
        plain(parser.parse())  # never raises, also on the files marked invalid
        errors = [d for d in parser.get_diagnostics() if d.severity == ERROR]
        if errors and "INVALID" not in notes and "FRAGMENT" not in notes:
            with_errors[path.name] = [repr(d) for d in errors]
    assert with_errors == {}


def read_as_exact(path):
    """Whether the file reads clean in exact mode; if it does, lenient reading gives the same
    records, positions included, and no diagnostic either."""
    exact = quillane.LdfParser(str(path))
    try:
        expected = exact.parse()
    except (ValueError, IndexError):
        return False
    if exact.get_diagnostics():
        return False
    lenient = quillane.LdfParser(str(path), lenient=True)
    result = lenient.parse()
    assert lenient.get_diagnostics() == []
    assert quillane._to_plain(result, positions=True) == quillane._to_plain(expected, positions=True)
    assert repr(result) == repr(expected)
    return True


@pytest.mark.parametrize("path", [*sorted((ROOT / "tests" / "python" / "fixtures" / "ldf").glob("*.ldf")),
                                  *sorted((ROOT / "examples").glob("*.ldf"))], ids=lambda path: path.name)
def test_own_files_read_as_exact(path):
    assert read_as_exact(path)


def test_corpus_files_read_as_exact(corpus_dir):
    clean = [path.name for path in manifest(corpus_dir) if read_as_exact(path)]
    assert len(clean) >= 30

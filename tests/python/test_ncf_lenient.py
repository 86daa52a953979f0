"""Lenient reading: what the revisions and vendors write, recovery after a fault, and the
promise that a text the exact grammar reads clean reads the same."""

import csv
import pathlib

import marvessa
import pytest
from fixtures.ncf.support import (
    CLOSE_LINE, DIAGNOSTIC_LINE, ENCODING_LINE, FOLDER, FRAMES_LINE, FREE_TEXT_LINE, GENERAL_LINE, HEADER, RICH_TEXT,
    STATUS_LINE, assert_fields, node_text,
)  # fmt: skip
from test_ncf_trace import rules_in_balance

EXAMPLE = pathlib.Path(__file__).resolve().parents[2] / "examples" / "node.ncf"
MANDATORY = 'LIN_protocol_version = "2.1"; supplier = 1; function = 2; variant = 3;'


def read(text="", path="", lenient=True):
    """Parses `text`, or the file at `path`; returns the NcfFile and its diagnostics as
    (severity, line, column, message)."""
    parser = marvessa.NcfParser(str(path), text, lenient=lenient)
    result = parser.parse()
    return result, [(d.severity.name, d.line, d.column, d.message) for d in parser.get_diagnostics()]


def general(statements):
    return f"general {{ {statements} }}"


def frames(body):
    return f"frames {{ publish F {{ {body} }} }}"


def signal(properties):
    return frames(f"length = 2; signals {{ S {{ {properties} }} }}")


# What the revisions write: no error, the values in the existing records.

# node_text blocks, fields of the node, warnings as (line, column, message).
REVISION_CONSTRUCTS = {
    # LIN 2.0 and J2602 tools give the rate in bit/s, without a unit.
    "bit rate in bit/s": (
        {"general": general(f"{MANDATORY} bitrate = 19200;")},
        {"general.bitrate.type": "fixed", "general.bitrate.fixed_rate": 19.2}, []),
    "J2602 bit rate in bit/s": (
        {"general": general(f"{MANDATORY} bitrate = 10417;")},
        {"general.bitrate.fixed_rate": 10.417}, []),
    "automatic bit rate in bit/s": (
        {"general": general(f"{MANDATORY} bitrate = automatic min 9600 max 19200;")},
        {"general.bitrate.type": "automatic", "general.bitrate.min_br": 9.6, "general.bitrate.max_br": 19.2}, []),
    "general in any order": (
        {"general": general('bitrate = 9.6 kbps; conformance = "J2602"; variant = 3; sends_wake_up_signal = "yes";'
                            ' supplier = 0x5AFE; temp_range = -40, 85; function = 2; LIN_protocol_version = "J2602";'
                            ' volt_range = 8, 18;')},
        {"general.protocol_version": "J2602", "general.supplier_id": 0x5AFE, "general.function_id": 2,
         "general.variant_id": 3, "general.bitrate.fixed_rate": 9.6, "general.sends_wake_up_signal": True,
         "general.volt_from": 8.0, "general.volt_to": 18.0, "general.temp_from": -40.0, "general.temp_to": 85.0,
         "general.conformance": "J2602"}, []),
    "diagnostic in any order": (
        {"diagnostic": "diagnostic { max_message_length = 64; support_sid { 0xB2, 0x22 }; ST_min = 10 ms;"
                       " NAD = 1 to 3; N_Cr_timeout = 1000 ms; P2_min = 50 ms; diagnostic_class = 2; }"},
        {"diagnostic.nad_lhs": 1, "diagnostic.nad_rhs": 3, "diagnostic.diagnostic_class": 2,
         "diagnostic.p2_min": 50.0, "diagnostic.st_min": 10.0, "diagnostic.n_cr_timeout": 1000.0,
         "diagnostic.support_sids": [0xB2, 0x22], "diagnostic.max_message_length": 64}, []),
    "frame properties in any order, signals first": (
        {"frames": frames("signals { S { size = 8; } } event_triggered_frame = E; max_period = 100 ms;"
                          " length = 2; min_period = 10 ms;")},
        {"frames.0.properties.length": 2, "frames.0.properties.min_period": 10,
         "frames.0.properties.max_period": 100, "frames.0.properties.event_triggered_frame": "E",
         "frames.0.signals.0.name": "S"}, []),
    "encoding name before the properties": (
        {"frames": signal("Enc; offset = 4; init_value = { 1, 2 }; size = 8;")},
        {"frames.0.signals.0.properties.encoding_name": "Enc", "frames.0.signals.0.properties.offset": 4,
         "frames.0.signals.0.properties.size": 8, "frames.0.signals.0.properties.init_value.array_values": [1, 2]},
        []),
    "status management in any order": (
        {"status": "status_management { fault_state_signals = A, B; response_error = RE; }"},
        {"status.response_error": "RE", "status.fault_state_signals": ["A", "B"]}, []),
    "keywords as signal names": (
        {"frames": frames("length = 8; signals { length { size = 4; offset = 8; } function { size = 16; } }")},
        {"frames.0.signals.0.name": "length", "frames.0.signals.0.properties.offset": 8,
         "frames.0.signals.1.name": "function", "frames.0.signals.1.properties.size": 16}, []),
    # Vector's LIN 2.0 and J2602 files write response_error as error_response.
    "error_response": (
        {"status": "status_management { error_response = RE2; fault_state_signals = A; }"},
        {"status.response_error": "RE2", "status.fault_state_signals": ["A"]}, []),
    # Vector's J2602 files write a signal's encoding inside the signal; the node takes it after
    # the encodings of its own block.
    "encoding inside a signal": (
        {"frames": signal('size = 2; encoding Lamp { logical_value, 0, "off"; logical_value, 1, "on"; } offset = 3;'),
         "encoding": "encoding { E { bcd_value; } }"},
        {"frames.0.signals.0.properties.encoding_name": "Lamp", "frames.0.signals.0.properties.size": 2,
         "frames.0.signals.0.properties.offset": 3, "encodings.0.name": "E", "encodings.1.name": "Lamp",
         "encodings.1.values.0.logical_value.text_info": "off", "encodings.1.values.1.logical_value.signal_value": 1},
        []),
    "keywords as frame, encoding and status names": (
        {"frames": "frames { subscribe signals { length = 1; } }",
         "encoding": "encoding { size { logical_value, 0; } }",
         "status": "status_management { response_error = offset; fault_state_signals = size, length; }"},
        {"frames.0.name": "signals", "encodings.0.name": "size", "status.response_error": "offset",
         "status.fault_state_signals": ["size", "length"]}, []),
    # Statements the records have no field for: skipped whole, one warning at the first token.
    "LIN 2.0 message identifier": (
        {"frames": frames("message_ID = 0x1234; length = 2;")},
        {"frames.0.properties.length": 2},
        [(FRAMES_LINE, 22, "Skipped statement 'message_ID'")]),
    "frame identifier of a vendor": (
        {"frames": frames("length = 8; frame_id = 0x3d; min_period = 5 ms;")},
        {"frames.0.properties.length": 8, "frames.0.properties.min_period": 5},
        [(FRAMES_LINE, 34, "Skipped statement 'frame_id'")]),
    "parameters block of a vendor": (
        {"encoding": "parameters { P { address = 0x0400; enc; } Q { } }"},
        {"status.response_error": "RE"},
        [(ENCODING_LINE, 1, "Skipped block 'parameters'")]),
    "unknown statement in general": (
        {"general": general(f"{MANDATORY} timebase = 5 ms; bitrate = 19.2 kbps;")},
        {"general.bitrate.fixed_rate": 19.2},
        [(GENERAL_LINE, 82, "Skipped statement 'timebase'")]),
    "unknown statement in diagnostic": (
        {"diagnostic": "diagnostic { NAD = 1; initial_NAD = 0x7F; P2_min = 50 ms; }"},
        {"diagnostic.nad_lhs": 1, "diagnostic.p2_min": 50.0},
        [(DIAGNOSTIC_LINE, 23, "Skipped statement 'initial_NAD'")]),
    "unknown statement in a signal": (
        {"frames": signal("size = 8; address = { 4, 0x0400 }; Enc; offset = 3;")},
        {"frames.0.signals.0.properties.encoding_name": "Enc", "frames.0.signals.0.properties.offset": 3},
        [(FRAMES_LINE, 58, "Skipped statement 'address'")]),
    "unknown kind of frame": (
        {"frames": "frames { sporadic_frame SF { length = 1; } publish F { length = 2; } }"},
        {"frames.0.name": "F", "frames.0.properties.length": 2},
        [(FRAMES_LINE, 10, "Skipped statement 'sporadic_frame'")]),
    "unknown kind of encoding value": (
        {"encoding": 'encoding { E { text_value, 1, "x"; logical_value, 0, "off"; } }'},
        {"encodings.0.values.0.type": "logical", "encodings.0.values.0.logical_value.text_info": "off"},
        [(ENCODING_LINE, 16, "Skipped statement 'text_value'")]),
    "unknown statement in status management": (
        {"status": "status_management { response_error = RE; status_bits = 2; }"},
        {"status.response_error": "RE"},
        [(STATUS_LINE, 42, "Skipped statement 'status_bits'")]),
    # A repeated statement: the first one counts.
    "repeated statement": (
        {"general": general(f"{MANDATORY} supplier = 9; bitrate = 19.2 kbps;")},
        {"general.supplier_id": 1, "general.bitrate.fixed_rate": 19.2},
        [(GENERAL_LINE, 82, "Skipped repeated statement 'supplier'")]),
    "repeated block": (
        {"encoding": general('LIN_protocol_version = "9";')},
        {"general.protocol_version": "2.2"},
        [(ENCODING_LINE, 1, "Skipped repeated block 'general'")]),
    "repeated encoding name": (
        {"frames": signal("Enc; size = 8; Other;")},
        {"frames.0.signals.0.properties.encoding_name": "Enc", "frames.0.signals.0.properties.size": 8},
        [(FRAMES_LINE, 63, "Skipped repeated encoding name 'Other'")]),
    "response_error and error_response": (
        {"status": "status_management { response_error = RE; error_response = X; }"},
        {"status.response_error": "RE"},
        [(STATUS_LINE, 42, "Skipped repeated statement 'error_response'")]),
    "encoding name, then an encoding inside the signal": (
        {"frames": signal("Enc; encoding Lamp { bcd_value; } size = 8;")},
        {"frames.0.signals.0.properties.encoding_name": "Enc", "frames.0.signals.0.properties.size": 8,
         "encodings": []},
        [(FRAMES_LINE, 53, "Skipped repeated encoding name 'encoding'")]),
    "encoding inside the signal, then an encoding name": (
        {"frames": signal("encoding Lamp { bcd_value; } Enc; size = 8;")},
        {"frames.0.signals.0.properties.encoding_name": "Lamp", "frames.0.signals.0.properties.size": 8,
         "encodings.0.name": "Lamp"},
        [(FRAMES_LINE, 77, "Skipped repeated encoding name 'Enc'")]),
    # A mandatory statement that is not written keeps its default, with a warning at the block's end.
    "general without a protocol version": (
        {"general": general("supplier = 0xb007; function = 0; variant = 0; bitrate = 19.2 kbps;")},
        {"general.protocol_version": "", "general.supplier_id": 0xB007},
        [(GENERAL_LINE, 78, "Missing statement 'LIN_protocol_version'")]),
    "frame without a length": (
        {"frames": "frames { subscribe MasterRequest {} publish F { length = 2; } }"},
        {"frames.0.properties.length": 0, "frames.1.properties.length": 2},
        [(FRAMES_LINE, 35, "Missing statement 'length'")]),
    "node without status management": (
        {"status": ""},
        {"status.response_error": "", "diagnostic.nad_lhs": 1},
        [(CLOSE_LINE, 1, "Missing block 'status_management'")]),
}  # fmt: skip


@pytest.mark.parametrize("blocks, fields, warnings", REVISION_CONSTRUCTS.values(), ids=REVISION_CONSTRUCTS.keys())
def test_revision_construct(blocks, fields, warnings):
    result, diagnostics = read(node_text(**blocks))
    [node] = result.nodes
    assert_fields(node, fields)
    assert diagnostics == [("Warning", *warning) for warning in warnings]


LATER_WORDS = ["error_response", "encoding inside a signal", "response_error and error_response",
               "encoding name, then an encoding inside the signal", "encoding inside the signal, then an encoding name"]


@pytest.mark.parametrize("name", LATER_WORDS)
def test_exact_grammar_rejects_what_lenient_reading_takes(name):
    blocks, _, _ = REVISION_CONSTRUCTS[name]
    _, diagnostics = read(node_text(**blocks), lenient=False)
    assert "Error" in {severity for severity, *_ in diagnostics}


def test_encoding_inside_a_signal_reads_as_in_the_encoding_block():
    inline = node_text(frames=signal("size = 2; encoding Lamp { logical_value, 0, \"off\"; }"),
                       encoding="encoding { E { bcd_value; } }")
    moved = node_text(frames=signal("size = 2; Lamp;"),
                      encoding="encoding { E { bcd_value; } Lamp { logical_value, 0, \"off\"; } }")
    (inline_result, inline_diagnostics), (moved_result, moved_diagnostics) = read(inline), read(moved)
    assert inline_diagnostics == moved_diagnostics == []
    assert marvessa._to_plain(inline_result) == marvessa._to_plain(moved_result)


def test_encodings_inside_signals_stay_with_their_node():
    first = node_text("A", frames=signal("encoding Lamp { bcd_value; }"))
    second = node_text("B", encoding="encoding { E { bcd_value; } }").removeprefix(HEADER)
    result, diagnostics = read(first + second)
    assert diagnostics == []
    assert [[entry.name for entry in node.encodings] for node in result.nodes] == [["Lamp"], ["E"]]


def test_nodes_blocks_in_any_order():
    text = HEADER + (
        "node N {\n"
        '  free_text { "first" }\n'
        "  status_management { response_error = RE; }\n"
        "  frames { publish F { length = 1; } }\n"
        '  general { LIN_protocol_version = "2.1"; supplier = 1; function = 2; variant = 3; bitrate = 20 kbps; }\n'
        "  encoding { E { bcd_value; } }\n"
        "  diagnostic { NAD = 7; }\n"
        "}\n"
    )
    result, diagnostics = read(text)
    assert diagnostics == []
    assert_fields(result.nodes[0], {
        "free_text": "first", "status.response_error": "RE", "frames.0.name": "F", "general.supplier_id": 1,
        "general.bitrate.fixed_rate": 20.0, "encodings.0.values.0.type": "bcd", "diagnostic.nad_lhs": 7,
    })  # fmt: skip


def test_vendor_block_at_top_level_is_skipped_whole():
    master = "master ev_master {\n  general { timebase = 5 ms; }\n  slaves { lighting; }\n}\n"
    result, diagnostics = read(HEADER + master + node_text("After").removeprefix(HEADER))
    assert [node.name for node in result.nodes] == ["After"]
    assert diagnostics == [("Warning", 3, 1, "Skipped block 'master'")]


def test_repeated_header_statement_is_skipped():
    result, diagnostics = read(node_text() + 'LIN_language_version = "2.0";\n')
    assert result.language_version == "2.2"
    assert diagnostics == [("Warning", CLOSE_LINE + 1, 1, "Skipped repeated statement 'LIN_language_version'")]


# One fault, one error, and what follows is still read.

FAULT_GENERAL = "general {{\n{}\nsupplier = {};\nfunction = 2;\nvariant = 3;\nbitrate = 19.2 kbps;\n}}"
SUPPLIER_LINE = GENERAL_LINE + 2

# node_text blocks, the one error (line, column, message), a field read after the fault.
SINGLE_FAULTS = {
    "';' missing at a line end": (
        {"general": FAULT_GENERAL.format('LIN_protocol_version = "2.1"', "1")},
        (SUPPLIER_LINE, 1, "Expected ;, found 'supplier'"), {"general.supplier_id": 1}),
    "';' missing inside a line": (
        {"general": FAULT_GENERAL.format('LIN_protocol_version = "2.1";', "1 function = 5")},
        (SUPPLIER_LINE, 14, "Expected ;, found 'function'"), {"general.function_id": 2}),
    "'}' missing before the next block": (
        {"general": general(MANDATORY + " bitrate = 19.2 kbps;")[:-2]},
        (DIAGNOSTIC_LINE, 1, "Expected }, found 'diagnostic'"), {"diagnostic.nad_lhs": 1}),
    "'}' missing before the next frame": (
        {"frames": "frames {\npublish F { length = 1;\npublish G { length = 2; }\n}"},
        (FRAMES_LINE + 2, 1, "Expected }, found 'publish'"),
        {"frames.0.properties.length": 1, "frames.1.name": "G", "frames.1.properties.length": 2}),
    "'{' missing at a line end": (
        {"frames": "frames {\npublish F\nlength = 1; }\npublish G { length = 2; }\n}"},
        (FRAMES_LINE + 2, 1, "Expected {, found 'length'"),
        {"frames.0.properties.length": 1, "frames.1.properties.length": 2}),
    "wrong token for an integer": (
        {"general": FAULT_GENERAL.format('LIN_protocol_version = "2.1";', '"x"')},
        (SUPPLIER_LINE, 12, "Expected integer, found 'x'"), {"general.supplier_id": 0, "general.function_id": 2}),
    "wrong token for a name": (
        {"frames": "frames { publish { length = 1; } subscribe G { length = 2; } }"},
        (FRAMES_LINE, 18, "Expected name, found '{'"), {"frames.0.name": "G", "frames.0.properties.length": 2}),
    "integer out of range": (
        {"general": FAULT_GENERAL.format('LIN_protocol_version = "2.1";', "99999999999")},
        (SUPPLIER_LINE, 12, "Number out of range: 99999999999"), {"general.function_id": 2}),
    "real out of range": (
        {"diagnostic": "diagnostic { NAD = 1; P2_min = 1e400 ms; ST_min = 5 ms; }"},
        (DIAGNOSTIC_LINE, 32, "Number out of range: 1e400"),
        {"diagnostic.p2_min": None, "diagnostic.st_min": 5.0}),
    "stray byte before a statement": (
        {"general": FAULT_GENERAL.format('LIN_protocol_version = "2.1";', "1; @")},
        (SUPPLIER_LINE, 15, "Unexpected token in general: '@'"), {"general.function_id": 2}),
    "stray number in a signal list": (
        {"frames": frames("length = 2; signals { 5 { size = 1; } S { size = 2; } }")},
        (FRAMES_LINE, 44, "Unexpected token in signals: '5'"), {"frames.0.signals.0.name": "S"}),
}  # fmt: skip


@pytest.mark.parametrize("blocks, error, fields", SINGLE_FAULTS.values(), ids=SINGLE_FAULTS.keys())
def test_single_fault(blocks, error, fields):
    result, diagnostics = read(node_text(**blocks))
    assert diagnostics == [("Error", *error)]
    [node] = result.nodes
    assert_fields(node, {"status.response_error": "RE", **fields})


@pytest.mark.parametrize(
    "text, error, names",
    [
        (node_text("A") + "}\n" + node_text("B").removeprefix(HEADER),
         (CLOSE_LINE + 1, 1, "Unexpected token at top level: '}'"), ["A", "B"]),
        (node_text("A").rstrip().removesuffix("}"), (CLOSE_LINE, 1, "Expected }, found '<EOF>'"), ["A"]),
        # The string runs to the end of the text: the scanner's error is the only one.
        (node_text("A", free_text='free_text { "open'), (FREE_TEXT_LINE, 13, "Unterminated string literal"), ["A"]),
    ],
    ids=["stray brace after a node", "file ends inside a node", "string left open"],
)  # fmt: skip
def test_single_fault_around_nodes(text, error, names):
    result, diagnostics = read(text)
    assert diagnostics == [("Error", *error)]
    assert [node.name for node in result.nodes] == names
    assert result.nodes[0].status.response_error == "RE"


def test_a_faulty_parse_closes_every_rule_it_traces(capfd):
    parser = marvessa.NcfParser("", node_text(general=general("supplier = 99999999999; @ ;")), lenient=True)
    parser.set_trace(True)
    parser.parse()
    entered = rules_in_balance(capfd.readouterr().out.splitlines())
    assert entered[:4] == ["ncf_file", "language_version", "node_definition", "general_definition"]


def test_only_an_unreadable_file_raises(tmp_path):
    with pytest.raises(RuntimeError, match="Cannot open file"):
        marvessa.NcfParser(str(tmp_path / "missing.ncf"), lenient=True)
    with pytest.raises(TypeError):
        marvessa.NcfParser("", "", True)  # the mode is named, never positional


# Real files, and the texts the exact grammar reads clean.


def corpus_files(corpus_dir):
    """The corpus's NCF files whose notes do not call them INVALID or FRAGMENT."""
    with open(corpus_dir / "MANIFEST.tsv", newline="", encoding="utf-8") as manifest:
        rows = list(csv.DictReader(manifest, delimiter="\t"))
    paths = [corpus_dir / row["local_name"] for row in rows
             if row["local_name"].endswith(".ncf") and "INVALID" not in row["notes"] and "FRAGMENT" not in row["notes"]]
    if not paths:
        pytest.skip("no NCF files in the corpus")
    return paths


def test_every_real_file_reads_without_errors(corpus_dir):
    for path in corpus_files(corpus_dir):
        _, diagnostics = read(path=path)
        assert [d for d in diagnostics if d[0] != "Warning"] == [], path.name


def test_vendor_dialects_in_the_corpus_give_warnings_only(corpus_dir):
    master = corpus_dir / "ncf" / "PersonalTransport__EVMaster__ev_master.ncf"
    nodes = corpus_dir / "ncf" / "matt2005__LIN_Nodes__common__nodes.ncf"
    if not (master.exists() and nodes.exists()):
        pytest.skip("the vendor dialect files are not in the corpus")
    assert read(path=master)[1] == [("Warning", 3, 1, "Skipped block 'master'")]
    result, diagnostics = read(path=nodes)
    assert {message for *_, message in diagnostics} == {
        "Missing statement 'LIN_protocol_version'", "Skipped statement 'frame_id'", "Missing statement 'length'",
        "Skipped block 'parameters'", "Missing block 'status_management'",
    }  # fmt: skip
    assert {severity for severity, *_ in diagnostics} == {"Warning"}
    assert [node.name for node in result.nodes] == [
        "Generic", "Bootloader", "Master", "PowerV3", "ECUBridge", "Dashboard", "Tester",
    ]  # fmt: skip
    assert [signal.name for signal in result.nodes[0].frames[0].signals][:3] == ["nad", "length", "pci"]


def reads_the_same(name, text="", path=""):
    """False when the exact grammar finds something; else asserts that lenient reading finds
    nothing either and gives the same records, positions included."""
    exact, exact_diagnostics = read(text, path, lenient=False)
    if exact_diagnostics:
        return False
    lenient, lenient_diagnostics = read(text, path)
    assert lenient_diagnostics == [], name
    assert marvessa._to_plain(lenient, True) == marvessa._to_plain(exact, True), name
    return True


@pytest.mark.parametrize(
    "name, text, path",
    [("rich node", RICH_TEXT, ""), ("example", "", EXAMPLE),
     *((path.name, "", path) for path in sorted(FOLDER.glob("*.ncf")))],
)  # fmt: skip
def test_exact_clean_text_reads_the_same(name, text, path):
    assert reads_the_same(name, text, path), "not clean in exact reading"


def test_exact_clean_real_files_read_the_same(corpus_dir):
    clean = [path.name for path in sorted((corpus_dir / "ncf").glob("*.ncf")) if reads_the_same(path.name, path=path)]
    if not clean:
        pytest.skip("no NCF file of the corpus reads clean in exact reading")

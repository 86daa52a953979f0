"""The quillane module, LdfParser and the top rule with its header statements."""

import pytest

import quillane
from fixtures.ldf.support import HEADER, SECTIONS, diagnostics_of, ldf_text, parse

RECORD_CLASSES = [
    "LdfProductId", "LdfNodeDefinition", "LdfConfigurableFrame", "LdfNodeAttribute",
    "LdfConfigurationItem", "LdfConfiguration", "LdfNodeComposition", "LdfInitValue", "LdfSignal",
    "LdfDiagnosticSignal", "LdfSignalGroupItem", "LdfSignalGroup", "LdfFrameSignal", "LdfFrame",
    "LdfSporadicFrame", "LdfEventTriggeredFrame", "LdfDiagnosticFrameSignal", "LdfDiagnosticFrame",
    "LdfScheduleTableCommand", "LdfScheduleTable", "LdfSignalEncodingValue", "LdfSignalEncodingType",
    "LdfSignalRepresentation", "LdfFile",
]

MINIMAL = ldf_text()

# What every mandatory row reports when the text has run out, all at one position.
EMPTY_TEXT_MESSAGES = [
    "Expected LIN_description_file, found <EOF>", "Expected ;, found <EOF>",
    "Expected LIN_protocol_version, found <EOF>", "Expected =, found <EOF>", "Expected string",
    "Expected ;, found <EOF>",
    "Expected LIN_language_version, found <EOF>", "Expected =, found <EOF>", "Expected string",
    "Expected ;, found <EOF>",
    "Expected LIN_speed, found <EOF>", "Expected =, found <EOF>", "Expected number",
    "Expected kbps, found <EOF>", "Expected ;, found <EOF>",
    "Expected Nodes, found <EOF>", "Expected {, found <EOF>", "Expected Master, found <EOF>",
    "Expected :, found <EOF>", "Expected identifier", "Expected ,, found <EOF>", "Expected number",
    "Expected ms, found <EOF>", "Expected ,, found <EOF>", "Expected number", "Expected ms, found <EOF>",
    "Expected ;, found <EOF>", "Expected Slaves, found <EOF>", "Expected :, found <EOF>",
    "Expected identifier", "Expected ;, found <EOF>", "Expected }, found <EOF>",
    "Expected Signals, found <EOF>", "Expected {, found <EOF>", "Expected }, found <EOF>",
    "Expected Frames, found <EOF>", "Expected {, found <EOF>", "Expected }, found <EOF>",
    "Expected Node_attributes, found <EOF>", "Expected {, found <EOF>", "Expected }, found <EOF>",
    "Expected Schedule_tables, found <EOF>", "Expected {, found <EOF>", "Expected }, found <EOF>",
]


def test_module_docstring_and_registration_order():
    assert quillane.__doc__ == "C++ LDF Parser extension for Python"
    public = [name for name in vars(quillane) if not name.startswith("_")]
    assert public == ["Diagnostic", "FilledField", "Comment", *RECORD_CLASSES, "LdfParser"]


def test_parser_has_only_its_five_methods():
    own = {name for name in vars(quillane.LdfParser) if not name.startswith("_")}
    assert own == {"parse", "set_trace", "get_diagnostics", "get_filled_fields", "get_comments"}
    assert "__repr__" not in vars(quillane.LdfParser)


@pytest.mark.parametrize("make", [
    lambda: quillane.LdfParser("x.ldf", MINIMAL),
    lambda: quillane.LdfParser(filename="x.ldf", content=MINIMAL),
    lambda: quillane.LdfParser(content=MINIMAL, filename="x.ldf"),
], ids=["positional", "keywords", "keywords-reversed"])
def test_content_wins_over_a_file_that_does_not_exist(make):
    parser = make()
    result = parser.parse()
    assert parser.get_diagnostics() == []
    assert result.filename == "x.ldf"


def test_file_name_goes_into_every_diagnostic_and_the_file_record():
    parser = quillane.LdfParser("net.ldf", MINIMAL.replace("19.2 kbps", "19.2"))
    result = parser.parse()
    [found] = parser.get_diagnostics()
    assert (found.file, found.line, found.column, found.message) == ("net.ldf", 1, 99, "Expected kbps, found ;")
    assert result.filename == "net.ldf"


def test_reads_the_named_file(tmp_path):
    path = tmp_path / "cluster.ldf"
    path.write_text(MINIMAL)
    parser = quillane.LdfParser(str(path))
    result = parser.parse()
    assert (result.filename, result.speed, parser.get_diagnostics()) == (str(path), 19.2, [])


@pytest.mark.parametrize("name", ["missing.ldf", "."], ids=["missing", "directory"])
def test_a_file_that_cannot_be_opened_raises(name):
    with pytest.raises(RuntimeError) as raised:
        quillane.LdfParser(name)
    assert str(raised.value) == f"Cannot open file {name}"


def test_empty_text():
    parser = quillane.LdfParser()
    result = parser.parse()
    assert result.filename == ""
    assert (result.protocol_version, result.language_version, result.nodes.master) == ("<EOF>",) * 3
    assert result.nodes.slaves == ["<EOF>"]
    assert result.speed == 0.0
    assert (result.file_revision, result.channel_name, result.node_composition) == (None, None, None)
    assert result.signals == result.frames == result.node_attributes == result.schedule_tables == []
    assert diagnostics_of(parser) == [(1, 1, message) for message in EMPTY_TEXT_MESSAGES]


def test_second_parse_reads_on_from_the_end_of_the_text():
    parser = quillane.LdfParser("net.ldf", MINIMAL)
    first = parser.parse()
    assert parser.get_diagnostics() == []
    second = parser.parse()
    assert second.filename == "net.ldf"
    assert second.protocol_version == "<EOF>" and first.protocol_version == "2.1"
    # The one-line text ends with a line feed, so its end is at line 2, column 1.
    assert diagnostics_of(parser) == [(2, 1, message) for message in EMPTY_TEXT_MESSAGES]


def test_unterminated_string_is_reported_at_the_end_of_every_parse():
    parser = quillane.LdfParser("", 'LIN_description_file; LIN_protocol_version = "2.1')
    assert parser.get_diagnostics() == []  # scanned at construction, reported by parse
    parser.parse()
    assert diagnostics_of(parser)[-1] == (1, 46, "Unterminated string literal")
    parser.parse()
    diagnostics = diagnostics_of(parser)
    assert diagnostics[0] == (1, 50, "Expected LIN_description_file, found <EOF>")
    assert diagnostics[-1] == (1, 46, "Unterminated string literal")


def test_diagnostics_are_copies_in_a_new_list():
    parser = quillane.LdfParser("", "Nodes")
    parser.parse()
    first = parser.get_diagnostics()
    assert first is not parser.get_diagnostics()
    kept = [(d.line, d.column, d.message) for d in first]
    parser.parse()  # the second parse finds other things
    assert [(d.line, d.column, d.message) for d in first] == kept
    assert diagnostics_of(parser) != kept


def test_get_diagnostics_before_parse_is_empty():
    assert quillane.LdfParser("", "garbage").get_diagnostics() == []


def test_set_trace_takes_one_positional_flag():
    parser = quillane.LdfParser()
    parser.set_trace(False)
    with pytest.raises(TypeError):
        parser.set_trace(flag=True)
    with pytest.raises(TypeError):
        parser.set_trace()


# Header statements: text in, fields and diagnostics out. The statement under test is
# on line 2 and the rest of the file is minimal.
def header(statements):
    return ldf_text().replace(HEADER, "LIN_description_file;\n" + statements + "\n", 1)


VERSIONS = 'LIN_protocol_version = "2.1"; LIN_language_version = "2.0";'


@pytest.mark.parametrize("statements, expected, diagnostics", [
    (VERSIONS + " LIN_speed = 19.2 kbps;",
     {"protocol_version": "2.1", "language_version": "2.0", "speed": 19.2, "file_revision": None,
      "channel_name": None}, []),
    (VERSIONS + ' LDF_file_revision = "1.0"; LIN_speed = 20 kbps; Channel_name = DB;',
     {"file_revision": "1.0", "speed": 20.0, "channel_name": "DB"}, []),
    (VERSIONS + ' LIN_speed = 20 kbps; Channel_name = "DB";',
     {"channel_name": "DB"}, [(2, 97, "Expected identifier")]),
    (VERSIONS + " LIN_speed = 19.2;",
     {"speed": 19.2}, [(2, 77, "Expected kbps, found ;")]),
    (VERSIONS + " LIN_speed = fast kbps;",
     {"speed": 0.0}, [(2, 73, "Expected number")]),
    ('LIN_protocol_version = 2.1; LIN_language_version = "2.0"; LIN_speed = 19.2 kbps;',
     {"protocol_version": "2.1"}, [(2, 24, "Expected string")]),
    ('LIN_protocol_version "2.1"; LIN_language_version = "2.0"; LIN_speed = 19.2 kbps;',
     {"protocol_version": "2.1"}, [(2, 22, 'Expected =, found 2.1')]),
], ids=["required-only", "all-five", "channel-as-string", "speed-without-kbps", "speed-not-a-number",
        "version-not-a-string", "missing-equals"])
def test_header_statements(statements, expected, diagnostics):
    result, found = parse(header(statements))
    assert {name: getattr(result, name) for name in expected} == expected
    assert found == diagnostics


def test_missing_description_file_line():
    result, found = parse(MINIMAL.replace("LIN_description_file; ", "", 1))
    assert found == [(1, 1, "Expected LIN_description_file, found LIN_protocol_version"),
                     (1, 1, "Expected ;, found LIN_protocol_version")]
    assert result.protocol_version == "2.1" and result.nodes.master == "M"


def test_byte_order_mark_is_not_skipped():
    result, found = parse("\ufeff" + MINIMAL)
    # The mark is one Invalid token holding the whole sequence; the header is read out of step.
    assert found[:3] == [(1, 1, "Expected LIN_description_file, found \ufeff"),
                         (1, 1, "Expected ;, found \ufeff"),
                         (1, 1, "Expected LIN_protocol_version, found \ufeff")]
    assert result.protocol_version != "2.1"


def test_sections_out_of_order():
    text = "\n".join([
        HEADER + " " + SECTIONS["nodes"] + " Signals { }",
        "Signal_groups { G: 8 { A, 0; } }",
        "Frames { } Node_attributes { } Schedule_tables { }",
    ])
    result, found = parse(text)
    assert found == [
        (2, 1, "Expected Frames, found Signal_groups"), (2, 1, "Expected {, found Signal_groups"),
        (2, 1, "Expected }, found Signal_groups"),
        (2, 1, "Expected Node_attributes, found Signal_groups"), (2, 1, "Expected {, found Signal_groups"),
        (2, 1, "Expected }, found Signal_groups"),
        (2, 1, "Expected Schedule_tables, found Signal_groups"), (2, 1, "Expected {, found Signal_groups"),
        (2, 1, "Expected }, found Signal_groups"),
    ]
    # The group is read at its own row; the sections written after it are never looked at.
    assert [group.name for group in result.signal_groups] == ["G"]
    assert result.frames == [] and result.node_attributes == [] and result.schedule_tables == []


def test_text_after_the_last_section_is_ignored():
    result, found = parse(MINIMAL + "this is { not LDF at all ;;; \x01\n")
    assert found == []
    assert result.schedule_tables == []


def test_diagnostic_as_python_sees_it():
    parser = quillane.LdfParser("net.ldf", "LIN_description_file\n// the semicolon is missing\nNodes")
    parser.parse()
    first = parser.get_diagnostics()[0]
    assert repr(first) == str(first) == ("Diagnostic(severity=<Severity.Error: 0>, file='net.ldf', line=3, "
                                         "column=1, message='Expected ;, found Nodes')")
    assert first.severity == quillane.Diagnostic.Severity.Error == quillane.Diagnostic.Error
    assert {d.severity for d in parser.get_diagnostics()} == {quillane.Diagnostic.Error}

"""The marvessa module, NcfParser construction, the top rule and its diagnostics."""

import os
import re

import marvessa
import pytest
from fixtures.ncf.support import FREE_TEXT_LINE, HEADER, NODE_LINE, node_text, parse

EOF_ERRORS = [
    "Expected node_capability_file, found '<EOF>'",
    "Expected ;, found '<EOF>'",
    "Expected LIN_language_version, found '<EOF>'",
    "Expected =, found '<EOF>'",
    "Expected string literal",
    "Expected ;, found '<EOF>'",
]


def test_module_docstring_and_class_order():
    assert marvessa.__doc__ == "C++ NCF Parser extension for Python"
    public = [name for name in vars(marvessa) if not name.startswith("_")]
    assert public == [
        "Diagnostic", "FilledField", "Comment", "NcfInitValue", "NcfBitrateDefinition", "NcfGeneralDef",
        "NcfDiagnosticDef", "NcfSignalProperties", "NcfSignalDef", "NcfFrameProperties", "NcfSingleFrame",
        "NcfLogicalValue", "NcfPhysicalRange", "NcfEncodingValue", "NcfEncodingEntry", "NcfStatusManagement",
        "NcfNodeDef", "NcfFile", "NcfParser",
    ]  # fmt: skip


def test_parser_shows_only_its_five_methods():
    assert sorted(name for name in vars(marvessa.NcfParser) if not name.startswith("_")) == [
        "get_comments", "get_diagnostics", "get_filled_fields", "parse", "set_trace",
    ]  # fmt: skip


@pytest.mark.parametrize(
    "make",
    [
        lambda text: marvessa.NcfParser("given.ncf", text),
        lambda text: marvessa.NcfParser(filename="given.ncf", content=text),
        lambda text: marvessa.NcfParser(content=text, filename="given.ncf"),
    ],
    ids=["positional", "keywords", "keywords-reversed"],
)
def test_content_wins_and_the_name_is_kept(make):
    # given.ncf does not exist: with content it is never opened.
    parser = make(HEADER + "}")
    result = parser.parse()
    assert result.filename == "given.ncf"
    [diagnostic] = parser.get_diagnostics()
    assert diagnostic.file == "given.ncf"
    assert diagnostic.severity == marvessa.Diagnostic.Severity.Error == marvessa.Diagnostic.Error
    assert (diagnostic.line, diagnostic.column, diagnostic.message) == (3, 1, "Unexpected token at top level: '}'")
    assert repr(diagnostic) == (
        "Diagnostic(severity=<Severity.Error: 0>, file='given.ncf', line=3, column=1, "
        "message='Unexpected token at top level: '}'')"
    )


def test_the_named_file_is_read_whole(tmp_path):
    path = tmp_path / "node.ncf"
    path.write_bytes(node_text(name="FromFile").encode())
    parser = marvessa.NcfParser(str(path))
    result = parser.parse()
    assert (result.filename, [node.name for node in result.nodes]) == (str(path), ["FromFile"])
    assert parser.get_diagnostics() == []


def test_a_file_that_cannot_be_opened(tmp_path):
    for name in [str(tmp_path / "missing.ncf"), str(tmp_path)]:
        with pytest.raises(RuntimeError, match=f"^{re.escape('Cannot open file ' + name)}$"):
            marvessa.NcfParser(name)


@pytest.mark.skipif(os.name != "posix" or os.geteuid() == 0, reason="needs file permissions that bind")
def test_an_unreadable_file(tmp_path):
    path = tmp_path / "locked.ncf"
    path.write_text(HEADER)
    path.chmod(0)
    with pytest.raises(RuntimeError, match="^Cannot open file "):
        marvessa.NcfParser(str(path))


def test_no_arguments_reads_an_empty_text():
    parser = marvessa.NcfParser()
    result = parser.parse()
    assert (result.filename, result.language_version, result.nodes) == ("", "<EOF>", [])
    assert [(d.line, d.column, d.message) for d in parser.get_diagnostics()] == [(1, 1, m) for m in EOF_ERRORS]


@pytest.mark.parametrize(
    "text, language_version, node_names, diagnostics",
    [
        (HEADER, "2.2", [], []),
        (HEADER + "// only comments\n/* here */\n", "2.2", [], []),
        ('node_capability_file ; LIN_language_version = "any text" ;', "any text", [], []),
        (node_text() + node_text(name="M")[len(HEADER) :], "2.2", ["N", "M"], []),
        # The rest after a stray token is ignored, even another node.
        (node_text() + "}\n" + node_text(name="M")[len(HEADER) :], "2.2", ["N"],
         [(11, 1, "Unexpected token at top level: '}'")]),
        (HEADER + "Node N { }", "2.2", [], [(NODE_LINE, 1, "Unexpected token at top level: 'Node'")]),
        ('node_capability_file\nLIN_language_version "2.1"', "2.1", [],
         [(2, 1, "Expected ;, found 'LIN_language_version'"), (2, 22, "Expected =, found '2.1'"),
          (2, 27, "Expected ;, found '<EOF>'")]),
        ("LIN_language_version = 2.1;", "2.1", [],
         [(1, 1, "Expected node_capability_file, found 'LIN_language_version'"),
          (1, 1, "Expected ;, found 'LIN_language_version'"), (1, 24, "Expected string literal")]),
        # The scanner's finding comes after the grammar's.
        ('node_capability_file;\nLIN_language_version = "2.2', "2.2", [],
         [(2, 28, "Expected ;, found '<EOF>'"), (2, 24, "Unterminated string literal")]),
    ],
)  # fmt: skip
def test_top_level(text, language_version, node_names, diagnostics):
    result, found = parse(text)
    assert (result.language_version, [node.name for node in result.nodes]) == (language_version, node_names)
    assert found == diagnostics


@pytest.mark.parametrize("as_file", [False, True], ids=["content", "file"])
def test_a_byte_order_mark_is_skipped(tmp_path, as_file):
    text = HEADER + "node N { general }"
    expected = parse(text)[1]
    assert expected  # positions after the mark must be those of the text without it
    if as_file:
        path = tmp_path / "bom.ncf"
        path.write_bytes(b"\xef\xbb\xbf" + text.encode())
        parser = marvessa.NcfParser(str(path))
    else:
        parser = marvessa.NcfParser("", "\ufeff" + text)
    result = parser.parse()
    assert result.nodes[0].name == "N"
    assert [(d.line, d.column, d.message) for d in parser.get_diagnostics()] == expected


def test_a_byte_order_mark_alone_is_an_empty_text():
    assert parse("\ufeff")[1] == [(1, 1, message) for message in EOF_ERRORS]


def test_scanner_findings_wait_for_parse():
    parser = marvessa.NcfParser("", '"never closed')
    assert parser.get_diagnostics() == []
    parser.parse()
    assert [(d.line, d.column, d.message) for d in parser.get_diagnostics()][-1] == (
        1, 1, "Unterminated string literal",
    )  # fmt: skip


def test_a_second_parse_continues_at_the_end():
    # The open literal runs to the end of the text, so the file is read to its end.
    parser = marvessa.NcfParser("again.ncf", node_text(free_text='free_text { "open'))
    first = parser.parse()
    first_diagnostics = parser.get_diagnostics()
    assert (first.nodes[0].name, first.nodes[0].free_text) == ("N", "open\n}\n")
    unterminated = (FREE_TEXT_LINE, 13, "Unterminated string literal")
    assert [(d.line, d.column, d.message) for d in first_diagnostics] == [
        (11, 1, "Expected }, found '<EOF>'"), (11, 1, "Expected }, found '<EOF>'"), unterminated,
    ]  # fmt: skip

    # The second parse finds only the end of the text; the scanner's finding is added again.
    second = parser.parse()
    assert (second.filename, second.language_version, second.nodes) == ("again.ncf", "<EOF>", [])
    assert [(d.line, d.column, d.message) for d in parser.get_diagnostics()] == [
        *((11, 1, message) for message in EOF_ERRORS), unterminated,
    ]  # fmt: skip
    # Diagnostics handed out earlier are copies: the second parse left them alone.
    assert [(d.line, d.message) for d in first_diagnostics] == [
        (11, "Expected }, found '<EOF>'"), (11, "Expected }, found '<EOF>'"), (9, "Unterminated string literal"),
    ]  # fmt: skip
    assert parser.get_diagnostics() is not parser.get_diagnostics()


@pytest.mark.parametrize(
    "rest, message",
    [
        ("supplier = 2147483648", "stoi argument out of range"),
        ("supplier = -2147483649", "stoi argument out of range"),
        ("supplier = 0x80000000", "stoi argument out of range"),
        ("supplier = 1; function = 2; variant = 3; bitrate = 1e400", "stod argument out of range"),
    ],
)
def test_numbers_out_of_range_end_the_parse(rest, message):
    # The open literal after the number is scanned before the conversion fails, and its
    # finding follows the grammar's although the parse never reaches its end.
    text = HEADER + f'node N {{ general {{ LIN_protocol_version = 2.2; {rest} "open'
    open_column = len(text.splitlines()[2]) - len('"open') + 1
    parser = marvessa.NcfParser("", text)
    with pytest.raises(IndexError, match=f"^{message}$"):
        parser.parse()
    assert [(d.line, d.column, d.message) for d in parser.get_diagnostics()] == [
        (3, 43, "Expected string literal"), (3, open_column, "Unterminated string literal"),
    ]  # fmt: skip


@pytest.mark.parametrize(
    "value, expected",
    [("2147483647", 2147483647), ("-2147483648", -2147483648), ("0x7FFFFFFF", 2147483647), ("0X10", 16),
     ("0x", 0), ("+5", 5), ("007", 7)],
)  # fmt: skip
def test_integer_limits_and_forms(value, expected):
    result, diagnostics = parse(node_text(diagnostic=f"diagnostic {{ NAD = {value}; }}"))
    assert (result.nodes[0].diagnostic.nad_lhs, diagnostics) == (expected, [])

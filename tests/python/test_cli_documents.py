"""lin-check --output json and --output sarif: documents that parse, hold every file's
findings at their exact positions and, for JSON, the whole record tree."""

import importlib.metadata
import json
import os
import urllib.parse

import pytest

import marvessa
import quillane
from lin_tools import to_plain
from fixtures.cli.support import LDF_BAD, LDF_OK, NCF_OK, assert_valid_sarif, run, write_files

EXAMPLES = [("examples/cluster.ldf", "ldf", quillane.LdfParser), ("examples/node.ncf", "ncf", marvessa.NcfParser)]


@pytest.fixture
def folder(tmp_path):
    return write_files(tmp_path)


def document(*args, **options):
    """Runs lin-check; returns its exit status and its output as parsed JSON."""
    status, output, _ = run("--strict", *args, **options)
    # Valid UTF-8 whatever the names and messages hold: decoding strictly raises otherwise.
    return status, json.loads(output.encode(errors="surrogateescape").decode())


def test_json_holds_each_whole_tree():
    status, log = document("--output", "json", *(name for name, _, _ in EXAMPLES))
    assert status == 0 and list(log) == ["files"]
    for entry, (name, format_name, parser_class) in zip(log["files"], EXAMPLES, strict=True):
        expected = to_plain(parser_class(name).parse())
        assert list(entry) == ["file", "format", "diagnostics", "result", "error"]
        assert (entry["file"], entry["format"], entry["diagnostics"], entry["error"]) == (name, format_name, [], None)
        # Compared as text, so the order of every object's fields counts too.
        assert json.dumps(entry["result"]) == json.dumps(expected)
    cluster, node = (entry["result"] for entry in log["files"])
    assert cluster["frames"][0]["frame_id"] == 0x10 and cluster["channel_name"] == "BodyLin"
    assert cluster["schedule_tables"][0]["commands"][0]["node_name"] == "RainLight"
    assert node["nodes"][0]["diagnostic"]["support_sids"] == [0xB0, 0xB2, 0xB7, 0x22]


@pytest.mark.parametrize("positions", [False, True])
def test_json_with_and_without_positions(positions):
    args = ["--positions"] if positions else []
    _, log = document("--output", "json", *args, *(name for name, _, _ in EXAMPLES))
    for entry, (name, _, parser_class) in zip(log["files"], EXAMPLES, strict=True):
        expected = to_plain(parser_class(name).parse(), positions=positions)
        assert json.dumps(entry["result"]) == json.dumps(expected)
    assert ("line" in log["files"][0]["result"]["frames"][0]) is positions


def test_json_for_files_with_problems(folder):
    status, log = document("--output", "json", "bad.ncf", "stopped.ldf", "missing.ldf", "notes.txt", cwd=folder)
    bad, stopped, missing, unknown = log["files"]
    assert status == 2
    assert bad["diagnostics"] == [
        {"severity": "Error", "file": "bad.ncf", "line": 5, "column": 22, "message": "Expected integer, found 'é'",
         "rule": None}
    ]
    assert (bad["result"]["nodes"][0]["diagnostic"]["nad_lhs"], bad["error"]) == (0, None)
    assert stopped["diagnostics"] == [
        {"severity": "Error", "file": "stopped.ldf", "line": 6, "column": 16, "message": "Expected integer",
         "rule": None}
    ]
    assert (stopped["result"], stopped["error"]) == (
        None,
        "stopped.ldf: parse stopped, a number could not be converted: invalid stoi argument",
    )
    assert missing == {
        "file": "missing.ldf",
        "format": "ldf",
        "diagnostics": [],
        "result": None,
        "error": "cannot read missing.ldf: no such file or directory",
    }
    assert (unknown["format"], unknown["result"]) == (None, None)


def sarif_findings(run_):
    return [
        (
            result["locations"][0]["physicalLocation"]["artifactLocation"]["uri"],
            result["locations"][0]["physicalLocation"]["region"]["startLine"],
            result["locations"][0]["physicalLocation"]["region"]["startColumn"],
            result["message"]["text"],
        )
        for result in run_["results"]
    ]


def test_sarif_results_and_failures(folder):
    status, log = document("--output", "sarif", "bad.ldf", "ok.ldf", "bad.ncf", "missing.ldf", "huge.ldf", cwd=folder)
    assert_valid_sarif(log)
    (run_,) = log["runs"]
    (invocation,) = run_["invocations"]
    assert status == 2
    assert run_["tool"]["driver"]["name"] == "lin-check"
    assert run_["tool"]["driver"]["version"] == importlib.metadata.version("lin-description-parsers")
    assert sarif_findings(run_) == [
        ("bad.ldf", 4, 17, "Expected kbps, found ;"),
        ("bad.ncf", 5, 22, "Expected integer, found 'é'"),
    ]
    assert invocation["executionSuccessful"] is False
    assert [
        (note["message"]["text"], note["locations"][0]["physicalLocation"]["artifactLocation"]["uri"])
        for note in invocation["toolExecutionNotifications"]
    ] == [
        ("cannot read missing.ldf: no such file or directory", "missing.ldf"),
        ("huge.ldf: parse stopped, a number could not be converted: stoi argument out of range", "huge.ldf"),
    ]


@pytest.mark.parametrize(
    ("output", "messages"),
    [
        ("json", lambda document: [diagnostic["message"] for diagnostic in document["files"][0]["diagnostics"]]),
        ("sarif", lambda document: [result["message"]["text"] for result in document["runs"][0]["results"]]),
    ],
)
def test_control_characters_the_messages_quote_are_escaped(tmp_path, output, messages):
    (tmp_path / "control.ldf").write_text(LDF_OK.replace("19.2 kbps;", "19.2 \x1b;"))
    assert messages(document("--output", output, "control.ldf", cwd=tmp_path)[1])[0] == "Expected kbps, found \\x1b"


# Where the faulty line goes in a file that is otherwise clean.
FAULTY_LINE_IN = {
    "ldf": (LDF_OK.encode(), b'LIN_protocol_version = "2.1";'),
    "ncf": (NCF_OK.encode(), b"node N {"),
}


@pytest.mark.parametrize(
    ("format_name", "faulty_line", "line", "byte_column", "column"),
    [
        # Three bytes and two, one code point each.
        ("ldf", 'LIN_protocol_version = "2.1 €é" x;'.encode(), 2, 36, 33),
        # A Latin-1 byte, no UTF-8: it counts one.
        ("ldf", b'LIN_protocol_version = "2.1 \xb0" x;', 2, 32, 32),
        # A UTF-8 sequence cut short: each of its bytes counts one.
        ("ldf", b'LIN_protocol_version = "2.1 \xe2\x82" x;', 2, 33, 33),
        # A carriage return between tokens takes no column in either count.
        ("ldf", 'LIN_protocol_version =\r "2.1 é" x;'.encode(), 2, 33, 32),
        ("ncf", 'node "é" x {'.encode(), 3, 11, 10),
    ],
)
def test_sarif_columns_count_code_points(tmp_path, format_name, faulty_line, line, byte_column, column):
    clean, replaced = FAULTY_LINE_IN[format_name]
    text = clean.replace(replaced, faulty_line)
    (tmp_path / f"faulty.{format_name}").write_bytes(text)
    _, output, _ = run("--strict", "--quiet", f"faulty.{format_name}", cwd=tmp_path)
    assert output.startswith(f"faulty.{format_name}:{line}:{byte_column}: error: ")  # text output counts bytes
    for args in ([f"faulty.{format_name}"], ["--format", format_name, "-"]):
        _, log = document("--output", "sarif", *args, cwd=tmp_path, stdin=text)
        (run_,) = log["runs"]
        assert run_["columnKind"] == "unicodeCodePoints"
        assert sarif_findings(run_)[0][1:3] == (line, column)


def test_sarif_column_after_a_byte_order_mark(tmp_path):
    # The NCF parser skips the mark, so it takes no column of the first line.
    faulty = "node_capability_file /* é */ x;".encode()
    text = b"\xef\xbb\xbf" + NCF_OK.encode().replace(b"node_capability_file;", faulty)
    (tmp_path / "marked.ncf").write_bytes(text)
    _, log = document("--output", "sarif", "marked.ncf", cwd=tmp_path)
    assert sarif_findings(log["runs"][0])[0][1:] == (1, 30, "Expected ;, found 'x'")


@pytest.mark.parametrize("output", ["json", "sarif"])
def test_documents_keep_a_file_name_that_is_not_utf8(tmp_path, output):
    name = os.fsdecode(b"\xff.ldf")
    (tmp_path / name).write_text(LDF_OK)
    status, log = document("--output", output, os.fsencode(name), cwd=tmp_path)
    error = f"cannot read {name}: its name is not valid UTF-8"
    if output == "json":
        assert (status, log["files"][0]["file"], log["files"][0]["error"]) == (2, name, error)
    else:
        (notification,) = log["runs"][0]["invocations"][0]["toolExecutionNotifications"]
        location = notification["locations"][0]["physicalLocation"]["artifactLocation"]["uri"]
        assert (status, notification["message"]["text"], location) == (2, error, "%FF.ldf")


def test_sarif_of_clean_files():
    status, log = document("--output", "sarif", *(name for name, _, _ in EXAMPLES))
    assert_valid_sarif(log)
    assert (status, log["runs"][0]["results"]) == (0, [])
    assert log["runs"][0]["invocations"] == [{"executionSuccessful": True, "toolExecutionNotifications": []}]


@pytest.mark.parametrize(
    ("name", "uri"),
    [
        ("sub/dir/net.ldf", "sub/dir/net.ldf"),
        ("with space.ldf", "with%20space.ldf"),
        ("grün#1.ldf", "gr%C3%BCn%231.ldf"),
        ("-", "%3Cstdin%3E"),
    ],
)
def test_sarif_uri_of_a_name(tmp_path, name, uri):
    if name != "-":
        (tmp_path / name).parent.mkdir(parents=True, exist_ok=True)
        (tmp_path / name).write_text(LDF_BAD)
    _, log = document("--output", "sarif", "--format", "ldf", name, cwd=tmp_path, stdin=LDF_BAD.encode())
    assert_valid_sarif(log)
    assert sarif_findings(log["runs"][0])[0][0] == uri


def test_sarif_uri_of_an_absolute_name(tmp_path):
    path = tmp_path / "a b.ldf"
    path.write_text(LDF_BAD)
    _, log = document("--output", "sarif", str(path))
    assert_valid_sarif(log)
    assert sarif_findings(log["runs"][0])[0][0] == "file://" + urllib.parse.quote(str(path))

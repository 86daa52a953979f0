"""lin-check --output json and --output sarif: documents that parse, hold every file's
findings at their exact positions and, for JSON, the whole record tree."""

import importlib.metadata
import json
import urllib.parse

import pytest

import marvessa
import quillane
from lin_tools import to_plain
from fixtures.cli.support import LDF_BAD, assert_valid_sarif, run, write_files

EXAMPLES = [("examples/cluster.ldf", "ldf", quillane.LdfParser), ("examples/node.ncf", "ncf", marvessa.NcfParser)]


@pytest.fixture
def folder(tmp_path):
    return write_files(tmp_path)


def document(*args, **options):
    """Runs lin-check; returns its exit status and its output as parsed JSON."""
    status, output, _ = run(*args, **options)
    assert output.isascii()  # so valid UTF-8 whatever the names and messages hold
    return status, json.loads(output)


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


def test_json_for_files_with_problems(folder):
    status, log = document("--output", "json", "bad.ncf", "stopped.ldf", "missing.ldf", "notes.txt", cwd=folder)
    bad, stopped, missing, unknown = log["files"]
    assert status == 2
    assert bad["diagnostics"] == [
        {"severity": "Error", "file": "bad.ncf", "line": 5, "column": 22, "message": "Expected integer, found 'é'"}
    ]
    assert (bad["result"]["nodes"][0]["diagnostic"]["nad_lhs"], bad["error"]) == (0, None)
    assert stopped["diagnostics"] == [
        {"severity": "Error", "file": "stopped.ldf", "line": 6, "column": 16, "message": "Expected integer"}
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
        "error": "cannot read missing.ldf: Cannot open file missing.ldf",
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
        ("cannot read missing.ldf: Cannot open file missing.ldf", "missing.ldf"),
        ("huge.ldf: parse stopped, a number could not be converted: stoi argument out of range", "huge.ldf"),
    ]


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

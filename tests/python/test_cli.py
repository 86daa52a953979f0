"""The lin-check command run as a separate process: exit status, compiler-style text output,
standard input, the rule trace and the messages for files it cannot check; in this process,
with a parser that fails as none should, its report of an internal error."""

import importlib.metadata
import json
import os
import pathlib
import subprocess
import sys
import sysconfig

import pytest
from fixtures.cli.support import (
    ROOT,
    LDF_OK,
    NCF_OK,
    LDF_BAD,
    run,
    write_files,
)
from lin_tools.check import command, parsing

BAD_LDF = "bad.ldf:4:17: error: Expected kbps, found ;"
BAD_NCF = "bad.ncf:5:22: error: Expected integer, found 'é'"
STOPPED_LDF = "stopped.ldf:6:16: error: Expected integer"
OK_LDF_ITEMS = "3 nodes, 1 signal, 1 frame, 1 schedule table"
OK_NCF_ITEMS = "1 node, 1 frame"
UNREAD = "0 diagnostics; not checked to the end"

MISSING_ERROR = "lin-check: cannot read missing.ldf: no such file or directory"
STOPPED_ERROR = "lin-check: stopped.ldf: parse stopped, a number could not be converted: invalid stoi argument"
HUGE_ERROR = "lin-check: huge.ldf: parse stopped, a number could not be converted: stoi argument out of range"
UNKNOWN_FORMAT = "name the file *.ldf or *.ncf, or give --format ldf|ncf"


@pytest.fixture
def folder(tmp_path):
    return write_files(tmp_path)


@pytest.mark.parametrize(
    ("args", "status", "errors"),
    [
        (["ok.ldf"], 0, []),
        (["ok.ldf", "ok.ncf", "OK.LDF", "ok.Ncf"], 0, []),
        (["--format", "ldf", "notes.txt"], 0, []),
        (["bad.ldf"], 1, []),
        (["ok.ncf", "bad.ncf"], 1, []),
        (["--format", "ncf", "ok.ldf"], 1, []),
        (["missing.ldf"], 2, [MISSING_ERROR]),
        (["folder.ldf"], 2, ["lin-check: cannot read folder.ldf: is a directory"]),
        (["notes.txt"], 2, [f"lin-check: notes.txt: unknown format: {UNKNOWN_FORMAT}"]),
        (["-"], 2, ["lin-check: <stdin>: standard input needs --format ldf|ncf"]),
        (["stopped.ldf"], 2, [STOPPED_ERROR]),
        (["huge.ldf"], 2, [HUGE_ERROR]),
        (["bad.ldf", "missing.ldf", "ok.ldf", "huge.ldf"], 2, [MISSING_ERROR, HUGE_ERROR]),
    ],
)
def test_exit_status_and_errors(folder, args, status, errors):
    assert run("--strict", *args, cwd=folder)[::2] == (status, "".join(error + "\n" for error in errors))


@pytest.mark.parametrize(
    ("args", "lines"),
    [
        (["ok.ldf", "ok.ncf"], [f"ok.ldf: 0 diagnostics; {OK_LDF_ITEMS}", f"ok.ncf: 0 diagnostics; {OK_NCF_ITEMS}"]),
        (
            ["bad.ldf", "bad.ncf"],
            [BAD_LDF, f"bad.ldf: 1 diagnostic; {OK_LDF_ITEMS}", BAD_NCF, f"bad.ncf: 1 diagnostic; {OK_NCF_ITEMS}"],
        ),
        (["--quiet", "bad.ldf", "ok.ldf", "bad.ncf"], [BAD_LDF, BAD_NCF]),
        # A file that stops early still gets its line, one that cannot be read only its error
        # on standard error, and the next file is checked.
        (
            ["stopped.ldf", "missing.ldf", "ok.ldf"],
            [
                STOPPED_LDF,
                "stopped.ldf: 1 diagnostic; not checked to the end",
                f"ok.ldf: 0 diagnostics; {OK_LDF_ITEMS}",
            ],
        ),
        (["--quiet", "stopped.ldf", "missing.ldf"], [STOPPED_LDF]),
    ],
)
def test_text_output(folder, args, lines):
    assert run("--strict", *args, cwd=folder)[1].splitlines() == lines


REVISION_WARNING = "revision.ldf:5:1: warning: Skipped unknown statement 'LIN_sig_byte_order_big_endian'"
REVISION_SUMMARY = f"revision.ldf: 1 diagnostic; {OK_LDF_ITEMS}"


# Files are read leniently unless --strict: another revision's statement is skipped with a
# warning, which fails the check only with --fail-on warning, and a fault costs one error
# while the rest of the file is read.
@pytest.mark.parametrize(
    ("args", "status", "lines"),
    [
        (["revision.ldf"], 0, [REVISION_WARNING, REVISION_SUMMARY]),
        (["--fail-on", "warning", "revision.ldf"], 1, [REVISION_WARNING, REVISION_SUMMARY]),
        (["--fail-on", "warning", "ok.ldf"], 0, [f"ok.ldf: 0 diagnostics; {OK_LDF_ITEMS}"]),
        (["--fail-on", "error", "bad.ldf"], 1, [BAD_LDF, f"bad.ldf: 1 diagnostic; {OK_LDF_ITEMS}"]),
        (
            ["huge.ldf"],
            1,
            # The signal that was not read is missing where the frame names it.
            ["huge.ldf:6:16: error: Number out of range: 99999999999",
             "huge.ldf:7:26: error: frame 'F' carries signal 'Sig', which is not defined [LDF101]",
             "huge.ldf: 2 diagnostics; 3 nodes, 0 signals, 1 frame, 1 schedule table"],
        ),
        (["--strict", "--quiet", "revision.ldf"], 1, ["revision.ldf:5:1: error: Expected Nodes, found "
                                                      "LIN_sig_byte_order_big_endian"]),
    ],
)  # fmt: skip
def test_lenient_by_default(folder, args, status, lines):
    found_status, output, errors = run(*args, cwd=folder)
    assert (found_status, errors) == (status, "")
    assert output.splitlines()[: len(lines)] == lines


def test_warnings_are_sarif_warnings(folder):
    log = json.loads(run("--output", "sarif", "revision.ldf", cwd=folder)[1])
    assert [(result["level"], result["message"]["text"]) for result in log["runs"][0]["results"]] == [
        ("warning", "Skipped unknown statement 'LIN_sig_byte_order_big_endian'")
    ]


EXAMPLE_SUMMARIES = (
    "examples/cluster.ldf: 0 diagnostics; 4 nodes, 16 signals, 8 frames, 5 schedule tables\n"
    "examples/node.ncf: 0 diagnostics; 1 node, 2 frames\n"
)


@pytest.mark.parametrize(
    "command",
    [(sys.executable, "-m", "lin_tools"), (str(pathlib.Path(sysconfig.get_path("scripts")) / "lin-check"),)],
    ids=["module", "console-script"],
)
def test_examples(command):
    assert run("examples/cluster.ldf", "examples/node.ncf", command=command) == (0, EXAMPLE_SUMMARIES, "")


EMPTY_NCF = "<stdin>:1:1: error: Expected node_capability_file, found '<EOF>'"


@pytest.mark.parametrize(
    ("args", "text", "status", "lines"),
    [
        (
            ["--format", "ldf", "-"],
            LDF_BAD,
            1,
            ["<stdin>:4:17: error: Expected kbps, found ;", f"<stdin>: 1 diagnostic; {OK_LDF_ITEMS}"],
        ),
        (["-", "--format", "ncf", "--quiet"], NCF_OK, 0, []),
        # Empty input is an empty text: the file named <stdin> beside it is not read.
        (["--format", "ncf", "-", "--quiet"], "", 1, [EMPTY_NCF]),
    ],
)
def test_standard_input(tmp_path, args, text, status, lines):
    (tmp_path / "<stdin>").write_text(NCF_OK)
    found_status, output, _ = run(*args, cwd=tmp_path, stdin=text.encode())
    assert (found_status, output.splitlines()[: len(lines)]) == (status, lines)


def test_standard_input_in_latin1_and_utf8_reads_like_a_named_file(tmp_path):
    # ISO-8859-1 and UTF-8 in one text, both in string literals, and an error on a later line.
    text = LDF_BAD.encode()
    text = text.replace(b'"2.1";\nLIN_l', b'"2.1 \xb0";\nLIN_l').replace(b'"2.1";\nLIN_s', b'"2.1 \xc2\xb0";\nLIN_s')
    (tmp_path / "mixed.ldf").write_bytes(text)
    named, piped = (
        json.loads(run(*args, "--output", "json", cwd=tmp_path, stdin=text)[1])["files"][0]
        for args in (["mixed.ldf"], ["--format", "ldf", "-"])
    )
    assert (piped["file"], piped["result"]["filename"]) == ("<stdin>", "<stdin>")
    assert piped["result"]["protocol_version"] == piped["result"]["language_version"] == "2.1 °"
    assert piped["result"] | {"filename": "mixed.ldf"} == named["result"]
    assert [d | {"file": "mixed.ldf"} for d in piped["diagnostics"]] == named["diagnostics"]
    assert [(d["line"], d["column"]) for d in named["diagnostics"]] == [(4, 17)]


def test_latin1_byte_before_a_fault_leaves_the_columns_of_its_line(tmp_path):
    # The fault stands after a string literal that holds one Latin-1 byte: piped or named,
    # the bytes are the same, and so is the column.
    text = LDF_OK.encode().replace(b'LIN_protocol_version = "2.1";', b'LIN_protocol_version = "2.1 \xb0" x;')
    (tmp_path / "latin1.ldf").write_bytes(text)
    named = run("--quiet", "latin1.ldf", cwd=tmp_path)
    piped = run("--quiet", "--format", "ldf", "-", cwd=tmp_path, stdin=text)
    assert named[1].splitlines()[0] == "latin1.ldf:2:32: error: Expected ;, found x"
    assert piped == (named[0], named[1].replace("latin1.ldf:", "<stdin>:"), named[2])


def test_trace_of_each_file_before_its_diagnostics(folder):
    status, output, _ = run("--trace", "bad.ldf", "ok.ncf", cwd=folder)
    lines = output.splitlines()
    ldf_start = lines.index("[TRACE] ENTER lin_description_file at 1:1 ('LIN_description_file')")
    ncf_start = lines.index("[TRACE] ENTER ncf_file at 1:1 ('node_capability_file')")
    assert status == 1 and ldf_start == 0
    assert lines[ncf_start - 2 : ncf_start] == [BAD_LDF, f"bad.ldf: 1 diagnostic; {OK_LDF_ITEMS}"]
    assert lines[-1] == f"ok.ncf: 0 diagnostics; {OK_NCF_ITEMS}"
    assert all(line.lstrip().startswith("[TRACE] ") for line in lines[ncf_start:-1])


@pytest.mark.parametrize(
    ("args", "message"),
    [
        (["--trace", "--output", "json", "ok.ldf"], "--trace works with --output text only"),
        (["--trace", "--output", "sarif", "ok.ldf"], "--trace works with --output text only"),
        (["--positions", "ok.ldf"], "--positions works with --output json only"),
        (["--positions", "--output", "sarif", "ok.ldf"], "--positions works with --output json only"),
        (["--format", "xml", "ok.ldf"], "argument --format: invalid choice: 'xml' (choose from 'ldf', 'ncf')"),
        ([], "the following arguments are required: FILE"),
    ],
)
def test_usage_errors(folder, args, message):
    status, output, errors = run(*args, cwd=folder)
    assert (status, output, errors.splitlines()[-1]) == (2, "", "lin-check: error: " + message)


def test_version():
    assert run("--version") == (0, f"lin-check {importlib.metadata.version('lin-description-parsers')}\n", "")


class BrokenParser:
    """A parser that fails inside parse() as no parser should."""

    failure = Exception()

    def __init__(self, filename, content, *, lenient):
        pass

    def set_trace(self, enabled, /):
        pass

    def parse(self):
        raise self.failure

    def get_diagnostics(self):
        return []


@pytest.mark.parametrize(
    ("failure", "line"),
    [
        # Only building the parser reads the file: the same exception from parse() is no read error.
        (RuntimeError("Cannot open file ok.ncf"), "RuntimeError: Cannot open file ok.ncf"),
        (TypeError("unexpected record"), "TypeError: unexpected record"),
        (UnicodeDecodeError("utf-8", b"\xff", 0, 1, "invalid start byte"),
         "UnicodeDecodeError: 'utf-8' codec can't decode byte 0xff in position 0: invalid start byte"),
    ],
)
def test_internal_error_in_one_file(folder, monkeypatch, capsys, failure, line):
    monkeypatch.chdir(folder)
    monkeypatch.setattr(BrokenParser, "failure", failure)
    monkeypatch.setitem(parsing.FORMATS, "ncf", parsing.Format(BrokenParser, parsing.ncf_items))
    status = command.main(["--strict", "bad.ldf", "ok.ncf", "ok.ldf"])
    output, errors = capsys.readouterr()
    assert (status, errors) == (2, f"lin-check: internal error while checking ok.ncf: {line}\n")
    # The other files are still checked.
    assert output.splitlines() == [
        BAD_LDF,
        f"bad.ldf: 1 diagnostic; {OK_LDF_ITEMS}",
        f"ok.ncf: {UNREAD}",
        f"ok.ldf: 0 diagnostics; {OK_LDF_ITEMS}",
    ]


def test_file_name_that_is_not_utf8(tmp_path):
    name = os.fsdecode(b"\xff.ldf")
    (tmp_path / name).write_text(LDF_OK)
    error = f"lin-check: cannot read {name}: its name is not valid UTF-8\n"
    assert run(os.fsencode(name), cwd=tmp_path) == (2, "", error)


@pytest.mark.parametrize("args", [["--format", "ldf", "-"], ["--list-rules"], ["--list-rules", "--select", "LDF101"]])
def test_reader_that_stops_early(args):
    # The output pipe is closed before lin-check reads its input, so its first write fails.
    process = subprocess.Popen(
        [sys.executable, "-m", "lin_tools", *args],
        cwd=ROOT, stdin=subprocess.PIPE, stdout=subprocess.PIPE, stderr=subprocess.PIPE,
    )
    process.stdout.close()
    _, errors = process.communicate(LDF_BAD.encode())
    assert (process.returncode, errors) == (2, b"")


@pytest.fixture
def inputs(folder):
    """Input a newcomer gives by mistake, or a directory to check whole."""
    (folder / "program.ldf").write_bytes(b"\x7fELF\x02\x01\x01\x00\x00\x00\n\x00")
    (folder / "control.ldf").write_text(LDF_OK.replace("19.2 kbps;", "19.2 \x1b;"))
    (folder / "cluster" / "sub").mkdir(parents=True)
    (folder / "cluster" / "b.ldf").write_text(LDF_OK)
    (folder / "cluster" / "a.ncf").write_text(NCF_OK)
    (folder / "cluster" / "sub" / "c.LDF").write_text(LDF_BAD)
    (folder / "cluster" / "notes.txt").write_text(LDF_OK)
    (folder / "cluster" / "sub" / "d.ncf").mkdir()  # a directory, only looked into
    (folder / "empty").mkdir()
    return folder


# What lin-check writes for each input: its standard error, then its standard output.
@pytest.mark.parametrize(
    ("args", "status", "lines"),
    [
        (["missing.ldf"], 2, [MISSING_ERROR]),
        (["missing.ldf", "ok.ldf"], 2, [MISSING_ERROR, f"ok.ldf: 0 diagnostics; {OK_LDF_ITEMS}"]),
        (["folder.ldf"], 2, ["lin-check: cannot read folder.ldf: is a directory"]),
        (["program.ldf"], 2, ["lin-check: cannot read program.ldf: not a text file (a NUL byte at line 1, column 8)"]),
        (["--format", "ncf", "program.ldf"], 2, ["lin-check: cannot read program.ldf: not a text file (a NUL byte at "
                                                  "line 1, column 8)"]),
        (["--quiet", "control.ldf"], 1, ["control.ldf:4:18: error: Expected kbps, found \\x1b"]),
        (
            ["cluster"],
            1,
            [f"cluster/a.ncf: 0 diagnostics; {OK_NCF_ITEMS}", f"cluster/b.ldf: 0 diagnostics; {OK_LDF_ITEMS}",
             "cluster/sub/c.LDF:4:17: error: Expected kbps, found ;",
             f"cluster/sub/c.LDF: 1 diagnostic; {OK_LDF_ITEMS}"],
        ),
        (["empty"], 0, ["lin-check: no .ldf or .ncf file under empty"]),
    ],
)  # fmt: skip
def test_one_clear_line_for_wrong_input(inputs, args, status, lines):
    found_status, output, errors = run(*args, cwd=inputs)
    assert (found_status, (errors + output).splitlines()) == (status, lines)

"""lin-check and the consistency rules: findings in each output form, choosing rules, the
schedule loads, an NCF compared with the LDFs named with it, and a rule that fails."""

import json
import os
import pathlib
import re
import subprocess
import sys

import pytest
from fixtures.cli.support import LDF_OK, NCF_OK, assert_valid_sarif, run

from lin_tools import plain
from lin_tools.check import applying_rules, command
from lin_tools.rules import CATALOGUE, LdfModel

# A frame that carries a signal nobody defined (an error) and a signal no frame carries (a warning).
UNDEFINED = LDF_OK.replace("{ Sig, 0; }", "{ Sig, 0; Ghost, 0; }")
UNUSED = LDF_OK.replace("Sig: 8, 0, M, S1;", "Sig: 8, 0, M, S1; Spare: 8, 0, M, S1;")
GHOST = "undefined.ldf:7:34: error: frame 'F' carries signal 'Ghost', which is not defined [LDF101]"
EXAMPLES = pathlib.Path(__file__).resolve().parents[2] / "examples"
SPARE = "unused.ldf:6:29: warning: signal 'Spare' is carried by no frame [LDF308]"


@pytest.fixture
def folder(tmp_path):
    for name, text in {"ok.ldf": LDF_OK, "undefined.ldf": UNDEFINED, "unused.ldf": UNUSED, "ok.ncf": NCF_OK}.items():
        (tmp_path / name).write_text(text, encoding="utf-8")
    return tmp_path


@pytest.mark.parametrize(
    ("args", "status", "lines"),
    [
        (["ok.ldf"], 0, []),
        (["undefined.ldf"], 1, [GHOST]),
        (["unused.ldf"], 0, [SPARE]),
        (["--fail-on", "warning", "unused.ldf"], 1, [SPARE]),
        (["--strict", "undefined.ldf", "unused.ldf"], 1, [GHOST, SPARE]),
        # Choosing rules by ID or prefix, as ruff does.
        (["--ignore", "LDF1", "undefined.ldf", "unused.ldf"], 0, [SPARE]),
        (["--select", "LDF101", "undefined.ldf", "unused.ldf"], 1, [GHOST]),
        (["--select", "LDF3,LDF1", "--ignore", "ldf308", "undefined.ldf", "unused.ldf"], 1, [GHOST]),
        (["--select", "NCF", "undefined.ldf", "unused.ldf"], 0, []),
    ],
)
def test_findings_in_text_and_exit_status(folder, args, status, lines):
    assert run("--quiet", *args, cwd=folder)[:2] == (status, "".join(line + "\n" for line in lines))


def test_summary_counts_the_findings(folder):
    _, output, _ = run("undefined.ldf", cwd=folder)
    assert output.splitlines()[-1] == "undefined.ldf: 1 diagnostic; 3 nodes, 1 signal, 1 frame, 1 schedule table"


def test_json_diagnostics_name_their_rule(folder):
    (folder / "both.ldf").write_text(UNDEFINED.replace("19.2 kbps;", "19.2;"), encoding="utf-8")
    status, output, _ = run("--output", "json", "both.ldf", cwd=folder)
    assert status == 1
    assert json.loads(output)["files"][0]["diagnostics"] == [
        {"severity": "Error", "file": "both.ldf", "line": 4, "column": 17, "message": "Expected kbps, found ;",
         "rule": None},
        {
            "severity": "Error",
            "file": "both.ldf",
            "line": 7,
            "column": 34,
            "message": "frame 'F' carries signal 'Ghost', which is not defined",
            "rule": "LDF101",
        },
    ]


def test_sarif_results_name_their_rule(folder):
    status, output, _ = run("--output", "sarif", "undefined.ldf", "unused.ldf", cwd=folder)
    log = json.loads(output)
    assert_valid_sarif(log)
    driver = log["runs"][0]["tool"]["driver"]
    rules = {rule["id"]: rule for rule in driver["rules"]}
    assert list(rules) == ["syntax-error", *CATALOGUE]
    assert rules["LDF308"]["defaultConfiguration"] == {"level": "warning"}
    assert rules["LDF101"]["name"] == "undefined-frame-signal"
    assert rules["LDF101"]["help"]["text"].startswith("Every signal an unconditional frame carries is defined")
    results = [
        (result["ruleId"], result["level"], result["locations"][0]["physicalLocation"]["region"]["startLine"])
        for result in log["runs"][0]["results"]
    ]
    assert (status, results) == (1, [("LDF101", "error", 7), ("LDF308", "warning", 6)])


@pytest.mark.parametrize(
    ("args", "ids"),
    [
        ([], list(CATALOGUE)),
        (["--select", "NCF9"], [id for id in CATALOGUE if id.startswith("NCF9")]),
        (["--ignore", "LDF,NCF1,NCF2,NCF3,NCF4,NCF6"], [id for id in CATALOGUE if id.startswith("NCF9")]),
    ],
)
def test_list_rules(args, ids):
    status, output, _ = run("--list-rules", *args)
    header, *rows = output.splitlines()
    assert status == 0 and header.split() == ["ID", "SEVERITY", "NAME", "CHECKS"]
    assert [row.split()[0] for row in rows] == ids
    first = CATALOGUE[ids[0]]
    assert rows[0].split(maxsplit=3) == [first.id, first.severity, first.name, first.summary]


@pytest.mark.parametrize(
    ("args", "message"),
    [
        (["--select", "LDF0", "ok.ldf"], "no rule ID starts with 'LDF0'"),
        (["--ignore", "W", "ok.ldf"], "no rule ID starts with 'W'"),
        ([], "the following arguments are required: FILE"),
    ],
)
def test_rule_usage_errors(folder, args, message):
    status, output, errors = run(*args, cwd=folder)
    assert (status, output) == (2, "") and errors.splitlines()[-1] == f"lin-check: error: {message}"


def test_verbose_gives_each_schedule_tables_load(folder):
    _, output, _ = run("--verbose", "ok.ldf", cwd=folder)
    # One 1-byte frame in a 10 ms slot at 19.2 kbit/s: 1.4 x (34 + 10 x 2) bits = 3.9375 ms.
    assert output.splitlines()[-1] == "ok.ldf: schedule table 'T': cycle 10 ms, bus load 39.4 %"


def line_of(text, fragment):
    return text[: text.index(fragment)].count("\n") + 1


def test_ncf_is_compared_with_the_ldfs_named_after_it(tmp_path):
    ncf = (EXAMPLES / "node.ncf").read_text(encoding="utf-8")
    tampered = ncf.replace("NAD = 0x10 to 0x13;", "NAD = 0x30;").replace("length = 6;", "length = 7;")
    (tmp_path / "cluster.ldf").write_text((EXAMPLES / "cluster.ldf").read_text(encoding="utf-8"), encoding="utf-8")
    (tmp_path / "node.ncf").write_text(tampered, encoding="utf-8")

    status, output, _ = run("node.ncf", "cluster.ldf", cwd=tmp_path)
    lines = output.splitlines()
    # The NCF's report waited for the LDF named after it, and still comes first.
    assert status == 1 and lines[-1].startswith("cluster.ldf: 0 diagnostics;")
    places = [(line.split(":")[1], line.rsplit("[", 1)[1]) for line in lines[:-2]]
    assert places == [
        (str(line_of(tampered, "NAD = 0x30;")), "NCF901]"),
        (str(line_of(tampered, "length = 7;")), "NCF912]"),
    ]
    # Alone, the same NCF has nothing to be compared with.
    assert run("--quiet", "node.ncf", cwd=tmp_path)[:2] == (0, "")
    assert run("--quiet", "--ignore", "NCF9", "cluster.ldf", "node.ncf", cwd=tmp_path)[:2] == (0, "")


# A node whose frame leaves out its length, and a cluster that describes the node with a 1-byte frame.
NO_LENGTH = NCF_OK.replace("length = 1; ", "")
CLUSTER_OF_N = (
    LDF_OK.replace("Slaves: S1, S2;", "Slaves: N;")
    .replace("Sig: 8, 0, M, S1;", "S: 8, 0, N, M;")
    .replace("F: 0x10, M, 1 { Sig, 0; }", "F: 0x10, N, 1 { S, 0; }")
)


@pytest.mark.parametrize("files", [["node.ncf"], ["cluster.ldf", "node.ncf"]])
def test_a_length_left_out_is_the_parsers_warning_and_no_rules_finding(tmp_path, files):
    (tmp_path / "node.ncf").write_text(NO_LENGTH, encoding="utf-8")
    (tmp_path / "cluster.ldf").write_text(CLUSTER_OF_N, encoding="utf-8")
    assert run("--quiet", "cluster.ldf", cwd=tmp_path)[:2] == (0, "")
    assert run("--quiet", *files, cwd=tmp_path)[:2] == (0, "node.ncf:6:80: warning: Missing statement 'length'\n")


def test_rule_that_fails_is_an_internal_error_of_its_file(folder, monkeypatch, capsys):
    def failing(record, selection, *, filled=()):
        raise KeyError("frames")

    monkeypatch.setattr(applying_rules, "check_ldf", failing)
    status = command.main(["--quiet", str(folder / "ok.ldf"), str(folder / "ok.ncf")])
    captured = capsys.readouterr()
    assert status == 2 and captured.out == ""
    assert captured.err == (
        f"lin-check: internal error while applying the rules to {folder / 'ok.ldf'}: KeyError: 'frames'\n"
    )


def test_an_ldf_compared_with_several_ncfs_is_converted_and_modelled_once(folder, monkeypatch, capsys):
    read = []  # each conversion of a quillane record and each model of an LDF's tables

    def counted(function):
        def counting(*args):
            read.append(function.__name__)
            return function(*args)

        return counting

    monkeypatch.setitem(plain.NATIVE_CONVERSIONS, "quillane", counted(plain.NATIVE_CONVERSIONS["quillane"]))
    monkeypatch.setitem(plain.TABLE_CONVERSIONS, "quillane", counted(plain.TABLE_CONVERSIONS["quillane"]))
    monkeypatch.setattr(LdfModel, "__init__", counted(LdfModel.__init__))
    (folder / "other.ncf").write_text(NCF_OK, encoding="utf-8")
    status = command.main(["--quiet", *(str(folder / name) for name in ("ok.ncf", "ok.ldf", "other.ncf"))])
    assert (status, capsys.readouterr().err) == (0, "")
    assert read == ["_to_tables", "__init__"]


def test_readme_example_prints_what_it_shows(tmp_path):
    """The example's commands, run by bash as written from the repository's top folder, with
    lin-check that of this interpreter; its scratch file goes to a folder of the test's."""
    readme = (EXAMPLES.parent / "README.md").read_text(encoding="utf-8")
    block = readme[readme.index("$ tampered=$(mktemp -d)") :]
    block = block[: block.index("```")].splitlines()
    commands = [line.removeprefix("$ ") for line in block if line.startswith("$ ")]
    script = "\n".join([f'lin-check() {{ "{sys.executable}" -m lin_tools "$@"; }}', *commands])
    environment = {**os.environ, "TMPDIR": str(tmp_path)}
    done = subprocess.run(["bash", "-euc", script], cwd=EXAMPLES.parent, env=environment,
                          capture_output=True, text=True, check=False)
    assert (done.returncode, done.stderr) == (1, "")
    scratch = re.compile(r"^\S*/tampered\.ncf:", re.MULTILINE)
    (folder,) = {match.group() for match in scratch.finditer(done.stdout)}
    assert folder.startswith(f"{tmp_path}/tmp.")
    shown = "\n".join(line for line in block if not line.startswith("$ "))
    assert scratch.sub("tampered.ncf:", done.stdout) == scratch.sub("tampered.ncf:", shown) + "\n"

"""The shipped stubs against the built modules, and mypy and basedpyright over typed samples.

Every tool runs in a fresh temporary directory with no configuration file and no MYPYPATH or
PYTHONPATH: mypy puts its working directory first on its search path, so run from the
repository it would read the source tree's lin_tools/ (and any config there) instead of what
is installed. From an empty directory, quillane, marvessa and their stubs (quillane-stubs/,
marvessa-stubs/) can only come from this interpreter's site-packages.
"""

import json
import os
import pathlib
import re
import subprocess
import sys

import pytest

REPOSITORY = pathlib.Path(__file__).resolve().parents[2]
SAMPLES = REPOSITORY / "tests" / "typing"
USAGE = SAMPLES / "usage_sample.py"
MISUSE = SAMPLES / "misuse_sample.py"
ALLOWLIST = SAMPLES / "stubtest-allowlist.txt"

# Stricter than either checker's strict mode: an expression typed Any, which a loose stub
# would produce, is an error too.
MYPY_FLAGS = ["--strict", "--disallow-any-expr", "--warn-unreachable", "--config-file="]
PYRIGHT_CONFIG = {"typeCheckingMode": "strict", "reportAny": "error"}


def run_python(cwd, *args):
    """Runs this interpreter with ARGS, isolated as the module docstring says."""
    env = {k: v for k, v in os.environ.items() if k not in ("MYPYPATH", "PYTHONPATH")}
    return subprocess.run([sys.executable, *args], cwd=cwd, env=env, capture_output=True, text=True)


def mypy_findings(workdir, samples):
    cache = f"--cache-dir={workdir / 'cache'}"
    result = run_python(workdir, "-m", "mypy", *MYPY_FLAGS, cache, *map(str, samples))
    # Exit status 1 means findings, but also "No module named mypy": require mypy's summary.
    ran = re.search(r"^(Success: no issues|Found \d+ errors?) ", result.stdout, re.MULTILINE)
    assert ran and result.returncode in (0, 1), result.stdout + result.stderr
    found = {sample: set() for sample in samples}
    for path, line in re.findall(r"^(.+?):(\d+): error:", result.stdout, re.MULTILINE):
        found.setdefault(pathlib.Path(path), set()).add(int(line))
    return found, result.stdout


def basedpyright_findings(workdir, samples):
    (workdir / "pyrightconfig.json").write_text(json.dumps(PYRIGHT_CONFIG))
    interpreter = ["--pythonpath", sys.executable]
    result = run_python(workdir, "-m", "basedpyright", "--outputjson", *interpreter, *map(str, samples))
    assert result.returncode in (0, 1) and result.stdout.lstrip().startswith("{"), result.stderr
    report = json.loads(result.stdout)
    found = {sample: set() for sample in samples}
    for d in report["generalDiagnostics"]:
        if d["severity"] in ("error", "warning"):
            found.setdefault(pathlib.Path(d["file"]), set()).add(d["range"]["start"]["line"] + 1)
    return found, json.dumps(report["generalDiagnostics"], indent=1)


CHECKERS = {"mypy": mypy_findings, "basedpyright": basedpyright_findings}


@pytest.fixture(scope="module", params=sorted(CHECKERS))
def checked(request, tmp_path_factory):
    """One run of a checker over both samples: (error lines by file, the checker's output)."""
    return CHECKERS[request.param](tmp_path_factory.mktemp(request.param), [USAGE, MISUSE])


def marked_lines(sample):
    lines = enumerate(sample.read_text().splitlines(), start=1)
    return {number for number, text in lines if re.search(r"#\s*mistake:", text)}


def test_stubs_name_exactly_what_the_modules_have(tmp_path):
    modules = ["quillane", "marvessa", "_lin_logs"]
    result = run_python(tmp_path, "-m", "mypy.stubtest", *modules, "--allowlist", str(ALLOWLIST))
    assert result.returncode == 0, result.stdout + result.stderr


def test_usage_sample_checks_clean(checked):
    found, output = checked
    assert {path: lines for path, lines in found.items() if path != MISUSE} == {USAGE: set()}, output


def test_each_mistake_is_reported_and_nothing_else(checked):
    found, output = checked
    assert marked_lines(MISUSE), "the misuse sample lost its markers"
    assert found[MISUSE] == marked_lines(MISUSE), output


def test_usage_sample_runs_on_the_examples(tmp_path):
    examples = REPOSITORY / "examples"
    result = run_python(tmp_path, str(USAGE), str(examples / "cluster.ldf"), str(examples / "node.ncf"))
    assert result.returncode == 0, result.stderr
    assert "master BCM" in result.stdout
    assert "NADs ['0x10', '0x11', '0x12', '0x13']" in result.stdout
    assert "61:3/1 // Sent in the event-triggered frame SlaveEvents" in result.stdout


def test_the_installed_lin_tools_package_is_strictly_typed(tmp_path):
    cache = f"--cache-dir={tmp_path / 'cache'}"
    result = run_python(tmp_path, "-m", "mypy", "--strict", "--config-file=", cache, "-p", "lin_tools")
    assert result.returncode == 0 and result.stdout.startswith("Success: no issues"), result.stdout + result.stderr

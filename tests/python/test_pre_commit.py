"""The pre-commit hook, installed by pre-commit itself from this repository into a scratch
repository, as a user's configuration would install it."""

import os
import pathlib
import shutil
import subprocess
import sys

import pytest
from fixtures.cli.support import LDF_BAD, LDF_OK, NCF_OK, ROOT

pytest.importorskip("pre_commit")
pytestmark = [
    pytest.mark.builds_package,
    pytest.mark.skipif(shutil.which("git") is None or not (ROOT / ".git").exists(),
                       reason="needs git and this repository's history"),
]


def git(folder: pathlib.Path, *args: str) -> None:
    subprocess.run(["git", *args], cwd=folder, check=True, capture_output=True)


def try_hook(tmp_path: pathlib.Path, scratch: pathlib.Path, hook: str, *names: str) -> subprocess.CompletedProcess[str]:
    # try-repo installs the hook from this checkout (uncommitted changes included) into its own
    # environment under PRE_COMMIT_HOME, building the package as pip does.
    command = [sys.executable, "-m", "pre_commit", "try-repo", str(ROOT), hook, "--files", *names]
    environment = {**os.environ, "PRE_COMMIT_HOME": str(tmp_path / "cache")}
    return subprocess.run(command, cwd=scratch, env=environment, capture_output=True, text=True, timeout=1200)


def test_hook_reports_faulty_files_and_passes_clean_ones(tmp_path):
    scratch = tmp_path / "scratch"
    scratch.mkdir()
    git(scratch, "init", "-q")
    files = {"ok.ldf": LDF_OK, "node.NCF": NCF_OK, "bad.ldf": LDF_BAD, "notes.txt": LDF_BAD}
    for name, text in files.items():
        (scratch / name).write_text(text, encoding="utf-8")
    git(scratch, "add", ".")

    def hook(*names: str) -> subprocess.CompletedProcess[str]:
        return try_hook(tmp_path, scratch, "lin-check", *names)

    clean = hook("ok.ldf", "node.NCF", "notes.txt")
    assert clean.returncode == 0, clean.stdout + clean.stderr
    assert "lin-check" in clean.stdout and "Passed" in clean.stdout

    faulty = hook("ok.ldf", "bad.ldf", "notes.txt")
    assert faulty.returncode == 1, faulty.stdout + faulty.stderr
    assert "bad.ldf:4:17: error: Expected kbps, found ;" in faulty.stdout
    assert "ok.ldf" not in faulty.stdout.replace("bad.ldf", "")  # --quiet: no summary for a clean file
    assert "notes.txt" not in faulty.stdout  # only .ldf and .ncf files go to the hook


def test_format_hook_rewrites_files_and_fails_once(tmp_path):
    scratch = tmp_path / "scratch"
    scratch.mkdir()
    git(scratch, "init", "-q")
    (scratch / "ok.ldf").write_text(LDF_OK, encoding="utf-8")
    git(scratch, "add", ".")
    changed = try_hook(tmp_path, scratch, "lin-fmt", "ok.ldf")
    assert changed.returncode == 1, changed.stdout + changed.stderr
    assert "files were modified by this hook" in changed.stdout
    formatted = (scratch / "ok.ldf").read_text(encoding="utf-8")
    assert formatted.startswith("LIN_description_file;\n") and "\nNodes {\n    Master: M, 5 ms, 0.1 ms;\n" in formatted

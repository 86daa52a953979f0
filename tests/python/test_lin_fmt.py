"""lin-fmt: files formatted in place, checked, diffed, or refused and left byte for byte as they
were; encodings, line ends, byte order marks and modes kept."""

import os
import shlex
import shutil
import stat
import subprocess
import sys

import pytest

from fixtures.cli.support import LDF_OK, NCF_OK, ROOT
from lin_tools.writer.command import main

FORMATTED_LDF = """\
LIN_description_file;
LIN_protocol_version = "2.1";
LIN_language_version = "2.1";
LIN_speed = 19.2 kbps;

Nodes {
    Master: M, 5 ms, 0.1 ms;
    Slaves: S1, S2;
}

Signals {
    Sig: 8, 0, M, S1;
}

Frames {
    F: 0x10, M, 1 {
        Sig, 0;
    }
}

Node_attributes {
}

Schedule_tables {
    T {
        F delay 10 ms;
    }
}
"""


def run(capsys, *arguments):
    status = main([str(argument) for argument in arguments])
    out, err = capsys.readouterr()
    return status, out, err


def test_files_are_formatted_in_place(tmp_path, capsys):
    ldf, ncf = tmp_path / "a.ldf", tmp_path / "b.NCF"
    ldf.write_text("// kept\n" + LDF_OK)
    ncf.write_text(NCF_OK)
    status, out, err = run(capsys, ldf, ncf)
    assert (status, out) == (0, "")
    assert err == "2 files reformatted, 0 files left unchanged\n"
    assert ldf.read_text() == "// kept\n" + FORMATTED_LDF
    assert ncf.read_text().startswith('node_capability_file;\nLIN_language_version = "2.2";\n\nnode N {\n')
    assert run(capsys, tmp_path) == (0, "", "0 files reformatted, 2 files left unchanged\n")
    assert sorted(os.listdir(tmp_path)) == ["a.ldf", "b.NCF"]  # no temporary file left behind


def test_check_lists_what_would_change_and_changes_nothing(tmp_path, capsys):
    messy, tidy = tmp_path / "messy.ldf", tmp_path / "tidy.ldf"
    messy.write_text(LDF_OK)
    tidy.write_text(FORMATTED_LDF)
    status, out, err = run(capsys, "--check", messy, tidy)
    assert (status, out) == (1, f"would reformat {messy}\n")
    assert err == "1 file would be reformatted, 1 file left unchanged\n"
    assert messy.read_text() == LDF_OK
    assert run(capsys, "--check", tidy)[0] == 0


def test_diff_shows_the_change_and_changes_nothing(tmp_path, capsys):
    path = tmp_path / "a.ldf"
    path.write_text(FORMATTED_LDF.replace("    Sig: 8, 0, M, S1;", "  Sig : 8,0,M,S1;"))
    status, out, _ = run(capsys, "--diff", path)
    assert status == 1
    assert out.splitlines()[:2] == [f"--- {path}", f"+++ {path}"]
    assert "-  Sig : 8,0,M,S1;\n+    Sig: 8, 0, M, S1;\n" in out
    assert path.read_text() != FORMATTED_LDF


def test_standard_input_to_standard_output():
    command = [sys.executable, "-c", "import sys; from lin_tools.writer.command import main; sys.exit(main())"]
    done = subprocess.run([*command, "--format", "ldf", "-"], input=LDF_OK.encode(), capture_output=True)
    assert (done.returncode, done.stdout.decode()) == (0, FORMATTED_LDF)
    unnamed = subprocess.run([*command, "-"], input=LDF_OK.encode(), capture_output=True)
    assert unnamed.returncode == 2
    assert b"<stdin>: standard input needs --format ldf|ncf" in unnamed.stderr


LATIN_1 = LDF_OK.replace(
    "Node_attributes { }", 'Node_attributes { }\nSignal_encoding_types { E { logical_value, 0, "\xb0C"; } }')


@pytest.mark.parametrize(("name", "data", "why"), [
    ("error.ldf", LDF_OK.replace("19.2 kbps;", "19.2;").encode(), "error.ldf:4:17: error: Expected kbps, found ;"),
    ("skipped.ldf", LDF_OK.replace("Signals {", "Vendor_extras { a = 1; } Signals {").encode(),
     "skipped.ldf:6:1: warning: Skipped unknown section 'Vendor_extras'"),
    ("filled.ldf", LDF_OK.replace("Master: M, 5 ms, 0.1 ms; ", "").encode(),
     "filled.ldf:5:1: LdfNodeDefinition.master was filled in"),
    ("mixed.ldf", "// caf\xe9\n".encode() + b"// caf\xe9\n" + LDF_OK.encode(),
     "mixed.ldf: mixes UTF-8 with bytes of another encoding"),
])  # fmt: skip
def test_a_file_that_would_lose_or_gain_anything_is_left_as_it_was(tmp_path, capsys, name, data, why):
    refused, other = tmp_path / name, tmp_path / "other.ldf"
    refused.write_bytes(data)
    other.write_text(LDF_OK)
    status, _, err = run(capsys, refused, other)
    assert status == 2
    assert err.splitlines()[0] == f"lin-fmt: {tmp_path}/{why} (left unchanged)"
    assert refused.read_bytes() == data
    assert other.read_text() == FORMATTED_LDF  # the other files are formatted all the same


@pytest.mark.parametrize(("data", "expected"), [
    (LDF_OK.replace("\n", "\r\n").encode(), FORMATTED_LDF.replace("\n", "\r\n").encode()),
    (b"\xef\xbb\xbf" + LDF_OK.encode(), b"\xef\xbb\xbf" + FORMATTED_LDF.encode()),
    (LATIN_1.encode("latin-1"), None),
], ids=["crlf", "byte-order-mark", "latin-1"])
def test_encoding_line_ends_and_mode_are_kept(tmp_path, capsys, data, expected):
    path = tmp_path / "a.ldf"
    path.write_bytes(data)
    path.chmod(0o640)
    assert run(capsys, path)[0] == 0
    if expected is None:  # Latin-1 stays Latin-1
        assert b'"\xb0C"' in path.read_bytes()
    else:
        assert path.read_bytes() == expected
    assert stat.S_IMODE(path.stat().st_mode) == 0o640
    assert run(capsys, "--check", path)[0] == 0


def test_a_link_stays_a_link_to_the_formatted_file(tmp_path, capsys):
    target, link = tmp_path / "target.ldf", tmp_path / "link.ldf"
    target.write_text(LDF_OK)
    link.symlink_to(target)
    assert run(capsys, link)[0] == 0
    assert link.is_symlink() and target.read_text() == FORMATTED_LDF


J2602 = LDF_OK.replace("Master:", "Commander:").replace("Slaves:", "Responders:")


@pytest.mark.parametrize(("options", "nodes"), [
    ((), "    Master: M, 5 ms, 0.1 ms;\n    Slaves: S1, S2;\n"),
    (("--j2602-wording",), "    Commander: M, 5 ms, 0.1 ms;\n    Responders: S1, S2;\n"),
])
def test_j2602_wording_is_kept_on_request(tmp_path, capsys, options, nodes):
    path = tmp_path / "a.ldf"
    path.write_text(J2602)
    assert run(capsys, *options, path)[0] == 0
    assert nodes in path.read_text()
    # A file that used LIN's words keeps them either way.
    path.write_text(LDF_OK)
    assert run(capsys, *options, path)[0] == 0
    assert path.read_text() == FORMATTED_LDF


def test_rename_in_every_file_that_has_the_name(tmp_path, capsys):
    ldf, ncf = tmp_path / "a.ldf", tmp_path / "b.ncf"
    ldf.write_text(LDF_OK)
    ncf.write_text(NCF_OK)
    assert run(capsys, "--rename", "signal:Sig=Speed", ldf, ncf)[0] == 0
    assert ldf.read_text() == FORMATTED_LDF.replace("Sig:", "Speed:").replace("Sig,", "Speed,")
    # The NCF has no signal Sig: it is formatted all the same.
    assert "Speed" not in ncf.read_text() and ncf.read_text().startswith("node_capability_file;\n")


@pytest.mark.parametrize(("rename", "message"), [
    ("signal:Nothing=Other", "lin-fmt: --rename signal:Nothing=Other: no file has a signal 'Nothing'"),
    ("node:S1=S2", "cannot rename node 'S1' to 'S2': 'S2' is another node's name (left unchanged)"),
    ("signals:Sig=Speed", "--rename: 'signals' is not a kind of name"),
    ("signal:Sig", "--rename: 'signal:Sig' is not KIND:OLD=NEW"),
])
def test_a_rename_that_cannot_be_made(tmp_path, capsys, rename, message):
    path = tmp_path / "a.ldf"
    path.write_text(LDF_OK)
    try:
        status = main(["--rename", rename, str(path)])
    except SystemExit as usage_error:  # a malformed option stops before any file is read
        status = usage_error.code
    assert status == 2
    assert message in capsys.readouterr().err


def test_the_worked_example_of_the_readme(tmp_path, monkeypatch, capsys):
    """Its Python block and then its shell commands, run in a scratch folder beside a copy of the
    examples, as a user runs them from the repository's top folder."""
    readme = (ROOT / "README.md").read_text()
    section = readme[readme.index("### Worked example: change a frame's identifier"):]
    python = section[section.index("```python\n") + 10 : section.index("```\n", section.index("```python"))]
    shell = section[section.index("```sh\n") + 6 : section.index("```\n", section.index("```sh"))]
    shutil.copytree(ROOT / "examples", tmp_path / "examples")
    monkeypatch.chdir(tmp_path)
    exec(python, {})
    written = (tmp_path / "cluster.ldf").read_text()
    assert "    DoorStatus: 0x24, DoorFL, 2 {\n" in written
    assert written.count("//") + written.count("/*") == 4  # the example's comments, each once
    statuses = []
    for line in shell.splitlines():
        command = shlex.split(line.partition("#")[0])
        if command[0] == "cp":
            shutil.copy(*command[1:])
        else:
            statuses.append(main(command[1:]))
    assert statuses == [1, 0, 0]
    assert "1 file reformatted" in capsys.readouterr().err

"""lin-decode: a file per frame and log, whole or not at all, a summary, and exit statuses."""

import os
import pathlib

import pytest

numpy = pytest.importorskip("numpy")
pytest.importorskip("pyarrow")
pytest.importorskip("asammdf")
pandas = pytest.importorskip("pandas")

from bench.logs.mdf_writer import write_mf4  # noqa: E402
from bench.logs.traffic import Traffic  # noqa: E402
from lin_tools import checksum, protected_id  # noqa: E402
from lin_tools.logs.command import main  # noqa: E402
from logs_support import frame_log  # noqa: E402

EXAMPLE = pathlib.Path(__file__).resolve().parents[2] / "examples" / "cluster.ldf"


def enhanced(frame_id, data):
    return checksum(data, protected_id(frame_id))


GOOD = [(0x10, b"\x01\x80", enhanced(0x10, b"\x01\x80")), (0x20, b"\x33\x01", enhanced(0x20, b"\x33\x01")),
        (0x10, b"\x02\x81", enhanced(0x10, b"\x02\x81")),
        (0x22, b"\x01\x02\x03\x12\x34\x41", enhanced(0x22, b"\x01\x02\x03\x12\x34\x41"))]


def write_log(path, rows):
    write_mf4(path, Traffic(frame_log(rows)))
    return str(path)


@pytest.fixture
def good_log(tmp_path):
    return write_log(tmp_path / "drive.mf4", GOOD)


def run(*args):
    return main([str(arg) for arg in args])


def test_each_frame_of_each_log_gets_its_file(tmp_path, good_log, capsys):
    out = tmp_path / "out"
    assert run(good_log, "--ldf", EXAMPLE, "-o", out) == 0
    written = sorted(str(path.relative_to(out)) for path in out.rglob("*") if path.is_file())
    assert written == ["BcmCommand/drive.parquet", "DoorStatus/drive.parquet", "WL_Status/drive.parquet"]
    table = pandas.read_parquet(out / "BcmCommand" / "drive.parquet")
    assert table.columns.tolist() == ["time", "channel", "WindowCmd", "MirrorFold", "AmbientLight", "checksum_ok"]
    assert table["WindowCmd"].tolist() == [1, 2] and table["checksum_ok"].tolist() == [True, True]
    status = pandas.read_parquet(out / "WL_Status" / "drive.parquet")
    assert status["WL_PartNumber"].tolist() == [b"\x12\x34"]
    printed = capsys.readouterr()
    assert "drive.mf4: 4 frames" in printed.out and "BcmCommand: 2 rows" in printed.out
    assert printed.err == ""  # no progress bar when standard error is not a terminal


def test_csv_holds_byte_arrays_as_hex(tmp_path, good_log):
    out = tmp_path / "out"
    assert run(good_log, "--ldf", EXAMPLE, "-o", out, "--output", "csv", "--raw") == 0
    text = (out / "WL_Status" / "drive.csv").read_text()
    assert "1234" in text and text.splitlines()[0].startswith('"time","channel"')


def test_frames_and_signals_narrow_what_is_written(tmp_path, good_log):
    out = tmp_path / "out"
    assert run(good_log, "--ldf", EXAMPLE, "-o", out, "--frames", "BcmCommand,WL_Status", "--signals",
               "MirrorFold,WL_Variant") == 0
    assert pandas.read_parquet(out / "BcmCommand" / "drive.parquet").columns.tolist() == [
        "time", "channel", "MirrorFold", "checksum_ok"]
    assert pandas.read_parquet(out / "WL_Status" / "drive.parquet").columns.tolist() == [
        "time", "channel", "WL_Variant", "checksum_ok"]
    assert not (out / "DoorStatus").exists()


@pytest.mark.parametrize("option, message", [
    (["--frames", "Nope"], "the LDF has no frame Nope"),
    (["--signals", "Nope"], "no frame of the LDF carries signal Nope"),
])
def test_unknown_names_are_refused(tmp_path, good_log, capsys, option, message):
    assert run(good_log, "--ldf", EXAMPLE, "-o", tmp_path / "out", *option) == 2
    assert message in capsys.readouterr().err


def test_an_unreadable_ldf_stops_before_any_log(tmp_path, good_log, capsys):
    bad = tmp_path / "bad.ldf"
    bad.write_text("LIN_description_file;\nLIN_protocol_version = ;\n")
    assert run(good_log, "--ldf", bad, "-o", tmp_path / "out") == 2
    assert "cannot load" in capsys.readouterr().err and not (tmp_path / "out").exists()


def test_a_bad_log_does_not_stop_the_others(tmp_path, good_log, capsys):
    broken = tmp_path / "broken.mf4"
    broken.write_bytes(b"not an MDF file at all")
    out = tmp_path / "out"
    assert run(broken, good_log, "--ldf", EXAMPLE, "-o", out) == 2
    assert (out / "BcmCommand" / "drive.parquet").exists()
    assert "broken.mf4" in capsys.readouterr().err


def test_output_is_kept_unless_forced(tmp_path, good_log, capsys):
    out = tmp_path / "out"
    assert run(good_log, "--ldf", EXAMPLE, "-o", out) == 0
    before = (out / "BcmCommand" / "drive.parquet").read_bytes()
    assert run(good_log, "--ldf", EXAMPLE, "-o", out) == 2
    assert "already exists (--force replaces it)" in capsys.readouterr().err
    assert (out / "BcmCommand" / "drive.parquet").read_bytes() == before
    # Forced, with a log that no longer has DoorStatus: its old file goes, as it would mislead.
    write_log(good_log, GOOD[:1])
    assert run(good_log, "--ldf", EXAMPLE, "-o", out, "--force") == 0
    assert len(pandas.read_parquet(out / "BcmCommand" / "drive.parquet")) == 1
    assert not (out / "DoorStatus" / "drive.parquet").exists()


@pytest.mark.parametrize("rows, strict, status", [
    (GOOD, True, 0),
    ([(0x10, b"\x01\x80", 0)], False, 0),
    ([(0x10, b"\x01\x80", 0)], True, 1),      # a checksum failure
    ([(0x05, b"\x01", 0)], True, 1),          # an identifier the LDF does not have
])
def test_strict_fails_on_checksums_and_unknown_identifiers(tmp_path, capsys, rows, strict, status):
    log = write_log(tmp_path / "x.mf4", rows)
    assert run(log, "--ldf", EXAMPLE, "-o", tmp_path / "out", *(["--strict"] if strict else [])) == status


@pytest.mark.parametrize("names", [
    ("a/run.mf4", "b/run.mf4"),
    ("a/run.mf4", "a/run-0001.mf4"),   # the name of the first's part 1
])
def test_logs_of_the_same_name_are_refused_before_anything_is_written(tmp_path, capsys, names):
    (tmp_path / "a").mkdir()
    (tmp_path / "b").mkdir()
    first = write_log(tmp_path / names[0], GOOD)
    second = write_log(tmp_path / names[1], GOOD)
    assert run(first, second, "--ldf", EXAMPLE, "-o", tmp_path / "out") == 2
    assert "would write the same files" in capsys.readouterr().err
    assert not (tmp_path / "out").exists()


def test_a_directory_stands_for_its_logs(tmp_path):
    logs = tmp_path / "logs"
    (logs / "day2").mkdir(parents=True)
    write_log(logs / "one.mf4", GOOD)
    write_log(logs / "day2" / "two.MF4", GOOD[:1])
    (logs / "notes.txt").write_text("not a log")
    out = tmp_path / "out"
    assert run(logs, "--ldf", EXAMPLE, "-o", out) == 0
    assert sorted(os.listdir(out / "BcmCommand")) == ["one.parquet", "two.parquet"]


def test_an_interrupted_run_leaves_no_partial_file(tmp_path, good_log, monkeypatch):
    calls = []

    def failing_write(self, table):
        calls.append(table)
        if len(calls) == 2:
            raise KeyboardInterrupt
        original(self, table)

    from lin_tools.logs import table_files
    original = table_files.TableFile.append
    monkeypatch.setattr(table_files.TableFile, "append", failing_write)
    out = tmp_path / "out"
    with pytest.raises(KeyboardInterrupt):
        run(good_log, "--ldf", EXAMPLE, "-o", out)
    assert [path.name for path in out.rglob("*") if path.is_file()] == []


def test_a_terminal_gets_a_progress_line_that_is_cleared_at_the_end(tmp_path, good_log, monkeypatch):
    import io
    import sys

    class Terminal(io.StringIO):
        def isatty(self):
            return True

    terminal = Terminal()
    monkeypatch.setattr(sys, "stderr", terminal)
    assert run(good_log, "--ldf", EXAMPLE, "-o", tmp_path / "out") == 0
    shown = terminal.getvalue()
    assert "\r[" in shown and "1/1 drive.mf4: 4 frames" in shown and shown.endswith("\r\x1b[K")

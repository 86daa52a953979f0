"""Logs cut into parts that are read apart, each by a task of its own, give what the whole log
gives; where a part cannot know what the log before it said, the parts say so and the log is
decoded whole."""

import pathlib

import pytest

numpy = pytest.importorskip("numpy")

from bench.logs.asc_writer import write_asc  # noqa: E402
from bench.logs.blf_writer import write_blf  # noqa: E402
from bench.logs.generate import traffic_of  # noqa: E402
from lin_tools import FrameLog, load_file, read_log  # noqa: E402
from lin_tools.logs.command import main  # noqa: E402
from lin_tools.logs.log_parts import Seams, log_parts, parts_agree, read_part  # noqa: E402
from logs_support import assert_same_tables, serial_tables, written_tables  # noqa: E402

EXAMPLE = pathlib.Path(__file__).resolve().parents[2] / "examples" / "cluster.ldf"
COLUMNS = ("time", "channel", "frame_id", "length", "data", "direction", "checksum")


@pytest.fixture(scope="module")
def traffic():
    return traffic_of(EXAMPLE, seconds=20, seed=9, sleep_every=7, checksum_error_rate=0.01)


@pytest.fixture(scope="module")
def cluster():
    return load_file(EXAMPLE)


def cut_short(path):
    path.write_bytes(path.read_bytes()[:-50])


def corrupt_a_middle_container(path):
    content = bytearray(path.read_bytes())
    middle = content.find(b"LOBJ", len(content) // 2)
    content[middle + 40:middle + 60] = bytes(20)   # inside its compressed data
    path.write_bytes(bytes(content))


def switch_to_decimal_midway(path):
    lines = path.read_text().splitlines(keepends=True)
    middle = len(lines) // 2
    path.write_text("".join(lines[:middle] + ["base dec  timestamps absolute\n"] + lines[middle:]))


def write_with(suffix, write, spoil=None):
    def writer(path, traffic):
        write(path, traffic)
        if spoil is not None:
            spoil(path)
    return suffix, writer


# name: (suffix, writer); each gives parts that meet as the whole log reads.
SEAMLESS = {
    "asc short": write_with("asc", write_asc),
    "asc detailed decimal": write_with("asc", lambda p, t: write_asc(p, t, detailed=True, base="dec")),
    "asc cut short": write_with("asc", write_asc, cut_short),
    "blf compressed": write_with("blf", lambda p, t: write_blf(p, t, container_bytes=700)),
    "blf stored, LinMessage, v2 headers": write_with("blf", lambda p, t: write_blf(
        p, t, object_type="LinMessage", header_version=2, compression_level=0, container_bytes=333)),
    "blf cut short": write_with("blf", lambda p, t: write_blf(p, t, container_bytes=700), cut_short),
    # Many containers hold no object's start: a part of them alone reads nothing.
    "blf objects larger than a container": write_with("blf", lambda p, t: write_blf(
        p, t, object_type="LinMessage", header_version=2, container_bytes=40)),
}


def read_apart(path, chunk_frames):
    parts = log_parts(str(path), chunk_frames)
    logs = [FrameLog.concatenate(list(read_part(part))) for part in parts]
    return parts, logs


@pytest.mark.parametrize("chunk_frames", [5, 120])
@pytest.mark.parametrize("name", SEAMLESS)
def test_parts_read_together_as_the_whole_log(traffic, tmp_path, name, chunk_frames):
    suffix, write = SEAMLESS[name]
    path = tmp_path / f"run.{suffix}"
    write(path, traffic)
    whole = read_log(path)
    parts, logs = read_apart(path, chunk_frames)
    assert len(parts) > 3 and [part.index for part in parts] == list(range(len(parts)))
    assert parts_agree(parts, [Seams.of(part) for part in parts], [dict(log.events.counts) for log in logs])
    joined = FrameLog.concatenate(logs)
    for column in COLUMNS:
        assert numpy.array_equal(getattr(joined, column), getattr(whole, column)), column
    assert dict(joined.events.counts) == dict(whole.events.counts)


# name: (suffix, writer); each gives parts that cannot know what the log before them said.
SEAMED = {
    "asc switching to decimal midway": write_with("asc", write_asc, switch_to_decimal_midway),
    "blf with a corrupt container": write_with("blf", lambda p, t: write_blf(p, t, container_bytes=700),
                                               corrupt_a_middle_container),
}


@pytest.mark.parametrize("name", SEAMED)
def test_parts_that_do_not_meet_say_so(traffic, tmp_path, name):
    suffix, write = SEAMED[name]
    path = tmp_path / f"run.{suffix}"
    write(path, traffic)
    parts, logs = read_apart(path, 5)
    assert len(parts) > 3
    assert not parts_agree(parts, [Seams.of(part) for part in parts], [dict(log.events.counts) for log in logs])


@pytest.mark.parametrize("name", [*SEAMLESS, *SEAMED])
def test_lin_decode_in_parts_writes_what_the_whole_log_decodes_to(traffic, cluster, tmp_path, name):
    pytest.importorskip("pyarrow")
    pytest.importorskip("pandas")
    suffix, write = {**SEAMLESS, **SEAMED}[name]
    path = tmp_path / f"run.{suffix}"
    write(path, traffic)
    out = tmp_path / "out"
    assert main([str(path), "--ldf", str(EXAMPLE), "-o", str(out), "--chunk-frames", "60"]) == 0
    assert_same_tables(written_tables(out, path), serial_tables(cluster, path))
    names = {file.name for file in out.rglob("*") if file.is_file()}
    if name in SEAMED:   # decoded again whole: the parts' files are gone
        assert names == {"run.parquet"}
    else:
        assert "run-0001.parquet" in names and "run.parquet" not in names


@pytest.mark.parametrize("write, suffix", [
    (lambda p, t: write_asc(p, t, timestamps="relative"), "asc"),   # a time counts from the line before
    (lambda p, t: write_blf(p, t), "blf"),                          # fewer frames than one part holds
])
def test_logs_that_are_not_cut(traffic, tmp_path, write, suffix):
    path = tmp_path / f"run.{suffix}"
    write(path, traffic)
    assert [part.index for part in log_parts(str(path), 1000 if suffix == "asc" else 100_000)] == [None]

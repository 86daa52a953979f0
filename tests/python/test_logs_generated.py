"""The same generated recording written in every format reads back as generated, and decodes
to the same tables whichever format it came in."""

import pathlib
from collections import Counter

import pytest

numpy = pytest.importorskip("numpy")

from bench.logs.asc_writer import write_asc  # noqa: E402
from bench.logs.blf_writer import write_blf  # noqa: E402
from bench.logs.generate import traffic_of  # noqa: E402
from lin_tools import load_file, read_log  # noqa: E402

EXAMPLE = pathlib.Path(__file__).resolve().parents[2] / "examples" / "cluster.ldf"
COLUMNS = ("time", "channel", "frame_id", "length", "data", "direction")


def write_mdf(path, traffic):
    pytest.importorskip("asammdf")
    from bench.logs.mdf_writer import write_mf4
    write_mf4(path, traffic)


# name: (suffix, writer, whether checksums are recorded, event kinds the format can hold)
WRITERS = {
    "asc short": ("asc", write_asc, False, {"checksum_error", "wakeup", "sleep"}),
    "asc detailed": ("asc", lambda p, t: write_asc(p, t, detailed=True), True, {"checksum_error", "wakeup", "sleep"}),
    "asc dec relative": ("asc", lambda p, t: write_asc(p, t, detailed=True, base="dec", timestamps="relative"),
                         True, {"checksum_error", "wakeup", "sleep"}),
    "blf LinMessage2": ("blf", write_blf, True, {"checksum_error", "wakeup", "sleep"}),
    "blf LinMessage v2 headers": ("blf", lambda p, t: write_blf(p, t, object_type="LinMessage", header_version=2),
                                  True, {"checksum_error", "wakeup", "sleep"}),
    "mf4": ("mf4", write_mdf, True, {"checksum_error", "wakeup"}),
}


@pytest.fixture(scope="module")
def traffic():
    return traffic_of(EXAMPLE, seconds=20, seed=5, sleep_every=6, checksum_error_rate=0.01)


@pytest.fixture(scope="module")
def cluster():
    return load_file(EXAMPLE)


@pytest.mark.parametrize("name", WRITERS)
def test_every_format_reads_back_what_was_generated(traffic, cluster, tmp_path, name):
    suffix, write, with_checksums, kinds = WRITERS[name]
    path = tmp_path / f"run.{suffix}"
    write(path, traffic)
    log = read_log(path)
    expected = traffic.frames
    for column in COLUMNS:
        assert numpy.array_equal(getattr(log, column), getattr(expected, column)), column
    assert numpy.array_equal(log.checksum, expected.checksum if with_checksums else numpy.full(len(log), -1))
    assert dict(log.events.counts) == dict(Counter(event.kind for event in traffic.events if event.kind in kinds))
    decoded = cluster.decode_log(log)
    reference = cluster.decode_log(expected)
    assert decoded.unknown_ids == {} and list(decoded) == list(reference)
    for frame, table in decoded.items():
        for column, values in reference[frame].columns.items():
            if column == "checksum_ok" and not with_checksums:
                assert column not in table.columns
                continue
            assert numpy.array_equal(table.columns[column], values, equal_nan=True), (frame, column)
        assert table.columns.get("checksum_ok", numpy.ones(0, bool)).all()


def test_the_traffic_has_what_a_recording_has(traffic, cluster):
    kinds = Counter(event.kind for event in traffic.events)
    assert kinds["sleep"] == kinds["wakeup"] == 3 and kinds["checksum_error"] > 0
    etf = cluster.event_triggered_frames[0]
    assert (traffic.frames.frame_id == etf.frame_id).any()      # answers to the event-triggered frame
    assert numpy.all(numpy.diff(traffic.frames.time) > 0)
    gaps = numpy.diff(traffic.frames.time)
    assert gaps.max() > 0.5                                     # the bus asleep

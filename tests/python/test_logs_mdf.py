"""MDF4 bus logging through asammdf: the LIN_Frame groups as frames, LIN error groups as events."""

import pathlib

import pytest

numpy = pytest.importorskip("numpy")
pytest.importorskip("asammdf")

from asammdf import MDF, Signal  # noqa: E402
from asammdf.blocks import v4_constants  # noqa: E402
from asammdf.blocks.source_utils import Source  # noqa: E402
from bench.logs.generate import traffic_of  # noqa: E402
from bench.logs.mdf_writer import write_mf4  # noqa: E402
from lin_tools.logs import LogError, read_log  # noqa: E402

EXAMPLE = pathlib.Path(__file__).resolve().parents[2] / "examples" / "cluster.ldf"
COLUMNS = ("time", "channel", "frame_id", "length", "data", "direction", "checksum")


@pytest.fixture(scope="module")
def traffic():
    return traffic_of(EXAMPLE, seconds=15, seed=7, sleep_every=6)


@pytest.fixture(scope="module")
def written(traffic, tmp_path_factory):
    path = tmp_path_factory.mktemp("mdf") / "run.mf4"
    write_mf4(path, traffic)
    return path


def test_frames_read_back_as_generated(traffic, written):
    log = read_log(written)
    for name in COLUMNS:
        assert numpy.array_equal(getattr(log, name), getattr(traffic.frames, name)), name
    assert log.start_time.replace(tzinfo=None) == traffic.start_time
    expected = {}
    for event in traffic.events:
        if event.kind != "sleep":  # MDF bus logging has no group for sleep
            expected[event.kind] = expected.get(event.kind, 0) + 1
    assert dict(log.events.counts) == expected


@pytest.mark.parametrize("chunk", [1, 777, 10**7])
def test_chunks_hold_the_same_frames(traffic, written, chunk):
    if chunk == 1:
        chunk = len(traffic.frames) // 3
    parts = list(read_log(written, chunk_frames=chunk))
    assert all(len(part) == chunk for part in parts[:-1]) and len(parts[-1]) <= chunk
    assert len(parts[-1]) or parts[-1].events.total  # an empty last chunk only to carry events
    assert sum((part.events for part in parts[1:]), parts[0].events).counts == read_log(written).events.counts
    assert numpy.array_equal(numpy.concatenate([part.time for part in parts]), traffic.frames.time)


def lin_group(path, fields, rows):
    """An MDF4 file of one LIN_Frame group with `fields` set to `rows`' values."""
    dtype = numpy.dtype([(f"LIN_Frame.{name}", *kind) for name, *kind in fields])
    samples = numpy.zeros(len(rows), dtype=dtype)
    for index, row in enumerate(rows):
        for (name, *_), value in zip(fields, row):
            samples[f"LIN_Frame.{name}"][index] = value
    source = Source(name="LIN", path="LIN", comment="", source_type=v4_constants.SOURCE_BUS,
                    bus_type=v4_constants.BUS_TYPE_LIN)
    mdf = MDF(version="4.10")
    mdf.append([Signal(samples, numpy.arange(len(rows)) * 0.5, name="LIN_Frame", source=source)],
               acq_name="LIN", acq_source=source, common_timebase=True)
    mdf.groups[-1].channel_group.flags |= v4_constants.FLAG_CG_BUS_EVENT
    mdf.append([Signal(numpy.arange(3.0), numpy.arange(3.0), name="Speed")])
    mdf.save(path, overwrite=True)
    mdf.close()
    return path


def test_a_logger_without_checksum_channel_or_dir_gives_defaults_and_invalid_frames_as_events(tmp_path):
    fields = [("ID", "u1"), ("DataLength", "u1"), ("DataBytes", "u1", (8,))]
    path = lin_group(tmp_path / "plain.mf4", fields, [
        (0x10, 2, [1, 2, 3, 0, 0, 0, 0, 0]),   # bytes past the length read as zeros
        (0x50, 2, [0] * 8),                    # no LIN identifier
        (0x11, 9, [0] * 8),                    # no LIN length
        (0x12, 1, [9] + [0] * 7)])
    log = read_log(path)
    assert log.frame_id.tolist() == [0x10, 0x12]
    assert log.data[0].tolist() == [1, 2, 0, 0, 0, 0, 0, 0]
    assert log.checksum.tolist() == [-1, -1] and log.channel.tolist() == [0, 0] and log.direction.tolist() == [0, 0]
    assert log.events.counts == {"invalid_frame": 2, "other": 1}
    assert [event.position for event in log.events.first["invalid_frame"]] == [1, 2]


@pytest.mark.parametrize("content", [b"", b"date Wed Jun 16\n", b"LOGG" + bytes(140), b"MDF     " + bytes(8)])
def test_what_is_not_mdf4_is_one_error_naming_the_file(tmp_path, content):
    path = tmp_path / "bad.mf4"
    path.write_bytes(content)
    with pytest.raises(LogError, match="bad.mf4"):
        read_log(path)


@pytest.mark.parametrize("kept", [0.3, 0.9, 0.999])
def test_a_cut_file_is_one_error_naming_it(written, tmp_path, kept):
    # asammdf opens no MDF4 file whose blocks are cut off: the damage is reported, not read past.
    data = written.read_bytes()
    cut = tmp_path / "cut.mf4"
    cut.write_bytes(data[:int(len(data) * kept)])
    with pytest.raises(LogError, match=r"cut\.mf4: .*\(a cut or damaged MDF4 file does not open\)"):
        read_log(cut)

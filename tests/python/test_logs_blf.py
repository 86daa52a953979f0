"""Vector BLF logs: real files of every LIN object, our writer's logs read back whole, cut at
every byte and with a broken container, and files that are no BLF at all."""

import datetime
import struct
import zlib

import pytest
from hypothesis import given, settings
from hypothesis import strategies as st

from bench.logs.traffic import GeneratedEvent, Traffic
from lin_tools.logs import FrameLog, LogError, blf, blf_file, read_log
from lin_tools.logs.native import gathered_log, native_module

numpy = pytest.importorskip("numpy")

from bench.logs.blf_writer import CONTAINER_HEADER, FILE_HEADER_SIZE, write_blf

# The library's unit-test files hold each object twice, field values being test patterns (the
# LIN messages have identifiers and lengths no bus carries), and end with two restore points.
# The first object's event tells its channel: 0x1111, the first field of the older LIN objects,
# or 0x3333, the third of those laid out as bus events.
CORPUS_OBJECTS = {
    "KLineStatusEvent": ({"other_bus": 2}, "object type 99"),
    "LinBaudrateEvent": ({"baudrate": 2}, "object type 19, channel 4369"),
    "LinChecksumInfo": ({"checksum_info": 2}, "object type 42, channel 4369"),
    "LinCrcError": ({"checksum_error": 2}, "object type 12, channel 4369"),
    "LinCrcError2": ({"checksum_error": 2}, "object type 60, channel 13107"),
    "LinDisturbanceEvent": ({"disturbance": 2}, "object type 89, channel 4369"),
    "LinDlcInfo": ({"dlc_info": 2}, "object type 13, channel 4369"),
    "LinLongDomSignalEvent": ({"dominant_signal": 2}, "object type 64, channel 4369"),
    "LinLongDomSignalEvent2": ({"dominant_signal": 2}, "object type 75, channel 13107"),
    "LinMessage": ({"invalid_frame": 2}, "identifier 34, 51 data bytes, direction 34"),
    "LinMessage2": ({"invalid_frame": 2}, "identifier 68, 85 data bytes, direction 170"),
    "LinReceiveError": ({"receive_error": 2}, "object type 14, channel 4369"),
    "LinReceiveError2": ({"receive_error": 2}, "object type 61, channel 13107"),
    "LinSchedulerModeChange": ({"scheduler_mode_change": 2}, "object type 17, channel 4369"),
    "LinSendError": ({"no_response": 2}, "object type 15, channel 4369"),
    "LinSendError2": ({"no_response": 2}, "object type 58, channel 13107"),
    "LinShortOrSlowResponse": ({"short_or_slow_response": 2}, "object type 88, channel 13107"),
    "LinShortOrSlowResponse2": ({"short_or_slow_response": 2}, "object type 105, channel 13107"),
    "LinSlaveTimeout": ({"slave_timeout": 2}, "object type 16, channel 4369"),
    "LinSleepModeEvent": ({"sleep": 2}, "object type 20, channel 4369"),
    "LinSpikeEvent": ({"spike": 2}, "object type 43, channel 4369"),
    "LinSpikeEvent2": ({"spike": 2}, "object type 63, channel 13107"),
    "LinStatisticEvent": ({"statistics": 2}, "object type 54, channel 4369"),
    "LinSyncError": ({"sync_error": 2}, "object type 18, channel 4369"),
    "LinSyncError2": ({"sync_error": 2}, "object type 59, channel 13107"),
    "LinUnexpectedWakeup": ({"unexpected_wakeup": 2}, "object type 87, channel 13107"),
    "LinWakeupEvent": ({"wakeup": 2}, "object type 21, channel 4369"),
    "LinWakeupEvent2": ({"wakeup": 2}, "object type 62, channel 13107"),
}
# Their time stamp, 0x2222222222222222 nanoseconds.
CORPUS_TIME = 0x2222222222222222 / 1e9


def corpus_blf(corpus_dir):
    files = sorted((corpus_dir / "logs" / "blf").glob("*.blf"))
    if not files:
        pytest.skip("no BLF files in the corpus")
    return {path.stem.rsplit("test_", 1)[-1]: path for path in files}


def test_the_table_names_every_corpus_file(corpus_dir):
    assert sorted(corpus_blf(corpus_dir)) == sorted(CORPUS_OBJECTS)


@pytest.mark.parametrize(("name", "counts", "detail"), [(name, *row) for name, row in CORPUS_OBJECTS.items()])
def test_corpus_file(corpus_dir, name, counts, detail):
    path = corpus_blf(corpus_dir).get(name)
    if path is None:
        pytest.skip(f"{name} is not in the corpus")
    log = read_log(path)
    assert len(log) == 0
    assert log.events.counts == counts
    events = log.events.first[next(iter(counts))]
    assert [(event.time, event.position, event.unit, event.detail) for event in events] == [
        (CORPUS_TIME, 0, "object", detail), (CORPUS_TIME, 1, "object", detail)]
    assert log.start_time is None and log.source == str(path)


def make_traffic(count, channels=(1,), events=()):
    rows = numpy.arange(count)
    length = (rows % 8 + 1).astype(numpy.uint8)
    data = ((rows[:, None] * 8 + numpy.arange(8)) % 256).astype(numpy.uint8)
    data[numpy.arange(8) >= length[:, None]] = 0
    channel = numpy.resize(numpy.array(channels, numpy.uint16), count)
    frames = FrameLog(time=(rows + 1) * 2_500_000 / 1e9, channel=channel,
                      frame_id=(rows * 7 % 64).astype(numpy.uint8), length=length, data=data,
                      direction=(rows % 3 == 0).astype(numpy.uint8),
                      checksum=numpy.where(rows % 5 == 4, -1, rows * 13 % 256).astype(numpy.int16))
    return Traffic(frames, tuple(events))


TRAFFIC_EVENTS = (GeneratedEvent(0.0, 1, "wakeup"), GeneratedEvent(0.0301, 1, "checksum_error", 12, b"\x01\x02", 0x5A),
                  GeneratedEvent(0.1, 2, "sleep"))


def assert_same_frames(log, frames):
    for name, column in frames.columns().items():
        numpy.testing.assert_array_equal(getattr(log, name), column, err_msg=name)


@pytest.mark.parametrize("options", [
    {},
    {"object_type": "LinMessage"},
    {"header_version": 2},
    {"object_type": "LinMessage", "header_version": 2, "compression_level": 0},
    {"message_version": 0}, {"message_version": 1}, {"message_version": 2},
    {"compression_level": 0},
    {"container_bytes": 100}, {"container_bytes": 100, "compression_level": 0},
    {"container_bytes": 1 << 20, "compression_level": 9},
], ids=repr)
def test_the_writers_logs_read_back(tmp_path, options):
    traffic = make_traffic(50, channels=(1, 2), events=TRAFFIC_EVENTS)
    path = tmp_path / "written.blf"
    write_blf(str(path), traffic, **options)
    log = read_log(path)
    assert_same_frames(log, traffic.frames)
    assert log.events.counts == {"wakeup": 1, "checksum_error": 1, "sleep": 1}
    assert log.start_time == traffic.start_time
    file_size, _, object_count = struct.unpack_from("<QQI", path.read_bytes(), 16)
    assert (file_size, object_count) == (path.stat().st_size, 53)
    # Each event stands among the objects where its time puts it.
    assert [event.position for kind in ("wakeup", "checksum_error", "sleep") for event in log.events.first[kind]] == [
        0, 13, 42]


@pytest.mark.parametrize("compression_level", [0, 1, 9])
def test_containers_are_read_in_blocks_of_any_size(tmp_path, monkeypatch, compression_level):
    traffic = make_traffic(200)
    path = tmp_path / "blocks.blf"
    write_blf(str(path), traffic, compression_level=compression_level, container_bytes=1 << 20)
    monkeypatch.setattr(blf_file, "BLOCK_BYTES", 61)
    log = read_log(path)
    assert_same_frames(log, traffic.frames)
    assert log.events.total == 0


def test_an_empty_traffic_gives_one_empty_part(tmp_path):
    path = tmp_path / "empty.blf"
    write_blf(str(path), make_traffic(0))
    parts = list(blf.blf_parts(str(path)))
    assert [len(part) for part in parts] == [0]
    assert parts[0].events.total == 0 and parts[0].start_time == make_traffic(0).start_time


def test_parts_hold_a_bounded_number_of_frames(tmp_path, monkeypatch):
    traffic = make_traffic(100)
    path = tmp_path / "parts.blf"
    write_blf(str(path), traffic, container_bytes=256)
    monkeypatch.setattr(blf_file, "PART_FRAMES", 10)
    parts = list(blf.blf_parts(str(path)))
    assert len(parts) > 5 and max(len(part) for part in parts) < 20
    assert_same_frames(FrameLog.concatenate(parts), traffic.frames)


def stored_frame_ends(count, container_bytes, object_size):
    """Where in a file of stored containers each frame object ends."""
    stream_ends = (numpy.arange(count) + 1) * object_size
    containers = (stream_ends - 1) // container_bytes
    container_size = CONTAINER_HEADER.size + container_bytes
    in_container = (stream_ends - 1) % container_bytes + 1
    return FILE_HEADER_SIZE + containers * container_size + CONTAINER_HEADER.size + in_container


@pytest.mark.parametrize("compression_level", [0, 6])
def test_a_file_cut_anywhere_keeps_the_frames_before_the_cut(tmp_path, compression_level):
    traffic = make_traffic(12)
    whole = tmp_path / "whole.blf"
    write_blf(str(whole), traffic, object_type="LinMessage", compression_level=compression_level, container_bytes=200)
    content = whole.read_bytes()
    ends = stored_frame_ends(12, 200, 56)
    assert compression_level or ends[-1] == len(content)
    cut = tmp_path / "cut.blf"
    kept_before = 0
    for size in range(len(blf_file.SIGNATURE), len(content)):
        cut.write_bytes(content[:size])
        log = read_log(cut)
        assert_same_frames(log, traffic.frames.select(slice(0, len(log))))
        if compression_level == 0:
            assert len(log) == numpy.count_nonzero(ends <= size), size
        assert len(log) >= kept_before
        kept_before = len(log)
        assert log.events.counts == {"truncated": 1}, size
        (event,) = log.events.first["truncated"]
        assert event.unit == "byte" and 0 <= event.position <= size


def container_offsets(content):
    """The offsets of the top-level objects of a BLF file."""
    offsets, position = [], struct.unpack_from("<I", content, 4)[0]
    while position < len(content):
        offsets.append(position)
        size = struct.unpack_from("<I", content, position + 8)[0]
        position += size + size % 4
    return offsets


def spoil_compressed_data(content, at):
    content[at + 32:at + 34] = b"\xff\xff"


def spoil_compression_method(content, at):
    content[at + 16] = 7


def spoil_signature(content, at):
    content[at:at + 4] = b"XXXX"


def end_compressed_data_early(content, at):
    """Compresses the container's data again, leaving its compressed stream unfinished."""
    size = struct.unpack_from("<I", content, at + 8)[0]
    compressor = zlib.compressobj()
    packed = compressor.compress(zlib.decompress(content[at + 32:at + size])) + compressor.flush(zlib.Z_SYNC_FLUSH)
    header = content[at:at + 32]
    header[8:12] = struct.pack("<I", 32 + len(packed))
    content[at:at + size + size % 4] = header + packed + bytes(len(packed) % 4)


# The third container (of 1000 bytes of objects of 184 bytes) is spoiled: the frames lost are
# those it held (whole or in part), or only the last, which goes on into the fourth, when the
# container decompresses but does not end as it should.
@pytest.mark.parametrize(("spoil", "lost"), [
    (spoil_compressed_data, range(10, 17)), (spoil_compression_method, range(10, 17)),
    (spoil_signature, range(10, 17)), (end_compressed_data_early, range(16, 17)),
])
def test_a_corrupt_container_is_skipped_and_reading_goes_on(tmp_path, spoil, lost):
    traffic = make_traffic(60)
    path = tmp_path / "corrupt.blf"
    write_blf(str(path), traffic, container_bytes=1000)
    content = bytearray(path.read_bytes())
    spoiled = container_offsets(content)[2]
    spoil(content, spoiled)
    path.write_bytes(content)
    log = read_log(path)
    assert log.events.counts == {"corrupt_container": 1}
    assert [(event.position, event.unit) for event in log.events.first["corrupt_container"]] == [(spoiled, "byte")]
    assert_same_frames(log, traffic.frames.select(numpy.setdiff1d(numpy.arange(60), lost)))


@pytest.mark.parametrize("content", [
    b"", b"LOG", b"date Fri Dec 18 09:30:15.250 am 2026\nbase hex  timestamps absolute\n",
    b"MDF     4.10    amdf5.22" + bytes(40), bytes(range(256)) * 4, b"LOGG" + struct.pack("<I", 8) + bytes(200),
], ids=["empty", "short", "asc", "mdf", "random", "header size"])
def test_a_file_that_is_no_blf_is_refused(tmp_path, content):
    path = tmp_path / "not.blf"
    path.write_bytes(content)
    with pytest.raises(LogError, match=f"cannot read log {path}: not a BLF file"):
        read_log(path)


def test_read_log_by_channel_and_in_chunks(tmp_path):
    traffic = make_traffic(40, channels=(1, 2, 3), events=TRAFFIC_EVENTS)
    path = tmp_path / "channels.blf"
    write_blf(str(path), traffic, container_bytes=300)
    on_two = read_log(path, channels={2})
    assert_same_frames(on_two, traffic.frames.select(traffic.frames.channel == 2))
    chunks = list(read_log(path, chunk_frames=7))
    assert [len(chunk) for chunk in chunks] == [7] * 5 + [5]
    assert_same_frames(FrameLog.concatenate(chunks), traffic.frames)
    assert sum(chunk.events.total for chunk in chunks) == 3


def blf_object(object_type, body, *, stamp=0, flags=2):
    """An object with a header of version 1."""
    size = 32 + len(body)
    return struct.pack("<4sHHIIIHHQ", b"LOBJ", 32, 1, size, object_type, flags, 0, 0, stamp) + body + bytes(size % 4)


def lin_message(channel, frame_id, data, direction, crc=0x33):
    return struct.pack("<HBB8s4BHBB4x", channel, frame_id, len(data), data, 0, 0, 0, 0, crc, direction, 0)


def read_stream(*pieces):
    objects = native_module().BlfObjects()
    for piece in pieces:
        objects.feed(piece, 1000)
    return gathered_log(objects.finish(), "stream", None)


STREAM = b"".join([
    blf_object(11, lin_message(1, 0x10, b"\x01\x02", 0), stamp=150_000, flags=1),
    blf_object(1, bytes(16)),  # a CAN message
    blf_object(65, b"note" + bytes(3)),  # an application text, padded by 3
    b"junk",
    blf_object(11, lin_message(2, 0x3C, b"\x0a" * 8, 1, crc=0x100)),  # no checksum byte
    blf_object(11, lin_message(2, 0x40, b"\x0a", 1)),
    blf_object(11, lin_message(2, 0x01, b"", 1)),
    blf_object(11, lin_message(2, 0x01, b"\x01", 3)),
    blf_object(11, lin_message(3, 0x02, b"\x05", 1, crc=0xA5), stamp=2_000_000_000),
    blf_object(11, lin_message(3, 0x02, b"\x05", 2)),  # a transmit request: the frame is the one before
])


@pytest.mark.parametrize("piece", [len(STREAM), 1, 3, 37])
def test_the_object_stream_read_in_pieces_of_any_size(piece):
    log = read_stream(*(STREAM[at:at + piece] for at in range(0, len(STREAM), piece)))
    assert log.time.tolist() == [1.5, 0.0, 2.0]
    assert log.channel.tolist() == [1, 2, 3]
    assert log.frame_id.tolist() == [0x10, 0x3C, 0x02]
    assert log.data[:, :2].tolist() == [[1, 2], [10, 10], [5, 0]]
    assert log.direction.tolist() == [0, 1, 1]
    assert log.checksum.tolist() == [0x33, -1, 0xA5]
    assert log.events.counts == {"other_bus": 1, "other": 1, "not_understood": 1, "invalid_frame": 3, "other_lin": 1}
    assert [event.position for event in log.events.first["invalid_frame"]] == [4, 5, 6]


def read_as_lists(*pieces):
    log = read_stream(*pieces)
    return {name: column.tolist() for name, column in log.columns().items()}, log.events


@settings(max_examples=300, deadline=None)
@given(st.lists(st.tuples(st.integers(0, len(STREAM) - 1), st.integers(0, 255)), max_size=8),
       st.lists(st.integers(0, len(STREAM)), max_size=6), st.binary(max_size=40))
def test_damaged_streams_read_the_same_in_any_pieces(flips, cuts, tail):
    damaged = bytearray(STREAM + tail)
    for at, value in flips:
        damaged[at] = value
    bounds = [0, *sorted(cuts), len(damaged)]
    assert read_as_lists(*(damaged[start:end] for start, end in zip(bounds, bounds[1:]))) == read_as_lists(damaged)


@pytest.mark.parametrize(("stream", "counts"), [
    (blf_object(11, lin_message(1, 1, b"\x01", 0))[:40], {"truncated": 1}),
    (b"LOBJ" + struct.pack("<HHII", 32, 1, 8, 11), {"not_understood": 1}),
    (b"LOBJ" + struct.pack("<HHI", 32, 1, 1 << 30) + blf_object(20, bytes(8)), {"not_understood": 1, "sleep": 1}),
    (blf_object(57, bytes(100)), {"invalid_frame": 1}),
])
def test_damaged_objects_are_counted(stream, counts):
    log = read_stream(stream)
    assert len(log) == 0 and log.events.counts == counts


def test_an_object_cut_after_a_broken_container_is_reported():
    objects = native_module().BlfObjects()
    objects.skip_broken(500, "does not decompress")
    objects.feed(b"the end of an object" + blf_object(20, bytes(8))[:30], 1000)
    log = gathered_log(objects.finish(), "stream", None)
    assert log.events.counts == {"corrupt_container": 1, "truncated": 1}
    assert [(event.position, event.unit) for event in log.events.first["truncated"]] == [(1000, "byte")]


def test_objects_outside_containers_are_read_as_they_are(tmp_path):
    path = tmp_path / "loose.blf"
    write_blf(str(path), make_traffic(0))
    loose = [blf_object(11, lin_message(1, 5, b"\x07", 1), stamp=10), blf_object(65, b"text" + bytes(3)),
             blf_object(11, lin_message(2, 6, b"\x08", 0), stamp=20)]
    path.write_bytes(path.read_bytes() + b"".join(loose))
    log = read_log(path)
    assert (log.frame_id.tolist(), log.time.tolist()) == ([5, 6], [10e-9, 20e-9])
    assert log.events.counts == {"other": 1}


def test_a_file_cut_in_its_header_is_an_empty_truncated_log(tmp_path):
    path = tmp_path / "header.blf"
    path.write_bytes(b"LOGG" + struct.pack("<I", 144) + bytes(60))
    log = read_log(path)
    assert len(log) == 0 and log.events.counts == {"truncated": 1}


def test_start_time_of_a_systemtime():
    assert blf_file.start_time((2026, 12, 5, 18, 9, 30, 15, 250)) == datetime.datetime(2026, 12, 18, 9, 30, 15, 250000)
    assert blf_file.start_time((0,) * 8) is None

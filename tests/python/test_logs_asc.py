"""Vector ASC logs: every shape of LIN line CANoe writes, the header, damage and blocks, real
files written by others, and what the bench's writer writes read back."""

import datetime

import pytest

numpy = pytest.importorskip("numpy")

import lin_tools.logs.asc as asc  # noqa: E402
from bench.logs.asc_writer import write_asc  # noqa: E402
from bench.logs.traffic import GeneratedEvent, Traffic  # noqa: E402
from lin_tools.logs import NO_CHECKSUM, RX, TX, FrameLog, LogError, LogEvent, read_log  # noqa: E402
from lin_tools.logs.native import gathered_log, native_module  # noqa: E402

HEADER = "date Wed Jun 16 10:13:12.345 am 2021\nbase hex  timestamps absolute\ninternal events logged\n"
DETAILED_TAIL = ("SOF = 0.493220  BR = 19230  break = 937125 114062   EOH = 0.495291   EOB =  0.495814 0.496337"
                 "  sim = 1    EOF = 0.500000  RBR = 19231  HBR = 19230.769231  HSO = 26000     RSO = 26000"
                 "     CSM = enhanced")


def frame(time, channel, frame_id, data, direction=RX, checksum=NO_CHECKSUM):
    return (time, channel, frame_id, len(data), data.ljust(8, b"\0"), direction, checksum)


def rows(log):
    return [(time, channel, frame_id, length, bytes(data), direction, checksum)
            for time, channel, frame_id, length, data, direction, checksum in zip(
                log.time.tolist(), log.channel.tolist(), log.frame_id.tolist(), log.length.tolist(),
                log.data, log.direction.tolist(), log.checksum.tolist())]


def read_text(tmp_path, text, newline="\n"):
    path = tmp_path / "log.asc"
    path.write_bytes(text.replace("\n", newline).encode() if isinstance(text, str) else text)
    return read_log(path)


def scanned(blocks):
    """What the scanner makes of `blocks` fed one after another."""
    scanner = native_module().AscScanner()
    parts = [gathered_log(scanner.feed(block), "", None) for block in blocks]
    return FrameLog.concatenate([*parts, gathered_log(scanner.finish(), "", None)])


def kinds(log):
    return dict(log.events.counts)


# Real files: each holds one frame or events of one kind, as CANoe and its converters write them.
CORPUS = {
    "test_LinBaudrateEvent": ([], {"baudrate": 1}),
    "test_LinChecksumInfo": ([], {"checksum_info": 1}),
    "test_LinDisturbanceEvent": ([], {"disturbance": 1}),
    "test_LinDlcInfo": ([], {"dlc_info": 1}),
    "test_LinLongDomSignalEvent2": ([], {"dominant_signal": 2}),
    "test_LinMessage2": ([frame(0.073973, 0, 0x2D, bytes([0, 0xF0, 0xF0, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF]), TX, 0x70)],
                         {}),
    "test_LinReceiveError2": ([], {"receive_error": 1}),
    "test_LinSchedulerModeChange": ([], {"scheduler_mode_change": 1}),
    "test_LinSendError2": ([], {"no_response": 1}),
    "test_LinShortOrSlowResponse": ([], {"short_or_slow_response": 1}),
    "test_LinSlaveTimeout": ([], {"slave_timeout": 1}),
    "test_LinSleepModeEvent": ([], {"sleep": 1}),
    "test_LinSpikeEvent2": ([], {"spike": 1}),
    "test_LinStatisticEvent": ([], {"statistics": 1}),
    "test_LinSyncError2": ([], {"sync_error": 1}),
    "test_LinUnexpectedWakeup": ([], {"unexpected_wakeup": 1}),
    "test_LinWakeupEvent2": ([], {"wakeup": 1}),
    "LinChecksumError": ([], {"checksum_error": 1}),
    "LinEventTriggeredFrameInfo": ([], {"event_triggered_info": 1}),
}


def test_every_corpus_file(corpus_dir):
    files = sorted((corpus_dir / "logs" / "asc").glob("*.asc"))
    if not files:
        pytest.skip("no ASC logs in the corpus")
    found = {}
    for path in files:
        log = read_log(path)
        found[path.stem.rsplit("__", 1)[-1]] = (rows(log), kinds(log))
    assert found == CORPUS


@pytest.mark.parametrize("line, checksum", [
    ("   0.500000 L1 2d              Rx       2 01 f2", NO_CHECKSUM),
    ("0.5\tL1\t2d\tRx\t2\t01\tf2\t", NO_CHECKSUM),
    ("0.5 L1 2D Rx 2 01 F2", NO_CHECKSUM),
    ("0.5 L1 2d Rx 2 01 f2   checksum = 7c", 0x7C),
    ("0.5 L1 2d Rx 2 01 f2   checksum = 7c   header time =  40, full time =  70", 0x7C),
    ("0.5 L1 2d Rx 2 01 f2   header time =  40, full time =  70", NO_CHECKSUM),
    (f"0.5 L1 2d Rx 2 01 f2   checksum = 7c   header time =  40, full time =  70  {DETAILED_TAIL}", 0x7C),
    (f"0.5 L1 2d Rx 2 01 f2  {DETAILED_TAIL}", NO_CHECKSUM),
])
def test_frame_line_shapes_give_the_same_frame(tmp_path, line, checksum):
    log = read_text(tmp_path, HEADER + line + "\n")
    assert rows(log) == [frame(0.5, 1, 0x2D, b"\x01\xf2", RX, checksum)]
    assert kinds(log) == {}


@pytest.mark.parametrize("line, expected", [
    ("0.5 L1 3c Tx 8 01 02 03 04 05 06 07 08", frame(0.5, 1, 0x3C, bytes(range(1, 9)), TX)),
    ("0.5 L2 3f Rx 1 ff", frame(0.5, 2, 0x3F, b"\xff")),
    ("0.5 Li 00 Rx 1 00", frame(0.5, 0, 0, b"\0")),
    ("0.5 L65535 01 Rx 1 00", frame(0.5, 65535, 1, b"\0")),
    ("12345.678901 L1 01 Rx 1 00", frame(12345.678901, 1, 1, b"\0")),
    ("0.30000000000000004 L1 01 Rx 1 00", frame(0.30000000000000004, 1, 1, b"\0")),
    ("1e-3 L1 01 Rx 1 00", frame(0.001, 1, 1, b"\0")),
])
def test_channels_directions_lengths_and_times(tmp_path, line, expected):
    assert rows(read_text(tmp_path, HEADER + line + "\n")) == [expected]


def test_times_are_the_doubles_python_reads():
    times = ["0.073973", "1.000001", "8.976802", "123456.789012", "0.1", "2.675", "1.9999999999999998"]
    log = scanned(["".join(f"{time} L1 01 Rx 1 00\n" for time in times).encode()])
    assert log.time.tolist() == [float(time) for time in times]


def test_base_dec_reads_identifier_data_and_checksum_in_decimal(tmp_path):
    log = read_text(tmp_path, "base dec  timestamps absolute\n0.5 L1 45 Tx 3 1 10 255 checksum = 124\n")
    assert rows(log) == [frame(0.5, 1, 45, bytes([1, 10, 255]), TX, 124)]


def test_relative_timestamps_give_the_running_time(tmp_path):
    log = read_text(tmp_path, "base hex  timestamps relative\n   0.000000 Start of measurement\n"
                              "0.1 L1 01 Rx 1 00\n0.2 L1 CSErr\n0.3 L1 02 Rx 1 00\n")
    assert log.time.tolist() == [0.1, (0.1 + 0.2) + 0.3]
    assert log.events.first["checksum_error"][0].time == 0.1 + 0.2


@pytest.mark.parametrize("text, hex_base, absolute", [
    ("", True, True),
    ("base hex  timestamps absolute\n", True, True),
    ("base dec  timestamps relative\n", False, False),
    ("base dec\n", False, True),
])
def test_header_properties(text, hex_base, absolute):
    scanner = native_module().AscScanner()
    scanner.feed(text.encode())
    assert (scanner.hex_base, scanner.absolute_timestamps) == (hex_base, absolute)


@pytest.mark.parametrize("date, start", [
    ("Wed Jun 16 10:13:12.345 am 2021", datetime.datetime(2021, 6, 16, 10, 13, 12, 345000)),
    ("Wed Jun 16 10:13:12.345 pm 2021", datetime.datetime(2021, 6, 16, 22, 13, 12, 345000)),
    ("Wed Jun 16 10:13:12 2021", datetime.datetime(2021, 6, 16, 10, 13, 12)),
    ("Wed Jun 16 22:13:12.345 2021", datetime.datetime(2021, 6, 16, 22, 13, 12, 345000)),
    ("Mi Jun 16 10:13:12.345 2021", None),
    (None, None),
])
def test_start_time_from_the_date_line(tmp_path, date, start):
    log = read_text(tmp_path, ("" if date is None else f"date {date}  \n") + "0.5 L1 01 Rx 1 00\n")
    assert log.start_time == start


@pytest.mark.parametrize("line", [
    "",
    "   \t ",
    "// version 7.2.60",
    "date Wed Jun 16 10:13:12.345 am 2021",
    "base hex  timestamps absolute",
    "internal events logged",
    "no internal events logged",
    "Begin Triggerblock Wed Jun 16 10:13:12.345 am 2021",
    "Begin TriggerBlock",
    "End TriggerBlock",
    "   0.000000 Start of measurement",
])
def test_structure_lines_are_not_counted(tmp_path, line):
    log = read_text(tmp_path, line + "\n")
    assert (len(log), kinds(log)) == (0, {})


@pytest.mark.parametrize("line, kind", [
    ("0.5 L1 2d Rx 9 01 02 03 04 05 06 07 08 09", "invalid_frame"),
    ("0.5 L1 2d Rx 0", "invalid_frame"),
    ("0.5 L1 40 Rx 1 01", "invalid_frame"),
    ("0.5 L1 2d TxRq 2 01 02", "other_lin"),
    ("0.5 L1 SomethingNew 1 2 3", "other_lin"),
    ("0.5 L1 2d Rq", "other_lin"),
    ("0.5 L1 2d 8 NewError: text", "other_lin"),
    ("0.5 Li 2d CSErr Rx 2 01 02 checksum = 00", "checksum_error"),
    ("0.5 1 123 Rx d 8 00 01 02 03 04 05 06 07", "other_bus"),
    ("0.5 1 ErrorFrame", "other_bus"),
    ("0.5 CANFD 1 Rx 123 1 0 8 8 00 01 02 03 04 05 06 07 0 0 0 0 0", "other_bus"),
    ("0.5 L1 2d Rx 3 01 02", "not_understood"),
    ("0.5 L1 2d Rx 2 01 zz", "not_understood"),
    ("0.5 L1 2d Rx 2 01 102", "not_understood"),
    ("0.5 L1 2d Rx x 01", "not_understood"),
    ("0.5 L1 2d Rx 2 01 02 garbage", "not_understood"),
    ("0.5 L1 2d Rx 2 01 02 checksum = ", "not_understood"),
    ("0.5 L1 2d Rx 2 01 02 checksum 7c", "not_understood"),
    ("0.5 L1 2d Rx 2 01 02 header = 40", "not_understood"),
    ("0.5 L1 2d Rx 2 01 02 SOF =", "not_understood"),
    ("0.5x L1 2d Rx 1 01", "not_understood"),
    ("0.5 X1 2d Rx 1 01", "not_understood"),
    ("0.5 L65536 2d Rx 1 01", "not_understood"),
    ("0.5 Start of something", "not_understood"),
    ("base oct  timestamps absolute", "not_understood"),
    ("base hex  timestamps sometimes", "not_understood"),
    ("End TriggerBlock now", "not_understood"),
    ("hello world", "not_understood"),
])
def test_lines_that_are_no_frame_are_counted_by_kind(tmp_path, line, kind):
    log = read_text(tmp_path, "0.1 L1 01 Rx 1 00\n" + line + "\n")
    assert rows(log) == [frame(0.1, 1, 1, b"\0")]
    assert kinds(log) == {kind: 1}
    [event] = log.events.first[kind]
    assert (event.position, event.unit) == (2, "line")


def test_a_line_that_does_not_parse_keeps_its_number_and_text(tmp_path):
    log = read_text(tmp_path, HEADER + "0.1 L1 01 Rx 1 00\n\n  0.2 L1 01 Rx 1 zz  \n0.3 L1 01 Rx 1 00\n",
                    newline="\r\n")
    assert log.time.tolist() == [0.1, 0.3]
    assert log.events.first == {"not_understood": (LogEvent("not_understood", None, 6, "line", "0.2 L1 01 Rx 1 zz"),)}


def test_events_keep_their_time_and_only_the_first_few_their_place():
    log = scanned([b"".join(b"%d.5 L1 33 CSErr\n" % second for second in range(7))])
    assert log.events.counts == {"checksum_error": 7}
    assert [(event.time, event.position, event.detail) for event in log.events.first["checksum_error"]] == [
        (second + 0.5, second + 1, f"{second}.5 L1 33 CSErr") for second in range(5)]


@pytest.mark.parametrize("last", ["0.7 L1 2d Rx 2 01", "0.7 L1 2d R", "0.7 L1 2", "0.7 L", "0.7",
                                  "0.7 L1 2d Rx 2 01 02 che"])
def test_a_file_cut_mid_line_keeps_every_frame_before(tmp_path, last):
    log = read_text(tmp_path, HEADER + "0.5 L1 01 Rx 1 00\n0.6 L2 02 Tx 1 ff\n" + last)
    assert rows(log) == [frame(0.5, 1, 1, b"\0"), frame(0.6, 2, 2, b"\xff", TX)]
    assert log.events.first == {"not_understood": (LogEvent("not_understood", None, 6, "line", last),)}


def test_a_last_line_without_line_feed_is_read(tmp_path):
    assert rows(read_text(tmp_path, "0.5 L1 01 Rx 1 00\r\n0.6 L1 02 Rx 1 00")) == [
        frame(0.5, 1, 1, b"\0"), frame(0.6, 1, 2, b"\0")]


def test_an_overlong_line_is_counted_and_not_kept_whole():
    log = scanned([b"x" * 50_000, b"y" * 50_000, b"\n0.5 L1 01 Rx 1 00\n"])
    assert rows(log) == [frame(0.5, 1, 1, b"\0")]
    [event] = log.events.first["not_understood"]
    assert (event.position, event.detail) == (1, "x" * 200)


@pytest.mark.parametrize("line", [
    b"date " + b"x" * 70_000,
    b"0.5 L1 01 Rx 1 00 SOF = " + b"1 " * 40_000,
])
def test_an_overlong_line_reads_the_same_whole_or_split(line):
    text = line + b"\n0.6 L1 02 Rx 1 00\n"
    whole, split = scanned([text]), scanned([text[:1000], text[1000:]])
    assert rows(whole) == rows(split) == [frame(0.6, 1, 2, b"\0")]
    assert whole.events == split.events and kinds(whole) == {"not_understood": 1}


BLOCKS_TEXT = (HEADER + "   0.000000 Start of measurement\r\n0.1 L1 2d Rx 2 01 02 checksum = 7c\r\n"
               "0.2 Li 33 CSErr\r\n\r\nnonsense\r\n0.3 L2 01 Tx 8 01 02 03 04 05 06 07 08\r\n0.4 L1 02 Rx 1 0").encode()


@pytest.mark.parametrize("blocks", [
    *[[BLOCKS_TEXT[at:at + size] for at in range(0, len(BLOCKS_TEXT), size)] for size in range(1, 8)],
    [BLOCKS_TEXT[:BLOCKS_TEXT.index(b"\r\n0.2") + 1], BLOCKS_TEXT[BLOCKS_TEXT.index(b"\r\n0.2") + 1:]],
    [b"", BLOCKS_TEXT, b""],
])
def test_blocks_of_any_size_read_as_one(blocks):
    whole, split = scanned([BLOCKS_TEXT]), scanned(blocks)
    assert rows(split) == rows(whole) and len(whole) == 3
    assert split.events == whole.events and kinds(whole) == {"checksum_error": 1, "not_understood": 1}


def test_crlf_reads_as_lf(tmp_path):
    text = HEADER + "0.1 L1 2d Rx 2 01 02\n0.2 Li 33 CSErr\nnonsense\n"
    lf, crlf = read_text(tmp_path, text), read_text(tmp_path, text, newline="\r\n")
    assert rows(crlf) == rows(lf) and crlf.events == lf.events and len(lf) == 1


def test_read_in_small_blocks_gives_the_same_log(tmp_path, monkeypatch):
    text = HEADER + "".join(f"{i / 10:.6f} L1 {i % 60:02x} Rx 2 {i % 256:02x} 00\n0.0 L1 CSErr\n" for i in range(40))
    whole = read_text(tmp_path, text)
    # Blocks just longer than the date line, which the first block must hold.
    monkeypatch.setattr(asc, "BLOCK_SIZE", 40)
    parts = list(asc.asc_parts(str(tmp_path / "log.asc")))
    assert len(parts) > 2 and all(part.start_time == whole.start_time for part in parts)
    log = FrameLog.concatenate(parts)
    assert rows(log) == rows(whole) and log.events == whole.events and len(whole) == 40


def test_chunk_frames_give_the_same_frames(tmp_path, monkeypatch):
    text = HEADER + "".join(f"{i / 10:.6f} L1 {i % 60:02x} Rx 1 {i % 256:02x}\n" for i in range(25))
    whole = read_text(tmp_path, text)
    monkeypatch.setattr(asc, "BLOCK_SIZE", 64)
    chunks = list(read_log(tmp_path / "log.asc", chunk_frames=4))
    assert [len(chunk) for chunk in chunks] == [4] * 6 + [1]
    assert rows(FrameLog.concatenate(chunks)) == rows(whole) and len(whole) == 25


def test_an_empty_file_is_an_empty_log(tmp_path):
    log = read_text(tmp_path, "")
    assert (len(log), kinds(log), log.start_time) == (0, {}, None)


@pytest.mark.parametrize("content, says", [
    (b"LOGG\x90\x00\x00\x00" + bytes(100), "a BLF log"),
    (b"MDF     4.10    " + bytes(100), "an MDF log"),
    (b"UnFinMF 4.10    " + bytes(100), "an unfinished MDF log"),
    (b"0.1 L1 01 Rx 1 00\n\x00\x01\x02", "binary data"),
])
def test_a_file_not_of_text_is_refused_at_once(tmp_path, content, says):
    path = tmp_path / "log.asc"
    path.write_bytes(content)
    with pytest.raises(LogError, match=f"{path}.*{says}"):
        asc.asc_parts(str(path))


def generated_traffic(channel=1):
    times = (0.1 + 0.2) + numpy.cumsum(numpy.full(12, 0.010417))
    lengths = numpy.array([1, 2, 3, 4, 5, 6, 7, 8, 8, 2, 4, 8], dtype=numpy.uint8)
    data = numpy.zeros((12, 8), dtype=numpy.uint8)
    for row, length in enumerate(lengths):
        data[row, :length] = [(row * 37 + i * 11) % 256 for i in range(length)]
    frames = FrameLog(time=times, channel=numpy.full(12, channel, dtype=numpy.uint16),
                      frame_id=numpy.array([0, 1, 2, 0x10, 0x20, 0x2D, 0x30, 0x3C, 0x3D, 0x3E, 0x3F, 5],
                                           dtype=numpy.uint8),
                      length=lengths, data=data, direction=numpy.array([RX, TX] * 6, dtype=numpy.uint8),
                      checksum=numpy.array([0x55, 0, 0xFF] + [NO_CHECKSUM] + [0x12] * 8, dtype=numpy.int16))
    events = (GeneratedEvent(0.05, channel, "wakeup"),
              GeneratedEvent(float(times[4]) + 0.001, channel, "checksum_error", 0x2D, b"\x01\x02", 0x99),
              GeneratedEvent(1.0, channel, "sleep"))
    return Traffic(frames, events, datetime.datetime(2026, 12, 18, 21, 30, 15, 250000))


@pytest.mark.parametrize("detailed", [False, True])
@pytest.mark.parametrize("base", ["hex", "dec"])
@pytest.mark.parametrize("timestamps", ["absolute", "relative"])
def test_the_writer_round_trip(tmp_path, detailed, base, timestamps):
    traffic = generated_traffic()
    path = tmp_path / "generated.asc"
    write_asc(str(path), traffic, detailed=detailed, base=base, timestamps=timestamps)
    log = read_log(path)
    expected = traffic.frames if detailed else FrameLog(**{**traffic.frames.columns(),
                                                            "checksum": numpy.full(12, NO_CHECKSUM, numpy.int16)})
    assert rows(log) == rows(expected)
    assert kinds(log) == {"wakeup": 1, "checksum_error": 1, "sleep": 1}
    assert [event.position for events in log.events.first.values() for event in events] == [7, 13, 21]
    assert log.start_time == traffic.start_time


def test_the_writer_names_channels_as_told(tmp_path):
    path = tmp_path / "generated.asc"
    write_asc(str(path), generated_traffic(channel=0), channel_name=lambda n: "Li")
    assert rows(read_log(path))[0][:3] == (0.1 + 0.2 + 0.010417, 0, 0)

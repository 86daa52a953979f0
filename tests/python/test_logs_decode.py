"""Cluster.decode_log: every row as Frame.decode gives it, event-triggered answers under the
frame that answered, recorded checksums checked by each publisher's revision, and nothing
dropped without being counted."""

import math
import pathlib
import random

import pytest

numpy = pytest.importorskip("numpy")
pyarrow = pytest.importorskip("pyarrow")

import quillane  # noqa: E402
from bench.logs.generate import traffic_of  # noqa: E402
from lin_tools import Cluster, checksum, load_file, protected_id  # noqa: E402
from lin_tools.codec.log_decoding import expected_checksums  # noqa: E402
from logs_support import frame_log  # noqa: E402

EXAMPLE = pathlib.Path(__file__).resolve().parents[2] / "examples" / "cluster.ldf"

# A LIN 1.3 slave (classic checksum) beside a 2.1 one, and an event-triggered frame.
MIXED = """LIN_description_file;
LIN_protocol_version = "2.1";
LIN_language_version = "2.1";
LIN_speed = 19.2 kbps;
Nodes { Master: M, 5 ms, 0.1 ms; Slaves: Old, New; }
Signals {
  Cmd: 8, 0, M, Old, New;
  OldVal: 8, 0, Old, M;
  NewVal: 8, 0, New, M;
  Flag: 1, 0, New, M;
  Serial: 16, {0, 0}, New, M;
}
Diagnostic_signals { Req0: 8, 0; Resp0: 8, 0; }
Frames {
  Command: 0x01, M, 1 { Cmd, 0; }
  OldStatus: 0x02, Old, 1 { OldVal, 0; }
  NewStatus: 0x03, New, 4 { NewVal, 0; Serial, 8; Flag, 24; }
  NewEvent: 0x04, New, 2 { Flag, 8; }
}
Event_triggered_frames { Events: 0x3A, NewEvent; }
Diagnostic_frames {
  MasterReq: 0x3C { Req0, 0; }
  SlaveResp: 0x3D { Resp0, 0; }
}
Node_attributes {
  Old { LIN_protocol = "1.3"; configured_NAD = 0x01; }
  New { LIN_protocol = "2.1"; configured_NAD = 0x02; product_id = 0x1, 0x2; response_error = Flag;
        configurable_frames { NewStatus; } }
}
Signal_encoding_types { FlagEnc { logical_value, 0, "ok"; logical_value, 1, "fault"; } }
Signal_representation { FlagEnc: Flag; }
"""


@pytest.fixture(scope="module")
def mixed():
    parser = quillane.LdfParser("mixed.ldf", MIXED, lenient=True)
    ldf = parser.parse()
    assert not [d for d in parser.get_diagnostics() if d.severity == quillane.Diagnostic.Error]
    return Cluster(ldf)


def enhanced(frame_id, data):
    return checksum(data, protected_id(frame_id))


@pytest.mark.parametrize("frame_id, data, recorded, ok", [
    (0x01, b"\x10", enhanced(0x01, b"\x10"), True),   # the master follows the file's 2.1
    (0x01, b"\x10", checksum(b"\x10"), False),
    (0x02, b"\x20", checksum(b"\x20"), True),         # a LIN 1.3 publisher: classic
    (0x02, b"\x20", enhanced(0x02, b"\x20"), False),
    (0x03, b"\x01\x02\x03\x01", enhanced(0x03, b"\x01\x02\x03\x01"), True),
    (0x3C, bytes(8), checksum(bytes(8)), True),       # diagnostic frames: classic whatever the revision
    (0x3C, bytes(8), enhanced(0x3C, bytes(8)), False),
    (0x3D, b"\xff" * 8, checksum(b"\xff" * 8), True),
    # An event-triggered answer's checksum covers its header's identifier, not the frame's own.
    (0x3A, bytes([protected_id(0x04), 1]), enhanced(0x3A, bytes([protected_id(0x04), 1])), True),
    (0x3A, bytes([protected_id(0x04), 1]), enhanced(0x04, bytes([protected_id(0x04), 1])), False),
])
def test_checksum_ok_follows_each_publishers_revision(mixed, frame_id, data, recorded, ok):
    decoded = mixed.decode_log(frame_log([(frame_id, data, recorded)]))
    table = next(table for table in decoded.values() if len(table))
    assert table.columns["checksum_ok"].tolist() == [ok]
    assert table.checksum_failures == (0 if ok else 1)


@pytest.mark.parametrize("data", [b"", b"\x00", b"\xff", b"\xff\x01", b"\x80\x80", b"\xff" * 8, bytes(range(1, 9))])
@pytest.mark.parametrize("pid", [0, 0x80, 0xFF])
def test_vectorised_checksum_equals_the_bytewise_one(data, pid):
    words = numpy.frombuffer(data.ljust(8, b"\0"), dtype="<u8")
    expected = checksum(data, pid) if pid else checksum(data)
    assert expected_checksums(numpy, words, numpy.array([pid])).tolist() == [expected]


def test_what_does_not_decode_is_counted(mixed):
    log = frame_log([
        (0x01, b"\x01", None),
        (0x01, b"\x01\x02", None),                      # wrong length: counted, left out
        (0x03, b"\x01\x02\x03\x00", None),
        (0x03, b"\x01", None),
        (0x03, b"\x01\x02", None),
        (0x15, b"\x00", None),                          # no such frame
        (0x15, b"\x00", None),
        (0x2F, b"\x00", None),
        (0x3A, bytes([protected_id(0x04), 0]), None),   # answered by NewEvent
        (0x3A, bytes([protected_id(0x03), 0]), None),   # names a frame that is not the event's
    ])
    decoded = mixed.decode_log(log)
    assert (len(decoded["Command"]), decoded["Command"].wrong_length) == (1, 1)
    assert (len(decoded["NewStatus"]), decoded["NewStatus"].wrong_length) == (1, 2)
    assert decoded.unknown_ids == {0x15: 2, 0x2F: 1}
    assert decoded.unmatched_event_triggered == {"Events": 1}
    assert decoded["NewEvent"].columns["event_triggered"].tolist() == [True]
    assert "checksum_ok" not in decoded["Command"].columns  # the log recorded none


def test_rows_keep_recording_order_across_own_and_event_triggered_identifiers(mixed):
    answer = bytes([protected_id(0x04), 1])
    log = frame_log([(0x04, answer, None), (0x3A, answer, None), (0x01, b"\x00", None), (0x04, answer, None)])
    table = mixed.decode_log(log)["NewEvent"]
    assert table.columns["time"].tolist() == pytest.approx([0.01, 0.02, 0.04])
    assert table.columns["event_triggered"].tolist() == [False, True, False]


def test_partly_recorded_checksums_leave_the_others_unknown(mixed):
    log = frame_log([(0x02, b"\x05", checksum(b"\x05")), (0x02, b"\x05", None), (0x02, b"\x05", 0)])
    table = mixed.decode_log(log)["OldStatus"]
    assert table.columns["checksum_ok"].tolist() == [True, None, False]
    assert table.to_arrow().column("checksum_ok").to_pylist() == [True, None, False]


def test_choices_add_a_text_column_beside_the_numbers(mixed):
    log = frame_log([(0x04, bytes([protected_id(0x04), 1]), None), (0x04, bytes([protected_id(0x04), 0]), None)])
    table = mixed.decode_log(log, decode_choices=True)["NewEvent"]
    assert table.columns["Flag"].tolist() == [1.0, 0.0]
    assert table.columns["Flag.text"].tolist() == ["fault", "ok"]
    assert "Flag.text" not in mixed.decode_log(log)["NewEvent"].columns
    arrow = table.to_arrow()
    assert arrow.schema.field("Flag").type == pyarrow.float64()
    assert arrow.schema.field("Flag.text").type == pyarrow.string()


def test_byte_arrays_become_fixed_size_binary(mixed, tmp_path):
    log = frame_log([(0x03, b"\x07\xab\xcd\x00", None), (0x03, b"\x08\x01\x02\x01", None)])
    table = mixed.decode_log(log, scaling=False)["NewStatus"]
    arrow = table.to_arrow()
    assert arrow.schema.field("Serial").type == pyarrow.binary(2)
    assert arrow.column("Serial").to_pylist() == [b"\xab\xcd", b"\x01\x02"]
    table.write_parquet(tmp_path / "t.parquet")
    frame = pytest.importorskip("pandas").read_parquet(tmp_path / "t.parquet")
    assert frame["Serial"].tolist() == [b"\xab\xcd", b"\x01\x02"]
    assert frame["NewVal"].tolist() == [7, 8]


def agrees(column, index, value):
    """Whether row `index` of a decoded column holds what Frame.decode gave, as decode_array
    gives it: a byte array's bytes, an ASCII text's bytes, -1 for BCD that is not decimal."""
    got = column[index]
    if column.ndim == 2:
        return bytes(got) == value
    if column.dtype.kind == "S":
        return got == (value.encode("latin-1") if isinstance(value, str) else value.rstrip(b"\0"))
    if isinstance(value, bytes):  # BCD whose nibbles are not all decimal digits
        return got == -1
    got = got.item()
    if isinstance(got, float) and math.isnan(got):
        return isinstance(value, float) and math.isnan(value)
    return got == value


@pytest.mark.parametrize("scaling", [True, False])
def test_generated_traffic_decodes_as_frame_decode_row_by_row(scaling):
    cluster = load_file(EXAMPLE)
    traffic = traffic_of(EXAMPLE, seconds=12, seed=3, sleep_every=5)
    log = traffic.frames
    decoded = cluster.decode_log(log, scaling=scaling)
    assert decoded.unknown_ids == {} and decoded.unmatched_event_triggered == {}
    assert sum(len(table) for table in decoded.values()) == len(log)
    etf = {frame.name: etf.frame_id for etf in cluster.event_triggered_frames for frame in etf.frames}
    rows_by_time = {float(t): row for row, t in enumerate(log.time)}
    for name, table in decoded.items():
        frame = cluster.get_frame(name)
        assert table.wrong_length == 0
        if len(table):
            assert table.columns["checksum_ok"].all()
        for index, time in enumerate(table.columns["time"].tolist()):
            row = rows_by_time[time]
            assert log.frame_id[row] in (frame.frame_id, etf.get(name))
            expected = frame.decode(bytes(log.data[row, :frame.length]), scaling=scaling, decode_choices=False)
            for signal, value in expected.items():
                assert agrees(table.columns[signal], index, value), (name, signal, index)


def test_random_payloads_through_every_frame_agree_with_frame_decode():
    cluster = load_file(EXAMPLE)
    rng = random.Random(11)
    rows = [(frame.frame_id, bytes(rng.getrandbits(8) for _ in range(frame.length)), None)
            for frame in cluster.frames for _ in range(30)]
    decoded = cluster.decode_log(frame_log(rows))
    for frame in cluster.frames:
        table = decoded[frame.name]
        payloads = [data for frame_id, data, _ in rows if frame_id == frame.frame_id]
        assert len(table) == len(payloads)
        for index, payload in enumerate(payloads):
            for signal, value in frame.decode(payload, decode_choices=False).items():
                assert agrees(table.columns[signal], index, value), (frame.name, signal)

"""Generated traffic written as a Vector BLF log, laid out as CANoe writes one: a file header
with the object count, sizes and start time, then log containers of a fixed uncompressed size
(the last one shorter) holding the objects one after another, an object split wherever a
container fills up."""

import datetime
import struct
import zlib
from collections.abc import Iterator
from typing import Any, Literal

import numpy

from bench.logs.traffic import GeneratedEvent, Traffic

MessageType = Literal["LinMessage2", "LinMessage"]

FILE_HEADER_SIZE = 144
# Signature, header size, API number, application id, major, minor and build number, file
# size, uncompressed size, object count, objects read, two SYSTEMTIMEs (the measurement's
# start and its last object), and the offset of restore points (none here).
FILE_HEADER = struct.Struct("<4sII4BQQII8H8HQ")
API_NUMBER = 4_070_100
CANOE = 1
CONTAINER_HEADER = struct.Struct("<4sHHIIHHIII")  # object header, then compression method and sizes
LOG_CONTAINER, STORED, DEFLATED = 10, 0, 2
NANOSECONDS = 2  # the header flag of time stamps counted in nanoseconds
BAUD_RATE = 19_200
NO_CHECKSUM_CRC = 0xFFFF  # no checksum byte was recorded: a value no byte can take
# Frames are turned into objects this many at a time.
RUN_FRAMES = 1 << 16

# The object header of versions 1 and 2 without the time stamp, which both end with.
HEADER_FIELDS = {
    1: [("signature", "S4"), ("header_size", "<u2"), ("header_version", "<u2"), ("object_size", "<u4"),
        ("object_type", "<u4"), ("flags", "<u4"), ("client_index", "<u2"), ("object_version", "<u2"),
        ("time_stamp", "<u8")],
    2: [("signature", "S4"), ("header_size", "<u2"), ("header_version", "<u2"), ("object_size", "<u4"),
        ("object_type", "<u4"), ("flags", "<u4"), ("time_stamp_status", "u1"), ("reserved_header", "u1"),
        ("object_version", "<u2"), ("time_stamp", "<u8"), ("original_time_stamp", "<u8")],
}
LIN_MESSAGE_FIELDS = [
    ("channel", "<u2"), ("id", "u1"), ("dlc", "u1"), ("data", "u1", (8,)), ("fsm_id", "u1"), ("fsm_state", "u1"),
    ("header_time", "u1"), ("full_time", "u1"), ("crc", "<u2"), ("direction", "u1"), ("reserved", "u1"),
    ("reserved_end", "<u4"),
]
# A bus event, the sync field and the frame's description, with the time stamps of its bytes:
# the start of both LinMessage2 and LinCrcError2.
LIN_FRAME_EVENT_FIELDS = [
    ("start_of_frame", "<u8"), ("baud_rate", "<u4"), ("channel", "<u2"), ("reserved_event", "<u2"),
    ("sync_break", "<u8"), ("sync_delimiter", "<u8"), ("supplier_id", "<u2"), ("message_id", "<u2"),
    ("nad", "u1"), ("id", "u1"), ("dlc", "u1"), ("checksum_model", "u1"), ("byte_times", "<u8", (9,)),
    ("data", "u1", (8,)), ("crc", "<u2"), ("direction", "u1"),
]
# The fields of LinMessage2 after its direction, by the object version that adds them.
LIN_MESSAGE2_TAIL = [
    ("simulated", "u1"), ("is_etf", "u1"), ("etf_index", "u1"), ("etf_id", "u1"), ("fsm_id", "u1"),
    ("fsm_state", "u1"), ("reserved", "u1", (3,)),
]
LIN_MESSAGE2_VERSIONS = [[], [("response_baud_rate", "<u4")], [("header_baud_rate", "<f8")],
                         [("early_stop_bit", "<u4"), ("early_stop_bit_response", "<u4")]]
MESSAGE_TYPES = {"LinMessage": 11, "LinMessage2": 57}
LIN_CRC_ERROR2, LIN_WAKEUP2, LIN_SLEEP = 60, 62, 20
LIN_CRC_ERROR2_BODY = 152


def write_blf(path: str, traffic: Traffic, *, object_type: MessageType = "LinMessage2", header_version: int = 1,
              message_version: int = 3, compression_level: int = 6, container_bytes: int = 128 << 10) -> None:
    """Writes `traffic` to `path`: its frames as LIN message objects of `object_type` (LinMessage2
    of `message_version` 0 to 3), its events as LinCrcError2, LinWakeupEvent2 and
    LinSleepModeEvent objects, all with object headers of `header_version` (1 or 2). Containers
    are compressed with zlib at `compression_level`, or stored when it is 0."""
    objects = _Objects(traffic, object_type, header_version, message_version)
    with open(path, "wb") as file:
        file.write(bytes(FILE_HEADER_SIZE))
        uncompressed = FILE_HEADER_SIZE
        for data in _container_data(objects.all(), container_bytes):
            packed = zlib.compress(data, compression_level) if compression_level else data
            size = CONTAINER_HEADER.size + len(packed)
            method = DEFLATED if compression_level else STORED
            file.write(CONTAINER_HEADER.pack(b"LOBJ", 16, 1, size, LOG_CONTAINER, method, 0, 0, len(data), 0))
            file.write(packed + bytes(size % 4))
            uncompressed += CONTAINER_HEADER.size + len(data) + size % 4
        file_size = file.tell()
        last = float(traffic.frames.time[-1]) if len(traffic.frames) else 0.0
        last = max([last, *(event.time for event in traffic.events)])
        file.seek(0)
        file.write(FILE_HEADER.pack(b"LOGG", FILE_HEADER_SIZE, API_NUMBER, CANOE, 17, 0, 0, file_size, uncompressed,
                                    objects.count, 0, *_systemtime(traffic.start_time),
                                    *_systemtime(traffic.start_time + datetime.timedelta(seconds=last)),
                                    0).ljust(FILE_HEADER_SIZE, b"\0"))


def _systemtime(moment: datetime.datetime) -> tuple[int, ...]:
    return (moment.year, moment.month, moment.isoweekday() % 7, moment.day, moment.hour, moment.minute,
            moment.second, moment.microsecond // 1000)


def _container_data(objects: Iterator[bytes], container_bytes: int) -> Iterator[bytes]:
    """The objects' bytes cut into pieces of `container_bytes`, the last one shorter."""
    waiting = bytearray()
    for data in objects:
        waiting += data
        while len(waiting) >= container_bytes:
            yield bytes(waiting[:container_bytes])
            del waiting[:container_bytes]
    if waiting:
        yield bytes(waiting)


class _Objects:
    """The objects of a traffic in recording order, each event after the frames of its time."""

    def __init__(self, traffic: Traffic, object_type: MessageType, header_version: int, message_version: int) -> None:
        self.traffic = traffic
        self.header_version = header_version
        self.message_type = MESSAGE_TYPES[object_type]
        self.message_version = message_version if object_type == "LinMessage2" else 0
        body = LIN_MESSAGE_FIELDS if object_type == "LinMessage" else (
            LIN_FRAME_EVENT_FIELDS + LIN_MESSAGE2_TAIL + sum(LIN_MESSAGE2_VERSIONS[:message_version + 1], []))
        self.frame_type = numpy.dtype(HEADER_FIELDS[header_version] + body)
        self.count = len(traffic.frames) + len(traffic.events)

    def all(self) -> Iterator[bytes]:
        at = 0
        for event in self.traffic.events:
            end = int(numpy.searchsorted(self.traffic.frames.time, event.time, side="right"))
            yield from self._frames(at, end)
            yield self._event(event)
            at = end
        yield from self._frames(at, len(self.traffic.frames))

    def _header(self, records: Any, object_type: int, object_version: int, times: Any) -> None:
        records["signature"] = b"LOBJ"
        records["header_size"] = 32 if self.header_version == 1 else 40
        records["header_version"] = self.header_version
        records["object_size"] = records.dtype.itemsize
        records["object_type"] = object_type
        records["flags"] = NANOSECONDS
        records["object_version"] = object_version
        records["time_stamp"] = numpy.rint(numpy.asarray(times) * 1e9).astype(numpy.uint64)

    def _frames(self, start: int, end: int) -> Iterator[bytes]:
        frames = self.traffic.frames
        for run in range(start, end, RUN_FRAMES):
            rows = slice(run, min(run + RUN_FRAMES, end))
            records = numpy.zeros(rows.stop - rows.start, dtype=self.frame_type)
            self._header(records, self.message_type, self.message_version, frames.time[rows])
            records["channel"] = frames.channel[rows]
            records["id"] = frames.frame_id[rows]
            records["dlc"] = frames.length[rows]
            records["data"] = frames.data[rows]
            records["direction"] = frames.direction[rows]
            checksum = frames.checksum[rows]
            records["crc"] = numpy.where(checksum < 0, NO_CHECKSUM_CRC, checksum.astype(numpy.uint16))
            if self.message_type == MESSAGE_TYPES["LinMessage2"]:
                records["start_of_frame"] = records["time_stamp"]
                records["baud_rate"] = BAUD_RATE
            yield records.tobytes()

    def _event(self, event: GeneratedEvent) -> bytes:
        if event.kind == "checksum_error":
            fields = LIN_FRAME_EVENT_FIELDS + [("rest", "u1", (LIN_CRC_ERROR2_BODY - 123,))]
            record = numpy.zeros(1, dtype=numpy.dtype(HEADER_FIELDS[self.header_version] + fields))
            self._header(record, LIN_CRC_ERROR2, 0, [event.time])
            record["id"] = event.frame_id
            record["dlc"] = len(event.data)
            record["data"] = numpy.frombuffer(event.data.ljust(8, b"\0"), dtype=numpy.uint8)
            record["crc"] = event.checksum
        elif event.kind == "wakeup":
            fields = LIN_FRAME_EVENT_FIELDS[:4] + [("length_info", "u1"), ("signal", "u1"), ("external", "u1"),
                                                   ("reserved", "u1"), ("reserved_end", "<u4")]
            record = numpy.zeros(1, dtype=numpy.dtype(HEADER_FIELDS[self.header_version] + fields))
            self._header(record, LIN_WAKEUP2, 0, [event.time])
            record["signal"] = 0x80
        else:
            fields = [("channel", "<u2"), ("reason", "u1"), ("flags_sleep", "u1"), ("reserved", "<u4")]
            record = numpy.zeros(1, dtype=numpy.dtype(HEADER_FIELDS[self.header_version] + fields))
            self._header(record, LIN_SLEEP, 0, [event.time])
        record["channel"] = event.channel
        return bytes(record.tobytes())

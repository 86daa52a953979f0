"""The layout of a Vector BLF log: its file header, and the walk over the top-level objects
after it, which hands the data of each log container over uncompressed."""

import datetime
import os
import struct
import zlib
from collections.abc import Iterator
from dataclasses import dataclass
from typing import BinaryIO, NamedTuple, Protocol

from lin_tools.logs.log_error import LogError

SIGNATURE = b"LOGG"
# Signature and header size; further on, the file size at 16 and the start of the measurement
# at 40 as a Windows SYSTEMTIME (year, month, weekday, day, hour, minute, second, millisecond).
FILE_HEADER = struct.Struct("<4sI")
FILE_SIZE = struct.Struct("<Q")
FILE_SIZE_AT = 16
SYSTEMTIME = struct.Struct("<8H")
START_TIME_AT = 40
SMALLEST_HEADER = START_TIME_AT + SYSTEMTIME.size
LARGEST_HEADER = 1 << 16
# Signature, header size, header version, object size (header included), object type.
OBJECT_HEADER = struct.Struct("<4sHHII")
OBJECT_SIGNATURE = b"LOBJ"
LOG_CONTAINER = 10
# After a container's object header: compression method, two reserved fields, the size of
# the data once uncompressed, a reserved field.
CONTAINER_FIELDS = struct.Struct("<HHIII")
STORED, DEFLATED = 0, 2

# At most this much of the file is read, and this much decompressed, at once.
BLOCK_BYTES = 4 << 20
# A part is handed over once this many frames are held: about 3 MB of columns.
PART_FRAMES = 1 << 17


@dataclass(frozen=True)
class FileHeader:
    size: int  # the objects follow it
    file_size: int  # as the logger recorded it on closing the file; 0 if it never did
    start_time: datetime.datetime | None
    cut: bool  # the file ends inside its header


def file_header(path: str, head: bytes) -> FileHeader:
    """The header at the start of `head`, which holds the file's first SMALLEST_HEADER bytes."""
    if not head.startswith(SIGNATURE):
        raise LogError(f"cannot read log {path}: not a BLF file (it does not start with {SIGNATURE.decode()})")
    if len(head) < SMALLEST_HEADER:
        return FileHeader(len(head), 0, None, cut=True)
    _, size = FILE_HEADER.unpack_from(head)
    if not SMALLEST_HEADER <= size <= LARGEST_HEADER:
        raise LogError(f"cannot read log {path}: not a BLF file (its header claims {size} bytes)")
    (file_size,) = FILE_SIZE.unpack_from(head, FILE_SIZE_AT)
    return FileHeader(size, file_size, start_time(SYSTEMTIME.unpack_from(head, START_TIME_AT)), cut=False)


def start_time(fields: tuple[int, ...]) -> datetime.datetime | None:
    year, month, _, day, hour, minute, second, millisecond = fields
    try:
        return datetime.datetime(year, month, day, hour, minute, second, millisecond * 1000)
    except ValueError:  # zeroed by a logger that did not know the time, or damaged
        return None


class Sink(Protocol):
    """What takes the objects' bytes: `BlfObjects`, or a stand-in that looks at them."""

    def feed(self, data: bytes, file_offset: int) -> int: ...
    def skip_broken(self, file_offset: int, reason: str) -> None: ...


class ObjectHead(NamedTuple):
    """An object's header as it reads right: the signature, and a header no larger than the object."""

    raw: bytes
    header_size: int
    size: int  # header included
    kind: int

    @property
    def padded_size(self) -> int:
        """Its size with the padding after it: as BLF writes them, the size modulo 4, not up to
        a multiple of 4."""
        return self.size + self.size % 4

    @classmethod
    def read(cls, raw: bytes) -> "ObjectHead | None":
        """The header of `raw`, OBJECT_HEADER.size bytes; None when no object starts there."""
        signature, header_size, _, size, kind = OBJECT_HEADER.unpack(raw)
        if signature != OBJECT_SIGNATURE or not OBJECT_HEADER.size <= header_size <= size:
            return None
        return cls(raw, header_size, size, kind)


class TopLevel:
    """The top-level objects from `position` up to `end` (None: the end of the file): log
    containers, whose data `sink` is fed uncompressed, and any other object, fed as it is."""

    def __init__(self, file: BinaryIO, position: int, sink: Sink, end: int | None = None) -> None:
        self.file = file
        self.position = position
        self.sink = sink
        self.end = end
        self.held = 0
        self.cut_at: int | None = None  # the top-level object the file ends inside

    def objects(self) -> Iterator[None]:
        """Reads every top-level object, pausing whenever PART_FRAMES frames are held."""
        while self.end is None or self.position < self.end:
            raw = self._raw_head()
            if len(raw) < OBJECT_HEADER.size:
                self.cut_at = self.position if raw else None
                return
            head = ObjectHead.read(raw)
            if head is None:
                self.sink.skip_broken(self.position, "no object where a top-level object should start")
                if not self._find_signature():
                    return
                continue
            whole = self._container(head) if head.kind == LOG_CONTAINER else self._as_is(head)
            if not whole:
                self.cut_at = self.position
                return
            self.position += head.padded_size
            if self.held >= PART_FRAMES:
                self.held = 0
                yield None

    def read_header(self) -> ObjectHead | None:
        """The header of the top-level object at the position, when one reads right there."""
        raw = self._raw_head()
        return ObjectHead.read(raw) if len(raw) == OBJECT_HEADER.size else None

    def _raw_head(self) -> bytes:
        self.file.seek(self.position)
        return self.file.read(OBJECT_HEADER.size)

    def _feed(self, data: bytes) -> None:
        self.held = self.sink.feed(data, self.position)

    def _as_is(self, head: ObjectHead) -> bool:
        """Feeds the object that `head` opens, padding included: whether the file holds it whole."""
        rest = self.file.read(head.padded_size - len(head.raw))
        self._feed(head.raw + rest)
        return len(head.raw) + len(rest) >= head.size

    def _container(self, head: ObjectHead) -> bool:
        """Feeds the data of the log container at the position, uncompressed, as far as the file
        holds it: whether it holds all of it."""
        header_size, size = head.header_size, head.size
        fields_size = header_size - OBJECT_HEADER.size + CONTAINER_FIELDS.size
        fields = self.file.read(fields_size)
        if len(fields) < fields_size:
            return False
        method = CONTAINER_FIELDS.unpack_from(fields, fields_size - CONTAINER_FIELDS.size)[0]
        rest = size - header_size - CONTAINER_FIELDS.size
        if rest < 0 or method not in (STORED, DEFLATED):
            self.sink.skip_broken(self.position, f"a log container of {size} bytes compressed by method {method}")
            return self._skip(max(rest, 0))
        decompressor = zlib.decompressobj() if method == DEFLATED else None
        while rest:
            asked = min(rest, BLOCK_BYTES)
            block = self.file.read(asked)
            rest -= len(block)
            if decompressor is None:
                self._feed(block)
            elif not self._inflate(decompressor, block):
                return self._skip(rest)
            if len(block) < asked:
                return False
        if decompressor is not None and not decompressor.eof:
            self.sink.skip_broken(self.position, "the log container's compressed data ends early")
        return True

    def _inflate(self, decompressor: "zlib._Decompress", block: bytes) -> bool:
        """Feeds what `block` decompresses to, BLOCK_BYTES at most at a time: whether it did."""
        try:
            while True:
                data = decompressor.decompress(block, BLOCK_BYTES)
                self._feed(data)
                block = decompressor.unconsumed_tail
                # A full output may leave more of it waiting inside zlib though all input was taken.
                if not block and (len(data) < BLOCK_BYTES or decompressor.eof):
                    return True
        except zlib.error as error:
            self.sink.skip_broken(self.position, f"the log container does not decompress: {error}")
            return False

    def _skip(self, count: int) -> bool:
        """Passes over `count` bytes: whether the file holds them."""
        end = self.file.seek(count, os.SEEK_CUR)
        return end <= os.fstat(self.file.fileno()).st_size

    def _find_signature(self) -> bool:
        """Moves to the next object signature after the position: whether there is one."""
        start = self.position + 1
        while True:
            self.file.seek(start)
            block = self.file.read(BLOCK_BYTES)
            found = block.find(OBJECT_SIGNATURE)
            if found >= 0:
                self.position = start + found
                return True
            if len(block) < BLOCK_BYTES:
                return False
            start += len(block) - len(OBJECT_SIGNATURE) + 1

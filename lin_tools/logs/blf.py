"""Vector BLF logs: the file header and the log containers are read here, the objects that the
containers hold by `_lin_logs.BlfObjects`."""

import datetime
import os
import struct
import zlib
from collections.abc import Iterator
from dataclasses import dataclass
from typing import TYPE_CHECKING, BinaryIO

from lin_tools.logs.frame_log import FrameLog
from lin_tools.logs.log_error import LogError
from lin_tools.logs.native import gathered_log, native_module

if TYPE_CHECKING:
    from _lin_logs import BlfObjects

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


def blf_parts(path: str) -> Iterator[FrameLog]:
    """The frames of the BLF log at `path`, in parts of at most PART_FRAMES frames. Raises
    LogError at once when the file is not a BLF log."""
    with open(path, "rb") as file:
        header = file_header(path, file.read(SMALLEST_HEADER))
    return _parts(path, header)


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


def _parts(path: str, header: FileHeader) -> Iterator[FrameLog]:
    objects = native_module().BlfObjects()
    actual_size = os.path.getsize(path)
    cut_at: int | None = 0 if header.cut or actual_size < header.size else None
    if cut_at is None:
        with open(path, "rb") as file:
            walk = _TopLevel(file, header.size, objects)
            for _ in walk.objects():
                yield gathered_log(objects.take(), path, header.start_time)
            cut_at = walk.cut_at
    if cut_at is None and header.file_size > actual_size:
        cut_at = actual_size
    yield gathered_log(objects.finish(cut_at), path, header.start_time)


class _TopLevel:
    """The objects after the file header: log containers, whose data `objects` is fed
    uncompressed, and any other object, fed as it is."""

    def __init__(self, file: BinaryIO, position: int, objects: "BlfObjects") -> None:
        self.file = file
        self.position = position
        self.native = objects
        self.held = 0
        self.cut_at: int | None = None  # the top-level object the file ends inside

    def objects(self) -> Iterator[None]:
        """Reads every top-level object, pausing whenever PART_FRAMES frames are held."""
        while True:
            self.file.seek(self.position)
            head = self.file.read(OBJECT_HEADER.size)
            if len(head) < OBJECT_HEADER.size:
                self.cut_at = self.position if head else None
                return
            signature, header_size, _, size, kind = OBJECT_HEADER.unpack(head)
            if signature != OBJECT_SIGNATURE or not OBJECT_HEADER.size <= header_size <= size:
                self.native.skip_broken(self.position, "no object where a top-level object should start")
                if not self._find_signature():
                    return
                continue
            whole = self._container(header_size, size) if kind == LOG_CONTAINER else self._as_is(head, size)
            if not whole:
                self.cut_at = self.position
                return
            # As BLF writes them: padded by the size modulo 4, not up to a multiple of 4.
            self.position += size + size % 4
            if self.held >= PART_FRAMES:
                self.held = 0
                yield None

    def _feed(self, data: bytes) -> None:
        self.held = self.native.feed(data, self.position)

    def _as_is(self, head: bytes, size: int) -> bool:
        """Feeds the object that `head` opens, padding included: whether the file holds it whole."""
        rest = self.file.read(size + size % 4 - len(head))
        self._feed(head + rest)
        return len(head) + len(rest) >= size

    def _container(self, header_size: int, size: int) -> bool:
        """Feeds the data of the log container at the position, uncompressed, as far as the file
        holds it: whether it holds all of it."""
        fields_size = header_size - OBJECT_HEADER.size + CONTAINER_FIELDS.size
        fields = self.file.read(fields_size)
        if len(fields) < fields_size:
            return False
        method = CONTAINER_FIELDS.unpack_from(fields, fields_size - CONTAINER_FIELDS.size)[0]
        rest = size - header_size - CONTAINER_FIELDS.size
        if rest < 0 or method not in (STORED, DEFLATED):
            self.native.skip_broken(self.position, f"a log container of {size} bytes compressed by method {method}")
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
            self.native.skip_broken(self.position, "the log container's compressed data ends early")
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
            self.native.skip_broken(self.position, f"the log container does not decompress: {error}")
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

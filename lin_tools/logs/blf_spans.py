"""A BLF log cut into spans of log containers that are read apart, yet together give what the
whole log gives: each span finds where its first object starts inside its first container,
and reads on past its last container to the end of the object that container leaves
unfinished."""

import os
from dataclasses import dataclass
from typing import TYPE_CHECKING, BinaryIO

from lin_tools.logs.blf_file import (
    LOG_CONTAINER,
    OBJECT_HEADER,
    OBJECT_SIGNATURE,
    SMALLEST_HEADER,
    ObjectHead,
    Sink,
    TopLevel,
    file_header,
)

if TYPE_CHECKING:
    from _lin_logs import BlfObjects

# The largest object the native reader takes; a size above it cannot start an object.
LARGEST_OBJECT = 64 << 20
# The offset of a span's entry where it lost its way to its first object: no exit has it.
LOST = -1


@dataclass
class BlfSpan:
    """The objects of a BLF log that start in the top-level objects from the file position
    `start` to `end` (None: the end of the file), both log containers. A span after the first
    starts at the first object whose header, and each one after it in the container, reads
    right (`entry`: that container's position and the object's offset in its data); it ends
    after the object that the last container leaves unfinished (`exit`: where the next one
    starts, likewise). Filled in once read: the spans read as the whole log does where each
    one's `exit` is the next one's `entry`."""

    start: int
    end: int | None = None
    first: bool = True
    entry: tuple[int, int] | None = None
    exit: tuple[int, int] | None = None


def blf_spans(path: str, chunk_frames: int) -> list[BlfSpan]:
    """Spans of the BLF log at `path` of about `chunk_frames` objects each, split at log
    containers. One span, the whole log, when the top-level objects do not all read right
    or its first container holds no object that reads right. Raises LogError for a file that
    is not a BLF log."""
    with open(path, "rb") as file:
        header = file_header(path, file.read(SMALLEST_HEADER))
        whole = [BlfSpan(header.size)]
        if header.cut:
            return whole
        walk = TopLevel(file, header.size, _Capture())
        containers = []
        size = os.fstat(file.fileno()).st_size
        while walk.position < size:
            found = walk.read_header()
            if found is None:
                return whole
            if found.kind == LOG_CONTAINER:
                containers.append(walk.position)
            walk.position += found.padded_size
        if not containers:
            return whole
        per_container = _objects_in(file, containers[0])
        if per_container is None:
            return whole
    step = max(1, chunk_frames // max(per_container, 1))
    starts = containers[step::step]
    ends: list[int | None] = [*starts, None]
    return [BlfSpan(header.size, ends[0])] + [BlfSpan(start, end, first=False) for start, end in zip(starts, ends[1:])]


def _objects_in(file: BinaryIO, position: int) -> int | None:
    """How many objects the container at `position` holds, when they read right from its start."""
    data = container_data(file, position)
    return None if data is None or not data.startswith(OBJECT_SIGNATURE) else _chain_length(data, 0)


def container_data(file: BinaryIO, position: int) -> bytes | None:
    """The uncompressed data of the log container at `position`, as far as the file holds it;
    None when it does not decompress."""
    capture = _Capture()
    walk = TopLevel(file, position, capture, position + 1)
    for _ in walk.objects():
        pass
    return None if capture.broken else bytes(capture.data)


def synchronised(walk: TopLevel, objects: "BlfObjects") -> tuple[int, int] | None:
    """Moves `walk` to its span's first object, which it will feed `objects` from: the container
    and the offset in its data where that object starts. None when the span's containers hold
    no object's start, all of them inside one object begun before; the offset LOST when a
    container does not decompress or a top-level object other than a container comes first."""
    while walk.end is None or walk.position < walk.end:
        found = walk.read_header()
        if found is None or found.kind != LOG_CONTAINER:
            return walk.position, LOST
        data = container_data(walk.file, walk.position)
        if data is None:
            return walk.position, LOST
        start = object_chain_start(data)
        if start is not None:
            walk.sink = _Skipping(objects, start)
            return walk.position, start
        walk.position += found.padded_size
    return None


def completed(walk: TopLevel, objects: "BlfObjects") -> tuple[int, int] | None:
    """Reads on from where `walk` stopped until `objects` has the object it holds unfinished
    whole, padding included: where the next object starts, as a container and an offset in
    its data. None when the file ends first."""
    if not objects.wanted():
        return walk.position, 0
    completing = _Completing(objects)
    walk.sink, walk.end = completing, None
    try:
        for _ in walk.objects():
            pass
    except _Complete as done:
        return done.at
    return None


class _Capture:
    """Keeps the data fed to it: one container's."""

    def __init__(self) -> None:
        self.data = bytearray()
        self.broken = False

    def feed(self, data: bytes, file_offset: int) -> int:
        self.data += data
        return 0

    def skip_broken(self, file_offset: int, reason: str) -> None:
        self.broken = True


class _Skipping:
    """Passes what it is fed on to `sink` once the first `count` bytes are dropped."""

    def __init__(self, sink: Sink, count: int) -> None:
        self.sink = sink
        self.count = count

    def feed(self, data: bytes, file_offset: int) -> int:
        if self.count:
            dropped = min(self.count, len(data))
            self.count -= dropped
            data = data[dropped:]
        return self.sink.feed(data, file_offset)

    def skip_broken(self, file_offset: int, reason: str) -> None:
        self.sink.skip_broken(file_offset, reason)


class _Complete(Exception):
    def __init__(self, at: tuple[int, int]) -> None:
        super().__init__()
        self.at = at


class _Completing:
    """Feeds `objects` only the bytes that its unfinished object wants, then stops the walk
    at the first byte after them."""

    def __init__(self, objects: "BlfObjects") -> None:
        self.objects = objects
        self.position = -1  # the container being fed
        self.used = 0  # of its data
        self.done = False

    def feed(self, data: bytes, file_offset: int) -> int:
        if file_offset != self.position:
            if self.done:
                raise _Complete((file_offset, 0))
            self.position, self.used = file_offset, 0
        elif self.done:
            raise _Complete((file_offset, self.used))
        taken = 0
        while taken < len(data) and (wanted := self.objects.wanted()):
            piece = data[taken:taken + wanted]
            self.objects.feed(piece, file_offset)
            taken += len(piece)
        self.used += taken
        self.done = not self.objects.wanted()
        if self.done and taken < len(data):
            raise _Complete((file_offset, self.used))
        return 0

    def skip_broken(self, file_offset: int, reason: str) -> None:
        self.objects.skip_broken(file_offset, reason)


def object_chain_start(data: bytes) -> int | None:
    """The first offset in `data` from which object headers read right one after the other up
    to its end, or past it into the next container: where a span's first object starts."""
    at = data.find(OBJECT_SIGNATURE)
    while at >= 0:
        if _chain_length(data, at) is not None:
            return at
        at = data.find(OBJECT_SIGNATURE, at + 1)
    return None


def _chain_length(data: bytes, at: int) -> int | None:
    """How many objects start in `data` from `at` on, when their headers read right one after
    the other (the last may run past its end); None when one does not."""
    count = 0
    while len(data) - at >= OBJECT_HEADER.size:
        head = ObjectHead.read(data[at:at + OBJECT_HEADER.size])
        if head is None or head.size > LARGEST_OBJECT:
            return None
        at += head.padded_size
        count += 1
    return count

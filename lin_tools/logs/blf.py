"""Vector BLF logs: the file header and the log containers are read by `blf_file`, the objects
that the containers hold by `_lin_logs.BlfObjects`."""

import os
from collections.abc import Iterator

from lin_tools.logs.blf_file import SMALLEST_HEADER, FileHeader, TopLevel, file_header
from lin_tools.logs.blf_spans import LOST, BlfSpan, completed, synchronised
from lin_tools.logs.frame_log import FrameLog
from lin_tools.logs.native import gathered_log, native_module


def blf_parts(path: str, span: BlfSpan | None = None) -> Iterator[FrameLog]:
    """The frames of the BLF log at `path`, or of a span of it, in parts of at most PART_FRAMES
    frames. Raises LogError at once when the file is not a BLF log."""
    with open(path, "rb") as file:
        header = file_header(path, file.read(SMALLEST_HEADER))
    return _parts(path, header, span or BlfSpan(header.size))


def _parts(path: str, header: FileHeader, span: BlfSpan) -> Iterator[FrameLog]:
    objects = native_module().BlfObjects()
    actual_size = os.path.getsize(path)
    cut_at: int | None = 0 if header.cut or actual_size < header.size else None
    if cut_at is None:
        with open(path, "rb") as file:
            walk = TopLevel(file, span.start, objects, span.end)
            if not span.first:
                span.entry = synchronised(walk, objects)
                if span.entry is None or span.entry[1] == LOST:
                    yield gathered_log(objects.take(), path, header.start_time)
                    return
            for _ in walk.objects():
                yield gathered_log(objects.take(), path, header.start_time)
            if span.end is not None:
                span.exit = completed(walk, objects)
                yield gathered_log(objects.take(), path, header.start_time)
                return
            cut_at = walk.cut_at
    if cut_at is None and header.file_size > actual_size:
        cut_at = actual_size
    yield gathered_log(objects.finish(cut_at), path, header.start_time)



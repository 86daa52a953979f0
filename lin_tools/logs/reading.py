"""`read_log`: the LIN frames of a recorded log, whichever of its formats, whole or in chunks."""

import dataclasses
import os
from collections.abc import Callable, Collection, Iterator
from typing import Literal, overload

from lin_tools.logs.frame_log import FrameLog, LogEvents
from lin_tools.logs.log_error import LogError
from lin_tools.logs.numpy_import import numpy_for_logs

LogFormat = Literal["asc", "blf", "mdf"]

SUFFIXES: dict[str, LogFormat] = {".asc": "asc", ".blf": "blf", ".mf4": "mdf", ".mdf": "mdf"}


def format_of(path: str, format: LogFormat | None) -> LogFormat:
    """The format given, or the one the file's suffix names."""
    if format is not None:
        if format not in SUFFIXES.values():
            raise ValueError(f"unknown log format {format!r}: choose from asc, blf or mdf")
        return format
    suffix = os.path.splitext(path)[1].lower()
    found = SUFFIXES.get(suffix)
    if found is None:
        what = f"the suffix {suffix!r} names no log format" if suffix else "the name has no suffix to tell its format"
        raise LogError(f"cannot read log {path}: {what} (.asc, .blf, .mf4 or .mdf); "
                       "pass format='asc', 'blf' or 'mdf'")
    return found


def logs_under(name: str) -> list[str]:
    """The logs a name stands for: the file itself, or every log under a directory, sorted."""
    if not os.path.isdir(name):
        return [name]
    return sorted(os.path.join(folder, file) for folder, _, files in os.walk(name) for file in files
                  if os.path.splitext(file)[1].lower() in SUFFIXES)


def _reader(format: LogFormat) -> Callable[[str], Iterator[FrameLog]]:
    if format == "asc":
        from lin_tools.logs.asc import asc_parts
        return asc_parts
    if format == "blf":
        from lin_tools.logs.blf import blf_parts
        return blf_parts
    from lin_tools.logs.mdf import mdf_parts
    return mdf_parts


def _checked_path(path: str | os.PathLike[str]) -> str:
    name = os.fspath(path)
    if os.path.isdir(name):
        raise LogError(f"cannot read log {name}: it is a directory")
    if not os.path.exists(name):
        raise LogError(f"cannot read log {name}: no such file")
    return name


def _on_channels(parts: Iterator[FrameLog], channels: Collection[int] | None) -> Iterator[FrameLog]:
    if channels is None:
        yield from parts
        return
    np = numpy_for_logs()
    wanted = np.array(sorted(set(channels)), dtype=np.int64)
    for part in parts:
        yield part.select(np.isin(part.channel, wanted))


def in_chunks(parts: Iterator[FrameLog], chunk_frames: int) -> Iterator[FrameLog]:
    """The frames of `parts` in chunks of exactly `chunk_frames`, the last one fewer; each
    chunk carries the events read with it. An empty log gives one empty chunk, so that its
    events and start time are not lost."""
    waiting: list[FrameLog] = []
    held = 0
    yielded = False
    for part in parts:
        waiting.append(part)
        held += len(part)
        while held >= chunk_frames:
            whole = FrameLog.concatenate(waiting)
            yield whole.select(slice(0, chunk_frames))
            yielded = True
            rest = whole.select(slice(chunk_frames, None))
            waiting = [dataclasses.replace(rest, events=LogEvents())]
            held = len(rest)
    if held or not yielded or any(part.events.total for part in waiting):
        yield FrameLog.concatenate(waiting)


@overload
def read_log(path: str | os.PathLike[str], *, format: LogFormat | None = None,
             channels: Collection[int] | None = None, chunk_frames: None = None) -> FrameLog: ...
@overload
def read_log(path: str | os.PathLike[str], *, format: LogFormat | None = None,
             channels: Collection[int] | None = None, chunk_frames: int) -> Iterator[FrameLog]: ...


def read_log(path: str | os.PathLike[str], *, format: LogFormat | None = None,
             channels: Collection[int] | None = None,
             chunk_frames: int | None = None) -> FrameLog | Iterator[FrameLog]:
    """The LIN frames of the log at `path` (Vector ASC or BLF, or MDF4 with the ``mdf``
    extra), the format told by the suffix or by `format`, only those on `channels` if given.

    Without `chunk_frames`, one FrameLog of the whole log. With it, an iterator of FrameLogs
    of that many frames each (the last may hold fewer), read as they are needed, so that a
    log larger than memory can be decoded piece by piece; each carries the events read with it.

    Raises LogError for a missing file, a directory or a file not of its format. Damage inside
    a log (a cut-off end, a corrupt container, a line that does not parse) keeps every frame
    before it and is reported among `events`.
    """
    if chunk_frames is not None and chunk_frames < 1:
        raise ValueError(f"chunk_frames must be at least 1, not {chunk_frames}")
    name = _checked_path(path)
    parts = _on_channels(_reader(format_of(name, format))(name), channels)
    if chunk_frames is None:
        return FrameLog.concatenate(list(parts))
    return in_chunks(parts, chunk_frames)

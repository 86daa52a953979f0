"""The frames of a Vector ASC log, read block by block with the native scanner."""

import datetime
import os
from collections.abc import Iterator
from dataclasses import dataclass
from typing import TYPE_CHECKING, BinaryIO

from lin_tools.logs.frame_log import FrameLog
from lin_tools.logs.log_error import LogError
from lin_tools.logs.native import gathered_log, native_module

if TYPE_CHECKING:
    from _lin_logs import AscScanner

# Large enough that the per-call cost vanishes, small enough to bound memory.
BLOCK_SIZE = 8 << 20

# The ways CANoe writes the start of a measurement after `date`, with and without
# milliseconds and the 12-hour clock's am/pm.
START_FORMATS = ("%a %b %d %I:%M:%S.%f %p %Y", "%a %b %d %I:%M:%S %p %Y",
                 "%a %b %d %H:%M:%S.%f %Y", "%a %b %d %H:%M:%S %Y")

# The first bytes of the logs that are not text, with what they are.
BINARY_MAGICS = ((b"LOGG", "a BLF log"), (b"MDF     ", "an MDF log"), (b"UnFinMF ", "an unfinished MDF log"))


def start_time_of(text: str | None) -> datetime.datetime | None:
    """The start of the measurement that a header's `date` line gives, or None when it has
    none or one in a form not known (such as a date in another language)."""
    if text is None:
        return None
    for form in START_FORMATS:
        try:
            return datetime.datetime.strptime(text, form)
        except ValueError:
            continue
    return None


def _not_text(first_block: bytes) -> str | None:
    for magic, name in BINARY_MAGICS:
        if first_block.startswith(magic):
            return f"it is {name}, not ASC text"
    if b"\0" in first_block:
        return "it holds binary data (NUL bytes), not ASC text"
    return None


@dataclass
class AscSpan:
    """Lines of an ASC log from byte `start`, where a line starts, to `end`, where another does
    (None: the end of the file), read with `settings` in force at `start`: the `base` line that
    the header gave (None: the file's own, from its top). `settings_after` is the same line for
    what is in force after the last line read, filled in once the span is read."""

    start: int = 0
    end: int | None = None
    settings: str | None = None
    settings_after: str | None = None


def settings_line(scanner: "AscScanner") -> str:
    """The header line that puts `scanner`'s number base and timestamps in force."""
    base = "hex" if scanner.hex_base else "dec"
    timestamps = "absolute" if scanner.absolute_timestamps else "relative"
    return f"base {base}  timestamps {timestamps}\n"


def asc_parts(path: str, span: AscSpan | None = None) -> Iterator[FrameLog]:
    """The frames and events of the ASC log at `path`, or of a span of it, a FrameLog per
    block of the file.

    Raises LogError at once for a file that is not ASC text."""
    span = span or AscSpan()
    with open(path, "rb") as file:
        file.seek(span.start)
        first_block = file.read(_asked(span, span.start))
    if span.start == 0:
        problem = _not_text(first_block)
        if problem is not None:
            raise LogError(f"cannot read log {path} as ASC: {problem}")
    return _parts(path, span, first_block)


def _asked(span: AscSpan, position: int) -> int:
    return BLOCK_SIZE if span.end is None else min(BLOCK_SIZE, span.end - position)


def _parts(path: str, span: AscSpan, first_block: bytes) -> Iterator[FrameLog]:
    scanner = native_module().AscScanner()
    if span.settings is not None:
        scanner.feed(span.settings.encode())
    gathered = scanner.feed(first_block)
    # The header stands at the top, so the first block holds it.
    start_time = start_time_of(scanner.start_text)
    yield gathered_log(gathered, path, start_time)
    # Opened again only once the parts are asked for, so that an iterator never used holds no file.
    position = span.start + len(first_block)
    with open(path, "rb") as file:
        file.seek(position)
        while block := file.read(_asked(span, position)):
            position += len(block)
            yield gathered_log(scanner.feed(block), path, start_time)
    yield gathered_log(scanner.finish(), path, start_time)
    span.settings_after = settings_line(scanner)


def asc_spans(path: str, chunk_frames: int) -> list[AscSpan]:
    """Spans of the ASC log at `path` of about `chunk_frames` lines each, which together read
    as the whole log does: split at line starts after the header, each after the first with
    the header's settings. One span, the whole log, when the timestamps are relative (a
    line's time counts from the line before, which a later span cannot know) or when the
    first block holds no timed line. Raises LogError for a file that is not ASC text."""
    with open(path, "rb") as file:
        first_block = file.read(BLOCK_SIZE)
        problem = _not_text(first_block)
        if problem is not None:
            raise LogError(f"cannot read log {path} as ASC: {problem}")
        header_end = _header_end(first_block)
        if header_end is None:
            return [AscSpan()]
        scanner = native_module().AscScanner()
        scanner.feed(first_block[:header_end])
        if not scanner.absolute_timestamps:
            return [AscSpan()]
        body = first_block[header_end:]
        # Lines of the first block stand for those of the whole file.
        step = max(1, chunk_frames * len(body) // max(body.count(b"\n"), 1))
        size = os.fstat(file.fileno()).st_size
        starts = [0]
        while (start := _line_start_from(file, max(starts[-1], header_end) + step)) < size:
            starts.append(start)
    settings = settings_line(scanner)
    ends: list[int | None] = [*starts[1:], None]
    return [AscSpan(start, end, settings if start else None) for start, end in zip(starts, ends)]


def _header_end(block: bytes) -> int | None:
    """Where the first timed line of `block` starts: the header's lines come before it."""
    at = 0
    while (end := block.find(b"\n", at)) >= 0:
        if block[at:end].lstrip()[:1].isdigit():
            return at
        at = end + 1
    return None


def _line_start_from(file: BinaryIO, position: int) -> int:
    """The start of the first line at or after `position`; the file's size when none is."""
    origin = position - 1  # a line feed here makes `position` itself a line start
    file.seek(origin)
    while block := file.read(1 << 16):
        found = block.find(b"\n")
        if found >= 0:
            return origin + found + 1
        origin += len(block)
    return origin

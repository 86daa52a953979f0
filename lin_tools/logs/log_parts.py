"""A log cut into parts that are read apart, each by a task of its own, yet together give
what the whole log gives: ASC at line starts, BLF at log containers; MDF4 is read whole."""

import os
import re
from collections.abc import Hashable, Iterator, Sequence
from dataclasses import dataclass
from itertools import pairwise

from lin_tools.logs.asc import AscSpan, asc_parts, asc_spans
from lin_tools.logs.blf import blf_parts
from lin_tools.logs.blf_spans import BlfSpan, blf_spans
from lin_tools.logs.frame_log import FrameLog
from lin_tools.logs.reading import in_chunks, format_of, read_log

# A part is decoded this many frames at a time, which bounds a task's memory.
DECODE_FRAMES = 1 << 20

# What a part's number adds to its log's name in its files' names.
PART_SUFFIX = re.compile(r"-\d{4,}$")

# Where these are found in a BLF part before the last, the reader lost its way among the
# objects at a place that a reader of the whole log may pass otherwise.
BLF_DAMAGE = ("corrupt_container", "not_understood", "truncated")


@dataclass(frozen=True)
class LogPart:
    """One task's share of the log at `path`: the whole of it (`index` None), or its span number
    `index` of `count`."""

    path: str
    index: int | None = None
    count: int = 1
    span: AscSpan | BlfSpan | None = None

    @property
    def stem(self) -> str:
        """The name its output files take: the log's, and the part's number where it has one."""
        stem = log_stem(self.path)
        if self.index is None:
            return stem
        return f"{stem}-{self.index:0{max(4, len(str(self.count - 1)))}d}"


def log_stem(path: str) -> str:
    """The name a log's output files take: its own, without folder and suffix."""
    return os.path.splitext(os.path.basename(path))[0]


def log_parts(path: str, chunk_frames: int | None) -> list[LogPart]:
    """The parts of the log at `path`, each of about `chunk_frames` frames; the whole log as one
    part without `chunk_frames`, for MDF4, and where the log cannot be cut so that its parts
    read as it does. Raises LogError for a log that is not of its format."""
    format = format_of(path, None)
    if chunk_frames is None or format == "mdf":
        return [LogPart(path)]
    spans: Sequence[AscSpan | BlfSpan] = asc_spans(path, chunk_frames) if format == "asc" else blf_spans(
        path, chunk_frames)
    if len(spans) == 1:
        return [LogPart(path)]
    return [LogPart(path, index, len(spans), span) for index, span in enumerate(spans)]


def read_part(part: LogPart) -> Iterator[FrameLog]:
    """The frames of `part` in chunks of at most DECODE_FRAMES, the last with its events."""
    if part.span is None:
        return read_log(part.path, chunk_frames=DECODE_FRAMES)
    if isinstance(part.span, AscSpan):
        return in_chunks(asc_parts(part.path, part.span), DECODE_FRAMES)
    return in_chunks(blf_parts(part.path, part.span), DECODE_FRAMES)


@dataclass(frozen=True)
class Seams:
    """What a part read took over at its start and handed over at its end: for ASC the
    settings line in force, for BLF where an object starts."""

    entry: Hashable
    exit: Hashable

    @classmethod
    def of(cls, part: LogPart) -> "Seams":
        """The seams of `part`, once it has been read."""
        if isinstance(part.span, AscSpan):
            return cls(part.span.settings, part.span.settings_after)
        if isinstance(part.span, BlfSpan):
            return cls(part.span.entry, part.span.exit)
        return cls(None, None)


def parts_agree(parts: Sequence[LogPart], seams: Sequence[Seams], events: Sequence[dict[str, int]]) -> bool:
    """Whether the parts of one log, read apart, gave what the whole log gives: each took over
    what the part before handed over, and for BLF none lost its way before the last. A part
    after the first that took over nothing read nothing: a BLF span inside one object."""
    meeting = [seam for index, seam in enumerate(seams) if index == 0 or seam.entry is not None]
    if any(earlier.exit != later.entry for earlier, later in pairwise(meeting)):
        return False
    if isinstance(parts[0].span, BlfSpan):
        return not any(counts.get(kind) for counts in events[:-1] for kind in BLF_DAMAGE)
    return True

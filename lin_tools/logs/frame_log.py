"""The frames of a recorded LIN log as numpy columns, and what the log holds besides frames."""

import datetime
from collections.abc import Iterable, Mapping, Sequence
from dataclasses import dataclass, field
from typing import TYPE_CHECKING, Any, Literal

from lin_tools.logs.numpy_import import numpy_for_logs

if TYPE_CHECKING:
    import numpy

    Array = numpy.ndarray[Any, Any]

# Values of the `direction` column.
RX = 0
TX = 1
DIRECTIONS = ("Rx", "Tx")
# The `checksum` value of a frame whose log does not record its checksum.
NO_CHECKSUM = -1
# A LIN response carries at most this many data bytes; `data` keeps as many a row.
DATA_WIDTH = 8
# How many events of each kind keep their place; the others are only counted.
KEPT_PER_KIND = 5

PositionUnit = Literal["line", "byte", "object"]

# The columns of a FrameLog with the type each holds; `data` is (N, DATA_WIDTH).
COLUMN_TYPES: Mapping[str, str] = {
    "time": "float64", "channel": "uint16", "frame_id": "uint8", "length": "uint8",
    "data": "uint8", "direction": "uint8", "checksum": "int16",
}


@dataclass(frozen=True)
class LogEvent:
    """One thing a log holds besides a frame, where it stands: `position` counts `unit`s,
    a text line from 1, a byte of the file from 0, or an object of a binary log from 0."""

    kind: str
    time: float | None
    position: int
    unit: PositionUnit
    detail: str = ""


@dataclass(frozen=True)
class LogEvents:
    """Everything in a log that is not a frame: `counts` by kind, and `first`, the first
    few events of each kind (up to KEPT_PER_KIND) with their places. Kinds are names such
    as ``checksum_error``, ``wakeup``, ``other_bus``, ``not_understood`` or ``truncated``."""

    counts: Mapping[str, int] = field(default_factory=dict)
    first: Mapping[str, tuple[LogEvent, ...]] = field(default_factory=dict)

    @classmethod
    def of(cls, counts: Mapping[str, int], events: Iterable[LogEvent]) -> "LogEvents":
        """The tally of `counts`, keeping the first KEPT_PER_KIND of `events` of each kind."""
        first: dict[str, list[LogEvent]] = {}
        for event in events:
            kept = first.setdefault(event.kind, [])
            if len(kept) < KEPT_PER_KIND:
                kept.append(event)
        return cls(dict(counts), {kind: tuple(kept) for kind, kept in first.items()})

    def __add__(self, later: "LogEvents") -> "LogEvents":
        counts = dict(self.counts)
        for kind, count in later.counts.items():
            counts[kind] = counts.get(kind, 0) + count
        kinds = list(self.first) + [kind for kind in later.first if kind not in self.first]
        return LogEvents.of(counts, [event for kind in kinds
                                     for event in (*self.first.get(kind, ()), *later.first.get(kind, ()))])

    @property
    def total(self) -> int:
        return sum(self.counts.values())


@dataclass(frozen=True, eq=False)
class FrameLog:
    """The LIN frames of one recording, one row per frame in recording order, as numpy
    columns of equal length:

    - `time`: float64 seconds, as the log counts them;
    - `channel`: uint16, the bus channel (0 where the log does not number it);
    - `frame_id`: uint8, 0..63;
    - `length`: uint8, 1..8 data bytes;
    - `data`: an (N, 8) uint8 array, zeros past `length`;
    - `direction`: uint8, RX (0) or TX (1);
    - `checksum`: int16, the checksum byte as recorded, or NO_CHECKSUM (-1).

    `start_time` is the recording's absolute start where the log gives one, `events` all
    that is not a frame, and `source` the file it was read from."""

    time: "Array"
    channel: "Array"
    frame_id: "Array"
    length: "Array"
    data: "Array"
    direction: "Array"
    checksum: "Array"
    events: LogEvents = field(default_factory=LogEvents)
    start_time: datetime.datetime | None = None
    source: str = ""

    def __len__(self) -> int:
        return len(self.time)

    def __repr__(self) -> str:
        events = ", ".join(f"{kind}={count}" for kind, count in self.events.counts.items())
        return f"FrameLog({self.source!r}, {len(self)} frames, events: {events or 'none'})"

    def columns(self) -> dict[str, "Array"]:
        """The columns by name, in the order of the fields."""
        return {name: getattr(self, name) for name in COLUMN_TYPES}

    def select(self, rows: "Array | slice") -> "FrameLog":
        """The frames at `rows` (a boolean mask or indices), with the same events."""
        return FrameLog(**{name: column[rows] for name, column in self.columns().items()},
                        events=self.events, start_time=self.start_time, source=self.source)

    @classmethod
    def empty(cls, source: str = "", start_time: datetime.datetime | None = None,
              events: LogEvents | None = None) -> "FrameLog":
        np = numpy_for_logs()
        columns = {name: np.zeros((0, DATA_WIDTH) if name == "data" else 0, dtype=kind)
                   for name, kind in COLUMN_TYPES.items()}
        return cls(**columns, events=events or LogEvents(), start_time=start_time, source=source)

    @classmethod
    def concatenate(cls, parts: Sequence["FrameLog"]) -> "FrameLog":
        """The frames of `parts` one after another, with their events added up; the start
        time and source are the first part's."""
        if not parts:
            return cls.empty()
        events = LogEvents()
        for part in parts:
            events = events + part.events
        holding = [part for part in parts if len(part)] or [parts[0]]
        if len(holding) == 1:  # no copy of the columns for a log read in one piece
            columns = holding[0].columns()
        else:
            np = numpy_for_logs()
            columns = {name: np.concatenate([getattr(part, name) for part in holding]) for name in COLUMN_TYPES}
        return cls(**columns, events=events, start_time=parts[0].start_time, source=parts[0].source)

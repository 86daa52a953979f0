"""What a generated log holds: the frames a reader must give back, and the bus events
written between them."""

import datetime
from dataclasses import dataclass, field
from typing import Literal

from lin_tools.logs import FrameLog

GeneratedKind = Literal["checksum_error", "wakeup", "sleep"]


@dataclass(frozen=True)
class GeneratedEvent:
    """A bus event between frames: a checksum error carries the frame it spoiled (its
    identifier, data and the wrong checksum that was received)."""

    time: float
    channel: int
    kind: GeneratedKind
    frame_id: int = 0
    data: bytes = b""
    checksum: int = 0


@dataclass(frozen=True)
class Traffic:
    """A generated recording: `frames` as a reader must return them (checksums as recorded)
    and `events` in time order, each written where its time falls among the frames."""

    frames: FrameLog
    events: tuple[GeneratedEvent, ...] = ()
    start_time: datetime.datetime = field(default_factory=lambda: datetime.datetime(2026, 12, 18, 9, 30, 15, 250000))

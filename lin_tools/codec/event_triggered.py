"""Event-triggered frames: one header that several unconditional frames may answer."""

from dataclasses import dataclass

from lin_tools.codec.frame import Frame


@dataclass(frozen=True)
class EventTriggeredFrame:
    """An event-triggered frame: the identifier its header carries and the unconditional
    frames that may answer it, each response carrying that frame's protected identifier
    in its first byte."""

    name: str
    frame_id: int
    frames: tuple[Frame, ...]

"""What decoding one log came to: frames, rows per frame, and everything that did not decode."""

from collections.abc import Iterable, Mapping
from dataclasses import dataclass, field
from typing import TypeVar

from lin_tools.logs.frame_log import FrameLog, LogEvents
from lin_tools.logs.frame_table import DecodedLog, FrameTable

Key = TypeVar("Key")


def add_counts(into: dict[Key, int], counts: Mapping[Key, int]) -> None:
    for key, count in counts.items():
        into[key] = into.get(key, 0) + count


@dataclass
class LogSummary:
    """What one log came to."""

    name: str
    rows: dict[str, int] = field(default_factory=dict)
    wrong_length: dict[str, int] = field(default_factory=dict)
    checksum_failures: dict[str, int] = field(default_factory=dict)
    unknown_ids: dict[int, int] = field(default_factory=dict)
    unmatched_event_triggered: dict[str, int] = field(default_factory=dict)
    events: LogEvents = field(default_factory=LogEvents)
    frames: int = 0

    def add_decoded(self, chunk: FrameLog, decoded: DecodedLog, frames: Iterable[str]) -> None:
        """Counts a chunk of the log and what it decoded to, in `frames`."""
        self.frames += len(chunk)
        self.events = self.events + chunk.events
        add_counts(self.unknown_ids, decoded.unknown_ids)
        add_counts(self.unmatched_event_triggered, decoded.unmatched_event_triggered)
        for frame in frames:
            self.add(decoded[frame])

    def merge(self, other: "LogSummary") -> None:
        """Adds up what another part of the same log came to."""
        self.frames += other.frames
        self.events = self.events + other.events
        for mine, theirs in ((self.rows, other.rows), (self.wrong_length, other.wrong_length),
                             (self.checksum_failures, other.checksum_failures)):
            add_counts(mine, theirs)
        add_counts(self.unknown_ids, other.unknown_ids)
        add_counts(self.unmatched_event_triggered, other.unmatched_event_triggered)

    def add(self, table: FrameTable) -> None:
        for counts, count in ((self.rows, len(table)), (self.wrong_length, table.wrong_length),
                              (self.checksum_failures, table.checksum_failures)):
            if count:
                counts[table.name] = counts.get(table.name, 0) + count

    def text(self) -> str:
        lines = [f"{self.name}: {self.frames:,} frames"]
        for name, count in self.rows.items():
            extras = [f"{what} {counts[name]:,}" for what, counts in
                      (("wrong length", self.wrong_length), ("checksum failures", self.checksum_failures))
                      if counts.get(name)]
            rows = f"{count:,} row{'' if count == 1 else 's'}"
            lines.append(f"  {name}: {rows}" + (f" ({', '.join(extras)})" if extras else ""))
        for name, count in self.wrong_length.items():
            if name not in self.rows:
                lines.append(f"  {name}: 0 rows (wrong length {count:,})")
        if self.unknown_ids:
            listed = ", ".join(f"0x{frame_id:02X} ({count:,})" for frame_id, count in sorted(self.unknown_ids.items()))
            lines.append(f"  unknown identifiers: {listed}")
        for name, count in self.unmatched_event_triggered.items():
            lines.append(f"  {name}: {count:,} answers naming none of its frames")
        if self.events.counts:
            listed = ", ".join(f"{kind} {count:,}" for kind, count in self.events.counts.items())
            lines.append(f"  events: {listed}")
        return "\n".join(lines)

    @property
    def findings(self) -> bool:
        return bool(self.unknown_ids or any(self.checksum_failures.values()))

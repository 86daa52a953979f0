"""What the native readers of `_lin_logs` hand over, as a FrameLog."""

import datetime
from typing import Any

from lin_tools.logs.frame_log import COLUMN_TYPES, DATA_WIDTH, FrameLog, LogEvent, LogEvents
from lin_tools.logs.numpy_import import numpy_for_logs


def native_module() -> Any:
    """The native readers, importable once the package is installed."""
    import _lin_logs
    return _lin_logs


def gathered_log(gathered: tuple[dict[str, bytes], dict[str, int], list[tuple[Any, ...]]], source: str,
                 start_time: datetime.datetime | None) -> FrameLog:
    """The FrameLog of one `take` of a native reader: its columns' bytes, event counts and
    kept events."""
    np = numpy_for_logs()
    raw, counts, kept = gathered
    columns = {name: np.frombuffer(raw[name], dtype=kind) for name, kind in COLUMN_TYPES.items()}
    columns["data"] = columns["data"].reshape(-1, DATA_WIDTH)
    events = LogEvents.of(counts, [LogEvent(*event) for event in kept])
    return FrameLog(**columns, events=events, start_time=start_time, source=source)

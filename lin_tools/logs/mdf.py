"""MDF4 bus logging: the ``LIN_Frame`` channel groups of an ASAM MDF4 file, read through
asammdf (the ``mdf`` extra), and its LIN error and wake-up groups counted as events."""

import gc
import sys
from collections.abc import Iterator
from typing import Any

from lin_tools.logs.frame_log import COLUMN_TYPES, DATA_WIDTH, NO_CHECKSUM, FrameLog, LogEvent, LogEvents
from lin_tools.logs.log_error import LogError
from lin_tools.logs.numpy_import import numpy_for_logs

# Rows read at once from a group: bounded memory whatever the file's size.
RECORDS_PER_PART = 1 << 22
MDF_IDS = (b"MDF     ", b"UnFinMF ")

# The bus-logging groups of LIN events, by the name of their structure channel.
EVENT_GROUPS = {
    "LIN_ChecksumError": "checksum_error", "LIN_ReceiveError": "receive_error",
    "LIN_TransmissionError": "no_response", "LIN_SyncError": "sync_error", "LIN_WakeUp": "wakeup",
    "LIN_Spike": "spike", "LIN_LongDom": "dominant_signal",
}


def _asammdf() -> Any:
    try:
        import asammdf
    except ImportError:
        raise ImportError("MDF4 logs need asammdf: pip install 'lin-description-parsers[mdf]'") from None
    return asammdf


def _field(np: Any, records: Any, name: str, default: int, dtype: str) -> Any:
    names = records.dtype.names or ()
    if f"LIN_Frame.{name}" in names:
        return records[f"LIN_Frame.{name}"]
    return np.full(len(records), default, dtype=dtype)


def _directions(np: Any, values: Any) -> Any:
    if values.dtype.kind == "S":  # written as text by some loggers
        return (np.char.strip(values).astype("S2") == b"Tx").astype(np.uint8)
    return (values != 0).astype(np.uint8)


def _data_bytes(np: Any, values: Any) -> Any:
    """The data bytes as (N, 8) uint8, whether stored as a fixed array or as bytes of varying length."""
    if values.dtype.kind == "O":
        rows = [bytes(value)[:DATA_WIDTH].ljust(DATA_WIDTH, b"\0") for value in values.tolist()]
        return np.frombuffer(bytearray(b"".join(rows)), dtype=np.uint8).reshape(-1, DATA_WIDTH)
    matrix = values.reshape(len(values), -1).astype(np.uint8)
    if matrix.shape[1] < DATA_WIDTH:
        padded = np.zeros((len(matrix), DATA_WIDTH), dtype=np.uint8)
        padded[:, :matrix.shape[1]] = matrix
        return padded
    return np.ascontiguousarray(matrix[:, :DATA_WIDTH])


def _frames(np: Any, records: Any, times: Any, first_row: int, group: int, source: str, start: Any) -> FrameLog:
    frame_id = _field(np, records, "ID", 0, "u1")
    length = _field(np, records, "DataLength", 0, "u1")
    valid = (frame_id >= 0) & (frame_id <= 63) & (length >= 1) & (length <= DATA_WIDTH)
    # Bytes past the frame's length are not part of it: a reader gives zeros there. Cleared a
    # row at a time, the row read as one little-endian word, with the mask of its length.
    data = _data_bytes(np, _field(np, records, "DataBytes", 0, "u1"))
    length_masks = np.array([(1 << 8 * min(n, DATA_WIDTH)) - 1 for n in range(256)], dtype="<u8")
    data.view("<u8")[:, 0] &= length_masks[length]
    columns = {
        "time": np.asarray(times, dtype=np.float64), "channel": _field(np, records, "BusChannel", 0, "u2"),
        "frame_id": frame_id, "length": length, "data": data,
        "direction": _directions(np, _field(np, records, "Dir", 0, "u1")),
        "checksum": _field(np, records, "Checksum", NO_CHECKSUM, "i2"),
    }
    invalid = np.flatnonzero(~valid)
    if len(invalid):
        columns = {name: column[valid] for name, column in columns.items()}
    events = LogEvents.of({"invalid_frame": len(invalid)} if len(invalid) else {},
                          [LogEvent("invalid_frame", float(times[row]), first_row + int(row), "object",
                                    f"group {group}: identifier {frame_id[row]}, length {length[row]}")
                           for row in invalid[:5]])
    contiguous = {name: np.ascontiguousarray(column, dtype=COLUMN_TYPES[name]) for name, column in columns.items()}
    return FrameLog(**contiguous, events=events, start_time=start, source=source)


def mdf_parts(path: str) -> Iterator[FrameLog]:
    """The frames of the MDF4 file at `path`, group by group in parts of at most
    RECORDS_PER_PART rows. Raises LogError for a file that is not MDF."""
    with open(path, "rb") as file:
        if file.read(8) not in MDF_IDS:
            raise LogError(f"cannot read log {path}: it is not an MDF file (no MDF identification block)")
    asammdf = _asammdf()
    np = numpy_for_logs()
    # Opened here and handed over, so that it is closed whatever asammdf makes of it.
    handle = open(path, "rb")
    failure = _opening_failure(asammdf, handle)
    if isinstance(failure, str):
        handle.close()
        raise LogError(f"cannot read log {path}: {failure} (a cut or damaged MDF4 file does not open)")
    return _parts(np, failure, handle, path)


def _opening_failure(asammdf: Any, handle: Any) -> Any:
    """asammdf's reader of `handle`, or why it could not make one. A reader left half made by
    a damaged file fails again when it is collected, in its own ``__del__``: that second
    failure says nothing new, and is kept from the interpreter's report of such errors."""
    reported = sys.unraisablehook
    sys.unraisablehook = lambda unraisable: None
    try:
        try:
            # Without asammdf's own index of bus messages, which reading the frames does not use.
            return asammdf.MDF(handle, process_bus_logging=False)
        except Exception as error:  # asammdf raises many kinds for a damaged file
            failure = str(error) or type(error).__name__
        gc.collect()
        return failure
    finally:
        sys.unraisablehook = reported


def _parts(np: Any, mdf: Any, handle: Any, source: str) -> Iterator[FrameLog]:
    from asammdf.blocks import v4_constants
    start = getattr(mdf.header, "start_time", None)
    counts: dict[str, int] = {}
    kept: list[LogEvent] = []
    yielded = False
    try:
        for index, group in enumerate(mdf.groups):
            names = [channel.name for channel in group.channels]
            channel_group = group.channel_group
            records = int(channel_group.cycles_nr)
            source_block = channel_group.acq_source
            bus_type = source_block.bus_type if source_block else None
            is_bus = bool(channel_group.flags & v4_constants.FLAG_CG_BUS_EVENT)
            if is_bus and bus_type == v4_constants.BUS_TYPE_LIN and "LIN_Frame" in names:
                for offset in range(0, records, RECORDS_PER_PART):
                    # A range of records costs asammdf more than the whole group: asked only when needed.
                    ranged = {} if records <= RECORDS_PER_PART else {
                        "record_offset": offset, "record_count": min(RECORDS_PER_PART, records - offset)}
                    signal = mdf.get("LIN_Frame", group=index, raw=True, **ranged)
                    yield _frames(np, signal.samples, signal.timestamps, offset, index, source, start)
                    yielded = True
                continue
            kind = next((EVENT_GROUPS[name] for name in names if name in EVENT_GROUPS), None)
            if kind is None:
                kind = "other_bus" if is_bus else "other"
            if records:
                counts[kind] = counts.get(kind, 0) + (records if kind != "other" else 1)
                kept.append(LogEvent(kind, None, index, "object", f"channel group {index}: {records} records"))
    finally:
        mdf.close()
        handle.close()
    events = LogEvents.of(counts, kept)
    if events.total or not yielded:
        yield FrameLog.empty(source, start, events)

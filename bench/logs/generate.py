"""Realistic LIN traffic from an LDF: its schedule table run over and over, each frame logged
at the end of its slot's response with the master's jitter, random signal values, event-
triggered frames answered by one of their frames or by none, occasional checksum errors, and
now and then a go-to-sleep command, sleep, and a wake-up.

    traffic = traffic_of("examples/cluster.ldf", seconds=60, seed=1)
"""

import dataclasses
import datetime
import os
from collections.abc import Sequence
from dataclasses import dataclass
from typing import Any

import numpy as np
import quillane

from bench.logs.traffic import GeneratedEvent, Traffic
from lin_tools import Cluster, Frame, load_file, protected_id
from lin_tools import checksum as checksum_of
from lin_tools.logs import TX, FrameLog

# Bits of a frame on the bus: break, sync and identifier fields, then ten bits a byte for
# the data and the checksum; a response takes up to 40 % longer than that.
HEADER_BITS = 34
BITS_PER_BYTE = 10
SLACK = 1.4
PAYLOAD_POOL = 32
GO_TO_SLEEP = bytes([0x00, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF])
SLEEP_PAUSE = 0.5  # seconds the bus stays asleep before the wake-up
WAKE_DELAY = 0.1   # seconds from the wake-up to the first header


@dataclass(frozen=True)
class Slot:
    delay: float  # seconds
    frames: tuple[Frame, ...]  # who may answer: one frame, or an event-triggered frame's
    may_stay_silent: bool
    header_id: int | None = None  # an event-triggered frame's identifier, which its header carries


def _slots(ldf: quillane.LdfFile, cluster: Cluster, table: str | None) -> list[Slot]:
    tables = {record.name: record for record in ldf.schedule_tables}
    if table is None:
        # The busiest table of frames: the one a cluster runs in normal operation.
        table = max(tables, key=lambda name: sum(c.type == "Frame" for c in tables[name].commands))
    answering = {etf.name: etf for etf in cluster.event_triggered_frames}
    sporadic = {record.name: record.frame_names for record in ldf.sporadic_frames}
    slots = []
    for command in tables[table].commands:
        name = command.frame_name if command.type == "Frame" else command.type
        frames: tuple[Frame, ...]
        header_id = None
        if name in answering:
            frames, silent, header_id = answering[name].frames, True, answering[name].frame_id
        elif name in sporadic:
            frames = tuple(cluster.get_frame(n) for n in sporadic[name])
            silent = True
        else:
            try:
                frames, silent = (cluster.get_frame(name),), False
            except KeyError:
                continue
        if frames:
            slots.append(Slot(command.frame_time / 1000, frames, silent, header_id))
    if not slots:
        raise ValueError(f"schedule table {table!r} sends no frame the cluster knows")
    return slots


def _payloads(frame: Frame, rng: np.random.Generator, answers_event: bool) -> list[bytes]:
    """Random signal values of `frame`, encoded; a frame that answers an event-triggered frame
    carries its protected identifier in its first byte, which its signals leave free."""
    pool = []
    for _ in range(PAYLOAD_POOL):
        values: dict[str, object] = {}
        for signal in frame.signals:
            if signal.is_array:
                values[signal.name] = rng.bytes(signal.byte_count)
            else:
                values[signal.name] = int(rng.integers(0, 1 << min(signal.size, 63)))
        payload = frame.encode(values, scaling=False)
        if answers_event:
            payload = bytes([protected_id(frame.frame_id)]) + payload[1:]
        pool.append(payload)
    return pool


def traffic_of(ldf_path: str | os.PathLike[str], *, seconds: float = 60.0, seed: int = 1, channel: int = 1,
               table: str | None = None, checksum_error_rate: float = 0.002, silence_rate: float = 0.3,
               sleep_every: float | None = 20.0, start_time: datetime.datetime | None = None) -> Traffic:
    """`seconds` of the LDF's schedule table `table` (its busiest by default) on `channel`."""
    rng = np.random.default_rng(seed)
    cluster = load_file(ldf_path)
    ldf = quillane.LdfParser(os.fspath(ldf_path), lenient=True).parse()
    bits_per_second = ldf.speed * 1000
    jitter = ldf.nodes.jitter / 1000
    slots = _slots(ldf, cluster, table)
    frames = [frame for slot in slots for frame in slot.frames]
    unique = list({frame.name: frame for frame in frames}.values())
    index_of = {frame.name: i for i, frame in enumerate(unique)}
    answering = {frame.name for etf in cluster.event_triggered_frames for frame in etf.frames}
    pools = [_payloads(frame, rng, frame.name in answering) for frame in unique]
    checksums = [[cluster.checksum(frame, payload) for payload in pool] for frame, pool in zip(unique, pools)]

    cycle = sum(slot.delay for slot in slots)
    cycles = max(1, int(seconds / cycle))
    starts = np.cumsum([0.0] + [slot.delay for slot in slots[:-1]])
    slot_of = np.tile(np.arange(len(slots)), cycles)
    time = (np.repeat(np.arange(cycles) * cycle, len(slots)) + starts[slot_of])
    # Who answers each slot: an event-triggered or sporadic slot picks one of its frames, or none.
    pick = rng.integers(0, 1 << 30, size=len(slot_of))
    answer = np.array([index_of[slots[s].frames[p % len(slots[s].frames)].name] for s, p in zip(slot_of, pick)],
                      dtype=np.int64) if len(slot_of) else np.zeros(0, dtype=np.int64)
    silent_allowed = np.array([slot.may_stay_silent for slot in slots])[slot_of]
    keep = ~(silent_allowed & (rng.random(len(slot_of)) < silence_rate))
    time, answer = time[keep], answer[keep]
    lengths = np.array([frame.length for frame in unique], dtype=np.uint8)[answer]
    duration = (HEADER_BITS + BITS_PER_BYTE * (lengths.astype(np.float64) + 1)) * SLACK / bits_per_second
    time = time + duration + rng.uniform(0, jitter, size=len(time))
    choice = rng.integers(0, PAYLOAD_POOL, size=len(time))

    data = np.zeros((len(time), 8), dtype=np.uint8)
    checksum = np.zeros(len(time), dtype=np.int16)
    pool_bytes = [np.frombuffer(b"".join(p.ljust(8, b"\0") for p in pool), dtype=np.uint8).reshape(-1, 8)
                  for pool in pools]
    pool_checksums = [np.array(c, dtype=np.int16) for c in checksums]
    for i in range(len(unique)):
        rows = answer == i
        data[rows] = pool_bytes[i][choice[rows]]
        checksum[rows] = pool_checksums[i][choice[rows]]
    frame_id = np.array([frame.frame_id for frame in unique], dtype=np.uint8)[answer]
    # An event-triggered frame's answer goes under its header's identifier, which its checksum covers.
    header_ids = np.array([-1 if slot.header_id is None else slot.header_id for slot in slots])[slot_of[keep]]
    for row in np.flatnonzero(header_ids >= 0):
        frame = unique[answer[row]]
        frame_id[row] = header_ids[row]
        payload = bytes(data[row, :frame.length])
        checksum[row] = checksum_of(payload) if cluster.classic_checksum(frame) else checksum_of(
            payload, protected_id(int(header_ids[row])))

    events: list[GeneratedEvent] = []
    spoiled = rng.random(len(time)) < checksum_error_rate
    for row in np.flatnonzero(spoiled):
        length = int(lengths[row])
        events.append(GeneratedEvent(float(time[row]), channel, "checksum_error", int(frame_id[row]),
                                     bytes(data[row, :length]), int(checksum[row]) ^ 0x5A))
    keep = ~spoiled
    time, frame_id, lengths, data, checksum = time[keep], frame_id[keep], lengths[keep], data[keep], checksum[keep]
    direction = np.full(len(time), TX, dtype=np.uint8)
    if sleep_every:
        time, frame_id, lengths, data, checksum, direction = _with_sleep(
            cluster, channel, sleep_every, events, time, frame_id, lengths, data, checksum, direction)
    events.sort(key=lambda event: event.time)
    events = [dataclasses.replace(event, time=_microseconds(event.time)) for event in events]
    log = FrameLog(time=_microseconds(time), channel=np.full(len(time), channel, dtype=np.uint16), frame_id=frame_id,
                   length=lengths, data=data, direction=direction, checksum=checksum)
    kwargs = {} if start_time is None else {"start_time": start_time}
    return Traffic(log, tuple(events), **kwargs)


def _microseconds(time: Any) -> Any:
    """Times logged to the microsecond, as ASC writes them: k / 10**6 is the double nearest to
    the text, and to k * 1000 ns / 10**9 as BLF stores it."""
    return np.round(np.asarray(time) * 1e6) / 1e6 if isinstance(time, np.ndarray) else round(time * 1e6) / 1e6


def _with_sleep(cluster: Cluster, channel: int, every: float, events: list[GeneratedEvent],
                *columns: np.ndarray) -> Sequence[np.ndarray]:
    """The columns with a go-to-sleep command every `every` seconds, followed by sleep, a pause
    and a wake-up; later frames move on by the pause."""
    time = columns[0]
    naps = int(time[-1] // every) if len(time) else 0
    if naps == 0 or not any(frame.frame_id == 0x3C for frame in cluster.frames):
        return columns
    nap = np.arange(1, naps + 1) * every
    shift = np.searchsorted(nap, time, side="right") * (SLEEP_PAUSE + WAKE_DELAY)
    moved = time + shift
    request_time = nap + np.arange(naps) * (SLEEP_PAUSE + WAKE_DELAY)
    master_request = cluster.get_frame(0x3C)
    request_checksum = cluster.checksum(master_request, GO_TO_SLEEP)
    for at in request_time:
        events.append(GeneratedEvent(float(at) + 0.001, channel, "sleep"))
        events.append(GeneratedEvent(float(at) + SLEEP_PAUSE, channel, "wakeup"))
    added = {
        "time": request_time, "frame_id": np.full(naps, 0x3C, dtype=np.uint8),
        "length": np.full(naps, 8, dtype=np.uint8),
        "data": np.tile(np.frombuffer(GO_TO_SLEEP, dtype=np.uint8), (naps, 1)),
        "checksum": np.full(naps, request_checksum, dtype=np.int16), "direction": np.full(naps, TX, dtype=np.uint8)}
    merged = [np.concatenate([column, extra]) for column, extra in
              zip((moved, *columns[1:]), added.values())]
    order = np.argsort(merged[0], kind="stable")
    return [column[order] for column in merged]

"""Generated traffic as an MDF4 bus-logging file, written through asammdf: a ``LIN_Frame``
group of the frames and a ``LIN_ChecksumError`` and a ``LIN_WakeUp`` group of the events."""

import os
from collections.abc import Sequence

import numpy as np
from asammdf import MDF, Signal
from asammdf.blocks import v4_constants
from asammdf.blocks.source_utils import Source

from bench.logs.traffic import GeneratedEvent, Traffic

FRAME_FIELDS = [("BusChannel", "u1"), ("ID", "u1"), ("Dir", "u1"), ("ReceivedDataByteCount", "u1"),
                ("DataLength", "u1"), ("DataBytes", "u1", (8,)), ("Checksum", "u1")]


def _structure(name: str, fields: Sequence[tuple[object, ...]], rows: int) -> np.ndarray:
    return np.zeros(rows, dtype=np.dtype([(f"{name}.{field[0]}", *field[1:]) for field in fields]))


def _append(mdf: MDF, name: str, samples: np.ndarray, times: np.ndarray) -> None:
    source = Source(name="LIN", path="LIN", comment="", source_type=v4_constants.SOURCE_BUS,
                    bus_type=v4_constants.BUS_TYPE_LIN)
    mdf.append([Signal(samples, times, name=name, source=source)], acq_name="LIN", acq_source=source,
               common_timebase=True)
    group = mdf.groups[-1].channel_group
    group.flags |= v4_constants.FLAG_CG_BUS_EVENT
    group.path_separator = ord(".")


def _events(mdf: MDF, name: str, events: Sequence[GeneratedEvent]) -> None:
    if not events:
        return
    samples = _structure(name, [("BusChannel", "u1"), ("ID", "u1"), ("Checksum", "u1")], len(events))
    samples[f"{name}.BusChannel"] = [event.channel for event in events]
    samples[f"{name}.ID"] = [event.frame_id for event in events]
    samples[f"{name}.Checksum"] = [event.checksum for event in events]
    _append(mdf, name, samples, np.array([event.time for event in events]))


def write_mf4(path: str | os.PathLike[str], traffic: Traffic) -> None:
    frames = traffic.frames
    samples = _structure("LIN_Frame", FRAME_FIELDS, len(frames))
    samples["LIN_Frame.BusChannel"] = frames.channel
    samples["LIN_Frame.ID"] = frames.frame_id
    samples["LIN_Frame.Dir"] = frames.direction
    samples["LIN_Frame.ReceivedDataByteCount"] = frames.length
    samples["LIN_Frame.DataLength"] = frames.length
    samples["LIN_Frame.DataBytes"] = frames.data
    samples["LIN_Frame.Checksum"] = frames.checksum.astype(np.uint8)
    mdf = MDF(version="4.10")
    mdf.header.start_time = traffic.start_time
    _append(mdf, "LIN_Frame", samples, frames.time)
    _events(mdf, "LIN_ChecksumError", [event for event in traffic.events if event.kind == "checksum_error"])
    _events(mdf, "LIN_WakeUp", [event for event in traffic.events if event.kind == "wakeup"])
    mdf.save(os.fspath(path), overwrite=True)
    mdf.close()

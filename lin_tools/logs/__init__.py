"""Recorded LIN traffic: the frames of Vector ASC and BLF logs, and of MDF4 bus logging
(with the ``mdf`` extra), as numpy columns.

`read_log` gives a `FrameLog`, whole or in chunks; `Cluster.decode_log` decodes one per
frame of the cluster into `FrameTable`s. Needs numpy (the ``logs`` extra).
"""

from lin_tools.logs.frame_log import DIRECTIONS, NO_CHECKSUM, RX, TX, FrameLog, LogEvent, LogEvents
from lin_tools.logs.frame_table import DecodedLog, FrameTable
from lin_tools.logs.log_error import LogError
from lin_tools.logs.reading import LogFormat, read_log

__all__ = ["DIRECTIONS", "NO_CHECKSUM", "RX", "TX", "DecodedLog", "FrameLog", "FrameTable", "LogError", "LogEvent",
           "LogEvents", "LogFormat", "read_log"]

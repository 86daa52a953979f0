"""Command-line checks and plain-data views of LDF and NCF files read by quillane and marvessa.

- The ``lin-check`` command (also ``python -m lin_tools``), in `lin_tools.check`, checks files
  against their grammar and the consistency rules of `lin_tools.rules`, and reports every
  finding in compiler style, as JSON or as SARIF.
- `to_plain` turns any record of either module into plain dicts, lists and scalars, and
  `to_tables` into the same with every list of records as one table of columns.
- `load_file` and `Cluster` give an LDF's frames, which encode and decode signal values
  (one payload, or many into numpy arrays); `protected_id` and `checksum` compute the bus's
  identifier byte and checksum.
- `to_ldf` and `to_ncf`, in `lin_tools.writer`, write an `LdfFile` or `NcfFile`, or its plain
  data, back as text in one canonical layout that reads back into the same plain data, with the
  parser's comments when given; `rename` renames a signal, frame, node, encoding or schedule
  table in that plain data, together with every reference to it. The ``lin-fmt`` command
  formats files in place with them.
- `read_log` reads the LIN frames of a recorded log (Vector ASC or BLF, or MDF4 with the ``mdf``
  extra) into a `FrameLog` of numpy columns, whole or in chunks; `Cluster.decode_log` decodes
  one into a `FrameTable` per frame, for pandas, Arrow or Parquet. The ``lin-decode`` command
  decodes logs into a Parquet or CSV file per frame and log.
- `decode_logs` decodes many logs as tasks of a Dask cluster (the ``fleet`` extra) into Parquet
  files, and gives a `DecodeSummary` that reads each frame's rows back as a Dask dataframe.
"""

from lin_tools.codec import (
    Cluster,
    ClusterProblem,
    EncodeError,
    Encoding,
    EventTriggeredFrame,
    Frame,
    LoadError,
    LogicalValue,
    PhysicalRange,
    Signal,
    Value,
    checksum,
    load_file,
    protected_id,
)
from lin_tools.fleet import DecodeSummary, decode_logs
from lin_tools.logs import DecodedLog, FrameLog, FrameTable, LogError, LogEvent, LogEvents, read_log
from lin_tools.plain import Plain, to_plain, to_tables
from lin_tools.writer import rename, to_ldf, to_ncf

__all__ = [
    "Cluster",
    "ClusterProblem",
    "DecodeSummary",
    "DecodedLog",
    "EncodeError",
    "Encoding",
    "EventTriggeredFrame",
    "Frame",
    "FrameLog",
    "FrameTable",
    "LoadError",
    "LogError",
    "LogEvent",
    "LogEvents",
    "LogicalValue",
    "PhysicalRange",
    "Plain",
    "Signal",
    "Value",
    "checksum",
    "decode_logs",
    "load_file",
    "protected_id",
    "read_log",
    "rename",
    "to_ldf",
    "to_ncf",
    "to_plain",
    "to_tables",
]

"""Decoded frames as tables: one per frame of a cluster, a row per frame received, and the
ways out of Python: pandas, Arrow and Parquet."""

import importlib
import os
from collections.abc import Mapping
from typing import TYPE_CHECKING, Any

from lin_tools.logs.frame_log import LogEvents

if TYPE_CHECKING:
    import numpy

    Array = numpy.ndarray[Any, Any]

# The suffix of the column that holds a signal's logical-value texts beside its numbers.
TEXT_SUFFIX = ".text"


def arrow(module: str = "pyarrow") -> Any:
    """pyarrow, or one of its modules, which ship without type information."""
    try:
        return importlib.import_module(module)
    except ImportError:
        raise ImportError("Arrow tables and Parquet need pyarrow: "
                          "pip install 'lin-description-parsers[logs]'") from None


class FrameTable:
    """The decoded rows of one frame, in recording order: `columns` maps ``time`` (float64
    seconds), ``channel``, then each signal (what `Frame.decode_array` gives; a byte array is
    an (N, bytes) uint8 array), and where asked or known:

    - ``<signal>.text``: with ``decode_choices``, the text of a logical value, None elsewhere;
    - ``event_triggered``: for a frame that answers an event-triggered frame, whether the row
      came as that answer;
    - ``checksum_ok``: where the log recorded checksums, whether the recorded one is right
      (None in a row whose checksum was not recorded).

    `wrong_length` counts the rows left out because their length was not the frame's, and
    `checksum_failures` the rows whose checksum was wrong."""

    def __init__(self, name: str, frame_id: int, columns: Mapping[str, "Array"], wrong_length: int = 0,
                 checksum_failures: int = 0) -> None:
        self.name = name
        self.frame_id = frame_id
        self.columns: dict[str, "Array"] = dict(columns)
        self.wrong_length = wrong_length
        self.checksum_failures = checksum_failures

    def __len__(self) -> int:
        return len(self.columns["time"])

    def __repr__(self) -> str:
        return f"FrameTable({self.name!r}, {len(self)} rows, columns={list(self.columns)!r})"

    def to_arrow(self) -> Any:
        """The table as a pyarrow.Table: a byte array as fixed-size binary, an ASCII text as
        a string, a text column as strings with nulls."""
        pa = arrow()
        arrays = {}
        for name, column in self.columns.items():
            if column.ndim == 2:
                width = column.shape[1]
                arrays[name] = pa.Array.from_buffers(
                    pa.binary(width), len(column), [None, pa.py_buffer(column.tobytes())])
            elif column.dtype.kind == "S":
                arrays[name] = pa.array([value.decode("latin-1") for value in column.tolist()], type=pa.string())
            elif column.dtype.kind == "O":  # texts with None, or checksum results with None
                arrays[name] = pa.array(column.tolist(), type=pa.string() if name.endswith(TEXT_SUFFIX) else pa.bool_())
            else:
                arrays[name] = pa.array(column)
        return pa.table(arrays)

    def to_pandas(self) -> Any:
        """The table as a pandas.DataFrame (through Arrow; needs pandas and pyarrow)."""
        return self.to_arrow().to_pandas()

    def write_parquet(self, path: str | os.PathLike[str]) -> None:
        """Writes the table to a Parquet file at `path`."""
        arrow("pyarrow.parquet").write_table(self.to_arrow(), os.fspath(path))


class DecodedLog(dict[str, FrameTable]):
    """The tables of `Cluster.decode_log` by frame name, with what did not decode:
    `unknown_ids` counts rows by identifier that the cluster has no frame for,
    `unmatched_event_triggered` counts by event-triggered frame the answers whose first byte
    names none of its frames, and `events` are the log's own."""

    def __init__(self, tables: Mapping[str, FrameTable], unknown_ids: Mapping[int, int],
                 unmatched_event_triggered: Mapping[str, int], events: LogEvents) -> None:
        super().__init__(tables)
        self.unknown_ids = dict(unknown_ids)
        self.unmatched_event_triggered = dict(unmatched_event_triggered)
        self.events = events

"""Decoded tables written chunk by chunk to Parquet or CSV files that appear only when
complete: each is written under a temporary name beside its place and renamed at the end."""

import os
import tempfile
from typing import Any, Literal

from lin_tools.logs.frame_table import FrameTable, arrow

OutputFormat = Literal["parquet", "csv"]
CHECKSUM_COLUMN = "checksum_ok"


def _csv_ready(table: Any) -> Any:
    """The Arrow table with binary columns as hex text, which CSV can hold."""
    pa = arrow()
    columns = []
    for column in table.columns:
        if pa.types.is_fixed_size_binary(column.type) or pa.types.is_binary(column.type):
            column = pa.array([None if value is None else value.hex() for value in column.to_pylist()],
                              type=pa.string())
        columns.append(column)
    return pa.table(columns, names=table.column_names)


class TableFile:
    """One output file, open under a temporary name until `commit`."""

    def __init__(self, path: str, output: OutputFormat) -> None:
        self.path = path
        self.output = output
        self.rows = 0
        os.makedirs(os.path.dirname(path) or ".", exist_ok=True)
        handle, self.temporary = tempfile.mkstemp(prefix=f".{os.path.basename(path)}.", suffix=".partial",
                                                  dir=os.path.dirname(path) or ".")
        os.close(handle)
        self._writer: Any = None

    def append(self, table: FrameTable) -> None:
        pa = arrow()
        data = table.to_arrow()
        if CHECKSUM_COLUMN not in data.column_names:
            # Every chunk of a file has the same columns: a chunk whose log recorded no
            # checksum has the column too, all null.
            data = data.append_column(CHECKSUM_COLUMN, pa.nulls(len(data), type=pa.bool_()))
        if self.output == "csv":
            data = _csv_ready(data)
        if self._writer is None:
            if self.output == "parquet":
                self._writer = arrow("pyarrow.parquet").ParquetWriter(self.temporary, data.schema)
            else:
                self._writer = arrow("pyarrow.csv").CSVWriter(self.temporary, data.schema)
        self._writer.write_table(data)
        self.rows += len(table)

    def commit(self) -> None:
        self._writer.close()
        os.replace(self.temporary, self.path)

    def abandon(self) -> None:
        if self._writer is not None:
            self._writer.close()
        if os.path.exists(self.temporary):
            os.unlink(self.temporary)

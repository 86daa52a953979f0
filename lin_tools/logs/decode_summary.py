"""What decoding many logs came to: each log's counts, the logs that failed with why, and the
files written for each frame, which `frame` opens as one Dask dataframe."""

import importlib
from collections.abc import Callable, Mapping
from dataclasses import dataclass, field
from typing import Any

from lin_tools.logs.frame_log import LogEvents
from lin_tools.logs.log_summary import Key, LogSummary, add_counts


def dask_module(name: str) -> Any:
    """A module of Dask, which ships without type information for its dataframes."""
    try:
        return importlib.import_module(name)
    except ImportError:
        raise ImportError("decoding logs on a Dask cluster needs dask and distributed: "
                          "pip install 'lin-description-parsers[fleet]'") from None


@dataclass
class DecodeSummary:
    """The logs decoded into `out_dir`: `logs` maps each decoded log to its counts (`LogSummary`),
    `failed` each log that could not be decoded to why, and `files` each frame with rows to its
    files, in the order of the logs and of their parts. A failed log has no files."""

    out_dir: str
    output: str = "parquet"
    logs: dict[str, LogSummary] = field(default_factory=dict)
    failed: dict[str, str] = field(default_factory=dict)
    files: dict[str, list[str]] = field(default_factory=dict)

    def frame(self, name: str, **options: Any) -> Any:
        """The rows of frame `name` from every log, as a lazy ``dask.dataframe`` over its files
        (`dask.dataframe.read_parquet`, or `read_csv` for CSV, given `options`): computed where
        the files lie, without reading a log again. KeyError when no log had a row of it."""
        files = self.files.get(name)
        if not files:
            raise KeyError(f"no decoded rows of frame {name!r}")
        dataframe = dask_module("dask.dataframe")
        reader = dataframe.read_parquet if self.output == "parquet" else dataframe.read_csv
        return reader(files, **options)

    @property
    def frames(self) -> int:
        return sum(log.frames for log in self.logs.values())

    @property
    def rows(self) -> dict[str, int]:
        return self._total(lambda log: log.rows)

    @property
    def wrong_length(self) -> dict[str, int]:
        return self._total(lambda log: log.wrong_length)

    @property
    def checksum_failures(self) -> dict[str, int]:
        return self._total(lambda log: log.checksum_failures)

    @property
    def unknown_ids(self) -> dict[int, int]:
        return self._total(lambda log: log.unknown_ids)

    @property
    def events(self) -> LogEvents:
        total = LogEvents()
        for log in self.logs.values():
            total = total + log.events
        return total

    def _total(self, counts: Callable[[LogSummary], Mapping[Key, int]]) -> dict[Key, int]:
        totals: dict[Key, int] = {}
        for log in self.logs.values():
            add_counts(totals, counts(log))
        return totals

    def __repr__(self) -> str:
        logs = f"{len(self.logs)} log{'' if len(self.logs) == 1 else 's'}"
        return f"<DecodeSummary: {logs} decoded, {len(self.failed)} failed, {self.frames:,} frames into {self.out_dir}>"

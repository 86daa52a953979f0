"""`decode_logs`: logs decoded as tasks of a Dask cluster, each into a Parquet file per frame."""

import os
from collections.abc import Iterable
from typing import Any

from lin_tools.codec import Cluster
from lin_tools.fleet.dask_runner import DaskRunner, dask_client
from lin_tools.logs.decode_summary import DecodeSummary
from lin_tools.logs.log_batch import decode_batch
from lin_tools.logs.part_decoding import DecodeOptions, chosen_frames
from lin_tools.logs.reading import logs_under


def decode_logs(paths: Iterable[str | os.PathLike[str]], cluster: Cluster, out_dir: str | os.PathLike[str], *,
                client: Any = None, chunk_frames: int | None = None, frames: Iterable[str] | None = None,
                signals: Iterable[str] | None = None, scaling: bool = True, decode_choices: bool = False,
                overwrite: bool = False) -> DecodeSummary:
    """Decodes the logs at `paths` (a directory stands for the logs under it) by `cluster`
    into ``out_dir/<frame>/<log>.parquet``, as tasks of a Dask cluster: one per log, or one per
    part of about `chunk_frames` frames (ASC at line starts, BLF at log containers), written
    to ``<log>-<part>.parquet``. Each task reads its log by path and writes its files itself,
    under a temporary name renamed once complete, so every worker must see the logs and
    `out_dir` under these paths; a task run again after its worker died replaces its files
    whole. Only counts come back, added up into the returned `DecodeSummary`, whose
    `frame(name)` reads a frame's rows from every log as a Dask dataframe.

    `client`: the Dask client to use; by default the current one, or else a local cluster of
    one worker process per core for this call. `frames` and `signals` narrow what is written,
    `scaling` and `decode_choices` are those of `Cluster.decode_log`. A log whose files are
    already in `out_dir` fails unless `overwrite`; a log that cannot be read fails alone,
    named in `DecodeSummary.failed` with why, and leaves no new files. Raises ValueError for
    frames or signals the cluster lacks, a `chunk_frames` below 1, or two logs whose files
    would have the same names."""
    if chunk_frames is not None and chunk_frames < 1:
        raise ValueError(f"chunk_frames must be at least 1, not {chunk_frames}")
    options = DecodeOptions(os.fspath(out_dir), chosen_frames(cluster, frames, signals), "parquet", scaling=scaling,
                            decode_choices=decode_choices)
    logs = [log for path in paths for log in logs_under(os.fspath(path))]
    with dask_client(client) as active:
        return decode_batch(logs, cluster, options, DaskRunner(active), chunk_frames=chunk_frames,
                            overwrite=overwrite)

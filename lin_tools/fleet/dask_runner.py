"""Running the tasks of decoding logs on a Dask cluster: the client to use, and a runner that
submits each call as a task and gathers its result or its failure."""

import contextlib
import os
from collections.abc import Callable, Iterator, Sequence
from typing import Any

from lin_tools.logs.decode_summary import dask_module
from lin_tools.logs.log_batch import Result


@contextlib.contextmanager
def dask_client(client: Any = None, *, workers: int | None = None, scheduler: str | None = None) -> Iterator[Any]:
    """`client` if given; else a client of the scheduler at `scheduler`; else, without
    `workers`, the current client if there is one; else a local cluster of `workers` worker
    processes (one per core by default), closed again at the end."""
    distributed = dask_module("distributed")
    if client is not None:
        yield client
        return
    if scheduler is not None:
        with distributed.Client(scheduler) as connected:
            yield connected
        return
    if workers is None:
        current = _current_client(distributed)
        if current is not None:
            yield current
            return
    # A process per worker: decoding holds the interpreter's lock in its Python parts.
    with distributed.LocalCluster(n_workers=workers or os.cpu_count() or 1, threads_per_worker=1, processes=True,
                                  dashboard_address=":0") as cluster, distributed.Client(cluster) as local:
        yield local


def _current_client(distributed: Any) -> Any:
    try:
        return distributed.default_client()
    except ValueError:
        return None


class DaskRunner:
    """Runs each call as a task of `client`'s cluster. A worker that dies takes its tasks to
    another (the scheduler's own retries); a task that raises fails alone."""

    def __init__(self, client: Any) -> None:
        self.client = client

    def __call__(self, task: Callable[..., Result], calls: Sequence[tuple[Any, ...]]) -> list[Result | Exception]:
        futures = [self.client.submit(task, *call, pure=False) for call in calls]
        dask_module("distributed").wait(futures)
        outcomes: list[Result | Exception] = []
        for future in futures:
            try:
                outcomes.append(future.result())
            except Exception as failure:
                outcomes.append(failure)
        return outcomes

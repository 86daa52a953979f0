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
    with local_cluster(workers or os.cpu_count() or 1) as cluster, distributed.Client(cluster) as local:
        yield local


def local_cluster(workers: int) -> Any:
    """A local Dask cluster of `workers` single-threaded worker processes (decoding holds the
    interpreter's lock in its Python parts), on an HTTP port of its own choosing.

    Dask's nanny starts its workers with MALLOC_TRIM_THRESHOLD_ set, so that they hand freed
    memory back to the system sooner. That also makes glibc map every large array afresh, and
    the page faults cost decoding 9 to 24 % (bench/fleet.py); a task's memory is bounded, so
    these workers keep glibc's own settings."""
    dask = dask_module("dask")
    with dask.config.set({"distributed.nanny.pre-spawn-environ.MALLOC_TRIM_THRESHOLD_": None}):
        return dask_module("distributed").LocalCluster(n_workers=workers, threads_per_worker=1, processes=True,
                                                       dashboard_address=":0")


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

"""Benchmarks decoding a fleet of logs on Dask: ASC logs of CANoe's full lines, generated from the
bundled example cluster, each decoded into a Parquet file per frame, in one process and by
`lin_tools.decode_logs` on a local Dask cluster of one worker process and of two.

    PYTHONPATH=. python bench/fleet.py [--logs 40] [--mb 50] [--runs 3] [--write]

The logs are generated once into bench/data/fleet-<MB>mb-<digest>/, a different seed each, the
digest being that of bench/logs/'s sources. Times are wall-clock medians (the work runs in other
processes, so the client's CPU time says nothing), each run writing into a fresh temporary
directory that is removed after it:

- one process: `lin-decode LOG... --ldf cluster.ldf -o DIR` here, which runs the same tasks as
  `decode_logs`, one after another.
- Dask: `decode_logs` on the local cluster that `lin-decode --workers` starts, of one and of two
  single-threaded worker processes, a task per log, and on a `distributed.LocalCluster` of Dask's
  defaults of one; each cluster is started and each worker has imported what decoding needs
  before the clock starts.

Speedup is the one-worker time over the two-worker time; overhead the one-worker time over the
one-process time, less one. Beside each time, the CPU seconds its decoding processes spent show how
many cores it kept busy. Prints the figures; --write records them as bench/results/fleet.md and
rewrites bench/RESULTS.md.
"""

import argparse
import contextlib
import os
import platform
import shutil
import subprocess
import sys
import tempfile
import warnings
from collections.abc import Callable, Iterator
from datetime import datetime
from pathlib import Path
from statistics import median
from time import perf_counter, process_time

import pyarrow.parquet as pq

BENCH_DIR = Path(__file__).resolve().parent
sys.path.insert(0, str(BENCH_DIR))
sys.path.insert(0, str(BENCH_DIR.parent))

from bench.logs.asc_writer import write_asc  # noqa: E402
from bench.logs.generate import traffic_of  # noqa: E402
from lin_tools import decode_logs, load_file  # noqa: E402
from lin_tools.logs.command import command  # noqa: E402
from log_readers import DATA_DIR, EXAMPLE, FRAMES_PER_SECOND, digest  # noqa: E402
from report import publish  # noqa: E402

# A full CANoe line of one of the example's frames, with the events between them, is some 320 bytes.
LINE_BYTES = 320
LIMITS = {"speedup": 1.6, "overhead": 0.15}


def fleet(count: int, megabytes: float) -> list[Path]:
    """`count` logs of about `megabytes` each, generated first where missing; a folder of
    another digest for the same size is stale and goes."""
    folder = DATA_DIR / f"fleet-{megabytes:g}mb-{digest()}"
    for stale in DATA_DIR.glob(f"fleet-{megabytes:g}mb-*"):
        if stale != folder:
            shutil.rmtree(stale)
    folder.mkdir(parents=True, exist_ok=True)
    seconds = megabytes * 1e6 / LINE_BYTES / FRAMES_PER_SECOND
    paths = [folder / f"log-{seed:02d}.asc" for seed in range(1, count + 1)]
    for seed, path in enumerate(paths, start=1):
        if not path.exists():
            partial = path.with_suffix(".partial")
            write_asc(partial, traffic_of(EXAMPLE, seconds=seconds, seed=seed), detailed=True)
            partial.rename(path)
    return paths


def warm() -> None:
    """What decoding imports, imported before the clock starts, in whichever process runs it:
    pyarrow imports pandas, where installed, the first time it builds a table."""
    import lin_tools.logs.command  # noqa: F401
    import pyarrow.parquet  # noqa: F401
    with contextlib.suppress(ImportError):
        import pandas  # noqa: F401


class Way:
    """One way of doing the work, `work(out_dir)`, with the CPU seconds of the processes that do
    it so far, `cpu_time()`; its runs' wall-clock and CPU times and the rows each run wrote."""

    def __init__(self, work: Callable[[Path], object], cpu_time: Callable[[], float]) -> None:
        self.work, self.cpu_time = work, cpu_time
        self.wall: list[float] = []
        self.cpu: list[float] = []
        self.rows: set[int] = set()

    def run(self) -> None:
        with tempfile.TemporaryDirectory(prefix="fleet-") as out:
            cpu, started = self.cpu_time(), perf_counter()
            self.work(Path(out))
            self.wall.append(perf_counter() - started)
            self.cpu.append(self.cpu_time() - cpu)
            self.rows.add(sum(pq.read_metadata(path).num_rows for path in Path(out).rglob("*.parquet")))

    def figures(self) -> dict:
        return {"seconds": median(self.wall), "cpu": median(self.cpu)}


def serial(paths: list[Path]) -> Way:
    arguments = [*map(str, paths), "--ldf", str(EXAMPLE), "-o"]

    def work(out: Path) -> None:
        with open(os.devnull, "w") as sink, contextlib.redirect_stdout(sink):
            command([*arguments, str(out)])

    warm()
    return Way(work, process_time)


@contextlib.contextmanager
def on_dask(paths: list[Path], workers: int, dask_defaults: bool = False) -> Iterator[Way]:
    """A way of `decode_logs` on the local cluster of `workers` that `lin-decode --workers` starts,
    or with `dask_defaults` on one of Dask's own defaults (whose nanny leaves MALLOC_TRIM_THRESHOLD_
    in this process's environment, where every cluster started after it would inherit it)."""
    from distributed import Client, LocalCluster

    from lin_tools.fleet.dask_runner import local_cluster

    # Each scheduler serves HTTP on port 8787 when it is free; that the others move matters not here.
    warnings.filterwarnings("ignore", message="Port 8787 is already in use", category=UserWarning)
    started = (LocalCluster(n_workers=workers, threads_per_worker=1, processes=True, dashboard_address=None)
               if dask_defaults else local_cluster(workers))
    with started as cluster, Client(cluster) as client:
        client.run(warm)
        yield Way(lambda out: decode_logs(paths, load_file(EXAMPLE), out, client=client),
                  lambda: sum(client.run(process_time).values()))


def measure(count: int, megabytes: float, runs: int) -> dict:
    paths = fleet(count, megabytes)
    with (on_dask(paths, 1) as one, on_dask(paths, 2) as two,
          on_dask(paths, 1, dask_defaults=True) as one_by_defaults):
        ways = {"one process": serial(paths), "1 worker": one, "2 workers": two,
                "1 worker of Dask's defaults": one_by_defaults}
        # The ways take turns, so that a change in the machine's load falls on all of them alike.
        for _ in range(runs):
            for way in ways.values():
                way.run()
    # However the work is split, every run writes the same rows; one that wrote fewer did less work.
    written = set().union(*(way.rows for way in ways.values()))
    assert len(written) == 1, f"the runs wrote different numbers of rows: {sorted(written)}"
    return {"logs": count, "bytes": sum(path.stat().st_size for path in paths), "runs": runs, "rows": written.pop(),
            "times": {name: way.figures() for name, way in ways.items()}}


def rows(figures: dict) -> list[tuple[str, str, str, bool]]:
    """(target, limit, measured, met) for each figure."""
    times = figures["times"]
    speedup = times["1 worker"]["seconds"] / times["2 workers"]["seconds"]
    overhead = times["1 worker"]["seconds"] / times["one process"]["seconds"] - 1
    fleet_text = f"{figures['logs']} logs, {figures['bytes'] / 1e6:,.0f} MB"
    return [
        (f"speedup of 2 Dask workers over 1 ({fleet_text})", f">= {LIMITS['speedup']}", f"{speedup:.2f}",
         speedup >= LIMITS["speedup"]),
        ("overhead of 1 Dask worker over one process without Dask", f"<= {LIMITS['overhead']:.0%}",
         f"{overhead:.1%}", overhead <= LIMITS["overhead"]),
    ]


def section(figures: dict) -> str:
    revision = subprocess.run(["git", "rev-parse", "--short", "HEAD"], cwd=BENCH_DIR, capture_output=True,
                              text=True).stdout.strip()
    lines = ["## Fleet on Dask (bench/fleet.py)", "",
             f"Measured {datetime.now():%Y-%m-%d} at {revision}, Python {platform.python_version()}, "
             f"{figures['runs']} runs each, on {os.cpu_count()} cores; ASC logs of CANoe's full lines generated from "
             "examples/cluster.ldf by bench/logs/, decoded into Parquet.", "",
             "| Target | Limit | Measured | Met |", "|---|---|---:|---|"]
    for target, limit, measured, met in rows(figures):
        lines.append(f"| {target} | {limit} | {measured} | {'yes' if met else 'no'} |")
    times_of = figures["times"]
    times = ", ".join(f"{name} {entry['seconds']:.2f} s ({entry['cpu']:.2f} s of CPU)"
                      for name, entry in times_of.items())
    by_defaults = times_of["1 worker of Dask's defaults"]["seconds"] / times_of["one process"]["seconds"] - 1
    lines += ["", f"Wall-clock times, with the CPU time of the decoding processes: {times}; "
              f"{figures['rows']:,} rows written each run.", "",
              "The workers are those `decode_logs` and `lin-decode --workers` start, which keep glibc's own memory "
              "settings; a worker of Dask's defaults, whose nanny sets MALLOC_TRIM_THRESHOLD_, takes "
              f"{by_defaults:.1%} more time than one process."]
    return "\n".join(lines) + "\n"


def main() -> None:
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--logs", type=int, default=40)
    parser.add_argument("--mb", type=float, default=50, help="size of each log in MB")
    parser.add_argument("--runs", type=int, default=3)
    parser.add_argument("--write", action="store_true")
    args = parser.parse_args()
    publish(section(measure(args.logs, args.mb, args.runs)), "fleet", args.write)


if __name__ == "__main__":
    main()

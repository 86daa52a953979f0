"""The measures taken inside the runner's own process. Every timed stretch runs with the
garbage collector off, and whatever a run built is freed outside the timed stretch.

Times are the process's CPU time (user and system, so page faults count): on an idle
machine that is the wall-clock time of these single-threaded calls, and on a busy one it
is not inflated by waiting for a core. Wall-clock medians are recorded beside them."""

import gc
import json
import os
import re
import subprocess
import sys
import tempfile
from contextlib import contextmanager
from pathlib import Path
from statistics import median
from time import perf_counter, process_time

from formats import PARSERS
from lin_tools import to_plain
from walk import walk

PROBE = Path(__file__).resolve().parent / "probe.py"


@contextmanager
def collector_off():
    """One run: collected garbage first, then no collection while it runs."""
    gc.collect()
    gc.disable()
    try:
        yield
    finally:
        gc.enable()


class Laps:
    """The CPU and wall-clock times of repeated runs of one timed stretch."""

    def __init__(self) -> None:
        self.cpu: list[float] = []
        self.wall: list[float] = []

    @contextmanager
    def timed(self):
        cpu, wall = process_time(), perf_counter()
        yield
        self.cpu.append(process_time() - cpu)
        self.wall.append(perf_counter() - wall)

    def median(self) -> float:
        return median(self.cpu)

    def median_wall(self) -> float:
        return median(self.wall)


def parse_times(fmt: str, path: Path, text: str | None, runs: int, lenient: bool = False) -> dict:
    """Median times of construction, parse() and both together, from `text` or, when it
    is None, from the file, by the exact grammar or leniently. The first run also checks
    that the text parses cleanly."""
    source = (str(path), text) if text is not None else (str(path),)
    # The keyword only when asked for: builds from before lenient reading take none.
    mode = {"lenient": True} if lenient else {}
    constructs, parses, totals = Laps(), Laps(), Laps()
    for run in range(runs):
        with collector_off(), totals.timed():
            with constructs.timed():
                parser = PARSERS[fmt](*source, **mode)
            with parses.timed():
                result = parser.parse()
        if run == 0:
            diagnostics = parser.get_diagnostics()
            assert not diagnostics, f"{path.name} does not parse cleanly: {diagnostics[:3]}"
        del result, parser
    return {"construct": constructs.median(), "parse": parses.median(), "total": totals.median(),
            "total_wall": totals.median_wall()}


def floor_times(path: Path, text: str | None, runs: int) -> dict:
    """The least a parser of this text has to spend: take the text over as UTF-8 bytes
    (from the str, or from the file) and look at every byte once."""
    handovers, scans, totals = Laps(), Laps(), Laps()
    for _ in range(runs):
        with collector_off(), totals.timed():
            with handovers.timed():
                data = text.encode() if text is not None else path.read_bytes()
            with scans.timed():
                data.count(b"\n")
        del data
    return {"handover": handovers.median(), "scan": scans.median(), "total": totals.median(),
            "total_wall": totals.median_wall()}


def repr_times(result, runs: int) -> dict:
    laps = Laps()
    for _ in range(runs):
        with collector_off(), laps.timed():
            text = repr(result)
        size = len(text.encode())
        del text
    return {"seconds": laps.median(), "seconds_wall": laps.median_wall(), "bytes": size}


def walk_times(result, runs: int) -> dict:
    laps = Laps()
    for _ in range(runs):
        with collector_off(), laps.timed():
            reads = walk(result)
    return {"seconds": laps.median(), "seconds_wall": laps.median_wall(), "reads": reads}


def to_plain_times(result, runs: int) -> dict:
    """`to_plain` of the whole result, freed outside the timed stretch."""
    laps = Laps()
    for _ in range(runs):
        with collector_off(), laps.timed():
            plain = to_plain(result)
        del plain
    return {"seconds": laps.median(), "seconds_wall": laps.median_wall()}


def command_times(path: Path, runs: int) -> dict:
    """Wall-clock medians of whole lin-check processes on one file: the text check, and
    the JSON document that holds the whole record tree. The output goes to /dev/null;
    the runs of both commands take turns, so that a change in the machine's load falls
    on both."""
    commands = {
        "text": [sys.executable, "-m", "lin_tools", str(path)],
        "json": [sys.executable, "-m", "lin_tools", "--output", "json", str(path)],
    }
    laps = {name: [] for name in commands}
    for _ in range(runs):
        for name, command in commands.items():
            started = perf_counter()
            subprocess.run(command, check=True, stdout=subprocess.DEVNULL)
            laps[name].append(perf_counter() - started)
    return {"bytes": path.stat().st_size, **{name: median(times) for name, times in laps.items()}}


def memory_growth(fmt: str, path: Path) -> dict:
    """Resident-set growth of construction and parse() in a fresh process."""
    out = subprocess.run([sys.executable, str(PROBE), "memory", fmt, str(path)],
                         check=True, capture_output=True, text=True).stdout
    return json.loads(out)


def callgrind_instructions(fmt: str, path: Path) -> dict:
    """Instructions executed by parse(): a process that builds the parser and parses,
    less one that only builds the parser, both counted whole by callgrind."""
    counts = {}
    env = dict(os.environ, PYTHONHASHSEED="0")
    with tempfile.TemporaryDirectory() as tmp:
        for mode in ("construct", "parse"):
            out = Path(tmp) / f"callgrind.{mode}"
            subprocess.run(
                ["valgrind", "--tool=callgrind", f"--callgrind-out-file={out}", sys.executable, str(PROBE),
                 mode, fmt, str(path)],
                check=True, capture_output=True, env=env)
            counts[mode] = int(re.search(r"^summary:\s+(\d+)", out.read_text(), re.M).group(1))
    return {"instructions": counts["parse"] - counts["construct"], "baseline": counts["construct"]}

"""Benchmarks quillane and marvessa, the installed modules, on generated LDF and NCF files.

    python bench/run.py [--sizes 1,10,100] [--runs 5] [--label NAME] [--no-callgrind] [--command-size 26]
    python bench/run.py --quick

The modules measured are the ones the running interpreter imports: install the
checkout first (pip install .). To measure an older version, install it into another
environment and run this script with that environment's python and --built-from.

Prints every figure. With --label, records them in bench/results/NAME.json and rewrites
bench/RESULTS.md from all recorded runs. --quick is a smoke run on the 1 MB files (three
runs each, no callgrind, the lin-check commands on the 1 MB LDF too) that records nothing
unless --label is given.
"""

import argparse
import json
import os
import platform
import shutil
import subprocess
import sys
from datetime import datetime
from pathlib import Path

sys.path.insert(0, str(Path(__file__).resolve().parent))

from formats import PARSERS  # noqa: E402
from generate import data_file  # noqa: E402
from measures import (  # noqa: E402
    callgrind_instructions, command_times, floor_times, memory_growth, parse_times, repr_times, to_plain_times,
    walk_times,
)
from report import RESULTS_DIR, command_table, format_table, write_results  # noqa: E402

CALLGRIND_SIZE = 1
# The LDF file on which lin-check's JSON output is weighed against its text check.
COMMAND_SIZE = 26


def git(*args: str) -> str:
    root = Path(__file__).resolve().parent.parent
    return subprocess.run(["git", *args], cwd=root, capture_output=True, text=True).stdout.strip()


def machine(built_from: str | None) -> dict:
    with open("/proc/cpuinfo") as f:
        cpu = next(line.split(":", 1)[1].strip() for line in f if line.startswith("model name"))
    if built_from:
        commit = git("rev-parse", "--short", built_from)
    else:
        commit = git("rev-parse", "--short", "HEAD")
        if git("status", "--porcelain", "--", "core", "ldf", "ncf", "CMakeLists.txt"):
            commit += " with uncommitted parser changes"
    return {"cpu": cpu, "cpus": len(os.sched_getaffinity(0)), "python": platform.python_version(), "commit": commit}


def measure_size(fmt: str, size: int, runs: int) -> dict:
    path = data_file(fmt, size)
    with open(path, encoding="utf-8", newline="") as f:
        text = f.read()
    entry = {"bytes": path.stat().st_size}
    entry["content"] = parse_times(fmt, path, text, runs)
    entry["content_lenient"] = parse_times(fmt, path, text, runs, lenient=True)
    entry["content_floor"] = floor_times(path, text, runs)
    entry["file"] = parse_times(fmt, path, None, runs)
    entry["file_floor"] = floor_times(path, None, runs)
    result = PARSERS[fmt](str(path), text).parse()
    entry["repr"] = repr_times(result, min(runs, 3))
    entry["walk"] = walk_times(result, 1 if size >= 100 else min(runs, 3))
    entry["to_plain"] = to_plain_times(result, min(runs, 3))
    del result
    entry["memory"] = memory_growth(fmt, path)
    return entry


def main() -> None:
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--sizes", default="1,10,100", help="file sizes in MB, comma-separated")
    parser.add_argument("--runs", type=int, default=5, help="runs per median (at least 5 for recorded figures)")
    parser.add_argument("--label", help="record the figures under this name (e.g. before, after)")
    parser.add_argument("--no-callgrind", action="store_true", help="skip the instruction count")
    parser.add_argument("--command-size", type=int, default=COMMAND_SIZE,
                        help="size in MB of the LDF file that the lin-check commands read")
    parser.add_argument("--quick", action="store_true", help="smoke run: 1 MB, 3 runs, no callgrind")
    parser.add_argument("--built-from", metavar="REV",
                        help="the commit the installed modules were built from (default: this checkout)")
    args = parser.parse_args()
    sizes = [1] if args.quick else [int(s) for s in args.sizes.split(",")]
    command_size = 1 if args.quick else args.command_size
    runs = 3 if args.quick else args.runs
    callgrind = not (args.quick or args.no_callgrind)
    if callgrind and not shutil.which("valgrind"):
        sys.exit("valgrind is needed for the instruction count (or pass --no-callgrind)")
    if args.label and runs < 5:
        sys.exit("recorded figures need at least 5 runs per median")

    now = datetime.now()
    figures = {"label": args.label or "current", "date": now.date().isoformat(), "time": now.strftime("%H:%M"),
               "machine": machine(args.built_from), "runs": runs, "formats": {}}
    for fmt in PARSERS:
        per_format = figures["formats"][fmt] = {"sizes": {}}
        for size in sizes:
            print(f"{fmt} {size} MB ...", file=sys.stderr, flush=True)
            per_format["sizes"][str(size)] = measure_size(fmt, size, runs)
        if callgrind:
            print(f"{fmt} callgrind ...", file=sys.stderr, flush=True)
            path = data_file(fmt, CALLGRIND_SIZE)
            per_format["callgrind"] = {"bytes": path.stat().st_size, **callgrind_instructions(fmt, path)}
        print("\n".join(format_table(figures, fmt)), flush=True)
    print(f"lin-check on the {command_size} MB LDF ...", file=sys.stderr, flush=True)
    figures["commands"] = command_times(data_file("ldf", command_size), runs)
    print("\n".join(command_table(figures)), flush=True)

    if args.label:
        RESULTS_DIR.mkdir(exist_ok=True)
        (RESULTS_DIR / f"{args.label}.json").write_text(json.dumps(figures, indent=1) + "\n")
        write_results()
        print(f"recorded as {args.label}; bench/RESULTS.md rewritten", file=sys.stderr)


if __name__ == "__main__":
    main()

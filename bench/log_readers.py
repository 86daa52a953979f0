"""Benchmarks reading and decoding recorded logs: ASC, BLF and MDF4 generated from the
bundled example cluster, and the memory of decoding a 2 GB ASC log chunk by chunk.

    PYTHONPATH=. python bench/log_readers.py [--frames 2000000] [--runs 3] [--memory-gb 2] [--write]

Logs are generated once into bench/data/ (see bench/logs/) and kept under a name holding the
frame count and a digest of the generators' sources. Times are medians of CPU time with the
garbage collector off:

- ASC: `read_log` then `Cluster.decode_log` of the whole log; short frame lines in frames a
  second, CANoe's full lines with their timing fields in MB of log a second.
- BLF: `read_log` against only decompressing the same file's containers (walking the top-level
  objects and `zlib.decompress` of each), as a ratio.
- MDF4: `read_log` then `decode_log` against asammdf's `extract_bus_logging` with the same LDF
  (and against asammdf's plain reading of the `LIN_Frame` group, `MDF.get` of it).
- Memory: in a fresh process, the peak resident set (VmHWM) of reading a GB-sized ASC log in
  chunks of 2^20 frames and decoding each.

Prints the figures; --write records them as bench/results/logs.md and rewrites bench/RESULTS.md.
"""

import argparse
import hashlib
import logging
import platform
import re
import struct
import subprocess
import sys
import tempfile
import warnings
import zlib
from datetime import datetime
from pathlib import Path

BENCH_DIR = Path(__file__).resolve().parent
sys.path.insert(0, str(BENCH_DIR))
sys.path.insert(0, str(BENCH_DIR.parent))

from bench.logs.asc_writer import write_asc  # noqa: E402
from bench.logs.blf_writer import write_blf  # noqa: E402
from bench.logs.generate import traffic_of  # noqa: E402
from lin_tools import load_file, read_log  # noqa: E402
from measures import Laps, collector_off  # noqa: E402
from report import publish  # noqa: E402

EXAMPLE = BENCH_DIR.parent / "examples" / "cluster.ldf"
DATA_DIR = BENCH_DIR / "data"
# The example cluster's normal schedule table sends about this many frames a second.
FRAMES_PER_SECOND = 83
LIMITS = {"asc_short": 1_000_000, "asc_detailed": 60.0, "blf": 2.0, "mdf": 10.0, "mdf_plain": 1.5, "memory": 1.0}
CHUNK_FRAMES = 1 << 20
MEMORY_PROBE = """
import resource, sys
sys.path.insert(0, {root!r})
from lin_tools import load_file, read_log
cluster = load_file({ldf!r})
frames = 0
for chunk in read_log({log!r}, chunk_frames={chunk}):
    frames += len(chunk)
    decoded = cluster.decode_log(chunk)
    del decoded, chunk
with open("/proc/self/status") as status:
    peak = next(int(line.split()[1]) for line in status if line.startswith("VmHWM:"))
print(frames, peak * 1024)
"""


def digest() -> str:
    sources = sorted((BENCH_DIR / "logs").glob("*.py"))
    return hashlib.sha256(b"".join(path.read_bytes() for path in sources)).hexdigest()[:10]


def log_file(kind: str, frames: int, write) -> Path:
    """The cached log of `kind` with about `frames` frames, generated first when missing."""
    suffix = {"asc-short": "asc", "asc-detailed": "asc", "blf": "blf", "mf4": "mf4"}[kind]
    path = DATA_DIR / f"log-{kind}-{frames}-{digest()}.{suffix}"
    if not path.exists():
        DATA_DIR.mkdir(exist_ok=True)
        for stale in [*DATA_DIR.glob(f"log-{kind}-{frames}-*"), *DATA_DIR.glob(f"partial-log-{kind}-{frames}-*")]:
            stale.unlink()
        partial = path.with_name("partial-" + path.name)  # asammdf keeps only an MDF suffix
        write(partial, traffic_of(EXAMPLE, seconds=frames / FRAMES_PER_SECOND, seed=1))
        partial.rename(path)
    return path


def timed(call, runs: int) -> float:
    laps = Laps()
    for _ in range(runs):
        with collector_off(), laps.timed():
            result = call()
        del result
    return laps.median()


def read_and_decode(path: Path):
    cluster = load_file(EXAMPLE)
    return lambda: cluster.decode_log(read_log(path))


def decompress_only(path: Path) -> int:
    """Walks a BLF file's top-level objects and decompresses every container: the least any
    reader of it has to do."""
    total = 0
    with open(path, "rb") as file:
        header_size = struct.unpack("<4sI", file.read(8))[1]
        file.seek(header_size)
        while True:
            head = file.read(16)
            if len(head) < 16:
                break
            _, _, _, size, kind = struct.unpack("<4sHHII", head)
            body = file.read(size - 16 + size % 4)
            if kind == 10:
                method = struct.unpack_from("<H", body)[0]
                data = body[16:size - 16]
                total += len(zlib.decompress(data) if method == 2 else data)
    return total


def asammdf_ldf(folder: Path) -> Path:
    """The example cluster as ldfparser (which asammdf reads LDF files through) takes it: it
    wants the channel name quoted, and configurable frames without the LIN 2.0 identifiers
    that the example writes beside names alone."""
    text = EXAMPLE.read_text().replace("Channel_name = BodyLin;", 'Channel_name = "BodyLin";')
    text = re.sub(r"configurable_frames \{[^}]*\}", lambda block: re.sub(r" = 0x[0-9A-Fa-f]+", "", block[0]), text)
    path = folder / "cluster.ldf"
    path.write_text(text)
    return path


def measure_mdf(path: Path, runs: int) -> dict:
    from asammdf import MDF
    figures = {"ours": timed(read_and_decode(path), runs)}
    with tempfile.TemporaryDirectory() as folder:
        ldf = asammdf_ldf(Path(folder))

        def extract():
            with MDF(path) as mdf:
                return mdf.extract_bus_logging({"LIN": [(str(ldf), 0)]})

        def plain():
            with MDF(path) as mdf:
                return mdf.get("LIN_Frame", group=0, raw=True)

        logging.disable(logging.CRITICAL)
        with warnings.catch_warnings():
            warnings.simplefilter("ignore")
            try:
                figures["extract"] = timed(extract, runs)
            except Exception as error:  # noqa: BLE001 - reported as why the figure is missing
                figures["extract_failure"] = f"{type(error).__name__}: {error}"
            figures["plain"] = timed(plain, runs)
        logging.disable(logging.NOTSET)
    return figures


def measure_memory(gigabytes: float) -> dict:
    frames = int(gigabytes * 1e9 / 53)  # a short ASC frame line of the example is some 55 bytes
    path = log_file("asc-short", frames, write_asc)
    probe = MEMORY_PROBE.format(root=str(BENCH_DIR.parent), ldf=str(EXAMPLE), log=str(path), chunk=CHUNK_FRAMES)
    out = subprocess.run([sys.executable, "-c", probe], capture_output=True, text=True, check=True).stdout.split()
    return {"bytes": path.stat().st_size, "frames": int(out[0]), "peak": int(out[1])}


def measure(frames: int, runs: int, memory_gb: float) -> dict:
    short = log_file("asc-short", frames, write_asc)
    detailed = log_file("asc-detailed", frames // 4, lambda p, t: write_asc(p, t, detailed=True))
    blf = log_file("blf", frames, write_blf)
    from bench.logs.mdf_writer import write_mf4
    mf4 = log_file("mf4", frames, write_mf4)
    figures = {
        "frames": {name: len(read_log(path)) for name, path in
                   (("asc_short", short), ("asc_detailed", detailed), ("blf", blf), ("mdf", mf4))},
        "bytes": {name: path.stat().st_size for name, path in
                  (("asc_short", short), ("asc_detailed", detailed), ("blf", blf), ("mdf", mf4))},
        "asc_short": timed(read_and_decode(short), runs),
        "asc_short_read": timed(lambda: read_log(short), runs),
        "asc_detailed": timed(read_and_decode(detailed), runs),
        "blf_read": timed(lambda: read_log(blf), runs),
        "blf_decompress": timed(lambda: decompress_only(blf), runs),
        "mdf": measure_mdf(mf4, runs),
    }
    if memory_gb:
        figures["memory"] = measure_memory(memory_gb)
    return figures


def rows(figures: dict) -> list[tuple[str, str, str, bool | None]]:
    """(target, limit, measured, met) for each figure."""
    frames, sizes = figures["frames"], figures["bytes"]
    short = frames["asc_short"] / figures["asc_short"]
    detailed = sizes["asc_detailed"] / 1e6 / figures["asc_detailed"]
    blf = figures["blf_read"] / figures["blf_decompress"]
    mdf = figures["mdf"]
    table = [
        (f"ASC short lines, read + decode, frames/s ({frames['asc_short']:,} frames)", ">= 1,000,000",
         f"{short:,.0f}", short >= LIMITS["asc_short"]),
        (f"ASC full CANoe lines, read + decode, MB/s ({sizes['asc_detailed'] / 1e6:.0f} MB)", ">= 60",
         f"{detailed:.0f}", detailed >= LIMITS["asc_detailed"]),
        (f"BLF read over decompressing only ({frames['blf']:,} frames)", "<= 2.0", f"{blf:.2f}",
         blf <= LIMITS["blf"]),
    ]
    if "extract" in mdf:
        speedup = mdf["extract"] / mdf["ours"]
        table.append(("MDF4 asammdf extract_bus_logging over our read + decode", ">= 10", f"{speedup:.1f}",
                      speedup >= LIMITS["mdf"]))
    else:
        table.append(("MDF4 asammdf extract_bus_logging over our read + decode", ">= 10",
                      f"n/a: {mdf['extract_failure'][:80]}", None))
    # The target where extract_bus_logging cannot read the LDF; beside the one above, only shown.
    plain = mdf["ours"] / mdf["plain"]
    table.append(("MDF4 our read + decode over asammdf's plain read of LIN_Frame (where extract_bus_logging fails)",
                  "<= 1.5", f"{plain:.2f}", plain <= LIMITS["mdf_plain"] if "extract" not in mdf else None))
    if "memory" in figures:
        memory = figures["memory"]
        peak = memory["peak"] / 1e9
        table.append((f"peak memory decoding a {memory['bytes'] / 1e9:.1f} GB ASC log in chunks, GB", "<= 1.0",
                      f"{peak:.2f}", peak <= LIMITS["memory"]))
    return table


def section(figures: dict) -> str:
    revision = subprocess.run(["git", "rev-parse", "--short", "HEAD"], cwd=BENCH_DIR, capture_output=True,
                              text=True).stdout.strip()
    lines = ["## Logs (bench/log_readers.py)", "",
             f"Measured {datetime.now():%Y-%m-%d} at {revision}, Python {platform.python_version()}, "
             f"{figures['runs']} runs each; logs generated from examples/cluster.ldf by bench/logs/.", "",
             "| Target | Limit | Measured | Met |", "|---|---|---:|---|"]
    for target, limit, measured, met in rows(figures):
        lines.append(f"| {target} | {limit} | {measured} | {'n/a' if met is None else 'yes' if met else 'no'} |")
    mdf = figures["mdf"]
    lines += ["", f"Times: ASC short {figures['asc_short']:.2f} s (reading alone {figures['asc_short_read']:.2f} s), "
              f"ASC full lines {figures['asc_detailed']:.2f} s, BLF {figures['blf_read']:.2f} s against "
              f"{figures['blf_decompress']:.2f} s of decompressing, MDF4 ours {mdf['ours']:.2f} s, "
              f"asammdf's plain read {mdf['plain']:.2f} s"
              + (f", extract_bus_logging {mdf['extract']:.2f} s." if "extract" in mdf else ".")]
    return "\n".join(lines) + "\n"


def main() -> None:
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--frames", type=int, default=2_000_000)
    parser.add_argument("--runs", type=int, default=3)
    parser.add_argument("--memory-gb", type=float, default=2.0, help="size of the memory run's log; 0 skips it")
    parser.add_argument("--write", action="store_true")
    args = parser.parse_args()
    figures = measure(args.frames, args.runs, args.memory_gb)
    figures["runs"] = args.runs
    publish(section(figures), "logs", args.write)


if __name__ == "__main__":
    main()

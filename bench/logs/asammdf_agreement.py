"""Our decoding of generated MDF4 logs against asammdf's `extract_bus_logging`, over every LDF
of the corpus that load_file, ldfparser and traffic generation all take.

    PYTHONPATH=. python bench/logs/asammdf_agreement.py [--seconds 3]

For each signal asammdf extracts, its samples are compared with the same signal's column of
`Cluster.decode_log` (its text column where asammdf gives texts), row by row at equal times.
Prints the number of files and signals compared and every difference, grouped by why.
"""

import argparse
import logging
import tempfile
import warnings
from collections import Counter
from pathlib import Path

import numpy as np

from bench.logs.generate import traffic_of
from bench.logs.mdf_writer import write_mf4
from lin_tools import load_file, read_log

CORPUS = Path(__file__).resolve().parents[3] / "shared" / "corpus" / "ldf"


def _why(ours: np.ndarray, theirs: np.ndarray) -> str:
    """What kind of difference one mismatching value pair shows."""
    if theirs.dtype.kind == "f" and np.isnan(theirs).any():
        return "a raw value outside every line of the encoding: asammdf gives NaN, we give the raw value"
    if ours.dtype.kind == "i" and (ours == -1).any():
        return "BCD with a nibble above 9: we give -1, asammdf the raw value"
    if np.all(ours == np.round(ours)):
        return "a raw value outside its physical range: asammdf scales it anyway, we give the raw value"
    return "unexplained"


def compare(ldf: Path, seconds: float, work: Path) -> tuple[int, Counter[str]]:
    """The signals compared on one LDF and the differences found, by kind."""
    from asammdf import MDF
    cluster = load_file(ldf)
    log_path = work / "log.mf4"
    write_mf4(log_path, traffic_of(ldf, seconds=seconds, sleep_every=None))
    decoded = cluster.decode_log(read_log(log_path), decode_choices=True)
    columns = {name: column for table in decoded.values() for name, column in table.columns.items()}
    tables = {name: table for table in decoded.values() for name in table.columns}
    with MDF(log_path) as mdf:
        extracted = mdf.extract_bus_logging({"LIN": [(str(ldf), 0)]})
    differences: Counter[str] = Counter()
    compared = 0
    for group_index, group in enumerate(extracted.groups):
        for channel_index, channel in enumerate(group.channels):
            name = channel.name.split(".")[-1]
            if channel_index == 0 or name not in columns:
                continue
            compared += 1
            theirs = extracted.get(channel.name, group=group_index, index=channel_index)
            table = tables[name]
            ours_time = table.columns["time"]
            if "event_triggered" in table.columns:  # asammdf decodes no event-triggered answer
                ours_time = ours_time[~table.columns["event_triggered"]]
            if len(ours_time) != len(theirs.timestamps) or not np.allclose(ours_time, theirs.timestamps):
                differences["rows: event-triggered answers or frames that share a signal"] += 1
                continue
            keep = np.isin(table.columns["time"], theirs.timestamps)
            samples = theirs.samples
            if samples.dtype.kind == "S":
                texts = columns[name + ".text"] if name + ".text" in columns else None
                ours_text = [None if texts is None else texts[keep][i] for i in range(len(samples))]
                bad = [i for i, value in enumerate(samples) if ours_text[i] != value.decode()]
                if bad:
                    differences["a text asammdf gives for a value that has no logical value"] += 1
                continue
            ours = columns[name][keep]
            if ours.ndim == 2:  # a byte array, which asammdf reads as one little-endian number
                ours = np.array([int.from_bytes(bytes(row), "little") for row in ours], dtype=np.float64)
            elif ours.dtype.kind not in "fiu":
                differences[f"ASCII: we give text, asammdf a number ({samples.dtype})"] += 1
                continue
            mismatch = ~np.isclose(ours.astype(np.float64), samples.astype(np.float64), equal_nan=True)
            if mismatch.any():
                differences[_why(ours[mismatch], samples[mismatch])] += 1
    return compared, differences


def main() -> None:
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--seconds", type=float, default=3.0)
    args = parser.parse_args()
    logging.disable(logging.CRITICAL)
    warnings.simplefilter("ignore")
    import ldfparser
    files = signals = 0
    differences: Counter[str] = Counter()
    with tempfile.TemporaryDirectory() as work:
        for ldf in sorted(CORPUS.glob("*.ldf")):
            try:
                load_file(ldf)
                ldfparser.parse_ldf(str(ldf))
                compared, found = compare(ldf, args.seconds, Path(work))
            except Exception:  # noqa: BLE001 - a file one of the three does not take is left out
                continue
            files += 1
            signals += compared
            differences += found
    print(f"{files} LDF files, {signals} signals compared; signals that differ, by why:")
    for why, count in differences.most_common():
        print(f"  {count:4}  {why}")


if __name__ == "__main__":
    main()

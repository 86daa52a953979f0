"""Speed of the signal codec: Frame.decode against ldfparser's decode on the real files of
the corpus, and Frame.decode_array on a million recorded payloads.

    PYTHONPATH=. python bench/codec.py [--write]

--write records these figures as bench/results/codec.md and rewrites bench/RESULTS.md.
Times are CPU time of the process, medians of repeated runs with the garbage collector off.
"""

import argparse
import importlib.metadata
import gc
import random
import sys
from pathlib import Path
from statistics import median
from time import process_time

import numpy
import ldfparser

import lin_tools
import report

BENCH_DIR = Path(__file__).resolve().parent
CORPUS = BENCH_DIR.parents[1] / "shared" / "corpus" / "ldf"
SECTION_FILE = BENCH_DIR / "results" / "codec.md"
SECTION = "## Signal codec (bench/codec.py)"

MIN_SIGNALS = 8
PAYLOADS_PER_FRAME = 300
RUNS = 7
ARRAY_FRAMES = 1_000_000

# A frame of eight bytes with sixteen signals of every kind the array path converts: plain
# raw values, physical ranges (one signal with a logical value past its range) and logical values.
ARRAY_LDF = """LIN_description_file;
LIN_protocol_version = "2.1";
LIN_language_version = "2.1";
LIN_speed = 19.2 kbps;
Nodes { Master: M, 5 ms, 0.1 ms; Slaves: S; }
Signals {
%s}
Frames { Wide: 0x12, S, 8 {
%s} }
Signal_encoding_types {
  Level { physical_value, 0, 250, 0.4, -20, "%%"; logical_value, 255, "invalid"; }
  Mode { logical_value, 0, "off"; logical_value, 1, "on"; logical_value, 2, "error"; }
  Speed { physical_value, 0, 1000, 0.25, 0, "km/h"; }
}
Signal_representation { Level: %s; Mode: %s; Speed: %s; }
"""


def timed(call, runs=RUNS):
    """Median CPU seconds of `call()` over `runs` runs."""
    times = []
    for _ in range(runs):
        gc.collect()
        gc.disable()
        start = process_time()
        call()
        times.append(process_time() - start)
        gc.enable()
    return median(times)


def corpus_frames():
    """(ours, theirs) for every frame of MIN_SIGNALS or more signals that both read."""
    for path in sorted(CORPUS.iterdir()):
        if path.suffix.lower() != ".ldf":
            continue
        try:
            their_ldf = ldfparser.parse_ldf(str(path), encoding="latin-1")
            cluster = lin_tools.load_file(path)
        except Exception:
            continue
        for theirs in their_ldf.get_unconditional_frames():
            if len(theirs.signal_map) >= MIN_SIGNALS:
                yield path.name, cluster.get_frame(theirs.name), theirs


def decode_ratios():
    rng = random.Random(7)
    rows = []
    for file, ours, theirs in corpus_frames():
        payloads = [bytes(rng.getrandbits(8) for _ in range(ours.length)) for _ in range(PAYLOADS_PER_FRAME)]
        try:
            for payload in payloads:
                theirs.decode(payload)
        except Exception:  # ldfparser cannot decode this frame: nothing to compare against
            continue
        ours.decode(payloads[0])  # prepares the frame's decoder, once per frame in use
        ours_time = timed(lambda: [ours.decode(p) for p in payloads])
        theirs_time = timed(lambda: [theirs.decode(p) for p in payloads], runs=3)
        rows.append((file, ours.name, len(ours.signals), ours_time / len(payloads), theirs_time / ours_time))
    return rows


def array_frame():
    names = [f"S{n}" for n in range(16)]
    sizes = [2, 2, 4, 8, 8, 8, 8, 2, 2, 4, 10, 1, 1, 1, 1, 0]
    sizes[-1] = 64 - sum(sizes)
    signals = "".join(f"  {name}: {size}, 0, S, M;\n" for name, size in zip(names, sizes))
    offsets = [sum(sizes[:n]) for n in range(len(sizes))]
    placed = "".join(f"  {name}, {offset};\n" for name, offset in zip(names, offsets))
    text = ARRAY_LDF % (signals, placed, "S3, S4, S5, S6", "S0, S1, S7, S8", "S10")
    import quillane
    parser = quillane.LdfParser("wide.ldf", text, lenient=True)
    ldf = parser.parse()
    assert not parser.get_diagnostics(), parser.get_diagnostics()
    return lin_tools.Cluster(ldf).get_frame("Wide")


ARRAY_OPTIONS = (("scaled floats", {"scaling": True}),
                 ("raw", {"scaling": False}),
                 ("scaled, choices as texts", {"scaling": True, "decode_choices": True}))


def array_rates(frame):
    """Million signal values per second of decode_array over ARRAY_FRAMES random payloads."""
    rng = numpy.random.default_rng(7)
    payloads = rng.integers(0, 256, size=(ARRAY_FRAMES, frame.length), dtype=numpy.uint8)
    values = ARRAY_FRAMES * len(frame.signals)
    figures = {}
    for label, options in ARRAY_OPTIONS:
        frame.decode_array(payloads, **options)  # tables made outside the timed runs
        seconds = timed(lambda: frame.decode_array(payloads, **options), runs=5)
        figures[label] = values / seconds / 1e6
    return figures


def section(rows, arrays):
    ratios = [row[4] for row in rows]
    (wide, rates), (corpus_frame, corpus_rates) = arrays
    signals = len(wide.signals)
    lines = [SECTION, "",
             "Written by `PYTHONPATH=. python bench/codec.py --write` into `bench/results/codec.md`.",
             f"numpy {numpy.__version__}, ldfparser {importlib.metadata.version('ldfparser')}.",
             "",
             "- **decode ratio**: per corpus frame of 8 or more signals that ldfparser decodes, "
             f"{PAYLOADS_PER_FRAME} random payloads decoded with scaling by",
             f"  `Frame.decode` (median CPU time of {RUNS} runs, its prepared decoder made before) and by ldfparser's",
             "  `decode` (median of 3); the figure is the median of the per-frame ratios.",
             "- **decode_array**: a million random payloads as a (N, 8) uint8 array, CPU time median of 5 runs,",
             "  after one untimed call that makes the conversion tables; signal values decoded per second.",
             "",
             "| Target | Limit | Measured | Met |",
             "|---|---|---:|---|",
             f"| Frame.decode with scaling over ldfparser's decode, median over {len(rows)} corpus frames "
             f"of {MIN_SIGNALS}+ signals, x | >= 20 | {median(ratios):.1f} | "
             f"{'yes' if median(ratios) >= 20 else 'no'} |",
             f"| decode_array, scaled floats, {ARRAY_FRAMES:,} frames of {signals} signals, M values/s | >= 100 | "
             f"{rates['scaled floats']:.0f} | {'yes' if rates['scaled floats'] >= 100 else 'no'} |",
             "",
             f"decode_array otherwise: raw {rates['raw']:.0f} M values/s; scaled with choices as texts "
             f"(object arrays) {rates['scaled, choices as texts']:.0f} M values/s. On the corpus frame with the most "
             f"signals ({corpus_frame.name}, {len(corpus_frame.signals)} signals), in M values/s: "
             + "; ".join(f"{label} {rate:.0f}" for label, rate in corpus_rates.items()) + ".",
             "",
             "| File | Frame | Signals | ours, µs per decode | ratio |",
             "|---|---|---:|---:|---:|"]
    lines += [f"| {file} | {name} | {count} | {seconds * 1e6:.2f} | {ratio:.1f} |"
              for file, name, count, seconds, ratio in rows]
    return "\n".join(lines) + "\n"


def main():
    arguments = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    arguments.add_argument("--write", action="store_true", help="record the figures in bench/RESULTS.md")
    write = arguments.parse_args().write
    rows = decode_ratios()
    wide = array_frame()
    most = max((frame for _, frame, _ in corpus_frames()), key=lambda frame: len(frame.signals))
    text = section(rows, [(wide, array_rates(wide)), (most, array_rates(most))])
    print(text)
    if write:
        SECTION_FILE.write_text(text)
        report.write_results()
        print("bench/RESULTS.md updated", file=sys.stderr)


if __name__ == "__main__":
    main()

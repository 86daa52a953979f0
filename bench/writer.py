"""Benchmarks the writer: `to_ldf` and `to_ncf` on the generated files against their parse, and
`to_ldf` against ldfparser's `save_ldf` on the real files of the corpus.

    PYTHONPATH=. python bench/writer.py [--size 26] [--runs 7] [--write]

Times are medians of CPU time with the garbage collector off, each run's results freed outside
its timed stretch. On the generated LDF and NCF of SIZE MB: the exact parse from content
(`LdfParser(name, text).parse()`, likewise `NcfParser`), then the writer from the parsed file
and from its plain data (`to_plain` of it, made before); each ratio is the writer's time over
the parse's. The writer's two texts are checked to be the same once.

Then, on every LDF of the corpus that quillane reads leniently without an error (as
`load_file` reads real files), that ldfparser reads (`parse_ldf`) and that `to_ldf` writes:
ldfparser's `save_ldf` of its own reading into a temporary file (its parse not counted)
against `to_ldf` of ours; the figure is the median over the files of the per-file ratio. This
part is skipped, with a message, when ldfparser or the corpus is absent, or when ldfparser's
`save_ldf` cannot write at all.

Prints the figures; --write records them as bench/results/writer.md and rewrites
bench/RESULTS.md.
"""

import argparse
import importlib.metadata
import os
import platform
import subprocess
import sys
import tempfile
import warnings
from datetime import datetime
from pathlib import Path
from statistics import median

sys.path.insert(0, str(Path(__file__).resolve().parent))

import marvessa  # noqa: E402
import quillane  # noqa: E402
from generate import data_file  # noqa: E402
from lin_tools import to_plain  # noqa: E402
from lin_tools.writer import to_ldf, to_ncf  # noqa: E402
from measures import Laps, collector_off  # noqa: E402
from report import RESULTS_DIR, write_results  # noqa: E402

BENCH_DIR = Path(__file__).resolve().parent
CORPUS = BENCH_DIR.parents[1] / "shared" / "corpus" / "ldf"
SECTION_FILE = RESULTS_DIR / "writer.md"
SECTION = "## Writer (bench/writer.py)"
# The limits: to_ldf of the generated cluster over its parse, and save_ldf over to_ldf.
GENERATED_LIMIT = 10
CORPUS_LIMIT = 50
# ldfparser takes hundreds of times longer: fewer runs of it give as steady a median.
THEIR_RUNS = 3
FORMATS = {"ldf": (quillane.LdfParser, to_ldf), "ncf": (marvessa.NcfParser, to_ncf)}
# Where the time goes, from a profile of to_ldf on the generated 26 MB LDF and timings of its pieces.
WHERE_THE_TIME_GOES = (
    "Where the time goes in `to_ldf` of the generated LDF (cProfile, and each section's writer timed alone): "
    "`to_plain` of the parsed file, one native call, takes some 15 %; the rest is Python run for each of the "
    "774,000 lines written, some 2.5 µs a line, against some 0.11 µs a line for the whole parse. The 130,000 "
    "encoding values take 30 %, the 66,000 schedule commands 16 %, the 89,000 signals 12 %, the frames' 89,000 "
    "signal placements 11 %, the node attributes 8 %. Each line costs a handful of Python calls: a `Fields` view "
    "per record (772,000), a call per value spelled (545,000 names alone), `Lines.add` per line, a "
    "generator-based context manager per block (227,000), and, for each encoding value and schedule command, a "
    "scan of all the record's fields for one that its kind does not write (196,000 scans). Ten times the parse "
    "leaves about 1 µs a line, `to_plain` included: that wants each row written straight from its plain data, "
    "with the views and their paths made only for a row that fails a quick test (a trial of that on the "
    "encoding values alone halved their time), or a native writer."
)


def timed(call, runs: int) -> float:
    """The median CPU time of `call()`, whose result is freed outside the timed stretch."""
    laps = Laps()
    for _ in range(runs):
        with collector_off():
            with laps.timed():
                result = call()
            del result
    return laps.median()


def measure_generated(fmt: str, size: int, runs: int) -> dict:
    parser, write = FORMATS[fmt]
    path = data_file(fmt, size)
    with open(path, encoding="utf-8", newline="") as f:
        text = f.read()
    parsed = parser(path.name, text).parse()
    plain = to_plain(parsed)
    assert write(parsed) == write(plain), f"to_{fmt} writes {path.name} differently from its plain data"
    return {"file": path.name, "bytes": len(text.encode()),
            "parse": timed(lambda: parser(path.name, text).parse(), runs),
            "from_file": timed(lambda: write(parsed), runs),
            "from_plain": timed(lambda: write(plain), runs)}


def quiet(call):
    """ldfparser warns about what it does not know in real files; that is not measured here."""
    with warnings.catch_warnings():
        warnings.simplefilter("ignore")
        return call()


def ours(path: Path) -> quillane.LdfFile | None:
    """The lenient reading of `path`, or None when it has errors or cannot be written."""
    try:
        parser = quillane.LdfParser(str(path), lenient=True)
        ldf = parser.parse()
    except (RuntimeError, ValueError):
        return None
    if any(d.severity == quillane.Diagnostic.Error for d in parser.get_diagnostics()):
        return None
    try:
        to_ldf(ldf)
    except ValueError:
        return None
    return ldf


def theirs(ldfparser, path: Path) -> object | None:
    try:
        return quiet(lambda: ldfparser.parse_ldf(str(path), encoding="latin-1"))
    except Exception:  # a file ldfparser does not read: nothing to compare with
        return None


def corpus_pairs(ldfparser) -> list[tuple[str, quillane.LdfFile, object]]:
    pairs = []
    for path in sorted(CORPUS.iterdir()):
        if path.suffix.lower() != ".ldf":
            continue
        mine, their = ours(path), theirs(ldfparser, path)
        if mine is not None and their is not None:
            pairs.append((path.name, mine, their))
    return pairs


def refusal(ldfparser, ldf: object, target: str) -> str | None:
    """Why ldfparser's save_ldf writes nothing here, or None when it writes."""
    try:
        quiet(lambda: ldfparser.save_ldf(ldf, target))
    except Exception as error:
        version = importlib.metadata.version("ldfparser")
        return f"ldfparser {version}'s save_ldf writes nothing here: {type(error).__name__}: {error}"
    return None


def measure_corpus(runs: int) -> dict | str:
    """Per-file times of both writers (ours alone when save_ldf cannot write), or why there are none."""
    try:
        import ldfparser
    except ImportError:
        return "ldfparser is not installed (it comes with the test extra: pip install .[test])"
    if not CORPUS.is_dir():
        return f"the corpus is absent ({CORPUS})"
    pairs = corpus_pairs(ldfparser)
    if not pairs:
        return "no file of the corpus is read by both"
    with tempfile.TemporaryDirectory() as folder:
        target = os.path.join(folder, "saved.ldf")
        why = refusal(ldfparser, pairs[0][2], target)
        rows = []
        for name, mine, their in pairs:
            row = {"file": name, "ours": timed(lambda: to_ldf(mine), runs)}
            if why is None:
                row["theirs"] = timed(lambda: quiet(lambda: ldfparser.save_ldf(their, target)), THEIR_RUNS)
            rows.append(row)
    return {"ldfparser": importlib.metadata.version("ldfparser"), "files": rows, "refusal": why}


def corpus_ratio(corpus: dict | str) -> float | None:
    if isinstance(corpus, str) or corpus["refusal"] is not None:
        return None
    return median(row["theirs"] / row["ours"] for row in corpus["files"])


def their_time(row: dict) -> str:
    return f"{row['theirs'] * 1000:.1f}" if "theirs" in row else "n/a"


def ratio_of(row: dict) -> str:
    return f"{row['theirs'] / row['ours']:.0f}" if "theirs" in row else "n/a"


def git(*args: str) -> str:
    return subprocess.run(["git", *args], cwd=BENCH_DIR.parent, capture_output=True, text=True, check=True).stdout


def verdict(met: bool) -> str:
    return "yes" if met else "no"


def report(generated: dict[str, dict], corpus: dict | str) -> None:
    for fmt, figures in generated.items():
        parse = figures["parse"]
        print(f"{figures['file']}: {figures['bytes']:,} bytes, parse {parse * 1000:.0f} ms, "
              f"to_{fmt} {figures['from_file'] * 1000:.0f} ms ({figures['from_file'] / parse:.1f} x), "
              f"from plain data {figures['from_plain'] * 1000:.0f} ms ({figures['from_plain'] / parse:.1f} x)")
    if isinstance(corpus, str):
        print(f"corpus: skipped, {corpus}")
        return
    for row in corpus["files"]:
        print(f"  {row['file']}: to_ldf {row['ours'] * 1000:.2f} ms, save_ldf {their_time(row)} ms, {ratio_of(row)} x")
    print(f"corpus: to_ldf, median over {len(corpus['files'])} files: {our_median(corpus) * 1000:.2f} ms")
    ratio = corpus_ratio(corpus)
    print(f"corpus: {corpus['refusal']}" if ratio is None else f"corpus: save_ldf over to_ldf, median: {ratio:.0f} x")


def our_median(corpus: dict) -> float:
    return median(row["ours"] for row in corpus["files"])


def target_rows(generated: dict[str, dict], corpus: dict | str) -> list[str]:
    ldf = generated["ldf"]
    ratio = ldf["from_file"] / ldf["parse"]
    rows = [f"| `to_ldf` of the generated {ldf['bytes'] / 1e6:.0f} MB LDF over its exact parse, x "
            f"| <= {GENERATED_LIMIT} | {ratio:.1f} | {verdict(ratio <= GENERATED_LIMIT)} |"]
    ratio = corpus_ratio(corpus)
    files = "the corpus" if isinstance(corpus, str) else f"{len(corpus['files'])} corpus files"
    measured = "n/a | n/a" if ratio is None else f"{ratio:.0f} | {verdict(ratio >= CORPUS_LIMIT)}"
    return rows + [f"| ldfparser's `save_ldf` over `to_ldf`, median over {files}, x | >= {CORPUS_LIMIT} | {measured} |"]


def section(generated: dict[str, dict], corpus: dict | str, size: int, runs: int) -> str:
    with open("/proc/cpuinfo") as f:
        cpu = next(line.split(":", 1)[1].strip() for line in f if line.startswith("model name"))
    commit = git("rev-parse", "--short", "HEAD").strip()
    if git("status", "--porcelain", "--", "lin_tools", "bench/writer.py"):
        commit += " with uncommitted changes"
    lines = [
        SECTION, "",
        f"Written by `PYTHONPATH=. python bench/writer.py --size {size} --runs {runs} --write` into "
        f"`bench/results/writer.md`, {datetime.now():%Y-%m-%d %H:%M}, at commit {commit}, {runs} runs per median. "
        f"Machine: {cpu}, {len(os.sched_getaffinity(0))} CPUs, Python {platform.python_version()}.", "",
        "CPU times with the collector off. The parse is the exact one from content; the writer writes from the "
        "parsed file and from its plain data (`to_plain` of it, made before: the writer then checks every value "
        "against its field's type). On the corpus, each writer writes from its own reading of the file: "
        f"`to_ldf` (median of {runs} runs) and ldfparser's `save_ldf` into a temporary file (median of "
        f"{THEIR_RUNS}); the figure is the median of the per-file ratios.", "",
        "| Target | Limit | Measured | Met |",
        "|---|---|---:|---|",
        *target_rows(generated, corpus), "",
        "| | " + " | ".join(fmt.upper() for fmt in generated) + " |",
        "|---|" + "---:|" * len(generated),
    ]
    cells = [
        ("input, bytes", lambda f: f"{f['bytes']:,}"),
        ("exact parse from content, ms", lambda f: f"{f['parse'] * 1000:.0f}"),
        ("writer from the parsed file, ms", lambda f: f"{f['from_file'] * 1000:.0f}"),
        ("  over the parse, x", lambda f: f"{f['from_file'] / f['parse']:.1f}"),
        ("writer from plain data, ms", lambda f: f"{f['from_plain'] * 1000:.0f}"),
        ("  over the parse, x", lambda f: f"{f['from_plain'] / f['parse']:.1f}"),
    ]
    lines += [f"| {title} | " + " | ".join(cell(figures) for figures in generated.values()) + " |"
              for title, cell in cells]
    lines += ["", WHERE_THE_TIME_GOES, ""]
    if isinstance(corpus, str):
        lines.append(f"The corpus comparison was skipped: {corpus}.")
        return "\n".join(lines) + "\n"
    lines.append(f"ldfparser {corpus['ldfparser']}; `to_ldf` takes a median of {our_median(corpus) * 1000:.2f} ms "
                 f"a file over the {len(corpus['files'])} files both read.")
    if corpus["refusal"] is not None:
        lines.append(f"The comparison has no figure: {corpus['refusal']}.")
    lines += ["", "| File | `to_ldf`, ms | `save_ldf`, ms | ratio |", "|---|---:|---:|---:|"]
    lines += [f"| {row['file']} | {row['ours'] * 1000:.2f} | {their_time(row)} | {ratio_of(row)} |"
              for row in corpus["files"]]
    return "\n".join(lines) + "\n"


def main() -> None:
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--size", type=int, default=26, help="size of the generated files in MB")
    parser.add_argument("--runs", type=int, default=7, help="runs per median")
    parser.add_argument("--write", action="store_true", help="record the figures in bench/results/writer.md")
    args = parser.parse_args()
    generated = {fmt: measure_generated(fmt, args.size, args.runs) for fmt in FORMATS}
    corpus = measure_corpus(args.runs)
    report(generated, corpus)
    if args.write:
        SECTION_FILE.write_text(section(generated, corpus, args.size, args.runs))
        write_results()
        print("bench/results/writer.md and bench/RESULTS.md updated", file=sys.stderr)


if __name__ == "__main__":
    main()

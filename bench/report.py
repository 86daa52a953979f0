"""Writes bench/RESULTS.md from the recorded runs in bench/results/*.json: the targets
with every recorded run's figure, then each run's figures in full, then the sections that
the other benchmarks (the codec's, the rules', the writer's) record as bench/results/*.md."""

import json
from pathlib import Path

BENCH_DIR = Path(__file__).resolve().parent
RESULTS_DIR = BENCH_DIR / "results"
RESULTS_FILE = BENCH_DIR / "RESULTS.md"
MB = 10**6
FORMATS = {"ldf": "LDF", "ncf": "NCF"}

INTRO = """\
# Benchmark results

Written by `python bench/run.py --label LABEL`, which records its figures in
`bench/results/LABEL.json` and rewrites this file from every recorded run and the sections
of the other benchmarks in `bench/results/*.md`; do not edit it by hand. Inputs are the generated
files of `bench/generate.py` (MB = 10^6 bytes); every one parses without a diagnostic.

How each figure is taken:
- **times** are CPU time of the process (user and system, so page faults count), medians of
  the recorded number of runs: on an idle machine that is the wall-clock time of these
  single-threaded calls, and on a shared one it is not inflated by waiting for a core. The
  wall-clock median of the content parse is shown beside it.
- **parse from content / file**: `LdfParser(name, text).parse()` or `LdfParser(path).parse()`
  (likewise `NcfParser`), construction included. **Lenient** is the content parse with
  `lenient=True`; its ratio is lenient over exact parse time from content.
- **floor**: the least any parser of the text has to spend in the same run: take the text
  over as UTF-8 bytes (`text.encode()`, or reading the file's bytes) and look at every byte
  once (`bytes.count`). The ratio is parse time over floor time.
- **instructions per byte**: callgrind counts two whole processes on the 1 MB file, one that
  builds the parser and parses and one that only builds it; the difference is parse()
  alone (including pybind11's hand-over of the result), divided by the file's size.
- **time per MB**: the content parse time divided by the size; scaling compares 100 MB to 1 MB.
- **memory**: in a fresh process, the peak resident set during parse() (VmHWM, reset just
  before the call through /proc/self/clear_refs) less the resident set before it, over the
  input size; retained is what is still resident after the call (the result tree). The
  growth of construction is the parser's copy of the text, or, where the parser reads a
  str in place, the UTF-8 form CPython makes once for a str that holds non-ASCII text.
- **repr()**: `repr()` of the whole result, in MB of text per second.
- **walk**: reading every attribute of every record of the result, list elements included.
- **to_plain()**: `lin_tools.to_plain` of the whole result, in MB of source text per second.
- **lin-check commands**: whole `python -m lin_tools FILE` processes on one LDF file, the text
  check and `--output json` (which converts and writes the whole record tree), output to
  /dev/null; wall-clock medians, the two commands taking turns.
"""

TARGETS = [
    # (description, format, limit text, figure function, test, digits shown)
    ("parse from content, 100 MB, MB/s", "ldf", ">= 250", lambda f: content_rate(f, "ldf"), lambda v: v >= 250, 1),
    ("parse from content, 100 MB, MB/s", "ncf", ">= 250", lambda f: content_rate(f, "ncf"), lambda v: v >= 250, 1),
    ("instructions per byte of parse(), 1 MB", "ldf", "<= 30", lambda f: per_byte(f, "ldf"), lambda v: v <= 30, 1),
    ("instructions per byte of parse(), 1 MB", "ncf", "<= 30", lambda f: per_byte(f, "ncf"), lambda v: v <= 30, 1),
    ("time per MB, 100 MB over 1 MB", "ldf", "<= 1.2", lambda f: scaling(f, "ldf"), lambda v: v <= 1.2, 2),
    ("time per MB, 100 MB over 1 MB", "ncf", "<= 1.2", lambda f: scaling(f, "ncf"), lambda v: v <= 1.2, 2),
    ("lenient over exact parse time, 100 MB, x", "ldf", "<= 1.10", lambda f: lenient_over_exact(f, "ldf"),
     lambda v: v <= 1.10, 2),
    ("lenient over exact parse time, 100 MB, x", "ncf", "<= 1.10", lambda f: lenient_over_exact(f, "ncf"),
     lambda v: v <= 1.10, 2),
    ("peak memory growth of parse(), 100 MB, x input", "ldf", "<= 8", lambda f: peak(f, "ldf"), lambda v: v <= 8, 2),
    ("peak memory growth of parse(), 100 MB, x input", "ncf", "<= 8", lambda f: peak(f, "ncf"), lambda v: v <= 8, 2),
    ("repr() of the whole LdfFile, 100 MB, MB/s", "ldf", ">= 100", lambda f: repr_rate(f, "ldf"),
     lambda v: v >= 100, 1),
    ("to_plain() of the whole result, 100 MB, MB of source/s", "ldf", ">= 50", lambda f: plain_rate(f, "ldf"),
     lambda v: v >= 50, 1),
    ("to_plain() of the whole result, 100 MB, MB of source/s", "ncf", ">= 50", lambda f: plain_rate(f, "ncf"),
     lambda v: v >= 50, 1),
    ("lin-check --output json over the text check, 26 MB, x", "ldf", "<= 3", lambda f: json_over_text(f),
     lambda v: v <= 3, 2),
]


def largest(figures: dict, fmt: str) -> dict:
    sizes = figures["formats"][fmt]["sizes"]
    return sizes[max(sizes, key=int)]


def content_rate(figures: dict, fmt: str) -> float:
    entry = largest(figures, fmt)
    return entry["bytes"] / entry["content"]["total"] / MB


def per_byte(figures: dict, fmt: str) -> float | None:
    grind = figures["formats"][fmt].get("callgrind")
    return grind["instructions"] / grind["bytes"] if grind else None


def scaling(figures: dict, fmt: str) -> float | None:
    sizes = figures["formats"][fmt]["sizes"]
    if "1" not in sizes or len(sizes) < 2:
        return None
    per_mb = {size: e["content"]["total"] / e["bytes"] for size, e in sizes.items()}
    return per_mb[max(sizes, key=int)] / per_mb["1"]


def lenient_over_exact(figures: dict, fmt: str) -> float | None:
    entry = largest(figures, fmt)
    return entry["content_lenient"]["total"] / entry["content"]["total"] if "content_lenient" in entry else None


def peak(figures: dict, fmt: str) -> float:
    entry = largest(figures, fmt)
    return entry["memory"]["parse_peak_growth"] / entry["bytes"]


def repr_rate(figures: dict, fmt: str) -> float:
    entry = largest(figures, fmt)
    return entry["repr"]["bytes"] / entry["repr"]["seconds"] / MB


def plain_rate(figures: dict, fmt: str) -> float | None:
    entry = largest(figures, fmt)
    return entry["bytes"] / entry["to_plain"]["seconds"] / MB if "to_plain" in entry else None


def json_over_text(figures: dict) -> float | None:
    commands = figures.get("commands")  # runs recorded before lin-check was measured have none
    return commands["json"] / commands["text"] if commands else None


def number(value: float | None, digits: int = 1) -> str:
    return "n/a" if value is None else f"{value:,.{digits}f}"


def targets_table(runs: list[dict]) -> list[str]:
    lines = [
        "## Targets",
        "",
        "| Target | Format | Limit | " + " | ".join(r["label"] for r in runs) + " | Met |",
        "|---|---|---|" + "---:|" * len(runs) + "---|",
    ]
    for description, fmt, limit, figure, test, digits in TARGETS:
        values = [figure(r) for r in runs]
        last = values[-1]
        met = "n/a" if last is None else ("yes" if test(last) else "no")
        lines.append(f"| {description} | {FORMATS[fmt]} | {limit} | "
                     + " | ".join(number(v, digits) for v in values) + f" | {met} |")
    return lines + [""]


def format_table(figures: dict, fmt: str) -> list[str]:
    sizes = figures["formats"][fmt]["sizes"]
    order = sorted(sizes, key=int)
    rows: list[tuple[str, callable]] = [
        ("input, bytes", lambda e: f"{e['bytes']:,}"),
        ("parse from content, MB/s", lambda e: number(e["bytes"] / e["content"]["total"] / MB)),
        ("  wall clock, MB/s", lambda e: number(e["bytes"] / e["content"]["total_wall"] / MB)),
        ("  construction, ms", lambda e: number(e["content"]["construct"] * 1e3, 2)),
        ("  parse(), ms", lambda e: number(e["content"]["parse"] * 1e3, 2)),
        ("  floor (encode + count), ms", lambda e: number(e["content_floor"]["total"] * 1e3, 2)),
        ("  over floor, x", lambda e: number(e["content"]["total"] / e["content_floor"]["total"])),
        ("parse from content, lenient, MB/s", lambda e: number(e["bytes"] / e["content_lenient"]["total"] / MB)),
        ("  lenient over exact, x", lambda e: number(e["content_lenient"]["total"] / e["content"]["total"], 2)),
        ("parse from file, MB/s", lambda e: number(e["bytes"] / e["file"]["total"] / MB)),
        ("  floor (read bytes + count), ms", lambda e: number(e["file_floor"]["total"] * 1e3, 2)),
        ("  over floor, x", lambda e: number(e["file"]["total"] / e["file_floor"]["total"])),
        ("time per MB from content, ms", lambda e: number(e["content"]["total"] / e["bytes"] * MB * 1e3, 2)),
        ("peak RSS growth in parse(), x input", lambda e: number(e["memory"]["parse_peak_growth"] / e["bytes"], 2)),
        ("RSS retained after parse(), x input", lambda e: number(e["memory"]["parse_retained"] / e["bytes"], 2)),
        ("RSS growth of construction, x input", lambda e: number(e["memory"]["construct_growth"] / e["bytes"], 2)),
        ("repr() of the result, MB/s", lambda e: number(e["repr"]["bytes"] / e["repr"]["seconds"] / MB)),
        ("  repr() text, MB", lambda e: number(e["repr"]["bytes"] / MB, 3)),
        ("walk of every attribute, ms", lambda e: number(e["walk"]["seconds"] * 1e3)),
        ("  attribute reads per second, millions",
         lambda e: number(e["walk"]["reads"] / e["walk"]["seconds"] / 1e6, 2)),
        ("to_plain() of the result, MB of source/s", lambda e: number(e["bytes"] / e["to_plain"]["seconds"] / MB)),
        ("  to_plain(), ms", lambda e: number(e["to_plain"]["seconds"] * 1e3)),
    ]
    lines = [
        f"### {FORMATS[fmt]}",
        "",
        "| | " + " | ".join(f"{s} MB" for s in order) + " |",
        "|---|" + "---:|" * len(order),
    ]
    lines += [f"| {name} | " + " | ".join(shown(cell, sizes[s]) for s in order) + " |" for name, cell in rows]
    grind = figures["formats"][fmt].get("callgrind")
    if grind:
        lines += ["", f"Instructions per byte of parse() on the 1 MB file: **{number(per_byte(figures, fmt))}** "
                      f"({grind['instructions']:,} instructions for {grind['bytes']:,} bytes)."]
    ratio = scaling(figures, fmt)
    if ratio is not None:
        lines += ["", f"Time per MB at {max(sizes, key=int)} MB over time per MB at 1 MB: **{number(ratio, 2)}**."]
    return lines + [""]


def shown(cell, entry: dict) -> str:
    try:
        return cell(entry)
    except KeyError:  # runs recorded before a measure was added lack it
        return "n/a"


def command_table(figures: dict) -> list[str]:
    commands = figures.get("commands")
    if not commands:
        return []
    return [
        f"### lin-check on the {commands['bytes'] / MB:.0f} MB LDF",
        "",
        "| | wall clock, s |",
        "|---|---:|",
        f"| text check | {number(commands['text'], 2)} |",
        f"| --output json | {number(commands['json'], 2)} |",
        f"| json over text, x | {number(json_over_text(figures), 2)} |",
        "",
    ]


def run_section(figures: dict) -> list[str]:
    machine = figures["machine"]
    lines = [
        f"## {figures['label']}",
        "",
        f"Recorded {figures['date']} at commit {machine['commit']}, {figures['runs']} runs per median. "
        f"Machine: {machine['cpu']}, {machine['cpus']} CPUs, Python {machine['python']}.",
        "",
    ]
    for fmt in figures["formats"]:
        lines += format_table(figures, fmt)
    return lines + command_table(figures)


def recorded_runs() -> list[dict]:
    """Every recorded run, "before" first and "after" second, then the rest in the order
    they were recorded, so that the last one, whose figures are judged, is the newest."""
    order = {"before": 0, "after": 1}
    runs = [json.loads(p.read_text()) for p in RESULTS_DIR.glob("*.json")]
    # Runs recorded before the time of day was kept come first on their date.
    return sorted(runs, key=lambda r: (order.get(r["label"], 2), r["date"], r.get("time", ""), r["label"]))


def publish(text: str, name: str, write: bool) -> None:
    """Prints a benchmark's section; with `write`, records it as results/<name>.md and rewrites
    RESULTS.md with it."""
    print(text)
    if write:
        (RESULTS_DIR / f"{name}.md").write_text(text)
        write_results()


def write_results() -> None:
    runs = recorded_runs()
    lines = INTRO.splitlines() + [""]
    if runs:
        lines += targets_table(runs)
    for figures in runs:
        lines += run_section(figures)
    for section in sorted(RESULTS_DIR.glob("*.md")):
        lines += ["", *section.read_text().rstrip().splitlines(), ""]
    RESULTS_FILE.write_text("\n".join(lines).rstrip() + "\n")

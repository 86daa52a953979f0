"""Benchmarks lin-check's LDF rules on the generated cluster against its lenient parse.

    PYTHONPATH=. python bench/rules.py [--size 26] [--runs 7] [--against REV] [--write]

Times, as medians of CPU time with the garbage collector off: the lenient parse from content,
the conversion the rules read (`to_tables`; `to_plain(positions=True)` for a revision older than
it), and `check_ldf` on its result; the in-process ratio is (conversion + check_ldf) over the
parse. Then the whole `lin-check --quiet` command with every rule
against the same command with none (`--ignore LDF,NCF`, which reads and parses the file and
writes its summary): what a user waits for. It does so twice: on the file as generated, and on the
same file with one fault of each rule injected (a text transformation of the generated file),
so that the cost of reporting findings is measured too.

--against REV measures the rules of git revision REV too (its lin_tools, in a child process),
right after this checkout's, so that a change is judged against figures of the same hour on a
shared machine. Prints the figures; --write records them as bench/results/rules.md and
rewrites bench/RESULTS.md.
"""

import argparse
import json
import os
import platform
import re
import resource
import statistics
import subprocess
import sys
import tarfile
import tempfile
from collections import Counter
from datetime import datetime
from io import BytesIO
from pathlib import Path

sys.path.insert(0, str(Path(__file__).resolve().parent))

import quillane  # noqa: E402
from generate import data_file  # noqa: E402
import lin_tools  # noqa: E402
from lin_tools.rules import check_ldf  # noqa: E402
from lin_tools.rules.catalogue import LDF_RULES  # noqa: E402
from measures import Laps, collector_off  # noqa: E402
from report import RESULTS_DIR, write_results  # noqa: E402

SECTION_FILE = RESULTS_DIR / "rules.md"
SECTION = "## LDF rules (bench/rules.py)"
# The command with every rule over the command with none, on the file as generated, may not grow
# from the revision given with --against: beyond this much it is more than the noise of a shared machine.
NOISE = 0.05
# Where the time goes, from profiles and timings of the rules' pieces on this file.
WHERE_THE_TIME_GOES = (
    "Where the time goes: the rules read the file as tables (a list per field of each section, made by one "
    "native call), which alone takes some 1.4 times the parse, as long as making the some 600,000 records' "
    "values as Python objects (89,321 signals and as many frame entries, 121,926 encoding lines that claim "
    "raw values, 53,334 representations, 65,938 schedule entries, ...): nearly half of it goes to some "
    "1.1 million strings, some 30 % to numbers. In check_ldf, the indexes the checks share (each signal's "
    "facts, the encodings' claims and spans) take some 85 ms; most checks then are C-level list and set "
    "operations, but those that compare each record with others (overlaps in a frame, a signal's size "
    "against its encoding, the encodings' claims) walk their rows in Python at some 0.3 to 0.8 µs a row, "
    "and this cluster's tens of thousands of findings cost about 1 µs more each to word, make and sort."
)


def after(pattern: str, inserted: str) -> tuple[str, str]:
    """A fault that inserts text after the first match of `pattern`."""
    return pattern, r"\g<0>" + inserted


# Substitutions made at the first match of each pattern: together they break every LDF rule at
# least once, whatever else the generated cluster holds.
FAULTS: list[tuple[str, str]] = [
    after(r"Slaves: ", "WinLift_FL0, "),
    after(r"composite \{\n", "    configuration Bench_Ghost {\n        Ghost_Composite { Ghost_A, Ghost_B }\n    }\n"),
    after(r"Signals \{\n",
          "    Bench_Wide: 17, 0, Ghost_Node, Ghost_Sub;\n"
          "    Bench_Array: 12, {0x00, 0x1FF}, BCM_Gateway, Ghost_Sub;\n"
          "    Bench_Init: 2, 7, BCM_Gateway, WinLift_FL0;\n"
          "    Bench_Spare: 8, 0, BCM_Gateway, WinLift_FL0;\n"
          "    Bench_Bytes: 24, 0, BCM_Gateway, WinLift_FL0;\n"
          "    WLFL0_PosTarget: 8, 0, BCM_Gateway, WinLift_FL0;\n"),
    after(r"Frames \{\n",
          "    Bench_Frame: 0x3C, Ghost_Node, 9 {\n"
          "        Ghost_Signal, 0;\n        Bench_Init, 0;\n        Bench_Init, 1;\n"
          "        Bench_Array, 4;\n        Bench_Wide, 70;\n    }\n"
          "    Bench_Unused: 0x3B, BCM_Gateway, 1 {\n    }\n"),
    after(r"Sporadic_frames \{\n",
          "    Bench_Sporadic: Ghost_Frame, WLFL0_Status1, WLFL0_Event;\n    WLFL0_Status1: WLFL0_Cmd0;\n"),
    after(r"Event_triggered_frames \{\n", "    Bench_Event: Ghost_Table, 0x3F, WLFL0_Cmd0, WLFL0_Status1;\n"),
    after(r"MasterReq: 0x3C \{\n", "        SlaveRespB0, 60;\n        Ghost_Diag, 0;\n"),
    after(r"Node_attributes \{\n",
          "    Ghost_Node {\n        LIN_protocol = \"2.1\";\n"
          "        configured_NAD = 0x7E;\n        initial_NAD = 0x00;\n"
          "        product_id = 0x7FFF, 0x10000, 256;\n        response_error = Ghost_Signal;\n"
          "        fault_state_signals = Ghost_Signal;\n"
          "        configurable_frames {\n            Ghost_Frame;\n        }\n    }\n"
          "    WinLift_FL0 {\n        LIN_protocol = \"2.1\";\n        configured_NAD = 0x01;\n"
          "        response_error = WLFL0_PosTarget;\n    }\n"
          "    DoorLock_FL0 {\n        LIN_protocol = \"2.1\";\n        configured_NAD = 0x02;\n"
          "        product_id = 0x0001, 0x0001;\n    }\n"),
    after(r"Schedule_tables \{\n",
          "    Bench_Table {\n        Ghost_Frame delay 10 ms;\n        AssignNAD { Ghost_Node } delay 10 ms;\n"
          "        WLFL0_Status1 delay 1 ms;\n        WLFL0_Status1 delay 8 ms;\n        WLFL0_Cmd0 delay 11 ms;\n    "
          "}\n    WLFL0_Normal {\n    }\n"),
    after(r"Signal_groups \{\n",
          "    Bench_Group: 8 {\n        Ghost_Signal, 0;\n        WLFL0_PosTarget, 0;\n        WLFL0_Stall, 0;\n"
          "        WLFL0_Pos, 7;\n    }\n    DLFL0_Group: 8 {\n    }\n"),
    after(r"Signal_encoding_types \{\n",
          "    Bench_Encoding {\n        physical_value, 10, 0, 1, 0;\n        physical_value, 0, 300, 1, 0;\n"
          "        logical_value, 5, \"five\";\n    }\n    WLFL0_Temp_Enc {\n        bcd_value;\n    }\n"),
    after(r"Signal_representation \{\n",
          "    Ghost_Encoding: Ghost_Signal;\n    Bench_Encoding: WLFL0_Stall, WLFL0_Stall;\n"),
    (r"MasterReq: 0x3C", "MasterReq: 0x3E"),
]


def with_faults(text: str) -> str:
    for pattern, replacement in FAULTS:
        text, count = re.subn(pattern, replacement, text, count=1)
        assert count == 1, f"the generated cluster has no {pattern!r} to break"
    return text


def rules_input(result: object) -> object:
    """What check_ldf reads: tables, or plain data with positions before there were tables."""
    if hasattr(lin_tools, "to_tables"):
        return lin_tools.to_tables(result)
    return lin_tools.to_plain(result, positions=True)


def measure(text: str, runs: int) -> dict:
    parses, plains, checks = Laps(), Laps(), Laps()
    for _ in range(runs):
        with collector_off(), parses.timed():
            result = quillane.LdfParser("bench.ldf", text, lenient=True).parse()
        with collector_off(), plains.timed():
            plain = rules_input(result)
        with collector_off(), checks.timed():
            findings = check_ldf(plain)
        del result, plain
    return {"parse": parses.median(), "convert": plains.median(), "check": checks.median(),
            "findings": Counter(finding.rule.id for finding in findings)}


def command_seconds(path: Path, runs: int, *options: str) -> float:
    """The median CPU time of `lin-check --quiet OPTIONS PATH` as a process of its own."""
    seconds = []
    for _ in range(runs):
        before = resource.getrusage(resource.RUSAGE_CHILDREN)
        # Run from the file's folder: `-m` looks in the working directory first, which would
        # put this checkout's lin_tools before the one PYTHONPATH names for --against.
        subprocess.run([sys.executable, "-m", "lin_tools", "--quiet", *options, str(path)],
                       stdout=subprocess.DEVNULL, check=False, cwd=path.parent)
        after = resource.getrusage(resource.RUSAGE_CHILDREN)
        seconds.append(after.ru_utime + after.ru_stime - before.ru_utime - before.ru_stime)
    return statistics.median(seconds)


def measure_command(text: str, runs: int) -> dict:
    """The whole command, from start to exit, with every rule and with none: what a user waits for."""
    with tempfile.TemporaryDirectory() as folder:
        path = Path(folder) / "bench.ldf"
        path.write_text(text, encoding="utf-8", newline="")
        return {"command_parse": command_seconds(path, runs, "--ignore", "LDF,NCF"),
                "command_rules": command_seconds(path, runs)}


def measure_both(text: str, runs: int) -> dict[str, dict]:
    faulty = with_faults(text)
    return {"as generated": {**measure(text, runs), **measure_command(text, runs)},
            "one fault of each rule": {**measure(faulty, runs), **measure_command(faulty, runs)}}


def git(*args: str) -> bytes:
    root = Path(__file__).resolve().parent.parent
    return subprocess.run(["git", *args], cwd=root, capture_output=True, check=True).stdout


def measured_at(revision: str, size: int, runs: int) -> dict[str, dict]:
    """The figures of `revision`'s lin_tools, measured by this script in a child process."""
    with tempfile.TemporaryDirectory() as checkout:
        with tarfile.open(fileobj=BytesIO(git("archive", revision, "lin_tools"))) as archive:
            archive.extractall(checkout, filter="data")
        path = os.pathsep.join([checkout, *filter(None, [os.environ.get("PYTHONPATH")])])
        child = subprocess.run(
            [sys.executable, __file__, "--size", str(size), "--runs", str(runs), "--json"],
            env={**os.environ, "PYTHONPATH": path}, capture_output=True, text=True, check=True)
    return {label: {**figures, "findings": Counter(figures["findings"])}
            for label, figures in json.loads(child.stdout).items()}


def ratios(figures: dict) -> tuple[float, float]:
    parse = figures["parse"]
    return (figures["convert"] + figures["check"]) / parse, figures["check"] / parse


def command_ratio(figures: dict) -> float:
    """The command with every rule over the command with none."""
    return figures["command_rules"] / figures["command_parse"]


def report(label: str, figures: dict) -> None:
    parse, plain, check = figures["parse"], figures["convert"], figures["check"]
    print(f"{label}: parse {parse * 1000:.0f} ms, conversion {plain * 1000:.0f} ms, check_ldf {check * 1000:.0f} ms, "
          f"{sum(figures['findings'].values()):,} findings")
    total, alone = ratios(figures)
    print(f"  (conversion + check_ldf) / parse: {total:.2f}   check_ldf / parse: {alone:.2f}")
    print(f"  lin-check: {figures['command_rules']:.2f} s with every rule, {figures['command_parse']:.2f} s with none: "
          f"{command_ratio(figures):.2f}")


def section(figures: dict[str, dict], earlier: dict[str, dict] | None, revision: str | None, runs: int) -> str:
    with open("/proc/cpuinfo") as f:
        cpu = next(line.split(":", 1)[1].strip() for line in f if line.startswith("model name"))
    commit = git("rev-parse", "--short", "HEAD").decode().strip()
    if git("status", "--porcelain", "--", "lin_tools", "bench/rules.py"):
        commit += " with uncommitted changes"
    columns = list(figures)
    options = f" --against {revision}" if revision else ""

    def row(title: str, cell) -> str:
        return f"| {title} | " + " | ".join(cell(figures[column], column) for column in columns) + " |"

    lines = [
        SECTION, "",
        f"Written by `PYTHONPATH=. python bench/rules.py --runs {runs}{options} --write` into "
        f"`bench/results/rules.md`, {datetime.now():%Y-%m-%d %H:%M}, at commit {commit}, {runs} runs per median. "
        f"Machine: {cpu}, {len(os.sched_getaffinity(0))} CPUs, Python {platform.python_version()}.", "",
        "CPU times with the collector off (lin-check pauses the collector for its whole run, so there it runs "
        "as here). The generated cluster is not a valid one: its frames share 60 identifiers, its collision tables "
        "are missing, and so on, so it already gives tens of thousands of findings; the second column adds one "
        f"fault of each of the {len(LDF_RULES.rules)} rules (insertions after each section's header, and the "
        "duplicates they add make the duplicate searches run in full).", "",
        "| | " + " | ".join(columns) + " |",
        "|---|" + "---:|" * len(columns),
        row("lenient parse from content, ms", lambda f, _: f"{f['parse'] * 1000:.0f}"),
        row("`to_tables`, the rules' input, ms", lambda f, _: f"{f['convert'] * 1000:.0f}"),
        row("`check_ldf`, ms", lambda f, _: f"{f['check'] * 1000:.0f}"),
    ]
    if earlier is not None:
        lines.append(row(f"`check_ldf` at {revision}, ms", lambda _, column: f"{earlier[column]['check'] * 1000:.0f}"))
    lines += [
        row("findings", lambda f, _: f"{sum(f['findings'].values()):,}"),
        row("(to_tables + check_ldf) over parse, x", lambda f, _: f"{ratios(f)[0]:.2f}"),
        row("  check_ldf alone over parse, x", lambda f, _: f"{ratios(f)[1]:.2f}"),
        row("`lin-check --quiet --ignore LDF,NCF FILE` (the parse alone), s", lambda f, _: f"{f['command_parse']:.2f}"),
        row("`lin-check --quiet FILE` (every rule), s", lambda f, _: f"{f['command_rules']:.2f}"),
        row("  the command with every rule over the parse alone, x", lambda f, _: f"{command_ratio(f):.2f}"),
    ]
    if earlier is not None:
        lines.append(row(f"  the same at {revision}, x", lambda _, column: f"{command_ratio(earlier[column]):.2f}"))
    if earlier is None:
        lines += ["", "Target, the rules no slower than before: measure with `--against` the revision to compare with."]
    else:
        before, now = command_ratio(earlier["as generated"]), command_ratio(figures["as generated"])
        kept = now <= before * (1 + NOISE)
        lines += ["", f"Target, the rules no slower than at {revision}: the command with every rule over the parse "
                  f"alone, on the file as generated, {now:.2f} against {before:.2f}, {'met' if kept else 'not met'}."]
    lines += ["", WHERE_THE_TIME_GOES]
    return "\n".join(lines) + "\n"


def main() -> None:
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--size", type=int, default=26, help="size of the generated LDF in MB")
    parser.add_argument("--runs", type=int, default=7, help="runs per median")
    parser.add_argument("--against", metavar="REV", help="measure the rules of this git revision too")
    parser.add_argument("--write", action="store_true", help="record the figures in bench/results/rules.md")
    parser.add_argument("--json", action="store_true", help=argparse.SUPPRESS)  # a child's answer to --against
    args = parser.parse_args()
    path = data_file("ldf", args.size)
    with open(path, encoding="utf-8", newline="") as f:
        text = f.read()
    figures = measure_both(text, args.runs)
    if args.json:
        print(json.dumps(figures))
        return
    print(f"{path.name}: {len(text.encode()):,} bytes, {args.runs} runs per median")
    for label, measured in figures.items():
        report(label, measured)
    generated, faulty = figures.values()
    unbroken = sorted(id for id in LDF_RULES.rules if faulty["findings"][id] <= generated["findings"][id])
    if unbroken:
        print(f"  injected faults not found: {', '.join(unbroken)}")
    earlier = None
    if args.against:
        earlier = measured_at(args.against, args.size, args.runs)
        for label, measured in earlier.items():
            report(f"{label}, at {args.against}", measured)
            if measured["findings"] != figures[label]["findings"]:
                print(f"  the findings per rule differ from this checkout's on the file {label}")
    if args.write:
        SECTION_FILE.write_text(section(figures, earlier, args.against, args.runs))
        write_results()
        print("bench/results/rules.md and bench/RESULTS.md updated", file=sys.stderr)


if __name__ == "__main__":
    main()

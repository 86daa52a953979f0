"""Benchmarks lin-check's LDF rules on the generated cluster against its lenient parse.

    python bench/rules.py [--size 26] [--runs 5]

Times, as medians of CPU time with the garbage collector off: the lenient parse from content,
`to_plain(positions=True)`, and `check_ldf` on its result; the ratio that counts is
(to_plain + check_ldf) over the parse. It does so twice: on the file as generated, and on the
same file with one fault of each rule injected (a text transformation of the generated file),
so that the cost of reporting findings is measured too. Prints the figures and records nothing.
"""

import argparse
import re
import sys
from collections import Counter
from pathlib import Path

sys.path.insert(0, str(Path(__file__).resolve().parent))

import quillane  # noqa: E402
from generate import data_file  # noqa: E402
from lin_tools import to_plain  # noqa: E402
from lin_tools.rules import check_ldf  # noqa: E402
from lin_tools.rules.catalogue import LDF_RULES  # noqa: E402
from measures import Laps, collector_off  # noqa: E402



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
          "        WLFL0_Status1 delay 1 ms;\n        WLFL0_Cmd0 delay 11 ms;\n    }\n    WLFL0_Normal {\n    }\n"),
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


def measure(text: str, runs: int) -> dict:
    parses, plains, checks = Laps(), Laps(), Laps()
    for _ in range(runs):
        with collector_off(), parses.timed():
            result = quillane.LdfParser("bench.ldf", text, lenient=True).parse()
        with collector_off(), plains.timed():
            plain = to_plain(result, positions=True)
        with collector_off(), checks.timed():
            findings = check_ldf(plain)
        del result, plain
    return {"parse": parses.median(), "to_plain": plains.median(), "check": checks.median(),
            "findings": Counter(finding.rule.id for finding in findings)}


def report(label: str, figures: dict) -> None:
    parse, plain, check = figures["parse"], figures["to_plain"], figures["check"]
    print(f"{label}: parse {parse * 1000:.0f} ms, to_plain {plain * 1000:.0f} ms, check_ldf {check * 1000:.0f} ms, "
          f"{sum(figures['findings'].values()):,} findings")
    print(f"  (to_plain + check_ldf) / parse: {(plain + check) / parse:.2f}   check_ldf / parse: {check / parse:.2f}")


def main() -> None:
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--size", type=int, default=26, help="size of the generated LDF in MB")
    parser.add_argument("--runs", type=int, default=5, help="runs per median")
    args = parser.parse_args()
    path = data_file("ldf", args.size)
    with open(path, encoding="utf-8", newline="") as f:
        text = f.read()
    print(f"{path.name}: {len(text.encode()):,} bytes, {args.runs} runs per median")
    generated = measure(text, args.runs)
    report("as generated", generated)
    faulty = measure(with_faults(text), args.runs)
    report("one fault of each rule injected", faulty)
    unbroken = sorted(id for id in LDF_RULES.rules if faulty["findings"][id] <= generated["findings"][id])
    if unbroken:
        print(f"  injected faults not found: {', '.join(unbroken)}")


if __name__ == "__main__":
    main()

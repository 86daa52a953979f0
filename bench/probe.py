"""Runs one parse in a fresh process, for the measures that need a process of their own.

    python bench/probe.py memory FORMAT PATH     prints resident-set figures as JSON
    python bench/probe.py construct FORMAT PATH  builds the parser, then exits at once
    python bench/probe.py parse FORMAT PATH      builds the parser and parses, then exits

`construct` and `parse` are run under callgrind: they do the same work up to parse(), and
both leave through os._exit, the result still held, so that neither pays for freeing what
it built; the difference of their instruction counts is the cost of parse() alone.
"""

import json
import os
import re
import sys

from formats import PARSERS


# The parse result, held until the process ends (through os._exit, without freeing it,
# in the instruction counts: freeing is not parse()'s cost).
HELD = []


def status(field: str) -> int:
    """A size field of /proc/self/status, in bytes."""
    with open("/proc/self/status") as f:
        return int(re.search(rf"^{field}:\s+(\d+) kB", f.read(), re.M).group(1)) * 1024


def reset_peak() -> None:
    """Makes VmHWM start again from the current resident set (Linux 4.0 and later)."""
    with open("/proc/self/clear_refs", "w") as f:
        f.write("5")


def main() -> None:
    mode, fmt, path = sys.argv[1:]
    with open(path, encoding="utf-8", newline="") as f:
        text = f.read()
    if mode == "memory":
        before_construct = status("VmRSS")
        parser = PARSERS[fmt](path, text)
        reset_peak()
        before_parse = status("VmRSS")
        HELD.append(parser.parse())
        figures = {
            "construct_growth": before_parse - before_construct,
            "parse_peak_growth": status("VmHWM") - before_parse,
            "parse_retained": status("VmRSS") - before_parse,
        }
        print(json.dumps(figures))
    else:
        parser = PARSERS[fmt](path, text)
        if mode == "parse":
            HELD.append(parser.parse())
        sys.stdout.flush()
        os._exit(0)


if __name__ == "__main__":
    main()

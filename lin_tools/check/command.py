"""The lin-check command: checks LDF and NCF files and reports what the parsers found."""

import argparse
import gc
import io
import sys
from collections.abc import Iterator, Sequence
from contextlib import contextmanager
from dataclasses import dataclass
from importlib.metadata import version
from typing import TextIO

from lin_tools.check.applying_rules import apply_rules, compare_with_clusters
from lin_tools.check.parsing import FAILING_SEVERITIES, FORMATS, FileCheck, check_file
from lin_tools.check.report_formats import json_document, rule_table, sarif_log, text_lines, to_json
from lin_tools.command_line import DISTRIBUTION, files_named, named_format, run_command
from lin_tools.rules import CATALOGUE, LdfModel, Record, Selection, UnknownRule, selection

DESCRIPTION = """\
Checks LIN description files (LDF) and node capability files (NCF) and reports every
finding as FILE:LINE:COLUMN: error|warning: MESSAGE, then one summary line per file.
Files are read leniently, as LIN tools read them: what any revision of the format writes
is accepted, what the records cannot hold is skipped with a warning, and reading goes on
after an error. --strict reads by the exact grammar instead.
Each file read to its end is then checked by the consistency rules (--list-rules shows
them), whose findings end in [RULE-ID]. Each node of an NCF that an LDF on the same command
line describes too is checked against it; an NCF's report waits for the LDFs named after it,
and reports come in the order the files are named.
A file holding a NUL byte is no text file and is not read.
Exit status: 0 when no file has an error (or, with --fail-on warning, a warning), 1 when
some file has one, 2 when a file cannot be read, its parse stopped early or lin-check
failed on it (or on a usage error)."""


@dataclass(frozen=True)
class Arguments:
    files: list[str]
    format: str | None
    select: list[str]
    ignore: list[str]
    list_rules: bool
    verbose: bool
    output: str
    trace: bool
    positions: bool
    quiet: bool
    strict: bool
    fail_on: str


def argument_parser() -> argparse.ArgumentParser:
    parser = argparse.ArgumentParser(prog="lin-check", description=DESCRIPTION)
    parser.add_argument(
        "files",
        nargs="*",
        metavar="FILE",
        help="a file to check, or a directory: every .ldf and .ncf file under it, in sorted order; "
        "- reads standard input (needs --format)",
    )
    parser.add_argument(
        "--format",
        choices=tuple(FORMATS),
        help="read every file in this format (default: from each file's suffix, .ldf or .ncf in any case)",
    )
    parser.add_argument(
        "--output",
        choices=("text", "json", "sarif"),
        default="text",
        help="text (default), one JSON document with each file's diagnostics and record tree, or SARIF 2.1.0",
    )
    parser.add_argument(
        "--trace",
        action="store_true",
        help="write the parsers' rule trace to standard output (with --output text only)",
    )
    parser.add_argument(
        "--positions",
        action="store_true",
        help="give every record of the JSON document the line and column where it begins (with --output json only)",
    )
    parser.add_argument(
        "--select",
        action="append",
        default=[],
        metavar="IDS",
        help="run only the rules whose IDs start with one of these comma-separated IDs or prefixes (default: all)",
    )
    parser.add_argument(
        "--ignore",
        action="append",
        default=[],
        metavar="IDS",
        help="do not run the rules whose IDs start with one of these; "
        "of a --select and an --ignore that both match, the longer decides",
    )
    parser.add_argument("--list-rules", action="store_true", help="print the rules as a table and exit")
    parser.add_argument("--quiet", action="store_true", help="text output: diagnostics only, no summary lines")
    parser.add_argument(
        "--verbose",
        action="store_true",
        help="text output: after an LDF's summary, each schedule table's cycle time and bus load",
    )
    parser.add_argument(
        "--strict",
        action="store_true",
        help="read by the exact grammar: every departure is an error, "
        "and a number that cannot be converted stops the file",
    )
    parser.add_argument(
        "--fail-on",
        choices=tuple(FAILING_SEVERITIES),
        default="error",
        help="the least grave finding that makes the exit status 1 (default: error)",
    )
    parser.add_argument("--version", action="version", version=f"%(prog)s {version(DISTRIBUTION)}")
    return parser


def write_utf8(stream: TextIO) -> None:
    # Messages and names are UTF-8 whatever the locale; a file name holding undecodable bytes
    # is written back as those bytes.
    if isinstance(stream, io.TextIOWrapper):
        stream.reconfigure(encoding="utf-8", errors="surrogateescape")


@contextmanager
def collection_paused() -> Iterator[None]:
    """Keeps the cyclic garbage collector off meanwhile. A large file's plain data and the
    rules' model of it are millions of objects without a cycle among them, and the rules make
    objects by the thousand while they live: each collection would walk them all again for
    nothing (collections took a quarter of the time of `lin-check --output json`)."""
    was_enabled = gc.isenabled()
    gc.disable()
    try:
        yield
    finally:
        if was_enabled:
            gc.enable()


def write_document(checks: Sequence[FileCheck], arguments: Arguments) -> None:
    document = json_document(checks, arguments.positions) if arguments.output == "json" else sarif_log(checks)
    sys.stdout.buffer.write(to_json(document))


def run(arguments: Arguments, rules: Selection) -> int:
    write_utf8(sys.stdout)
    write_utf8(sys.stderr)
    checks: list[FileCheck] = []
    files = []
    for named in arguments.files:
        found = files_named(named)
        if not found:
            print(f"lin-check: no .ldf or .ncf file under {named}", file=sys.stderr, flush=True)
        files.extend(found)
    formats = [named_format(name, arguments.format) for name in files]
    # Each NCF's nodes are compared with every LDF named with it, so its report waits for the
    # LDFs named after it; the reports of the files between them wait too, to keep the order.
    comparing = "ldf" in formats and "ncf" in formats
    ldfs_to_come = formats.count("ldf") if comparing else 0
    ldfs: list[LdfModel] = []
    waiting: list[tuple[FileCheck, Record | None]] = []  # and the NCF's plain data to compare

    for name, format_name in zip(files, formats, strict=True):
        if arguments.trace:
            sys.stdout.flush()  # the trace goes straight to the process's output, after what is written so far
        check = check_file(name, arguments.format, arguments.trace, lenient=not arguments.strict)
        record = apply_rules(check, rules, with_loads=arguments.verbose, keep=comparing)
        if check.error is not None:
            print(f"lin-check: {check.error}", file=sys.stderr, flush=True)
        if comparing and format_name == "ldf":
            ldfs_to_come -= 1
            if isinstance(record, LdfModel):
                ldfs.append(record)
        waiting.append((check, None if record is None or isinstance(record, LdfModel) else record))
        if ldfs_to_come == 0:
            for held, ncf in waiting:
                if ncf is not None:
                    compare_with_clusters(held, ncf, ldfs, rules)
                    if held.error is not None:
                        print(f"lin-check: {held.error}", file=sys.stderr, flush=True)
                if arguments.output == "text":
                    # One write per file: a large file's tens of thousands of lines, printed one
                    # by one, took as long as its parse.
                    lines = text_lines(held, arguments.quiet, arguments.verbose)
                    sys.stdout.write("".join(f"{line}\n" for line in lines))
                checks.append(held)
            waiting.clear()
    if arguments.output != "text":
        write_document(checks, arguments)
    return max((check.exit_status(arguments.fail_on) for check in checks), default=0)


def main(argv: Sequence[str] | None = None) -> int:
    return run_command(command, argv)


def command(argv: Sequence[str] | None) -> int:
    """The command with its arguments; `main` adds what a closed output needs."""
    parser = argument_parser()
    arguments = Arguments(**vars(parser.parse_args(argv)))
    rules = selection(arguments.select, arguments.ignore)
    try:
        rules.validate(CATALOGUE)
    except UnknownRule as unknown:
        parser.error(str(unknown))
    if arguments.list_rules:
        for line in rule_table(CATALOGUE.values(), rules):
            print(line)
        return 0
    if not arguments.files:
        parser.error("the following arguments are required: FILE")
    if arguments.trace and arguments.output != "text":
        # The trace is written to the same output and would break the document.
        parser.error("--trace works with --output text only")
    if arguments.positions and arguments.output != "json":
        # Only the JSON document holds records to place; text and SARIF place each diagnostic already.
        parser.error("--positions works with --output json only")
    with collection_paused():
        return run(arguments, rules)

"""`lin-fmt`: rewrites LDF and NCF files in the canonical layout, keeping every comment."""

import argparse
import difflib
import os
import stat
import sys
import tempfile
from collections.abc import Sequence
from dataclasses import dataclass
from importlib.metadata import version

from lin_tools.command_line import (
    DISTRIBUTION, STDIN, STDIN_NAME, Unreadable, files_named, format_problem, named_format, read_bytes, reason,
    run_command,
)
from lin_tools.writer.formatting import FORMATS, Rename, formatted
from lin_tools.writer.source_text import Refused, SourceText

DESCRIPTION = """\
Rewrites LDF and NCF files in one canonical layout: sections in grammar order, one statement per
line, blocks indented by four spaces. Every comment is kept and moves with its statement.

A file is read leniently. One whose reading gives any diagnostic or fills in any value is left
untouched (exit status 2), since formatting would lose or invent something: fix it first
(lin-check shows what). A file is replaced atomically, keeping its mode, its line ends, a UTF-8
byte order mark, and its encoding (UTF-8, or Latin-1 for a file that is not UTF-8).

Exit status: 0 when done; 1 with --check or --diff when a file would change; 2 when a file was
refused or could not be read or written.
"""


@dataclass
class Arguments:
    files: list[str]
    check: bool
    diff: bool
    format: str | None
    j2602_wording: bool
    rename: list[str]


def argument_parser() -> argparse.ArgumentParser:
    parser = argparse.ArgumentParser(prog="lin-fmt", description=DESCRIPTION,
                                     formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("files", nargs="+", metavar="FILE",
                        help="a file to format, or a directory: every .ldf and .ncf file under it; "
                        "- reads standard input and writes standard output (needs --format)")
    mode = parser.add_mutually_exclusive_group()
    mode.add_argument("--check", action="store_true",
                      help="change nothing; list the files that would change and exit 1 if there are any")
    mode.add_argument("--diff", action="store_true",
                      help="change nothing; print a unified diff of each file that would change, and exit 1 if any")
    parser.add_argument("--format", choices=tuple(FORMATS),
                        help="read every file in this format (default: from each file's suffix)")
    parser.add_argument("--j2602-wording", action="store_true",
                        help="keep J2602:2021's Commander, Responders, CommanderReq and ResponderResp in an LDF that "
                        "used them (such a file then reads only leniently); by default they become LIN's Master, "
                        "Slaves, MasterReq and SlaveResp")
    parser.add_argument("--rename", action="append", default=[], metavar="KIND:OLD=NEW",
                        help="rename a signal, frame, node, encoding or schedule_table, with every reference to it, "
                        "in each file that has it, as in signal:Speed=VehicleSpeed; may be given more than once")
    parser.add_argument("--version", action="version", version=f"%(prog)s {version(DISTRIBUTION)}")
    return parser


class Outcome:
    """What the run came to, file by file."""

    def __init__(self) -> None:
        self.changed: list[str] = []
        self.unchanged = 0
        self.failed = 0
        self.renamed: set[Rename] = set()

    def fail(self, message: str) -> None:
        print(f"lin-fmt: {message}", file=sys.stderr)
        self.failed += 1


def replace_atomically(path: str, data: bytes) -> None:
    """Writes `data` to a new file beside `path`'s target, then puts it in the target's place:
    an interrupted run leaves the old file or the new one, never a part of either. A symbolic
    link stays a link to the formatted file."""
    target = os.path.realpath(path)
    mode = stat.S_IMODE(os.stat(target).st_mode)
    handle, temporary = tempfile.mkstemp(prefix=".lin-fmt-", suffix=".tmp", dir=os.path.dirname(target))
    try:
        with os.fdopen(handle, "wb") as file:
            file.write(data)
            file.flush()
            os.fsync(file.fileno())
        os.chmod(temporary, mode)
        os.replace(temporary, target)
    except BaseException:
        os.unlink(temporary)
        raise


def format_one(name: str, arguments: Arguments, renames: Sequence[Rename], outcome: Outcome) -> None:
    shown = STDIN_NAME if name == STDIN else name
    format_name = named_format(name, arguments.format)
    if format_name is None:
        outcome.fail(format_problem(name))
        return
    try:
        data = read_bytes(name)
    except Unreadable as failure:
        outcome.fail(f"cannot read {shown}: {failure}")
        return
    try:
        source = SourceText.decode(data)
        text = formatted(source.text, format_name, name=shown, newline=source.newline,
                         j2602_wording=arguments.j2602_wording, renames=renames, renamed=outcome.renamed)
        result = source.encode(text)
    except Refused as refusal:
        message = str(refusal)
        outcome.fail(f"{message if message.startswith(shown) else f'{shown}: {message}'} (left unchanged)")
        return
    if name == STDIN and not (arguments.check or arguments.diff):
        sys.stdout.buffer.write(result)
    if result == data:
        outcome.unchanged += 1
        return
    outcome.changed.append(shown)
    if arguments.check:
        print(f"would reformat {shown}")
    elif arguments.diff:
        sys.stdout.writelines(difflib.unified_diff(
            source.text.splitlines(keepends=True), text.splitlines(keepends=True), shown, shown))
    elif name != STDIN:
        try:
            replace_atomically(name, result)
        except OSError as failure:
            outcome.changed.pop()
            outcome.fail(f"cannot write {shown}: {reason(failure)}")


def summary(outcome: Outcome, arguments: Arguments) -> str:
    def files(count: int) -> str:
        return f"{count} file{'s' if count != 1 else ''}"

    done = "would be reformatted" if arguments.check or arguments.diff else "reformatted"
    parts = [f"{files(len(outcome.changed))} {done}", f"{files(outcome.unchanged)} left unchanged"]
    if outcome.failed:
        parts.append(f"{files(outcome.failed)} refused or unreadable")
    return ", ".join(parts)


def main(argv: Sequence[str] | None = None) -> int:
    return run_command(command, argv)


def command(argv: Sequence[str] | None) -> int:
    parser = argument_parser()
    arguments = Arguments(**vars(parser.parse_args(argv)))
    try:
        renames = [Rename.parse(text) for text in arguments.rename]
    except ValueError as failure:
        parser.error(f"--rename: {failure}")
    if arguments.files.count(STDIN) > 1:
        parser.error("standard input, -, can be read once")
    outcome = Outcome()
    for given in arguments.files:
        for name in files_named(given):
            format_one(name, arguments, renames, outcome)
    for change in renames:
        if change not in outcome.renamed:
            outcome.fail(f"--rename {change.kind}:{change.old}={change.new}: no file has a "
                         f"{change.kind.replace('_', ' ')} {change.old!r}")
    print(summary(outcome, arguments), file=sys.stderr)
    if outcome.failed:
        return 2
    return 1 if outcome.changed and (arguments.check or arguments.diff) else 0

"""What the commands share: the files they are given (named files, directories of LDF and NCF
files, standard input), the format each is read in, reading them, and their standard output."""

import os
import sys
from collections.abc import Callable, Sequence

DISTRIBUTION = "lin-description-parsers"  # whose version each command gives with --version
STDIN = "-"
STDIN_NAME = "<stdin>"
FORMAT_NAMES = ("ldf", "ncf")


class Unreadable(Exception):
    """A file that cannot be read; the message says why."""


def format_of(name: str) -> str | None:
    """The format named by the file's suffix, in any case."""
    return next((known for known in FORMAT_NAMES if name.lower().endswith("." + known)), None)


def format_problem(name: str) -> str:
    """Why a file has no format to be read in."""
    if name == STDIN:
        return f"{STDIN_NAME}: standard input needs --format ldf|ncf"
    return f"{name}: unknown format: name the file *.ldf or *.ncf, or give --format ldf|ncf"


def named_format(name: str, format_name: str | None) -> str | None:
    """The format a file is read in: the one given for every file, else its suffix's
    (standard input, `-`, has none)."""
    return format_name or (None if name == STDIN else format_of(name))


def files_named(name: str) -> list[str]:
    """The files a name given on the command line stands for: the file itself, or for a
    directory every .ldf and .ncf file under it, in sorted order, as ruff takes a directory. A
    directory whose own name has such a suffix was named as a file, and stays one, to be
    reported as a directory."""
    if name == STDIN or format_of(name) is not None or not os.path.isdir(name):
        return [name]
    found = [
        os.path.join(folder, file)
        for folder, _, files in os.walk(name)
        for file in files
        if format_of(file) is not None
    ]
    return sorted(found, key=lambda path: os.path.relpath(path, name).split(os.sep))


def reason(failure: OSError) -> str:
    """Why a file could not be read, without its name, which the message gives once."""
    text = failure.strerror or str(failure)
    return text[:1].lower() + text[1:]


def refuse_binary(text: bytes) -> None:
    """Raises Unreadable for a text that holds a NUL byte: no description file does, and a
    program or an archive given by mistake would get a diagnostic for most of its lines."""
    at = text.find(b"\0")
    if at >= 0:
        line = text.count(b"\n", 0, at) + 1
        column = at - text.rfind(b"\n", 0, at)
        raise Unreadable(f"not a text file (a NUL byte at line {line}, column {column})")


def read_bytes(name: str) -> bytes:
    """The bytes of a named file, or of standard input for `-`; Unreadable says why not."""
    try:
        if name == STDIN:
            data = sys.stdin.buffer.read()
        else:
            with open(name, "rb") as file:
                data = file.read()
    except OSError as failure:
        raise Unreadable(reason(failure)) from None
    refuse_binary(data)
    return data


def run_command(command: Callable[[Sequence[str] | None], int], argv: Sequence[str] | None) -> int:
    """`command`'s exit status, with its output flushed while a failure can still be caught."""
    try:
        try:
            return command(argv)
        finally:
            sys.stdout.flush()
    except BrokenPipeError:
        # The reader stopped early (a command piped into head). Point the output at nothing so
        # that the interpreter's last flush at exit does not fail again.
        os.dup2(os.open(os.devnull, os.O_WRONLY), sys.stdout.fileno())
        return 2

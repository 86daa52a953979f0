"""The files a command is given: named files, directories of LDF and NCF files, and standard
input, each with the format it is read in."""

import os

DISTRIBUTION = "lin-description-parsers"  # whose version each command gives with --version
STDIN = "-"
STDIN_NAME = "<stdin>"
FORMAT_NAMES = ("ldf", "ncf")


class Unreadable(Exception):
    """A file that cannot be read; the message says why."""


def format_of(name: str) -> str | None:
    """The format named by the file's suffix, in any case."""
    return next((known for known in FORMAT_NAMES if name.lower().endswith("." + known)), None)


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

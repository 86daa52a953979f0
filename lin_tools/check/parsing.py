"""Checking one file: choosing its format, reading it, parsing it and keeping what came out."""

from collections.abc import Callable, Sequence
from dataclasses import dataclass, field
from typing import Generic, Protocol, TypeVar, cast

import marvessa
import quillane

from lin_tools.command_line import STDIN, STDIN_NAME, Unreadable, format_problem, named_format, read_bytes
from lin_tools.rules import Finding, TableLoad
from lin_tools.rules.filled import FilledField

class DiagnosticSeverity(Protocol):
    """What the checks read of a parser's `Diagnostic.Severity`; a rule's severity is a
    `lin_tools.rules.Severity`."""

    @property
    def name(self) -> str: ...


class Diagnostic(Protocol):
    """What the checks read of a diagnostic; both modules' `Diagnostic` classes have it."""

    @property
    def severity(self) -> DiagnosticSeverity: ...
    @property
    def line(self) -> int: ...
    @property
    def column(self) -> int: ...
    @property
    def message(self) -> str: ...


Result = TypeVar("Result")
Result_co = TypeVar("Result_co", covariant=True)


class Parser(Protocol[Result_co]):
    def parse(self) -> Result_co: ...
    def get_diagnostics(self) -> Sequence[Diagnostic]: ...
    def get_filled_fields(self) -> Sequence[FilledField]: ...
    def set_trace(self, enabled: bool, /) -> None: ...


@dataclass
class FileCheck:
    """What checking one file gave."""

    name: str  # as given on the command line; "<stdin>" for standard input
    format: str | None  # "ldf" or "ncf"; None when it could not be told
    diagnostics: Sequence[Diagnostic] = ()
    filled: Sequence[FilledField] = ()  # the fields a lenient parse filled in, for the rules to skip
    result: object = None  # the root record; None unless the parse ran to its end
    items: dict[str, int] = field(default_factory=dict)  # main items by singular noun
    error: str | None = None  # why the file was not read or not parsed to its end
    read: bool = False  # whether its text was read: a file never read has no summary to give
    text: bytes | None = None  # standard input's bytes; a named file stays on disk
    findings: list[Finding] = field(default_factory=list)  # of the consistency rules, by position
    loads: Sequence[TableLoad] = ()  # each schedule table's bus load, when asked for

    def exit_status(self, fail_on: str = "error") -> int:
        """2 when the file was not checked to its end; 1 when it has an error, or with
        `fail_on` "warning" an error or a warning, from the parser or a rule; else 0."""
        if self.error is not None:
            return 2
        failing = FAILING_SEVERITIES[fail_on]
        severities = {diagnostic.severity.name for diagnostic in self.diagnostics}
        severities.update(finding.severity.capitalize() for finding in self.findings)
        return 1 if severities & failing else 0


# The severities that fail a check, by the least grave one that should.
FAILING_SEVERITIES = {"error": {"Error"}, "warning": {"Error", "Warning"}}


# What a parse raises when a number cannot be converted, and nothing else does.
CONVERSION_FAILURES = (ValueError, IndexError)


class ParserFactory(Protocol[Result_co]):
    def __call__(self, filename: str, content: bytes, *, lenient: bool) -> Parser[Result_co]: ...


@dataclass(frozen=True)
class Format(Generic[Result]):
    make_parser: ParserFactory[Result]
    count_items: Callable[[Result], dict[str, int]]

    def run(self, filename: str, content: bytes, trace: bool, lenient: bool, check: FileCheck) -> None:
        """Parses into `check`; raises Unreadable when the parser cannot read its file."""
        try:
            parser = self.make_parser(filename, content, lenient=lenient)
        except RuntimeError as failure:  # the one failure of construction: the named file
            raise Unreadable(str(failure)) from failure
        parser.set_trace(trace)
        try:
            result = parser.parse()
        except CONVERSION_FAILURES as failure:
            if type(failure) not in CONVERSION_FAILURES:
                raise  # such as UnicodeDecodeError, a ValueError too: no conversion failure of ours
            check.error = f"{check.name}: parse stopped, a number could not be converted: {failure}"
        else:
            check.result = result
            check.items = self.count_items(result)
        # After a failed parse these are the diagnostics found before it.
        check.diagnostics = parser.get_diagnostics()
        check.filled = parser.get_filled_fields()


def ldf_items(ldf: quillane.LdfFile) -> dict[str, int]:
    nodes = ldf.nodes
    return {
        "node": (1 if nodes.master else 0) + len(nodes.slaves),
        "signal": len(ldf.signals),
        "frame": len(ldf.frames),
        "schedule table": len(ldf.schedule_tables),
    }


def ncf_items(ncf: marvessa.NcfFile) -> dict[str, int]:
    nodes = ncf.nodes
    return {"node": len(nodes), "frame": sum(len(node.frames) for node in nodes)}


# The constructors take the text as bytes too, as they are; their stubs name only str.
LDF = Format(cast(ParserFactory[quillane.LdfFile], quillane.LdfParser), ldf_items)
NCF = Format(cast(ParserFactory[marvessa.NcfFile], marvessa.NcfParser), ncf_items)
FORMATS: dict[str, Format[quillane.LdfFile] | Format[marvessa.NcfFile]] = {"ldf": LDF, "ncf": NCF}


def parser_arguments(name: str) -> tuple[str, bytes]:
    """The file name and the content to build a parser from; `-` is standard input."""
    if name != STDIN:
        # The parser is given the name as given, which its diagnostics carry. A name holding
        # bytes that are not UTF-8 cannot be handed to it.
        try:
            name.encode()
        except UnicodeEncodeError:
            raise Unreadable("its name is not valid UTF-8") from None
    text = read_bytes(name)
    # The bytes go to the parser as they are, so standard input and a named file with the same
    # text give the same diagnostics at the same columns. An empty content makes a parser open
    # the file of its name, which is empty too, so empty standard input goes unnamed.
    if name == STDIN:
        return (STDIN_NAME, text) if text else ("", b"")
    return name, text


def check_file(name: str, format_name: str | None, trace: bool, lenient: bool = True) -> FileCheck:
    """Reads and parses one file (`-` for standard input) in the given format, or else in the
    format its suffix names; leniently unless told otherwise, as LIN tools read files. Never
    raises for a file that cannot be read or parsed: the returned check's `error` says what
    happened."""
    shown = STDIN_NAME if name == STDIN else name
    check = FileCheck(shown, named_format(name, format_name))
    if check.format is None:
        check.error = format_problem(name)
        return check
    try:
        filename, content = parser_arguments(name)
        check.read = True
        if name == STDIN:
            check.text = content
        FORMATS[check.format].run(filename, content, trace, lenient, check)
    except Unreadable as failure:
        check.error = f"cannot read {shown}: {failure}"
    except Exception as failure:  # a fault of ours with one file must not stop the others
        check.error = f"internal error while checking {shown}: {type(failure).__name__}: {failure}"
    return check

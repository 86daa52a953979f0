"""C++ NCF Parser extension for Python.

`NcfParser` reads a LIN Node Capability File and returns its records as read-only objects.
Records only come out of a parse: every class but the parser and `Diagnostic.Severity`
raises TypeError when called, and every attribute is read-only.
"""

import os
from typing import ClassVar, Never, SupportsIndex, SupportsInt, TypeAlias, type_check_only

@type_check_only
class _Pybind11Type(type):
    """pybind11's metaclass of every class it registers, not reachable by name."""

@type_check_only
class _Record(metaclass=_Pybind11Type):
    # Not a class of the module: the shape all its read-only classes share, declared once.
    # The required argument of type Never makes type checkers reject any call of the class,
    # which fails at run time with "No constructor defined!".
    def __init__(self, no_constructor: Never, /) -> None: ...
    def __repr__(self) -> str: ...
    def __str__(self) -> str:
        """The same text as repr()."""

class Diagnostic(_Record):
    """A syntax error found by a parse, at the token that was current when it was found."""

    class Severity(metaclass=_Pybind11Type):
        """How grave a finding is; the parser only reports `Error`. A pybind11 enumeration, not
        an `enum.Enum`: each read of `Diagnostic.severity` gives a new object, so compare with
        ==, never with `is`; members are not ordered, `int()` gives their value.
        """

        Error: ClassVar[Diagnostic.Severity]
        Warning: ClassVar[Diagnostic.Severity]
        Info: ClassVar[Diagnostic.Severity]
        __members__: ClassVar[dict[str, Diagnostic.Severity]]
        def __init__(self, value: SupportsInt | SupportsIndex) -> None: ...
        @property
        def name(self) -> str: ...
        @property
        def value(self) -> int: ...
        def __int__(self) -> int: ...
        def __index__(self) -> int: ...
        def __eq__(self, other: object, /) -> bool: ...
        def __ne__(self, other: object, /) -> bool: ...
        def __hash__(self) -> int: ...
        def __getstate__(self) -> int: ...
        def __setstate__(self, state: SupportsInt | SupportsIndex, /) -> None: ...

    Error: ClassVar[Diagnostic.Severity]
    Warning: ClassVar[Diagnostic.Severity]
    Info: ClassVar[Diagnostic.Severity]
    @property
    def severity(self) -> Diagnostic.Severity: ...
    @property
    def file(self) -> str:
        """The file name the parser was given (possibly empty)."""
    @property
    def line(self) -> int:
        """Line from 1."""
    @property
    def column(self) -> int:
        """Column from 1, counting bytes."""
    @property
    def message(self) -> str: ...

class FilledField(_Record):
    """A field that a lenient parse filled in because the file left out the statement that gives
    it: the field holds its default as a stand-in, not a value the file wrote.
    """

    @property
    def record(self) -> str:
        """The class name of the record that holds the field, such as "NcfFrameProperties"."""
    @property
    def line(self) -> int:
        """The line of the record's first token, from 1 (0 for a record the parser made without one)."""
    @property
    def column(self) -> int:
        """The column of the record's first token, from 1, counting bytes."""
    @property
    def field(self) -> str:
        """The field's attribute name, such as "length"."""

class Comment(_Record):
    """A comment of the text, which the records leave out: the grammar skips comments."""

    @property
    def text(self) -> str:
        """The comment as written, with its delimiters: "//" up to the end of its line (the line
        end left out), or "/*" through "*/" across lines (to the end of the text when no "*/"
        closes it). Bytes that are not UTF-8 are read as Latin-1."""
    @property
    def line(self) -> int:
        """The line of its first byte, from 1."""
    @property
    def column(self) -> int:
        """The column of its first byte, from 1, counting bytes."""
    @property
    def trailing(self) -> bool:
        """Whether code stands before it on its line: it ends a statement's line rather than
        standing on a line of its own."""
    @property
    def depth(self) -> int:
        """How many blocks enclose it: the braces opened before it and not closed yet. It tells
        a comment before a block's closing brace from one after it."""

class NcfInitValue(_Record):
    """A signal's initial value: `scalar`, or `array_values` when `is_array`."""

    @property
    def is_array(self) -> bool: ...
    @property
    def scalar(self) -> int: ...
    @property
    def array_values(self) -> list[int]: ...

class NcfBitrateDefinition(_Record):
    """A node's bit rate. `type` ("automatic", "select" or "fixed") decides the fields that
    are set. Rates are in kbit/s as written.
    """

    @property
    def type(self) -> str: ...
    @property
    def min_br(self) -> float | None: ...
    @property
    def max_br(self) -> float | None: ...
    @property
    def rates(self) -> list[float]: ...
    @property
    def fixed_rate(self) -> float | None: ...

class NcfGeneralDef(_Record):
    """A node's general block."""

    @property
    def protocol_version(self) -> str: ...
    @property
    def supplier_id(self) -> int: ...
    @property
    def function_id(self) -> int: ...
    @property
    def variant_id(self) -> int: ...
    @property
    def bitrate(self) -> NcfBitrateDefinition: ...
    @property
    def sends_wake_up_signal(self) -> bool | None: ...
    @property
    def volt_from(self) -> float | None: ...
    @property
    def volt_to(self) -> float | None: ...
    @property
    def temp_from(self) -> float | None: ...
    @property
    def temp_to(self) -> float | None: ...
    @property
    def conformance(self) -> str | None: ...

class NcfDiagnosticDef(_Record):
    """A node's diagnostic block. Times are in ms as written."""

    @property
    def nad_lhs(self) -> int:
        """The first NAD value written."""
    @property
    def nad_rhs(self) -> int | None:
        """The end of a NAD range (`NAD = a to b`); None for a single value or a list."""
    @property
    def nad_list(self) -> list[int]:
        """The NAD values of a list after the first (`NAD = a, b, c` gives [b, c])."""
    @property
    def diagnostic_class(self) -> int | None: ...
    @property
    def p2_min(self) -> float | None: ...
    @property
    def st_min(self) -> float | None: ...
    @property
    def n_as_timeout(self) -> float | None: ...
    @property
    def n_cr_timeout(self) -> float | None: ...
    @property
    def support_sids(self) -> list[int]: ...
    @property
    def max_message_length(self) -> int | None: ...

class NcfSignalProperties(_Record):
    """A signal's properties; `size` and `offset` in bits."""

    @property
    def init_value(self) -> NcfInitValue: ...
    @property
    def size(self) -> int: ...
    @property
    def offset(self) -> int: ...
    @property
    def encoding_name(self) -> str | None: ...

class NcfSignalDef(_Record):
    """One signal of a frame."""

    @property
    def name(self) -> str: ...
    @property
    def properties(self) -> NcfSignalProperties: ...

class NcfFrameProperties(_Record):
    """A frame's properties; periods in ms as written."""

    @property
    def length(self) -> int: ...
    @property
    def min_period(self) -> int | None: ...
    @property
    def max_period(self) -> int | None: ...
    @property
    def event_triggered_frame(self) -> str | None: ...

class NcfSingleFrame(_Record):
    """One frame of a node; `kind` is "publish" or "subscribe"."""

    @property
    def kind(self) -> str: ...
    @property
    def name(self) -> str: ...
    @property
    def properties(self) -> NcfFrameProperties: ...
    @property
    def signals(self) -> list[NcfSignalDef]: ...

class NcfLogicalValue(_Record):
    """A logical value of an encoding."""

    @property
    def signal_value(self) -> int: ...
    @property
    def text_info(self) -> str | None: ...

class NcfPhysicalRange(_Record):
    """A physical range of an encoding."""

    @property
    def min_value(self) -> int: ...
    @property
    def max_value(self) -> int: ...
    @property
    def scale(self) -> float: ...
    @property
    def offset_val(self) -> float: ...
    @property
    def text_info(self) -> str | None: ...

class NcfEncodingValue(_Record):
    """One value description of an encoding. `type` is "logical", "physical", "bcd" or
    "ascii"; `logical_value` is set for "logical" only, `physical_range` for "physical" only.
    """

    @property
    def type(self) -> str: ...
    @property
    def logical_value(self) -> NcfLogicalValue | None: ...
    @property
    def physical_range(self) -> NcfPhysicalRange | None: ...

class NcfEncodingEntry(_Record):
    """One named encoding of a node."""

    @property
    def name(self) -> str: ...
    @property
    def values(self) -> list[NcfEncodingValue]: ...

class NcfStatusManagement(_Record):
    """A node's status_management block."""

    @property
    def response_error(self) -> str: ...
    @property
    def fault_state_signals(self) -> list[str]: ...

class NcfNodeDef(_Record):
    """One node definition."""

    @property
    def name(self) -> str: ...
    @property
    def general(self) -> NcfGeneralDef: ...
    @property
    def diagnostic(self) -> NcfDiagnosticDef: ...
    @property
    def frames(self) -> list[NcfSingleFrame]: ...
    @property
    def encodings(self) -> list[NcfEncodingEntry]: ...
    @property
    def status(self) -> NcfStatusManagement: ...
    @property
    def free_text(self) -> str | None: ...

class NcfFile(_Record):
    """A whole parsed NCF."""

    @property
    def filename(self) -> str:
        """The file name the parser was given."""
    @property
    def language_version(self) -> str: ...
    @property
    def nodes(self) -> list[NcfNodeDef]: ...

class NcfParser(metaclass=_Pybind11Type):
    """Reads one NCF text, from `content` or else from the file `filename`."""

    def __init__(self, filename: str | os.PathLike[str] = "", content: str = "", *, lenient: bool = False) -> None:
        """A non-empty `content` is the text and the file is not opened; otherwise the
        file is read now, and RuntimeError("Cannot open file NAME") is raised if it cannot
        be. `filename`, or the text of a path object (`os.fspath`), goes into every diagnostic
        and into `NcfFile.filename`.

        With `lenient`, the parse reads what every revision of the format writes, skips
        statements the records have no place for with one Warning each, recovers after a
        syntax error at the end of its statement, and never raises.
        """
    def parse(self) -> NcfFile:
        """Parses the text, replacing the diagnostics. Syntax errors are recorded, not
        raised; IndexError is raised only for a number out of range.
        """
    def set_trace(self, arg0: bool, /) -> None:
        """Turns on or off the trace of grammar rules written to the process's standard output."""
    def get_diagnostics(self) -> list[Diagnostic]:
        """The findings of the last parse, in the order found."""
    def get_filled_fields(self) -> list[FilledField]:
        """The fields the last parse filled in, in the order filled; always none in exact mode."""
    def get_comments(self) -> list[Comment]:
        """The comments of the whole text, in order, whether `parse()` ran or not: each call
        finds them anew, so a parse spends nothing on them. A "//" or "/*" inside a string
        literal starts none; literals end as the exact grammar ends them."""

_Plain: TypeAlias = None | bool | int | float | str | list[_Plain] | dict[str, _Plain]

def _to_plain(value: object, positions: bool = False) -> _Plain:
    """What `lin_tools.to_plain` gives for a record of this module, a `Diagnostic` or a
    severity; with `positions`, each record's dict ends with the line and column of its
    first token. Raises TypeError for anything else."""

def _to_tables(value: object) -> dict[str, _Plain]:
    """What `lin_tools.to_tables` gives for a record of this module: each list of records as
    one dict of columns. Raises TypeError for anything else."""

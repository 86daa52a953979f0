"""C++ LDF Parser extension for Python.

`LdfParser` reads a LIN Description File and returns its records as read-only objects.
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
        """The class name of the record that holds the field, such as "LdfNodeAttribute"."""
    @property
    def line(self) -> int:
        """The line of the record's first token, from 1 (0 for a record the parser made without one)."""
    @property
    def column(self) -> int:
        """The column of the record's first token, from 1, counting bytes."""
    @property
    def field(self) -> str:
        """The field's attribute name, such as "configured_nad"."""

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

class LdfProductId(_Record):
    """A node's product_id statement."""

    @property
    def supplier_id(self) -> int: ...
    @property
    def function_id(self) -> int: ...
    @property
    def variant(self) -> int | None: ...

class LdfNodeDefinition(_Record):
    """The Nodes section: master and slaves. Times are in ms as written."""

    @property
    def master(self) -> str: ...
    @property
    def time_base(self) -> float: ...
    @property
    def jitter(self) -> float: ...
    @property
    def bit_length(self) -> float | None: ...
    @property
    def tolerant(self) -> float | None: ...
    @property
    def slaves(self) -> list[str]: ...

class LdfConfigurableFrame(_Record):
    """One entry of a node's configurable_frames."""

    @property
    def frame_name(self) -> str: ...
    @property
    def message_id(self) -> int | None: ...

class LdfNodeAttribute(_Record):
    """The attributes of one node. Times are in ms as written."""

    @property
    def name(self) -> str: ...
    @property
    def version(self) -> str:
        """The text of the node's LIN_protocol statement."""
    @property
    def configured_nad(self) -> int: ...
    @property
    def initial_nad(self) -> int | None: ...
    @property
    def product_id(self) -> LdfProductId: ...
    @property
    def response_error_signal(self) -> str: ...
    @property
    def fault_state_signals(self) -> list[str]: ...
    @property
    def p2_min(self) -> float | None: ...
    @property
    def st_min(self) -> float | None: ...
    @property
    def n_as_timeout(self) -> float | None: ...
    @property
    def n_cr_timeout(self) -> float | None: ...
    @property
    def response_tolerance(self) -> float | None:
        """In % as written."""
    @property
    def configurable_frames(self) -> list[LdfConfigurableFrame]: ...

class LdfConfigurationItem(_Record):
    """One composite node and the logical nodes it stands for."""

    @property
    def composite_node(self) -> str: ...
    @property
    def logical_nodes(self) -> list[str]: ...

class LdfConfiguration(_Record):
    """One named configuration of the composite section."""

    @property
    def name(self) -> str: ...
    @property
    def items(self) -> list[LdfConfigurationItem]: ...

class LdfNodeComposition(_Record):
    """The composite section."""

    @property
    def configurations(self) -> list[LdfConfiguration]: ...

class LdfInitValue(_Record):
    """A signal's initial value: `scalar`, or `array_values` when `is_array`."""

    @property
    def is_array(self) -> bool: ...
    @property
    def scalar(self) -> int: ...
    @property
    def array_values(self) -> list[int]: ...

class LdfSignal(_Record):
    """One entry of the Signals section; `size` in bits."""

    @property
    def name(self) -> str: ...
    @property
    def size(self) -> int: ...
    @property
    def init_value(self) -> LdfInitValue: ...
    @property
    def published_by(self) -> str: ...
    @property
    def subscribed_by(self) -> list[str]: ...

class LdfDiagnosticSignal(_Record):
    """One entry of the Diagnostic_signals section; `size` in bits."""

    @property
    def name(self) -> str: ...
    @property
    def size(self) -> int: ...
    @property
    def init_value(self) -> LdfInitValue: ...

class LdfSignalGroupItem(_Record):
    """A member signal of a signal group and its bit offset in the group."""

    @property
    def signal_name(self) -> str: ...
    @property
    def group_offset(self) -> int: ...

class LdfSignalGroup(_Record):
    """One entry of the Signal_groups section; `group_size` in bits."""

    @property
    def name(self) -> str: ...
    @property
    def group_size(self) -> int: ...
    @property
    def items(self) -> list[LdfSignalGroupItem]: ...

class LdfFrameSignal(_Record):
    """A signal carried by a frame and its bit offset in the frame."""

    @property
    def signal_name(self) -> str: ...
    @property
    def signal_offset(self) -> int: ...

class LdfFrame(_Record):
    """One unconditional frame; `frame_size` in bytes."""

    @property
    def name(self) -> str: ...
    @property
    def frame_id(self) -> int: ...
    @property
    def published_by(self) -> str: ...
    @property
    def frame_size(self) -> int: ...
    @property
    def signals(self) -> list[LdfFrameSignal]: ...

class LdfSporadicFrame(_Record):
    """One sporadic frame and the names of its unconditional frames."""

    @property
    def name(self) -> str: ...
    @property
    def frame_names(self) -> list[str]: ...

class LdfEventTriggeredFrame(_Record):
    """One event-triggered frame and the names of its unconditional frames."""

    @property
    def name(self) -> str: ...
    @property
    def schedule_table(self) -> str: ...
    @property
    def frame_id(self) -> int: ...
    @property
    def frame_names(self) -> list[str]: ...

class LdfDiagnosticFrameSignal(_Record):
    """A signal of a diagnostic frame and its bit offset in the frame."""

    @property
    def signal_name(self) -> str: ...
    @property
    def signal_offset(self) -> int: ...

class LdfDiagnosticFrame(_Record):
    """A MasterReq/SlaveResp pair of the Diagnostic_frames section."""

    @property
    def master_id(self) -> int: ...
    @property
    def slave_id(self) -> int: ...
    @property
    def master_signals(self) -> list[LdfDiagnosticFrameSignal]: ...
    @property
    def slave_signals(self) -> list[LdfDiagnosticFrameSignal]: ...

class LdfScheduleTableCommand(_Record):
    """One schedule table entry. `type` names the kind of entry ("Frame", "MasterReq",
    "AssignNAD", ...), which decides the fields that carry meaning; the others stay
    0, empty or None.
    """

    @property
    def type(self) -> str: ...
    @property
    def frame_time(self) -> float:
        """The entry's delay, in ms as written."""
    @property
    def frame_name(self) -> str: ...
    @property
    def node_name(self) -> str: ...
    @property
    def nad(self) -> int: ...
    @property
    def id(self) -> int: ...
    @property
    def byte(self) -> int: ...
    @property
    def mask(self) -> int: ...
    @property
    def inv(self) -> int: ...
    @property
    def new_nad(self) -> int: ...
    @property
    def frame_index(self) -> int: ...
    @property
    def pid1(self) -> int | None: ...
    @property
    def pid2(self) -> int | None: ...
    @property
    def pid3(self) -> int | None: ...
    @property
    def pid4(self) -> int | None: ...
    @property
    def data(self) -> list[int]: ...

class LdfScheduleTable(_Record):
    """One schedule table and its entries in order."""

    @property
    def name(self) -> str: ...
    @property
    def commands(self) -> list[LdfScheduleTableCommand]: ...

class LdfSignalEncodingValue(_Record):
    """One line of an encoding type. `value_type` ("logical", "range", "bcd" or "ascii")
    decides the fields that carry meaning.
    """

    @property
    def value_type(self) -> str: ...
    @property
    def signal_value(self) -> float: ...
    @property
    def text(self) -> str: ...
    @property
    def min_value(self) -> int: ...
    @property
    def max_value(self) -> int: ...
    @property
    def scale(self) -> float: ...
    @property
    def offset(self) -> float: ...

class LdfSignalEncodingType(_Record):
    """One entry of the Signal_encoding_types section."""

    @property
    def name(self) -> str: ...
    @property
    def values(self) -> list[LdfSignalEncodingValue]: ...

class LdfSignalRepresentation(_Record):
    """One line of the Signal_representation section."""

    @property
    def encoding_name(self) -> str: ...
    @property
    def signal_names(self) -> list[str]: ...

class LdfFile(_Record):
    """A whole parsed LDF. Cross-references between records are kept as plain names."""

    @property
    def filename(self) -> str:
        """The file name the parser was given."""
    @property
    def protocol_version(self) -> str: ...
    @property
    def language_version(self) -> str: ...
    @property
    def file_revision(self) -> str | None: ...
    @property
    def speed(self) -> float:
        """The LIN speed in kbit/s as written."""
    @property
    def channel_name(self) -> str | None: ...
    @property
    def nodes(self) -> LdfNodeDefinition: ...
    @property
    def node_composition(self) -> LdfNodeComposition | None: ...
    @property
    def signals(self) -> list[LdfSignal]: ...
    @property
    def diagnostic_signals(self) -> list[LdfDiagnosticSignal]: ...
    @property
    def frames(self) -> list[LdfFrame]: ...
    @property
    def sporadic_frames(self) -> list[LdfSporadicFrame]: ...
    @property
    def event_triggered_frames(self) -> list[LdfEventTriggeredFrame]: ...
    @property
    def diagnostic_frames(self) -> list[LdfDiagnosticFrame]: ...
    @property
    def node_attributes(self) -> list[LdfNodeAttribute]: ...
    @property
    def schedule_tables(self) -> list[LdfScheduleTable]: ...
    @property
    def signal_groups(self) -> list[LdfSignalGroup]: ...
    @property
    def signal_encoding_types(self) -> list[LdfSignalEncodingType]: ...
    @property
    def signal_representations(self) -> list[LdfSignalRepresentation]: ...

class LdfParser(metaclass=_Pybind11Type):
    """Reads one LDF text, from `content` or else from the file `filename`."""

    def __init__(self, filename: str | os.PathLike[str] = "", content: str = "", *, lenient: bool = False) -> None:
        """A non-empty `content` is the text and the file is not opened; otherwise the
        file is read now, and RuntimeError("Cannot open file NAME") is raised if it cannot
        be. `filename`, or the text of a path object (`os.fspath`), goes into every diagnostic
        and into `LdfFile.filename`.

        With `lenient`, the parse reads what every revision of the format writes, skips
        statements the records have no place for with one Warning each, recovers after a
        syntax error at the end of its statement, and never raises.
        """
    def parse(self) -> LdfFile:
        """Parses the text, replacing the diagnostics. Syntax errors are recorded, not
        raised; ValueError or IndexError is raised only for an integer or a real that cannot
        be converted.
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

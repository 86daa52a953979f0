"""Properties of both parsers that hold for every text, checked on generated texts:
parse() returns a record or raises exactly ValueError/IndexError with a conversion
message; every diagnostic lies in the text or at its end, at the token it names; every
string read from a record or a diagnostic is a str; two fresh parsers agree; with
tracing on, every rule that is entered is left. LIN_STRESS=1 runs many more examples."""

import os
import pathlib
import re
import sys
import tempfile
from contextlib import contextmanager
from dataclasses import dataclass

import pytest
from hypothesis import HealthCheck, given, settings
from hypothesis import strategies as st

import marvessa
import quillane

settings.register_profile("lin-quick", deadline=None, max_examples=40, database=None,
                          suppress_health_check=[HealthCheck.too_slow])
settings.register_profile("lin-thorough", deadline=None, max_examples=3000, database=None,
                          suppress_health_check=[HealthCheck.too_slow])
PROPERTY = settings(settings.get_profile("lin-thorough" if os.environ.get("LIN_STRESS") else "lin-quick"))

FIXTURES = pathlib.Path(__file__).parent / "fixtures"
EXAMPLES = pathlib.Path(__file__).parents[2] / "examples"

OUT_OF_RANGE = {"stoi argument out of range", "stod argument out of range"}


@dataclass(frozen=True)
class Format:
    name: str
    parser: type
    failures: dict  # exception type -> the messages it may carry
    keywords: tuple
    header: str

    def samples(self):
        return sorted([*(FIXTURES / self.name).glob(f"*.{self.name}"), *EXAMPLES.glob(f"*.{self.name}")])


LDF = Format(
    "ldf", quillane.LdfParser, {ValueError: {"invalid stoi argument"}, IndexError: OUT_OF_RANGE},
    ("LIN_description_file", "LIN_protocol_version", "LIN_language_version", "LDF_file_revision", "LIN_speed",
     "Channel_name", "Nodes", "Master", "Slaves", "Node_attributes", "LIN_protocol", "configured_NAD",
     "initial_NAD", "product_id", "response_error", "fault_state_signals", "P2_min", "ST_min", "N_As_timeout",
     "N_Cr_timeout", "response_tolerance", "configurable_frames", "composite", "configuration", "Signals",
     "Diagnostic_signals", "Frames", "Sporadic_frames", "Event_triggered_frames", "Diagnostic_frames",
     "Schedule_tables", "Signal_groups", "Signal_encoding_types", "Signal_representation", "logical_value",
     "physical_value", "bcd_value", "ascii_value", "MasterReq", "SlaveResp", "AssignNAD", "ConditionalChangeNAD",
     "DataDump", "SaveConfiguration", "AssignFrameIdRange", "FreeFormat", "AssignFrameId", "delay", "kbps", "ms",
     "bits"),
    'LIN_description_file; LIN_protocol_version = "2.1"; LIN_language_version = "2.1"; LIN_speed = 19.2 kbps;\n',
)
NCF = Format(
    "ncf", marvessa.NcfParser, {IndexError: OUT_OF_RANGE},
    ("node_capability_file", "LIN_language_version", "node", "general", "LIN_protocol_version", "supplier",
     "function", "variant", "bitrate", "automatic", "min", "max", "select", "kbps", "sends_wake_up_signal", "yes",
     "no", "volt_range", "temp_range", "conformance", "diagnostic", "NAD", "to", "diagnostic_class", "P2_min",
     "ST_min", "N_As_timeout", "N_Cr_timeout", "support_sid", "max_message_length", "ms", "frames", "publish",
     "subscribe", "length", "min_period", "max_period", "event_triggered_frame", "signals", "size", "init_value",
     "offset", "encoding", "logical_value", "physical_value", "bcd_value", "ascii_value", "status_management",
     "response_error", "fault_state_signals", "free_text"),
    'node_capability_file; LIN_language_version = "2.2";\n',
)
FORMATS = pytest.mark.parametrize("fmt", [LDF, NCF], ids=lambda f: f.name)
MODES = pytest.mark.parametrize("lenient", [False, True], ids=["exact", "lenient"])


# --- running a parser and reading everything it hands out --------------------------

def strings_below(value, out):
    """Every repr, str attribute and str list element below `value`, each read once,
    in a fixed order; reading one that is not valid UTF-8 would raise here."""
    if isinstance(value, list):
        for item in value:
            strings_below(item, out)
    elif isinstance(value, str):
        value.encode("utf-8")  # a lone surrogate would fail here
        out.append(value)
    elif type(value).__module__ in ("quillane", "marvessa") and not hasattr(type(value), "__members__"):
        assert str(value) == repr(value)
        out.append(repr(value))
        for name, member in vars(type(value)).items():
            if isinstance(member, property):
                strings_below(getattr(value, name), out)
    else:
        out.append(repr(value))
    return out


@dataclass(frozen=True)
class Outcome:
    failure: tuple  # (exception type name, message), or () when a record came back
    record: tuple   # strings_below(record)
    diagnostics: tuple  # (file, line, column, message) of each diagnostic, and its repr


def whole_repr(record, out):
    """The record's text, which holds every string below it: a quicker read than
    strings_below where thousands of parses are checked."""
    out.append(repr(record))
    return out


def run(fmt, filename, content="", trace=False, read=strings_below, lenient=False):
    """Parses once with a fresh parser; a conversion failure must be one the format has,
    and a lenient parse has none."""
    parser = fmt.parser(filename, content, lenient=lenient)
    parser.set_trace(trace)
    failure, record = (), ()
    try:
        record = tuple(read(parser.parse(), []))
    except (ValueError, IndexError) as error:
        assert not lenient, f"a lenient parse raised {type(error).__name__}: {error}"
        assert str(error) in fmt.failures.get(type(error), set()), f"{type(error).__name__}: {error}"
        failure = (type(error).__name__, str(error))
    diagnostics = tuple((d.file, d.line, d.column, d.message, repr(d)) for d in parser.get_diagnostics())
    for file, *_, text in diagnostics:
        assert file == filename
        text.encode("utf-8")
    return Outcome(failure, record, diagnostics)


def assert_positions_inside(outcome, text: bytes):
    """A diagnostic stands at a token or at the end of the text: its line exists and its
    column is at most one past that line's last byte."""
    lengths = [len(line) for line in text.split(b"\n")]
    for _, line, column, message, _ in outcome.diagnostics:
        assert 1 <= line <= len(lengths), (line, column, message)
        assert 1 <= column <= lengths[line - 1] + 1, (line, column, message)


FOUND = re.compile(r"(?:Expected .+?, found |Unexpected token at top level: )(.*)", re.DOTALL)
# Lenient reading names what it skipped, or the number it could not convert, as written.
NAMED = re.compile(r"Skipped .+? '(.*)'|(?:Number out of range|Not a number): (.*)", re.DOTALL)


def assert_positions_name_their_tokens(fmt, text: bytes, outcome):
    """Where a column is a plain byte count in its line (no carriage return anywhere, no
    byte order mark skipped), the bytes at a diagnostic's position are the token that
    its message names: a wrong position shows up even when it lies inside the text."""
    if b"\r" in text or (fmt is NCF and text.startswith(b"\xef\xbb\xbf")):
        return
    starts = [0] + [i + 1 for i, byte in enumerate(text) if byte == 0x0A]
    for _, line, column, message, _ in outcome.diagnostics:
        rest = text[starts[line - 1] + column - 1:]
        match = FOUND.fullmatch(message)
        named = NAMED.fullmatch(message)
        if named and rest[:1] != b'"':
            assert rest.startswith((named.group(1) or named.group(2) or "").encode()), (line, column, message)
        elif message == "Unterminated string literal" or (match and rest[:1] == b'"'):
            assert rest[:1] == b'"', (line, column, message)  # a literal is named by its text alone
        elif match:
            found = match.group(1)[1:-1] if fmt is NCF else match.group(1)
            if found == "<EOF>":  # only a line comment may stand between the position and the end
                assert rest == b"" or (rest[:2] == b"//" and b"\n" not in rest), (line, column, message)
            else:  # a stray non-ASCII byte is named by its Latin-1 reading
                assert rest.startswith(found.encode()) or (
                    len(found) == 1 and rest[:1] == found.encode("latin-1", errors="replace")), (line, column, message)


TRACE_LINE = re.compile(r"( *)\[TRACE\] (?:ENTER \w+|(EXIT)) at (\d+):(\d+) \('")


@contextmanager
def captured_stdout_fd():
    """Trace lines go to the process's standard output, not to sys.stdout: capture fd 1."""
    result = []
    sys.stdout.flush()
    saved = os.dup(1)
    with tempfile.TemporaryFile() as sink:
        os.dup2(sink.fileno(), 1)
        try:
            yield result
        finally:
            os.dup2(saved, 1)
            os.close(saved)
            sink.seek(0)
            result.append(sink.read().decode("utf-8"))


def assert_trace_balanced(trace):
    """Every ENTER has its EXIT at the same indentation, and nothing is left open. A line
    that is not a trace line continues a string literal's text over a line feed."""
    depth, entered = 0, 0
    for line in trace.splitlines():
        match = TRACE_LINE.match(line)
        if not match:
            continue
        indent, is_exit = len(match.group(1)), match.group(2) is not None
        if is_exit:
            depth -= 1
        assert depth >= 0 and indent == 2 * depth, line
        if not is_exit:
            depth += 1
            entered += 1
    assert depth == 0 and entered > 0


def check_all_properties(fmt, text: bytes, filename, content="", lenient=False):
    first = run(fmt, filename, content, lenient=lenient)
    assert_positions_inside(first, text)
    assert_positions_name_their_tokens(fmt, text, first)
    assert run(fmt, filename, content, lenient=lenient) == first, "two fresh parsers disagree"
    with captured_stdout_fd() as trace:
        traced = run(fmt, filename, content, trace=True, lenient=lenient)
    assert traced == first, "tracing changed the result"
    assert_trace_balanced(trace[0])


# --- where the texts come from -------------------------------------------------------

@pytest.fixture(scope="module")
def scratch(tmp_path_factory):
    return tmp_path_factory.mktemp("properties") / "input"


def check_content(fmt, content, lenient):
    # An empty content means "read the named file": an empty text goes without a name.
    check_all_properties(fmt, content.encode(), f"prop.{fmt.name}" if content else "", content, lenient)


def check_file(fmt, path, data, lenient):
    path.write_bytes(data)
    check_all_properties(fmt, data, str(path), lenient=lenient)


def words(fmt):
    """Tokens of the format and of its neighbours: keywords, names, numbers of every
    form and size, strings (also unterminated), punctuation, comments, stray bytes."""
    numbers = st.one_of(
        st.integers(-(2**40), 2**40).map(str),
        st.integers(0, 2**40).map(hex),
        st.floats(allow_nan=False, allow_infinity=False).map(repr),
        st.sampled_from(["0x", "1e400", "-1e400", "1e-400", "2147483647", "2147483648", "-2147483648",
                         "-2147483649", "0x7FFFFFFF", "0x80000000", ".5", "1.", "1.2.3", "1e", "+", "-"]),
    )
    strings = st.text(max_size=8).map(lambda s: '"' + s.replace('"', "") + '"')
    return st.one_of(
        st.sampled_from(fmt.keywords),
        st.from_regex(r"[A-Za-z_][A-Za-z0-9_]{0,6}", fullmatch=True),
        numbers,
        strings,
        st.sampled_from(list(":;,{}()[]=%+-/*\\\"'.") + ["//", "/*", "*/", '"', "\u00e9", "\x00", "\ufeff"]),
    )


def token_soup(fmt):
    separators = st.sampled_from([" ", "", "\n", "\t", "\r\n", " // c\n", " /* c */ "])
    body = st.lists(st.tuples(words(fmt), separators), max_size=60).map(
        lambda pairs: "".join(word + sep for word, sep in pairs))
    return st.tuples(st.sampled_from([fmt.header, ""]), body).map("".join)


def edited_sample(fmt):
    """A real sample file with a few spans replaced by tokens: deep into every section."""
    samples = [path.read_bytes() for path in fmt.samples()]
    edit = st.tuples(st.floats(0, 1), st.integers(0, 12), words(fmt).map(str.encode))

    def apply(sample, edits):
        for where, length, word in edits:
            at = int(where * len(sample))
            sample = sample[:at] + word + sample[at + length:]
        return sample

    return st.builds(apply, st.sampled_from(samples), st.lists(edit, min_size=1, max_size=4))


# --- the properties --------------------------------------------------------------------

@FORMATS
@MODES
@PROPERTY
@given(content=st.text())
def test_any_text(fmt, lenient, content):
    check_content(fmt, content, lenient)


@FORMATS
@MODES
@PROPERTY
@given(data=st.binary())
def test_any_bytes_from_a_file(fmt, lenient, scratch, data):
    check_file(fmt, scratch, data, lenient)


@FORMATS
@MODES
@PROPERTY
@given(data=st.data())
def test_token_soup(fmt, lenient, data):
    check_content(fmt, data.draw(token_soup(fmt)), lenient)


@FORMATS
@MODES
@PROPERTY
@given(data=st.data())
def test_edited_sample_file(fmt, lenient, scratch, data):
    # Through a file, so that the samples' own Latin-1 bytes stay single bytes.
    check_file(fmt, scratch, data.draw(edited_sample(fmt)), lenient)

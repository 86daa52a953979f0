"""Broken, huge and hostile inputs: truncation at every byte, NUL bytes, invalid UTF-8,
file names that cannot be read, very large texts and literals, many parse cycles
(resident memory stays flat) and parsing from several threads at once. The heavy cases
run only with LIN_STRESS=1; none of them is timed."""

import gc
import os
import pathlib
import random
import threading

import pytest

from test_properties import LDF, NCF, assert_positions_inside, run, whole_repr

STRESS = bool(os.environ.get("LIN_STRESS"))
heavy = pytest.mark.skipif(not STRESS, reason="heavy stress case: set LIN_STRESS=1")
FORMATS = pytest.mark.parametrize("fmt", [LDF, NCF], ids=lambda f: f.name)
CORPUS = pathlib.Path(__file__).resolve().parents[2].parent / "shared" / "corpus"


def check_file(fmt, path, data):
    """Writes `data` to `path` and parses it by name: ends in a record or a conversion
    failure of the format, with every diagnostic inside the text."""
    path.write_bytes(data)
    outcome = run(fmt, str(path), read=whole_repr)
    assert_positions_inside(outcome, data)
    return outcome


def check_every_prefix(fmt, path, data, step):
    for end in range(0, len(data) + 1, step):
        check_file(fmt, path, data[:end])


# --- truncation --------------------------------------------------------------------

@FORMATS
def test_every_prefix_of_every_sample(fmt, tmp_path):
    for sample in fmt.samples():
        check_every_prefix(fmt, tmp_path / "prefix", sample.read_bytes(), 1)


@FORMATS
def test_prefixes_of_the_real_files(fmt, tmp_path):
    # Every byte under LIN_STRESS=1; otherwise every 331st (a prime, so that the cut
    # lands on every kind of token across the files).
    if not CORPUS.is_dir():
        pytest.skip("real-file corpus not present")
    files = sorted((CORPUS / fmt.name).glob("*"))
    if not files:
        pytest.skip(f"no {fmt.name} files in the corpus")
    for path in files:
        check_every_prefix(fmt, tmp_path / "prefix", path.read_bytes(), 1 if STRESS else 331)


# --- bytes that C strings, decoders and file APIs trip over ----------------------------

NUL_CASES = [
    # (format, text, what must come out)
    pytest.param(LDF, b'LIN_description_file;\nLIN_protocol_version = "a\x00b";',
                 lambda r, d: r.protocol_version == "a\x00b", id="ldf-in-literal"),
    pytest.param(NCF, b'node_capability_file;\nLIN_language_version = "a\x00b";',
                 lambda r, d: r.language_version == "a\x00b" and d == [], id="ncf-in-literal"),
    # A NUL after a complete file is a stray token, not the end of the text.
    pytest.param(NCF, b'node_capability_file;\nLIN_language_version = "2.2";\n\x00',
                 lambda r, d: d == [(3, 1, "Unexpected token at top level: '\x00'")], id="ncf-at-end"),
    pytest.param(LDF, b"LIN_description_file\x00;",
                 lambda r, d: d[:2] == [(1, 21, "Expected ;, found \x00"),
                                        (1, 21, "Expected LIN_protocol_version, found \x00")], id="ldf-stray"),
    # The text goes on after a NUL, at the next column.
    pytest.param(NCF, b'\x00node_capability_file;\nLIN_language_version = "2.2";',
                 lambda r, d: (1, 2, "Expected ;, found 'node_capability_file'") in d, id="ncf-first-byte"),
]


@pytest.mark.parametrize(("fmt", "data", "expected"), NUL_CASES)
def test_nul_bytes(tmp_path, fmt, data, expected):
    path = tmp_path / "nul"
    path.write_bytes(data)
    for parser in (fmt.parser(str(path)), fmt.parser("f", data.decode())):
        result = parser.parse()
        diagnostics = [(d.line, d.column, d.message) for d in parser.get_diagnostics()]
        assert expected(result, diagnostics), diagnostics


# Byte sequences that are not UTF-8, and what they read as inside a literal: each byte
# taken as Latin-1, while a well-formed sequence next to them is kept.
INVALID_UTF8 = [
    (b"\xff", "\u00ff"),
    (b"\xc3", "\u00c3"),                         # a lead byte without its continuation
    (b"\xc3\xa9\xe9", "\u00e9\u00e9"),           # well-formed, then a lone Latin-1 byte
    (b"\xc0\xaf", "\u00c0\u00af"),               # overlong form of "/"
    (b"\xed\xa0\x80", "\u00ed\u00a0\u0080"),     # a surrogate
    (b"\xf4\x90\x80\x80", "\u00f4\u0090\u0080\u0080"),  # above U+10FFFF
    (b"\xe2\x82", "\u00e2\u0082"),               # a sequence cut short
]


def first_version(fmt, result):
    """The first string literal of `fmt.header`, as read back."""
    return result.protocol_version if fmt is LDF else result.language_version


@FORMATS
@pytest.mark.parametrize(("raw", "text"), INVALID_UTF8)
def test_invalid_utf8(fmt, tmp_path, raw, text):
    header = fmt.header.encode()
    path = tmp_path / "input"
    check_file(fmt, path, header.replace(b'"2.', b'"' + raw + b"2.", 1))
    expected = text + fmt.header.split('"')[1]
    assert first_version(fmt, fmt.parser(str(path)).parse()) == expected
    # Outside a literal the bytes are stray tokens; what they read as is a str too.
    check_file(fmt, path, header + raw + b" " + raw)


@FORMATS
def test_file_name_that_cannot_be_read(fmt, tmp_path):
    for name in (str(tmp_path), str(tmp_path / "missing.input")):
        with pytest.raises(RuntimeError) as raised:
            fmt.parser(name)
        assert str(raised.value) == f"Cannot open file {name}"


@FORMATS
def test_file_name_with_a_nul_byte_opens_nothing(fmt, tmp_path):
    # The file system reads a name only up to a NUL: the file that the part before it
    # names must not be read in its place.
    real = tmp_path / "real.input"
    real.write_bytes(fmt.header.encode())
    with pytest.raises(RuntimeError) as raised:
        fmt.parser(str(real) + "\x00.other")
    # The message reaches Python as a C string, so it ends where the NUL was.
    assert str(raised.value) == f"Cannot open file {real}"


@FORMATS
def test_empty_file_and_empty_name_read_as_an_empty_text(fmt, tmp_path):
    empty = tmp_path / "empty.input"
    empty.write_bytes(b"")
    by_name, nameless = run(fmt, str(empty)), run(fmt, "")
    assert by_name.failure == nameless.failure == ()
    assert [d[1:4] for d in by_name.diagnostics] == [d[1:4] for d in nameless.diagnostics]
    assert {d[0] for d in by_name.diagnostics} == {str(empty)}


# --- size ------------------------------------------------------------------------------

def repeated_to_size(head: bytes, item: bytes, tail: bytes, size: int):
    count = max(1, (size - len(head) - len(tail)) // len(item))
    return head + item * count + tail, count


# The start of a clean file, open where the repeated items go.
LDF_NODES = LDF.header + "Nodes { Master: M, 5 ms, 0.1 ms; Slaves: S"
NCF_NODE = NCF.header + ('node N { general { LIN_protocol_version = "2.2"; supplier = 1; function = 1; variant = 0;'
                         " bitrate = 19.2 kbps; }")


@heavy
def test_200_megabytes_of_ldf(tmp_path):
    head = (LDF_NODES + "; }\nSignals {\n").encode()
    item = b"  FrontLeftWindowLiftMotorCurrentSignal: 8, 0, M, DoorModuleLeft, DoorModuleRight, Gateway;\n"
    text, count = repeated_to_size(head, item, b"}\n", 200 * 2**20)
    path = tmp_path / "huge.ldf"
    path.write_bytes(text)
    parser = LDF.parser(str(path))
    result = parser.parse()
    # Only the sections after Signals are missing.
    assert parser.get_diagnostics()[0].message == "Expected Frames, found <EOF>"
    assert len(result.signals) == count
    assert repr(result.signals[-1]) == repr(result.signals[0])


@heavy
def test_200_megabytes_of_ncf(tmp_path):
    head = (NCF_NODE + " diagnostic { NAD = 1; } frames { publish F { length = 8; signals {\n").encode()
    item = b"  FrontLeftWindowLiftMotorCurrent { init_value = 0; size = 8; offset = 0; CurrentEncoding; }\n"
    tail = b"} } } status_management { response_error = RE; } }\n"
    text, count = repeated_to_size(head, item, tail, 200 * 2**20)
    path = tmp_path / "huge.ncf"
    path.write_bytes(text)
    parser = NCF.parser(str(path))
    result = parser.parse()
    assert parser.get_diagnostics() == []
    signals = result.nodes[0].frames[0].signals
    assert len(signals) == count
    assert repr(signals[-1]) == repr(signals[0])


TEN_MEGABYTES = 10 * 2**20


@FORMATS
@heavy
def test_ten_megabyte_string_literal(fmt):
    literal = "".join(random.Random(7).choices("abc \t\n\\\u00e9\u20ac", k=TEN_MEGABYTES)).replace('\\', "/")
    text = fmt.header.replace('"2.', '"' + literal + "2.", 1)
    version = first_version(fmt, fmt.parser("big", text).parse())
    assert version.startswith(literal) and len(version) == len(literal) + 3
    # Left open, the literal runs to the end of the text and is reported at its quote.
    parser = fmt.parser("big", 'x "' + literal)
    parser.parse()
    assert (parser.get_diagnostics()[-1].line, parser.get_diagnostics()[-1].column,
            parser.get_diagnostics()[-1].message) == (1, 3, "Unterminated string literal")


MILLION = 10**6


@FORMATS
@heavy
def test_a_million_stray_bytes(fmt, tmp_path):
    # Where the grammar stops at the first stray byte, the rest is never scanned.
    noise = random.Random(11).randbytes(MILLION)
    for data in (noise, fmt.header.encode() + noise):
        check_file(fmt, tmp_path / "noise", data)


# A million stray bytes in a list whose every element is read, each reported where it stands.
STRAY_IN_A_LIST = [
    pytest.param(LDF, LDF_NODES, "; }", "Expected identifier", id="ldf-slave-names"),
    pytest.param(NCF, NCF_NODE + " diagnostic { NAD = 1; support_sid { 1", " }; } }",
                 "Expected integer, found '@'", id="ncf-service-ids"),
]


@pytest.mark.parametrize(("fmt", "head", "tail", "message"), STRAY_IN_A_LIST)
@heavy
def test_a_million_stray_bytes_each_reported(fmt, head, tail, message):
    parser = fmt.parser("stray", head + ", @" * MILLION + tail)
    parser.parse()
    found = [d for d in parser.get_diagnostics() if d.message == message]
    assert len(found) == MILLION
    first_at = len(head) + 3
    assert (found[0].line, found[0].column) == (head.count("\n") + 1, first_at - head.rfind("\n") - 1)
    assert found[-1].column - found[0].column == 3 * (MILLION - 1)


# --- many cycles, many threads ----------------------------------------------------------

def resident_kib():
    with open("/proc/self/status") as status:
        for line in status:
            if line.startswith("VmRSS:"):
                return int(line.split()[1])
    pytest.skip("no VmRSS in /proc/self/status")


def parse_cycle(fmt, text):
    """One full use of a parser: parse, read the record's text and the diagnostics."""
    parser = fmt.parser("cycle", text)
    try:
        repr(parser.parse())
    except (ValueError, IndexError):
        pass
    [repr(d) for d in parser.get_diagnostics()]


def cycle_texts(fmt):
    """A whole sample, the same cut short (an unterminated literal at its end), and one
    that ends in a conversion failure, so that every way out of parse() is taken."""
    sample = fmt.samples()[0].read_bytes().decode("latin-1")
    failing = fmt.header + ("Nodes { Master: M, 5 ms, 0.1 ms; } Signals { s: 99999999999, 0, M; }"
                            if fmt is LDF else 'node N { general { LIN_protocol_version = "2.2"; supplier = 1e400; } }')
    return [sample, sample[: len(sample) // 2] + '"', failing]


@FORMATS
@heavy
def test_ten_thousand_cycles_keep_memory_flat(fmt):
    texts = cycle_texts(fmt)
    for text in texts * 300:  # warm-up: caches, interned strings, allocator pools
        parse_cycle(fmt, text)
    gc.collect()
    before = resident_kib()
    for _ in range(10_000 // len(texts) + 1):
        for text in texts:
            parse_cycle(fmt, text)
    gc.collect()
    grown = resident_kib() - before
    # Measured growth is nil; a leak of a hundred bytes per cycle would pass this bound.
    assert grown < 1024, f"resident memory grew by {grown} KiB over 10,000 cycles"


def thread_texts(fmt):
    texts = [path.read_bytes().decode("latin-1") for path in fmt.samples()]
    rng = random.Random(5)
    for base in list(texts):  # and damaged copies, so the threads also meet errors
        for _ in range(4):
            at = rng.randrange(len(base))
            texts.append(base[:at] + rng.choice(["}", "0x", '"', ";", "@", "1e400"]) + base[at:])
    return texts


@FORMATS
@pytest.mark.parametrize("rounds", [pytest.param(3, id="light"), pytest.param(200, id="heavy", marks=heavy)])
def test_eight_threads_give_the_results_of_one(fmt, rounds):
    texts = thread_texts(fmt)
    expected = [run(fmt, f"t{i}", text, read=whole_repr) for i, text in enumerate(texts)]
    mismatches, errors = [], []
    start = threading.Barrier(8)

    def worker(offset):
        try:
            start.wait()
            for r in range(rounds):
                for k in range(len(texts)):
                    i = (k + offset + r) % len(texts)
                    if run(fmt, f"t{i}", texts[i], read=whole_repr) != expected[i]:
                        mismatches.append(i)
        except BaseException as error:  # reported below, in the main thread
            errors.append(error)

    threads = [threading.Thread(target=worker, args=(n,)) for n in range(8)]
    for thread in threads:
        thread.start()
    for thread in threads:
        thread.join()
    assert not errors and not mismatches

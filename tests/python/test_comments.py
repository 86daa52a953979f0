"""The comments of a text, which both parsers hand out beside the records: each with its exact
text, its place, whether it ends a line of code, and how many blocks enclose it."""

import re

import marvessa
import pytest
import quillane

PARSERS = {"ldf": quillane.LdfParser, "ncf": marvessa.NcfParser}

LDF = (
    "/* Front doors,\n"
    "   one cluster. */\n"
    "LIN_description_file;\n"
    'LIN_protocol_version = "2.1 // no comment"; // revision\n'
    'LIN_language_version = "2.1";\n'
    "LIN_speed = 19.2 kbps;\n"
    "\n"
    "// The nodes.\n"
    "Nodes {\n"
    "    Master: BCM, 5 ms, 0.1 ms; /* jitter */ // twice\n"
    "    Slaves: Door;\n"
    "    // after the last statement\n"
    "}\n"
    "Signals { } Frames { } Node_attributes { } Schedule_tables { }\n"
)
LDF_COMMENTS = [
    ("/* Front doors,\n   one cluster. */", 1, 1, False, 0),
    ("// revision", 4, 45, True, 0),
    ("// The nodes.", 8, 1, False, 0),
    ("/* jitter */", 10, 32, True, 1),
    ("// twice", 10, 45, True, 1),
    ("// after the last statement", 12, 5, False, 1),
]

# A byte order mark, which the format skips, and Windows line ends.
NCF = (
    "\ufeff// Door node\r\n"
    "node_capability_file;\r\n"
    'LIN_language_version = "2.1"; /* since 2.0 */\r\n'
    "node Door {\r\n"
    '    general { LIN_protocol_version = "/* 2.1 */"; } // short\r\n'
    "}\r\n"
    "/* left open\r\n"
)
NCF_COMMENTS = [
    ("// Door node", 1, 1, False, 0),
    ("/* since 2.0 */", 3, 31, True, 0),
    ("// short", 5, 53, True, 1),
    ("/* left open\r\n", 7, 1, False, 0),
]


def found(parser):
    return [(c.text, c.line, c.column, c.trailing, c.depth) for c in parser.get_comments()]


@pytest.mark.parametrize(("format_name", "text", "expected"), [
    ("ldf", LDF, LDF_COMMENTS),
    ("ncf", NCF, NCF_COMMENTS),
])  # fmt: skip
@pytest.mark.parametrize("lenient", [False, True], ids=["exact", "lenient"])
def test_comments_in_order_at_their_places(format_name, text, expected, lenient):
    parser = PARSERS[format_name]("", text, lenient=lenient)
    before = found(parser)
    parser.parse()
    assert before == found(parser) == expected


def test_comments_leave_the_records_and_diagnostics_as_they_were():
    blanked = LDF
    for text, *_ in LDF_COMMENTS:
        blanked = blanked.replace(text, re.sub(r"[^\n]", " ", text), 1)
    plain, commented = quillane.LdfParser("", blanked), quillane.LdfParser("", LDF)
    assert repr(plain.parse()) == repr(commented.parse())
    assert commented.get_diagnostics() == plain.get_diagnostics() == []


@pytest.mark.parametrize(("format_name", "data", "expected"), [
    ("ldf", b"// caf\xe9\n", [("// caf\u00e9", 1, 1, False, 0)]),
    ("ncf", b"/* \xc2\xb0C */ x", [("/* \u00b0C */", 1, 1, False, 0)]),
    ("ldf", b"\xe9 // c", [("// c", 1, 3, True, 0)]),
    ("ldf", b"\xef\xbb\xbf// c", [("// c", 1, 4, True, 0)]),
    ("ncf", b"\xef\xbb\xbf// c", [("// c", 1, 1, False, 0)]),
], ids=["latin1", "utf8", "byte-columns", "ldf-reads-a-mark", "ncf-skips-a-mark"])  # fmt: skip
def test_comments_of_a_file_read_by_name(tmp_path, format_name, data, expected):
    path = tmp_path / f"input.{format_name}"
    path.write_bytes(data)
    assert found(PARSERS[format_name](str(path))) == expected


def test_a_comment_reads_as_it_is_written():
    comment = quillane.LdfParser("", "x; // it's\n/* a\n b */").get_comments()
    assert [repr(c) for c in comment] == [
        "Comment(text=\"// it's\", line=1, column=4, trailing=True, depth=0)",
        "Comment(text='/* a\\n b */', line=2, column=1, trailing=False, depth=0)",
    ]
    assert str(comment[0]) == repr(comment[0])
    with pytest.raises(AttributeError):
        comment[0].line = 3  # type: ignore[misc]
    with pytest.raises(TypeError):
        marvessa.Comment()  # type: ignore[call-arg]


def test_a_text_without_comments_has_none():
    assert quillane.LdfParser("", 'a / b "// c" /').get_comments() == []
    assert marvessa.NcfParser("", "").get_comments() == []


# An independent reading of the comments: a regular expression over the bytes that takes
# string literals, comments and runs of other bytes in turn.
PIECES = re.compile(rb'"(?:\\.|[^"\\])*"?|//[^\n]*|/\*(?:.*?\*/|.*)|[^"/]+|/', re.S)


def as_text(raw):
    """Bytes as the parsers hand text out: UTF-8 where well-formed, else each byte as Latin-1."""
    return "".join(chr(ord(c) - 0xDC00) if "\udc80" <= c <= "\udcff" else c
                   for c in raw.decode("utf-8", "surrogateescape"))  # fmt: skip


def comments_by_pattern(data, skipped):
    """(text, line, column, trailing, depth) of each comment of `data`, whose first `skipped`
    bytes (a byte order mark) take no column."""
    pieces = list(PIECES.finditer(data, skipped))
    comments = [m for m in pieces if m.group().startswith((b"//", b"/*"))]
    depths, depth = {}, 0
    for m in pieces:
        if m in comments:
            depths[m.start()] = depth
        elif not m.group().startswith(b'"'):
            for brace in re.findall(rb"[{}]", m.group()):
                depth = depth + 1 if brace == b"{" else max(depth - 1, 0)
    code = bytearray(data)  # the text with its comments blanked, line ends kept
    for m in comments:
        code[m.start() : m.end()] = re.sub(rb"[^\n]", b" ", m.group())
    out = []
    for m in comments:
        start, raw = m.start(), m.group()
        line_start = max(data.rfind(b"\n", 0, start) + 1, skipped)
        before = bytes(code[line_start:start])
        text = raw[:-1] if raw.startswith(b"//") and raw.endswith(b"\r") else raw
        column = start - line_start + 1 - before.count(b"\r")  # a carriage return takes no column
        trailing = before.strip(b" \t\r") != b""
        out.append((as_text(text), data.count(b"\n", 0, start) + 1, column, trailing, depths[start]))
    return out


def test_every_comment_of_every_real_file(corpus_dir):
    paths = sorted(p for p in corpus_dir.rglob("*") if p.suffix.lower() in (".ldf", ".ncf"))
    if not paths:
        pytest.skip("no LDF or NCF files in the corpus")
    total = 0
    for path in paths:
        data = path.read_bytes()
        format_name = path.suffix.lower()[1:]
        skipped = 3 if format_name == "ncf" and data.startswith(b"\xef\xbb\xbf") else 0
        expected = comments_by_pattern(data, skipped)
        assert found(PARSERS[format_name](str(path))) == expected, path.name
        total += len(expected)
    assert total > 0

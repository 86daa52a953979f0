"""Comments carried into written text: each exactly once, moved with the statement it belongs to,
in both formats and on every file of the corpus."""

import os
import pathlib
import re

import pytest
from hypothesis import given, settings
from hypothesis import strategies as st

import marvessa
import quillane
from lin_tools import to_ldf, to_ncf, to_plain
from lin_tools.writer.formatting import formatted
from lin_tools.writer.source_text import Refused, SourceText

FIXTURES = pathlib.Path(__file__).parent / "fixtures" / "writer" / "comments"
WRITERS = {"ldf": (quillane.LdfParser, to_ldf), "ncf": (marvessa.NcfParser, to_ncf)}


def written(text, format_name="ldf"):
    parser_class, write = WRITERS[format_name]
    parser = parser_class("", text, lenient=True)
    tree = parser.parse()
    assert parser.get_diagnostics() == []
    return write(tree, comments=parser.get_comments())


@pytest.mark.parametrize("name", ["cluster.ldf", "node.ncf"])
def test_each_placement_in_a_fixture(name):
    """The fixtures hold a header comment, comments between sections and inside blocks, trailing
    a statement and a block, before a closing brace, and block comments spanning lines."""
    source = (FIXTURES / name).read_text()
    expected = (FIXTURES / name.replace(".", ".formatted.")).read_text()
    assert written(source, name[-3:]) == expected
    assert written(expected, name[-3:]) == expected


HEAD = 'LIN_description_file;\nLIN_protocol_version = "2.1";\nLIN_language_version = "2.1";\nLIN_speed = 19.2 kbps;\n'
NODES = "\nNodes {\n    Master: M, 5 ms, 0.1 ms;\n    Slaves: S;\n}\n"
REST = "\nFrames {\n}\n\nNode_attributes {\n}\n\nSchedule_tables {\n}\n"


@pytest.mark.parametrize(("source", "expected_middle"), [
    # A comment between a keyword and its brace stays on the block's first line.
    ("Nodes // the nodes\n{ Master: M, 5 ms, 0.1 ms; Slaves: S; }\nSignals { A: 1, 0, M, S; }",
     "\nNodes { // the nodes\n    Master: M, 5 ms, 0.1 ms;\n    Slaves: S;\n}\n\nSignals {\n    A: 1, 0, M, S;\n}\n"),
    # After a block that closes on its own line, the comment ends the written closing line.
    ("Nodes { Master: M, 5 ms, 0.1 ms; Slaves: S; } // all of them\nSignals { A: 1, 0, M, S; }",
     NODES.replace("}\n", "} // all of them\n") + "\nSignals {\n    A: 1, 0, M, S;\n}\n"),
    # Before the closing brace of one section or after the opening brace of the next.
    ("Nodes { Master: M, 5 ms, 0.1 ms; Slaves: S; }\nSignals {\n A: 1, 0, M, S;\n // B: 1, 0, M, S;\n}\n"
     "Diagnostic_signals {\n // none yet\n D: 8, 0;\n}",
     NODES + "\nSignals {\n    A: 1, 0, M, S;\n    // B: 1, 0, M, S;\n}\n\nDiagnostic_signals {\n    // none yet\n"
     "    D: 8, 0;\n}\n"),
    # What would follow a line comment on its line goes to a line of its own below.
    ("Nodes { Master: M, 5 ms, 0.1 ms; Slaves: S; }\nSignals { A: 1, 0, M, S; // one\n B: 1, 0, M, S; } /* two */",
     NODES + "\nSignals {\n    A: 1, 0, M, S; // one\n    B: 1, 0, M, S;\n} // two\n".replace("// two", "/* two */")),
    # A comment inside a statement ends that statement's line.
    ("Nodes { Master: M, 5 ms, 0.1 ms; Slaves: S; }\nSignals { A: 1, { 0 /* low */ }, /* by */ M, S; }",
     NODES + "\nSignals {\n    A: 1, { 0 }, M, S; /* low */ /* by */\n}\n"),
], ids=["between-keyword-and-brace", "after-a-closing-brace", "end-of-one-block-start-of-next",
        "line-comment-then-more", "inside-a-statement"])  # fmt: skip
def test_placements(source, expected_middle):
    assert written(HEAD + source + REST) == HEAD + expected_middle + REST


@pytest.mark.parametrize(("tail", "ends"), [
    ("/* left open", "/* left open"),
    ("/* left open\n", "/* left open\n"),
    ("/*/", "/*/"),  # its one "*" opens it: it is never closed
])
def test_a_comment_left_open_ends_the_text_as_it_did(tail, ends):
    text = written(HEAD + NODES + "Signals { }" + REST + tail)
    assert text.endswith(REST + ends)
    assert written(text) == text


def test_a_comment_left_open_cannot_stand_before_a_statement():
    parser = quillane.LdfParser("", HEAD + NODES + "Signals { }" + REST)
    tree = parser.parse()
    with pytest.raises(ValueError, match="a comment left open can only end the text"):
        to_ldf(tree, comments=[{"text": "/* open", "line": 1, "column": 1, "trailing": False, "depth": 0}])


def test_comments_as_plain_data_place_as_records_do():
    parser = quillane.LdfParser("", HEAD + "// the nodes\n" + NODES + "Signals { }" + REST)
    tree = parser.parse()
    comments = parser.get_comments()
    as_dicts = [{key: getattr(c, key) for key in ("text", "line", "column", "trailing", "depth")} for c in comments]
    assert to_ldf(to_plain(tree, positions=True), comments=as_dicts) == to_ldf(tree, comments=comments)


@pytest.mark.parametrize(("comments", "message"), [
    ([{"text": "x", "line": 1, "column": 1, "trailing": False, "depth": 0}], "comments\\[0\\]: 'x' is not one comment"),
    ([{"text": "// a\nb", "line": 1, "column": 1, "trailing": False, "depth": 0}], "is not one comment"),
    ([{"text": "/* a */ b */", "line": 1, "column": 1, "trailing": False, "depth": 0}], "is not one comment"),
    ([{"text": "/* a */ b", "line": 1, "column": 1, "trailing": False, "depth": 0}], "is not one comment"),
    ([{"text": "// a", "line": 1, "column": 1, "trailing": False}], "comments\\[0\\]: has no depth"),
    ([{"text": "// a", "line": "1", "column": 1, "trailing": False, "depth": 0}], "expected text \\(str\\)"),
])  # fmt: skip
def test_what_is_not_a_comment_is_refused(comments, message):
    tree = quillane.LdfParser("", HEAD + NODES + "Signals { }" + REST).parse()
    with pytest.raises(ValueError, match=message):
        to_ldf(tree, comments=comments)


def test_comments_need_positions_to_be_placed():
    parser = marvessa.NcfParser(str(pathlib.Path(__file__).parents[2] / "examples" / "node.ncf"))
    plain = to_plain(parser.parse())
    with pytest.raises(ValueError, match="comments are placed by the records' positions"):
        to_ncf(plain, comments=parser.get_comments())
    # Without comments to place, none are needed.
    assert to_ncf(plain, comments=[]) == to_ncf(plain)


def test_every_comment_of_every_corpus_file_is_kept_in_order(corpus_dir):
    """Formatted as lin-fmt formats them: every file that reads leniently without a diagnostic
    or a filled-in value keeps its comments, each once and in order; formatting again changes
    nothing."""
    files = comments = 0
    for path in sorted(corpus_dir.rglob("*")):
        format_name = path.suffix.lower()[1:]
        if format_name not in WRITERS:
            continue
        source = SourceText.decode(path.read_bytes())
        try:
            text = formatted(source.text, format_name, newline=source.newline)
        except Refused:
            continue
        parser_class, _ = WRITERS[format_name]
        before = [c.text for c in parser_class("", source.text).get_comments()]
        assert [c.text for c in parser_class("", text).get_comments()] == before, path.name
        assert formatted(text, format_name, newline=source.newline) == text, path.name
        files, comments = files + 1, comments + len(before)
    assert files > 0 and comments > 0


EXAMPLES = pathlib.Path(__file__).parents[2] / "examples"
SAMPLES = {"ldf": (EXAMPLES / "cluster.ldf").read_text(), "ncf": (EXAMPLES / "node.ncf").read_text()}


def slots(text):
    """Where a comment may go: after a token that ends in ";", "{", "}" or a word, outside the
    text's own comments and string literals, which would take it in."""
    taken = [m.span() for m in re.finditer(r'//[^\n]*|/\*.*?\*/|"[^"]*"', text, re.S)]
    return [m.start() for m in re.finditer(r"(?<=[;{}\w]) |$", text, re.M)
            if not any(start <= m.start() <= end for start, end in taken)]


SLOTS = {name: slots(text) for name, text in SAMPLES.items()}


@settings(max_examples=3000 if os.environ.get("LIN_STRESS") else 60, deadline=None, database=None)
@given(st.sampled_from(sorted(SAMPLES)), st.data())
def test_comments_anywhere_are_each_kept_once(format_name, data):
    """Comments dropped after any token, on their own line or ending one, survive formatting
    each once, the text reads back as before, and formatting again changes nothing."""
    text, places = SAMPLES[format_name], SLOTS[format_name]
    chosen = sorted(data.draw(st.sets(st.integers(0, len(places) - 1), min_size=1, max_size=8)), reverse=True)
    for number, index in enumerate(chosen):
        at = places[index]
        # What follows on the line keeps its indentation, which lenient reading minds.
        start = text.rfind("\n", 0, at) + 1
        indent = text[start : start + len(text[start:at]) - len(text[start:at].lstrip(" "))]
        comment = data.draw(st.sampled_from([f" // c{number}\n{indent}", f" /* c{number} */",
                                             f"\n{indent}/* c{number}\n */\n{indent}"]))
        text = text[:at] + comment + text[at:]
    result = formatted(text, format_name)
    parser_class, _ = WRITERS[format_name]
    kept = sorted(c.text for c in parser_class("", result).get_comments())
    assert kept == sorted(c.text for c in parser_class("", text).get_comments())
    assert formatted(result, format_name) == result

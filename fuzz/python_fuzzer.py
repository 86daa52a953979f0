"""atheris target over the Python face of both modules.

The first byte picks the module, the reading mode (exact or lenient) and how the text
arrives: as the content argument (a str, each remaining byte taken as one Latin-1
character) or as the raw bytes of a file given by name. Whatever the text, an exact
parse() returns a record or raises ValueError or IndexError with a conversion message,
and a lenient one returns a record; every attribute, list element and repr below
the record, and every diagnostic and comment, reads back as a str; every diagnostic and
comment position lies in the text or at its end, the comments' in increasing order; a second
fresh parser gives the same reprs, diagnostics and comments.
Run through fuzz/run.sh python (see fuzz/README.md)."""

import os
import sys
import tempfile

import atheris

with atheris.instrument_imports():
    import marvessa
    import quillane

MODULES = (quillane.LdfParser, marvessa.NcfParser)
# Only the description-file grammar converts a name at an integer position.
FAILURES = {
    quillane.LdfParser: {ValueError: {"invalid stoi argument"},
                         IndexError: {"stoi argument out of range", "stod argument out of range"}},
    marvessa.NcfParser: {IndexError: {"stoi argument out of range", "stod argument out of range"}},
}
INPUT_FILE = os.path.join(tempfile.mkdtemp(prefix="lin-fuzz-"), "input")


def walk(value, seen):
    """Reads every attribute of every record below `value` and every repr on the way;
    returns them as one list of strings so that two results can be compared."""
    if isinstance(value, list):
        for item in value:
            walk(item, seen)
        return seen
    text = repr(value)
    seen.append(text)
    if type(value).__module__ in ("quillane", "marvessa") and not hasattr(type(value), "__members__"):
        assert str(value) == text, text
        for name, attribute in vars(type(value)).items():
            if isinstance(attribute, property):
                walk(getattr(value, name), seen)
    return seen


def line_lengths(data):
    return [len(line) for line in data.split(b"\n")]


def outcome(parser_class, filename, content, lengths, lenient):
    parser = parser_class(filename, content, lenient=lenient)
    try:
        seen = walk(parser.parse(), [])
    except (ValueError, IndexError) as error:
        if lenient:
            raise AssertionError(f"a lenient parse raised {type(error).__name__}: {error}") from error
        allowed = FAILURES[parser_class].get(type(error), set())
        if str(error) not in allowed:
            raise AssertionError(f"unexpected {type(error).__name__}: {error}") from error
        seen = [type(error).__name__, str(error)]
    diagnostics = walk(parser.get_diagnostics(), [])
    for d in parser.get_diagnostics():
        assert d.file == filename, d
        assert 1 <= d.line <= len(lengths) and 1 <= d.column <= lengths[d.line - 1] + 1, d
    comments = walk(parser.get_comments(), [])
    places = [(c.line, c.column) for c in parser.get_comments()]
    assert places == sorted(set(places)), comments
    for c in parser.get_comments():
        assert c.text.startswith(("//", "/*")), c
        assert 1 <= c.line <= len(lengths) and 1 <= c.column <= lengths[c.line - 1] + 1, c
    return seen, diagnostics, comments


def test_one_input(data):
    if not data:
        return
    parser_class = MODULES[data[0] & 1]
    lenient = bool(data[0] & 4)
    body = data[1:]
    if data[0] & 2 or not body:
        with open(INPUT_FILE, "wb") as f:
            f.write(body)
        filename, content, text = INPUT_FILE, "", body
    else:
        content = body.decode("latin-1")
        filename, text = "fuzz.input", content.encode()
    lengths = line_lengths(text)
    first = outcome(parser_class, filename, content, lengths, lenient)
    assert outcome(parser_class, filename, content, lengths, lenient) == first, "a fresh parser gave another result"


def main():
    atheris.Setup(sys.argv, test_one_input)
    atheris.Fuzz()


if __name__ == "__main__":
    main()

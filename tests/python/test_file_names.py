"""The file name a parser is built with, in both modules: text, or bytes holding UTF-8, or a
path object of either."""

import pathlib

import marvessa
import pytest
import quillane
from fixtures.ldf.support import ldf_text

LDF = ldf_text()
NCF = 'node_capability_file;\nLIN_language_version = "2.1";\n'
PARSERS = [(quillane.LdfParser, LDF), (marvessa.NcfParser, NCF)]


@pytest.mark.parametrize(("make_parser", "content"), PARSERS, ids=["ldf", "ncf"])
@pytest.mark.parametrize("name", ["plain.x", b"plain.x", "Türschloss.x", "Türschloss.x".encode()],
                         ids=["str", "bytes", "non-ascii-str", "utf8-bytes"])  # fmt: skip
def test_a_name_in_utf8_is_kept_as_text(make_parser, content, name):
    parser = make_parser(name, content)
    shown = name.decode() if isinstance(name, bytes) else name
    assert parser.parse().filename == shown


@pytest.mark.parametrize(("make_parser", "content"), PARSERS, ids=["ldf", "ncf"])
@pytest.mark.parametrize(("name", "why"), [
    (b"T\xfcrschloss.x", "these bytes are not UTF-8"),
    ("T\udcfcrschloss.x", "this str holds surrogates"),
], ids=["latin1-bytes", "surrogate-escaped-str"])  # fmt: skip
def test_a_name_that_is_not_utf8_is_refused_at_once(make_parser, content, name, why):
    # Such a name could be neither shown in diagnostics nor read back from the records.
    with pytest.raises(TypeError, match=f"filename must be valid UTF-8 text; {why}"):
        make_parser(name, content)


class Named:
    """The least a path object has: `__fspath__`."""

    def __init__(self, name):
        self.name = name

    def __fspath__(self):
        return self.name


@pytest.mark.parametrize(("make_parser", "content"), PARSERS, ids=["ldf", "ncf"])
@pytest.mark.parametrize("given, shown", [
    (pathlib.PurePosixPath("dir/plain.x"), "dir/plain.x"),
    (Named("Türschloss.x"), "Türschloss.x"),
    (Named(b"plain.x"), "plain.x"),
], ids=["pathlib", "fspath-str", "fspath-bytes"])  # fmt: skip
def test_a_path_object_names_the_file_by_its_text(make_parser, content, given, shown):
    assert make_parser(given, content).parse().filename == shown


@pytest.mark.parametrize(("make_parser", "content"), PARSERS, ids=["ldf", "ncf"])
def test_a_path_object_names_the_file_to_read(tmp_path, make_parser, content):
    path = tmp_path / "read.x"
    path.write_text(content, encoding="utf-8")
    assert make_parser(path).parse().filename == str(path)
    with pytest.raises(RuntimeError, match="Cannot open file .*missing"):
        make_parser(tmp_path / "missing")


@pytest.mark.parametrize(("make_parser", "content"), PARSERS, ids=["ldf", "ncf"])
def test_a_path_object_whose_fspath_fails_raises_its_error(make_parser, content):
    with pytest.raises(TypeError, match="expected .*__fspath__.* to return str or bytes, not int"):
        make_parser(Named(3), content)

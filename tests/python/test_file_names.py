"""The file name a parser is built with, in both modules: text, or bytes holding UTF-8."""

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

"""A conversion failure that ends a parse: the exception reaches the caller unchanged, and
the diagnostics hold the grammar's findings up to the failure followed by the scanner's
findings so far, as after a parse that reaches its end."""

import marvessa
import pytest
import quillane
from fixtures.ldf.support import HEADER as LDF_HEADER
from fixtures.ncf.support import HEADER as NCF_HEADER

LDF_NODES = LDF_HEADER + " Nodes { Master: M, 5 ms, 0.1 ms; Slaves: S; }\n"
NCF_GENERAL = NCF_HEADER + 'node N { general { LIN_protocol_version = "2.2"; supplier = 1; function = 2; variant = 3;'


def position(text, marker):
    """Line and column of the one occurrence of `marker` in `text`."""
    assert text.count(marker) == 1
    before = text[: text.index(marker)]
    return before.count("\n") + 1, len(before) - (before.rfind("\n") + 1) + 1


# Each failing number is followed at once by an open literal, which the scanner has read
# by the time the number is converted.
CASES = [
    pytest.param(
        quillane.LdfParser, LDF_NODES + 'Signals { A: 8, "abc', ValueError, "invalid stoi argument",
        [('"abc', "Expected integer"), ('"abc', "Unterminated string literal")], id="ldf-no-digits",
    ),
    pytest.param(
        quillane.LdfParser, LDF_NODES + 'Signals { A: 2147483648 "abc', IndexError, "stoi argument out of range",
        [('"abc', "Unterminated string literal")], id="ldf-integer-range",
    ),
    pytest.param(
        quillane.LdfParser, LDF_HEADER.replace("19.2 kbps;", '1e400 "abc'), IndexError, "stod argument out of range",
        [('"abc', "Unterminated string literal")], id="ldf-number-range",
    ),
    pytest.param(
        marvessa.NcfParser, NCF_GENERAL + ' bitrate = 19.2; } diagnostic { NAD = 1, 2147483648 "o', IndexError,
        "stoi argument out of range",
        [("; }", "Expected kbps, found ';'"), ('"o', "Unterminated string literal")], id="ncf-integer-range",
    ),
    pytest.param(
        marvessa.NcfParser, NCF_GENERAL + ' bitrate = 1e400 "o', IndexError, "stod argument out of range",
        [('"o', "Unterminated string literal")], id="ncf-number-range",
    ),
]  # fmt: skip


@pytest.mark.parametrize("make, text, error, message, expected", CASES)
def test_failed_parse_keeps_the_scanner_findings(make, text, error, message, expected):
    parser = make("failing.file", text)
    with pytest.raises(error, match=f"^{message}$"):
        parser.parse()
    found = [(d.file, d.line, d.column, d.message) for d in parser.get_diagnostics()]
    assert found == [("failing.file", *position(text, marker), text_) for marker, text_ in expected]


@pytest.mark.parametrize("make, text, error, message, expected", CASES)
def test_each_failed_parse_starts_afresh(make, text, error, message, expected):
    # The scanner keeps its findings and adds them once more; the grammar's of the first
    # parse are gone.
    parser = make("", text)
    with pytest.raises(error):
        parser.parse()
    parser.parse()
    scanner_findings = [d.message for d in parser.get_diagnostics() if d.message == "Unterminated string literal"]
    assert scanner_findings == ["Unterminated string literal"]
    assert parser.get_diagnostics()[-1].message == "Unterminated string literal"

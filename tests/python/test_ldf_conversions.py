"""Number conversions: the values they yield and the three failures that end a parse."""

import pytest

import quillane
from fixtures.ldf.support import diagnostics_of, ldf_text, parse_section


@pytest.mark.parametrize("written, stored", [
    ("0x1F", 31), ("0X10", 16), ("0x", 0), ("-12", -12), ("2147483647", 2147483647),
    ("-2147483648", -2147483648), ("0x7FFFFFFF", 2147483647), ("007", 7),
])
def test_integer_values(written, stored):
    result, found = parse_section(signals=f"Signals {{ A: {written}, 0, M; }}")
    assert (result.signals[0].size, found) == (stored, [])


@pytest.mark.parametrize("written, stored", [
    ("8.5", 8),     # a Real token: its leading digits
    ('"12"', 12),   # a String token: its text converted all the same
])
def test_wrong_token_with_a_leading_number_still_yields_it(written, stored):
    result, found = parse_section(signals=f"Signals {{ A: {written}, 0, M; }}")
    assert (result.signals[0].size, found) == (stored, [(2, 14, "Expected integer")])


@pytest.mark.parametrize("written, stored", [("19", 19.0), ("19.2", 19.2), ("0x1F", 31.0), ("1e-3", 0.001),
                                             ("-0.5", -0.5), ("19.", 19.0), (".5", 0.5), ("+3", 3.0)])
def test_number_values(written, stored):
    result, found = parse_section(nodes=f"Nodes {{ Master: M, {written} ms, 0 ms; Slaves: S; }}")
    assert (result.nodes.time_base, found) == (stored, [])


# Each text fails the parse; `before` is what was recorded up to the failure.
FAILURES = [
    pytest.param({"signals": "Signals { A: 8, { }, M; }"}, ValueError, "invalid stoi argument",
                 [(2, 19, "Expected integer")], id="empty-array"),
    pytest.param({"signals": "Signals { A: 2147483648, 0, M; }"}, IndexError, "stoi argument out of range",
                 [], id="integer-too-large"),
    pytest.param({"signals": "Signals { A: 0x80000000, 0, M; }"}, IndexError, "stoi argument out of range",
                 [], id="hex-too-large"),
    pytest.param({"signals": "Signals { A: -2147483649, 0, M; }"}, IndexError, "stoi argument out of range",
                 [], id="integer-too-small"),
    pytest.param({"nodes": "Nodes { Master: M, 1e400 ms, 0 ms; Slaves: S; }"}, IndexError,
                 "stod argument out of range", [], id="number-too-large"),
    pytest.param({"node_attributes": 'Node_attributes { N { LIN_protocol = "2.1"; configured_NAD = 1; } }'},
                 ValueError, "invalid stoi argument",
                 [(2, 65, "Expected product_id, found }"), (2, 65, "Expected =, found }"),
                  (2, 65, "Expected integer")], id="node-block-without-product-id"),
    pytest.param({"schedule_tables": "Schedule_tables { T { DataDump { N, 1, 2, 3, 4 } delay 1 ms; } }"},
                 ValueError, "invalid stoi argument",
                 [(2, 48, "Expected ,, found }"), (2, 48, "Expected integer")], id="data-dump-with-four-values"),
    pytest.param({"diagnostic_frames": "Diagnostic_frames { SlaveResp: 61 { } MasterReq: 60 { } }"},
                 ValueError, "invalid stoi argument",
                 [(2, 21, "Expected MasterReq, found SlaveResp"), (2, 21, "Expected :, found SlaveResp"),
                  (2, 21, "Expected integer")], id="slave-response-first"),
    pytest.param({"event_triggered_frames": "Event_triggered_frames { ET: 58, F1; }"}, ValueError,
                 "invalid stoi argument", [(2, 30, "Expected identifier"), (2, 34, "Expected integer")],
                 id="event-frame-without-table"),
]


@pytest.mark.parametrize("sections, error, message, before", FAILURES)
def test_conversion_failure_ends_the_parse(sections, error, message, before):
    # An unterminated literal at the end: scanner findings are not added after a failure.
    parser = quillane.LdfParser("f.ldf", ldf_text(**sections) + '"open')
    with pytest.raises(error) as raised:
        parser.parse()
    assert str(raised.value) == message
    assert diagnostics_of(parser) == before
    assert all(d.file == "f.ldf" for d in parser.get_diagnostics())

"""How much of the bus each schedule table takes, as lin-check --verbose prints it."""

import pytest

import lin_tools
import quillane
from lin_tools.rules import TableLoad, bus_loads

CLUSTER = """\
LIN_description_file;
LIN_protocol_version = "2.1";
LIN_language_version = "2.1";
LIN_speed = {speed} kbps;
Nodes {{ Master: BCM, 5 ms, 0.1 ms; Slaves: Door; }}
Frames {{
  Small: 0x10, BCM, 1 {{ }}
  Large: 0x20, Door, 8 {{ }}
  Medium: 0x21, Door, 4 {{ }}
}}
Sporadic_frames {{ Either: Small; }}
Event_triggered_frames {{ Events: Resolve, 0x3A, Medium, Large; }}
Schedule_tables {{
{tables}
}}
"""


def loads(tables, speed="19.2"):
    text = CLUSTER.format(speed=speed, tables=tables)
    return bus_loads(lin_tools.to_tables(quillane.LdfParser("", text, lenient=True).parse()))


# A frame of N data bytes may take 1.4 * (34 + 10 * (N + 1)) bit times: 1 byte 75.6, 4 bytes
# 117.6, 8 bytes 173.6; at 19.2 kbit/s that is 3.9375, 6.125 and 9.041666 ms.
@pytest.mark.parametrize(("tables", "expected"), [
    ("  Normal { Small delay 10 ms; Large delay 10 ms; }", [("Normal", 20.0, 64.89583)]),
    # MasterReq, SlaveResp and configuration commands travel in 8-byte frames.
    ("  Diag { MasterReq delay 10 ms; SlaveResp delay 20 ms; AssignNAD { Door } delay 30 ms; }",
     [("Diag", 60.0, 45.20833)]),
    # An event-triggered frame's slot takes its longest frame; a sporadic frame's, its only one.
    ("  Events { Events delay 20 ms; Either delay 5 ms; }", [("Events", 25.0, 51.91667)]),
    # A frame that is not defined adds to the cycle but not to the load.
    ("  Ghosts { Ghost delay 10 ms; Small delay 10 ms; }", [("Ghosts", 20.0, 19.6875)]),
    ("  Empty { }\n  Normal { Small delay 10 ms; }", [("Empty", 0.0, 0.0), ("Normal", 10.0, 39.375)]),
])
def test_table_loads(tables, expected):
    assert [(load.name, load.cycle_ms, round(load.load_percent, 5)) for load in loads(tables)] == expected


def test_load_scales_with_the_bit_rate():
    [slow] = loads("  Normal { Large delay 20 ms; }", speed="9.6")
    assert slow == TableLoad("Normal", 20.0, pytest.approx(90.41667, abs=1e-5))


def test_no_bit_rate_no_load():
    assert loads("  Normal { Large delay 20 ms; }", speed="0") == [TableLoad("Normal", 20.0, 0.0)]

"""The Schedule_tables section with every kind of slot."""

import pytest

from fixtures.ldf.support import fields, parse_section, plain

EMPTY_COMMAND = {"type": "", "frame_time": 0.0, "frame_name": "", "node_name": "", "nad": 0, "id": 0,
                 "byte": 0, "mask": 0, "inv": 0, "new_nad": 0, "frame_index": 0, "pid1": None, "pid2": None,
                 "pid3": None, "pid4": None, "data": []}


def command(**given):
    return {**EMPTY_COMMAND, **given}


def table(slots):
    """One table T on line 2; the slots start at column 23."""
    return f"Schedule_tables {{ T {{ {slots} }} }}"


@pytest.mark.parametrize("slot, expected", [
    ("F1 delay 10 ms;", command(type="Frame", frame_time=10.0, frame_name="F1")),
    ("MasterReq delay 10 ms;", command(type="MasterReq", frame_time=10.0)),
    ("SlaveResp delay 20.5 ms;", command(type="SlaveResp", frame_time=20.5)),
    ("AssignNAD { N1 } delay 5 ms;", command(type="AssignNAD", frame_time=5.0, node_name="N1")),
    ("ConditionalChangeNAD { 0x7F, 1, 3, 1, 0xFF, 0x20 } delay 5 ms;",
     command(type="ConditionalChangeNAD", frame_time=5.0, nad=127, id=1, byte=3, mask=1, inv=255, new_nad=32)),
    ("DataDump { N1, 1, 2, 3, 4, 0x05 } delay 5 ms;",
     command(type="DataDump", frame_time=5.0, node_name="N1", data=[1, 2, 3, 4, 5])),
    ("SaveConfiguration { N1 } delay 5 ms;", command(type="SaveConfiguration", frame_time=5.0, node_name="N1")),
    ("AssignFrameIdRange { N1, 0 } delay 5 ms;",
     command(type="AssignFrameIdRange", frame_time=5.0, node_name="N1")),
    ("AssignFrameIdRange { N1, 2, 0x10, 0x11, 0x12, 0xFF } delay 5 ms;",
     command(type="AssignFrameIdRange", frame_time=5.0, node_name="N1", frame_index=2, pid1=16, pid2=17,
             pid3=18, pid4=255)),
    ("FreeFormat { 1, 2, 3, 4, 5, 6, 7, 0xFF } delay 5 ms;",
     command(type="FreeFormat", frame_time=5.0, data=[1, 2, 3, 4, 5, 6, 7, 255])),
    ("AssignFrameId { N1, F1 } delay 5 ms;",
     command(type="AssignFrameId", frame_time=5.0, node_name="N1", frame_name="F1")),
], ids=lambda value: value.split()[0] if isinstance(value, str) else None)
def test_every_kind_of_slot(slot, expected):
    result, found = parse_section(schedule_tables=table(slot))
    assert found == []
    [schedule] = result.schedule_tables
    assert schedule.name == "T"
    assert [fields(c) for c in schedule.commands] == [expected]


@pytest.mark.parametrize("slots, expected, diagnostics", [
    ("", [], []),
    ("F1 delay 10 ms; F2 delay 10;",
     [command(type="Frame", frame_time=10.0, frame_name="F1"), command(type="Frame", frame_time=10.0,
                                                                       frame_name="F2")],
     [(2, 50, "Expected ms, found ;")]),
    # Without a delay the number reader swallows the semicolon.
    ("F1; F2 delay 10 ms;",
     [command(type="Frame", frame_name="F1"), command(type="Frame", frame_time=10.0, frame_name="F2")],
     [(2, 25, "Expected delay, found ;"), (2, 25, "Expected number"), (2, 27, "Expected ms, found F2"),
      (2, 27, "Expected ;, found F2")]),
    ("FreeFormat { 1, 2, 3, 4, 5, 6, 7, 8, 9 } delay 5 ms;",
     [command(type="FreeFormat", data=[1, 2, 3, 4, 5, 6, 7, 8])],
     [(2, 58, "Expected }, found ,"), (2, 58, "Expected delay, found ,"), (2, 58, "Expected number"),
      (2, 60, "Expected ms, found 9"), (2, 60, "Expected ;, found 9"), (2, 60, "Expected }, found 9"),
      (2, 60, "Expected }, found 9")]),
    ("delay 10 ms;", [], [(2, 23, "Expected }, found delay"), (2, 23, "Expected }, found delay")]),
    ("AssignNAD { Master } delay 5 ms;", [command(type="AssignNAD", frame_time=5.0, node_name="Master")],
     [(2, 35, "Expected identifier")]),
    ("AssignFrameId { N1 F1 } delay 5 ms;",
     [command(type="AssignFrameId", frame_time=5.0, node_name="N1", frame_name="F1")],
     [(2, 42, "Expected ,, found F1")]),
], ids=["empty", "missing-ms", "missing-delay", "free-format-with-nine-values", "delay-first",
        "keyword-as-node", "missing-comma"])
def test_slot_errors(slots, expected, diagnostics):
    result, found = parse_section(schedule_tables=table(slots))
    assert plain(result.schedule_tables[0].commands) == expected
    assert found == diagnostics


def test_several_tables_keep_their_order():
    text = ("Schedule_tables {\n"
            "  Normal { F1 delay 10 ms; F2 delay 10 ms; }\n"
            "  Diag { MasterReq delay 10 ms; SlaveResp delay 10 ms; }\n"
            "  Normal { }\n"
            "}")
    result, found = parse_section(schedule_tables=text)
    assert found == []
    assert [(t.name, [c.frame_name or c.type for c in t.commands]) for t in result.schedule_tables] == [
        ("Normal", ["F1", "F2"]), ("Diag", ["MasterReq", "SlaveResp"]), ("Normal", [])]

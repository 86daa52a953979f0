"""Unconditional, sporadic, event-triggered and diagnostic frames."""

import pytest

from fixtures.ldf.support import parse_section, plain


def frame(name, frame_id, publisher, size, *signals):
    return {"name": name, "frame_id": frame_id, "published_by": publisher, "frame_size": size,
            "signals": [{"signal_name": s, "signal_offset": o} for s, o in signals]}


def offsets(*signals):
    return [{"signal_name": s, "signal_offset": o} for s, o in signals]


def sections_after_frames(line, column, found):
    return [(line, column, f"Expected {what}, found {found}")
            for section in ("Node_attributes", "Schedule_tables") for what in (section, "{", "}")]


@pytest.mark.parametrize("text, expected, diagnostics", [
    ("Frames {\n  Cmd: 0x3C, M, 2 { A, 0; B, 8; }\n  Empty: 17, S1, 1 { }\n}",
     [frame("Cmd", 60, "M", 2, ("A", 0), ("B", 8)), frame("Empty", 17, "S1", 1)], []),
    ("Frames { }", [], []),
    ("Frames { F: 1, Master, 2 { A, 0; } }", [frame("F", 1, "Master", 2, ("A", 0))],
     [(2, 16, "Expected identifier")]),
    ("Frames { F: 1, M, 2 { A, 0 } }", [frame("F", 1, "M", 2, ("A", 0))], [(2, 28, "Expected ;, found }")]),
    ("Frames { F: 1, M, 2 { A, 0; } G: 2, M, 1 { } }", [frame("F", 1, "M", 2, ("A", 0)), frame("G", 2, "M", 1)], []),
    # A semicolon after the frame's brace ends the frame list and the top rule meets it next.
    ("Frames { F: 1, M, 2 { }; }", [frame("F", 1, "M", 2)],
     [(2, 24, "Expected }, found ;"), *sections_after_frames(2, 24, ";")]),
], ids=["two-frames", "empty", "keyword-publisher", "missing-semicolon", "no-separator-needed",
        "semicolon-after-frame"])
def test_frame_def(text, expected, diagnostics):
    result, found = parse_section(frames=text)
    assert plain(result.frames) == expected
    assert found == diagnostics


@pytest.mark.parametrize("text, expected, diagnostics", [
    ("Sporadic_frames {\n  SP1: F1, F2;\n  SP2: F3;\n}",
     [{"name": "SP1", "frame_names": ["F1", "F2"]}, {"name": "SP2", "frame_names": ["F3"]}], []),
    ("Sporadic_frames { }", [], []),
    ("Sporadic_frames { SP: F1, Master; }", [{"name": "SP", "frame_names": ["F1", "Master"]}],
     [(2, 27, "Expected identifier")]),
], ids=["two", "empty", "keyword-in-list"])
def test_sporadic_frame_def(text, expected, diagnostics):
    result, found = parse_section(sporadic_frames=text)
    assert plain(result.sporadic_frames) == expected
    assert found == diagnostics


@pytest.mark.parametrize("text, expected, diagnostics", [
    ("Event_triggered_frames {\n  ET: Collisions, 0x3A, F1, F2;\n}",
     [{"name": "ET", "schedule_table": "Collisions", "frame_id": 58, "frame_names": ["F1", "F2"]}], []),
    ("Event_triggered_frames { ET: Collisions, 0x10; }",
     [{"name": "ET", "schedule_table": "Collisions", "frame_id": 16, "frame_names": []}], []),
    ("Event_triggered_frames { ET: Collisions, 0x10, F1 }",
     [{"name": "ET", "schedule_table": "Collisions", "frame_id": 16, "frame_names": ["F1"]}],
     [(2, 51, "Expected ;, found }")]),
], ids=["with-frames", "without-frames", "missing-semicolon"])
def test_event_triggered_frame_def(text, expected, diagnostics):
    result, found = parse_section(event_triggered_frames=text)
    assert plain(result.event_triggered_frames) == expected
    assert found == diagnostics


DIAG_FRAMES = ("Diagnostic_frames {\n"
               "  MasterReq: 0x3C { MasterReqB0, 0; MasterReqB1, 8; }\n"
               "  SlaveResp: 0x3D { SlaveRespB0, 0; }\n"
               "}")


@pytest.mark.parametrize("text, expected, diagnostics", [
    (DIAG_FRAMES,
     [{"master_id": 60, "slave_id": 61, "master_signals": offsets(("MasterReqB0", 0), ("MasterReqB1", 8)),
       "slave_signals": offsets(("SlaveRespB0", 0))}], []),
    ("Diagnostic_frames { MasterReq: 60 { } SlaveResp: 61 { } }",
     [{"master_id": 60, "slave_id": 61, "master_signals": [], "slave_signals": []}], []),
    ("Diagnostic_frames { MasterReq: 60 { } SlaveResp: 61 { } MasterReq: 62 { } }",
     [{"master_id": 60, "slave_id": 61, "master_signals": [], "slave_signals": []}],
     [(2, 57, "Expected }, found MasterReq"), *sections_after_frames(2, 57, "MasterReq")]),
], ids=["both-parts", "empty-parts", "second-master-request"])
def test_diag_frame_def(text, expected, diagnostics):
    result, found = parse_section(diagnostic_frames=text)
    assert plain(result.diagnostic_frames) == expected
    assert found == diagnostics


def test_optional_frame_sections_left_out():
    result, found = parse_section()
    assert found == []
    assert result.sporadic_frames == result.event_triggered_frames == result.diagnostic_frames == []


def test_frame_sections_keep_their_order():
    # Sporadic frames written after event-triggered frames are not recognised there.
    result, found = parse_section(
        event_triggered_frames="Event_triggered_frames { ET: T, 1; }\nSporadic_frames { SP: F; }")
    assert [f.name for f in result.event_triggered_frames] == ["ET"]
    assert result.sporadic_frames == []
    assert found[0] == (3, 1, "Expected Node_attributes, found Sporadic_frames")

"""Clusters: loading, finding frames, the diagnostic frames, and what stops a load."""

import pathlib
import tracemalloc

import pytest
import quillane

import lin_tools

EXAMPLE = pathlib.Path(__file__).resolve().parents[2] / "examples" / "cluster.ldf"


@pytest.fixture(scope="module")
def cluster():
    return lin_tools.load_file(EXAMPLE)


@pytest.mark.parametrize("key, name", [("LightStatus", "LightStatus"), (0x30, "LightStatus"),
                                       ("MasterReq", "MasterReq"), (0x3D, "SlaveResp")])
def test_frames_are_found_by_name_or_identifier(cluster, key, name):
    assert cluster.get_frame(key).name == name


@pytest.mark.parametrize("key, named", [("Nothing", "'Nothing'"), (0x12, "0x12")])
def test_an_unknown_frame_is_a_key_error_naming_it(cluster, key, named):
    with pytest.raises(KeyError, match=named):
        cluster.get_frame(key)
    with pytest.raises(KeyError, match=named):
        cluster.decode(key, b"")


def test_an_unknown_signal_is_a_key_error_naming_it(cluster):
    with pytest.raises(KeyError, match="'Nothing'"):
        cluster.get_frame("LightStatus").get_signal("Nothing")


@pytest.mark.parametrize("name, frame_id, length, publisher, signals", [
    ("BcmCommand", 0x10, 2, "BCM", [("WindowCmd", 0, 2), ("MirrorFold", 2, 1), ("AmbientLight", 8, 8)]),
    ("MasterReq", 0x3C, 8, "BCM", [("MasterReqB0", 0, 8), ("MasterReqB1", 8, 8)]),
    ("SlaveResp", 0x3D, 8, None, [("SlaveRespB0", 0, 8), ("SlaveRespB1", 8, 8)]),
])
def test_frames_hold_what_the_file_says(cluster, name, frame_id, length, publisher, signals):
    frame = cluster.get_frame(name)
    assert (frame.frame_id, frame.length, frame.publisher) == (frame_id, length, publisher)
    assert [(s.name, s.offset, s.size) for s in frame.signals] == signals


def test_the_cluster_encodes_and_decodes_by_name_or_identifier(cluster):
    data = cluster.encode("BcmCommand", {"WindowCmd": "down", "AmbientLight": 100.0})
    assert data == bytes([0b11111010, 200])
    assert cluster.decode(0x10, data) == {"WindowCmd": "down", "MirrorFold": 0, "AmbientLight": 100.0}


def test_a_cluster_from_a_parsed_file_equals_a_loaded_one(cluster):
    parsed = lin_tools.Cluster(quillane.LdfParser(str(EXAMPLE), lenient=True).parse())
    assert [repr(f) for f in parsed.frames] == [repr(f) for f in cluster.frames]
    assert [f.signals for f in parsed.frames] == [f.signals for f in cluster.frames]


BROKEN = EXAMPLE.read_text().replace("LIN_speed = 19.2 kbps;", "LIN_speed = 19.2 kbps")


def broken(old, new, anchor, column, message):
    """The example with `old` replaced by `new`, and the message expected at `anchor`'s line."""
    text = EXAMPLE.read_text().replace(old, new)
    line = text[: text.index(anchor)].count("\n") + 1
    return text, [f"x.ldf:{line}:{column}: {message}"]


@pytest.mark.parametrize("text, messages", [
    # A syntax error: the parser's diagnostics.
    broken("WindowCmd: 2, 0, BCM, DoorFL;", "WindowCmd: 2, 0 BCM, DoorFL;", "WindowCmd: 2", 19,
           "Expected ,, found BCM"),
    # Names nothing defines, where they are written.
    broken("    MirrorFold, 2;", "    MirrorFolded, 2;", "    MirrorFolded", 5,
           "Frame 'BcmCommand' carries undefined signal 'MirrorFolded'"),
    broken("  SerialEncoding: DoorSerial;", "  SerialEncodings: DoorSerial;", "  SerialEncodings:", 3,
           "Undefined encoding type 'SerialEncodings'"),
    broken("    MirrorFold, 2;", "    MirrorFold, 2;\n    MirrorFold, 4;", "    MirrorFold, 4;", 5,
           "Frame 'BcmCommand' carries signal 'MirrorFold' twice"),
    # A signal past the end of its frame, or of no bits at all.
    broken("    RainLightError, 20;", "    RainLightError, 24;", "    RainLightError, 24;", 5,
           "Frame 'LightStatus': Signal 'RainLightError' of 1 bits at bit 24 is outside the 3 bytes"),
    broken("  MirrorFold: 1, 0, BCM, DoorFL;", "  MirrorFold: 0, 0, BCM, DoorFL;", "    MirrorFold, 2;", 5,
           "Frame 'BcmCommand': Signal 'MirrorFold' of 0 bits at bit 2 is outside the 2 bytes"),
    # A length no LIN frame has, however its signals fit.
    *(broken("DoorIdent: 0x21, DoorFL, 4 {", f"DoorIdent: 0x21, DoorFL, {length} {{", "DoorIdent: 0x21", 3,
             f"Frame 'DoorIdent': a LIN frame is 1 to 8 bytes long, not {length}") for length in (0, 9, 3000)),
])
def test_files_with_errors_do_not_load(tmp_path, text, messages):
    path = tmp_path / "x.ldf"
    path.write_text(text)
    with pytest.raises(lin_tools.LoadError) as caught:
        lin_tools.load_file(path)
    shown = [f"x.ldf:{d.line}:{d.column}: {d.message}" for d in caught.value.diagnostics]
    assert shown[:len(messages)] == messages
    for diagnostic in caught.value.diagnostics:
        assert f"{diagnostic.file}:{diagnostic.line}:{diagnostic.column}: {diagnostic.message}" in str(caught.value)
    assert isinstance(caught.value, ValueError)


@pytest.mark.parametrize("old, new", [
    ("DoorIdent: 0x21, DoorFL, 4 {", "DoorIdent: 0x21, DoorFL, 100000 {"),
    ("DoorSerial: 32, {", "DoorSerial: 2147483647, {"),
], ids=["frame", "signal"])
def test_a_bogus_size_is_refused_before_it_is_laid_out(tmp_path, old, new):
    path = tmp_path / "x.ldf"
    path.write_text(EXAMPLE.read_text().replace(old, new))
    tracemalloc.start()
    try:
        with pytest.raises(lin_tools.LoadError, match="Frame 'DoorIdent'"):
            lin_tools.load_file(path)
        _, peak = tracemalloc.get_traced_memory()
    finally:
        tracemalloc.stop()
    assert peak < 2**20


def test_warnings_do_not_stop_a_load(tmp_path):
    path = tmp_path / "x.ldf"
    channel = "Channel_name = BodyLin;"
    path.write_text(EXAMPLE.read_text().replace(channel, channel + "\nwakeup_time = 5 ms;"))
    parser = quillane.LdfParser(str(path), lenient=True)
    parser.parse()
    assert [d.severity for d in parser.get_diagnostics()] == [quillane.Diagnostic.Warning]
    assert lin_tools.load_file(path).get_frame(0x30).name == "LightStatus"


@pytest.mark.parametrize("length, offset, message", [
    (1, -1, "frame 'F': Signal 'S' of 8 bits at bit -1 is outside the 1 bytes"),
    (9, 0, "frame 'F': a LIN frame is 1 to 8 bytes long, not 9"),
    (0, 0, "frame 'F': a LIN frame is 1 to 8 bytes long, not 0"),
])
def test_a_frame_refuses_a_length_or_signal_it_cannot_have(length, offset, message):
    with pytest.raises(ValueError, match=message):
        lin_tools.Frame("F", 1, length, "M", [lin_tools.Signal("S", offset, 8, 0, None)])


@pytest.mark.parametrize("name", ["missing.ldf", "folder.ldf"])
def test_an_unreadable_file_is_one_load_error_naming_it_once(tmp_path, name):
    (tmp_path / "folder.ldf").mkdir()
    with pytest.raises(lin_tools.LoadError, match="Cannot open file") as caught:
        lin_tools.load_file(tmp_path / name)
    assert str(caught.value).count(name) == 1
    # Not raised while handling the parser's error: one traceback, not two chained.
    assert caught.value.__cause__ is None and caught.value.__suppress_context__


def test_an_ncf_is_named_as_one(tmp_path):
    path = tmp_path / "node.NCF"
    path.write_bytes((EXAMPLE.parent / "node.ncf").read_bytes())
    with pytest.raises(lin_tools.LoadError) as caught:
        lin_tools.load_file(path)
    assert str(caught.value) == f"cannot load {path}: it is a node capability file (NCF); load_file reads LDF files"


@pytest.mark.parametrize("given", ["cluster.ldf", EXAMPLE, None])
def test_a_cluster_is_made_of_a_parsed_file_only(given):
    with pytest.raises(TypeError, match=r"parsed quillane.LdfFile, not \w+; .*call lin_tools.load_file\(path\)"):
        lin_tools.Cluster(given)

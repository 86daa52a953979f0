"""rename: one signal, frame, node, encoding or schedule table renamed in plain data, with every
reference to it, into data that the writer writes and the rules read as before."""

import copy
import pathlib
from collections import Counter
from dataclasses import dataclass

import pytest

import marvessa
import quillane
from lin_tools import rename, to_ldf, to_ncf, to_plain, to_tables
from lin_tools.rules import check_ldf, check_ncf

HERE = pathlib.Path(__file__).parent
EXAMPLES = HERE.parents[1] / "examples"
FILES = {"cluster.ldf": EXAMPLES / "cluster.ldf", "node.ncf": EXAMPLES / "node.ncf",
         "seat_module.ldf": HERE / "fixtures" / "ldf" / "seat_module.ldf"}


@dataclass(frozen=True)
class Format:
    parser: type
    write: object
    rules: object


def ldf_findings(parser, tree):
    return check_ldf(to_tables(tree), filled=parser.get_filled_fields())


def ncf_findings(parser, tree):
    return check_ncf(to_plain(tree, positions=True), filled=parser.get_filled_fields())


FORMATS = {"ldf": Format(quillane.LdfParser, to_ldf, ldf_findings),
           "ncf": Format(marvessa.NcfParser, to_ncf, ncf_findings)}


def format_of(path):
    return FORMATS[pathlib.Path(path).suffix.lower().lstrip(".")]


def read(form, path, text=""):
    """(plain data, diagnostics) of a file, or of `text` in its name."""
    parser = form.parser(str(path), text)
    return to_plain(parser.parse()), parser.get_diagnostics()


def rules_found(form, path, text):
    """How often each rule finds something in `text`."""
    parser = form.parser(str(path), text)
    return Counter(finding.rule.id for finding in form.rules(parser, parser.parse()))


def strings(value):
    """Every string in plain data, keys left out."""
    if isinstance(value, str):
        yield value
    elif isinstance(value, (list, dict)):
        for item in value.values() if isinstance(value, dict) else value:
            yield from strings(item)


def without_positions(value):
    if isinstance(value, dict):
        return {key: without_positions(item) for key, item in value.items() if key not in ("line", "column")}
    return [without_positions(item) for item in value] if isinstance(value, list) else value


# Each name stands only in fields of its kind, in the places the comment names.
RENAMES = [
    # A signal in two frames, a signal group, a representation and a node's response error and fault states.
    ("cluster.ldf", "signal", "DoorFLError", "DoorFault"),
    # Diagnostic signals, in MasterReq and in SlaveResp.
    ("cluster.ldf", "signal", "MasterReqB0", "RequestByte0"),
    ("cluster.ldf", "signal", "SlaveRespB1", "ResponseByte1"),
    # A frame in a schedule slot, an AssignFrameId command and a node's configurable frames.
    ("cluster.ldf", "frame", "DoorStatus", "DoorState"),
    # A frame that a sporadic frame sends, and the sporadic frame itself.
    ("cluster.ldf", "frame", "BcmCommand", "BodyCommand"),
    ("cluster.ldf", "frame", "BcmSporadic", "BodySporadic"),
    # A frame that an event-triggered frame sends, and the event-triggered frame itself.
    ("cluster.ldf", "frame", "DoorEvent", "DoorChanged"),
    ("cluster.ldf", "frame", "SlaveEvents", "Events"),
    # The master, publisher and subscriber of signals and frames.
    ("cluster.ldf", "node", "BCM", "BodyController"),
    # A slave with node attributes and schedule commands.
    ("cluster.ldf", "node", "DoorFL", "FrontLeftDoor"),
    # A composite node, in two configurations, and a logical node.
    ("seat_module.ldf", "node", "SeatMotors", "Motors"),
    ("seat_module.ldf", "node", "MotorFront", "FrontMotor"),
    ("cluster.ldf", "encoding", "ErrorEncoding", "FaultEncoding"),
    # A schedule table that is an event-triggered frame's collision table.
    ("cluster.ldf", "schedule_table", "CollisionTable", "Collisions"),
    # A node's response error signal, and a fault state signal.
    ("node.ncf", "signal", "WL_RespErr", "WL_Fault"),
    ("node.ncf", "signal", "WL_Position", "WL_Travel"),
    ("node.ncf", "frame", "WL_Status", "WL_State"),
    # An event-triggered frame, which the NCF only names.
    ("node.ncf", "frame", "ETF_Doors", "DoorEvents"),
    ("node.ncf", "node", "WindowLift_FL", "WindowLift"),
    ("node.ncf", "encoding", "Position", "Percent"),
]


@pytest.mark.parametrize(("file", "kind", "old", "new"), RENAMES)
def test_a_name_is_renamed_everywhere_it_stands(file, kind, old, new):
    form = format_of(file)
    tree = form.parser(str(FILES[file])).parse()
    plain = to_plain(tree)
    renamed = rename(tree, kind, old, new)
    assert Counter(strings(renamed)) - Counter(strings(plain)) == {new: Counter(strings(plain))[old]}
    assert old not in strings(renamed)
    assert renamed == rename(plain, kind, old, new)
    assert rename(renamed, kind, new, old) == plain


@pytest.mark.parametrize(("file", "kind", "old", "new"), RENAMES)
def test_renamed_data_is_written_and_checked_as_before(file, kind, old, new):
    form = format_of(file)
    plain, _ = read(form, FILES[file])
    renamed = rename(plain, kind, old, new)
    again, diagnostics = read(form, FILES[file], form.write(renamed))
    assert diagnostics == []
    assert again == renamed
    assert rules_found(form, FILES[file], form.write(renamed)) == rules_found(form, FILES[file], form.write(plain))


@pytest.mark.parametrize(("file", "kind", "old", "new"), RENAMES)
def test_positions_are_kept_and_the_input_left_alone(file, kind, old, new):
    tree = format_of(file).parser(str(FILES[file])).parse()
    positioned = to_plain(tree, positions=True)
    before = copy.deepcopy(positioned)
    renamed = rename(positioned, kind, old, new)
    assert positioned == before
    assert without_positions(renamed) == rename(tree, kind, old, new)
    assert renamed == rename(renamed, kind, new, new) != before
    assert rename(renamed, kind, new, old) == before


def test_kinds_are_apart_so_a_name_may_stand_for_a_signal_and_a_node():
    tree = quillane.LdfParser(str(FILES["cluster.ldf"])).parse()
    both = rename(tree, "signal", "WindowPos", "DoorFL")
    renamed = rename(both, "node", "DoorFL", "FrontLeftDoor")
    assert [signal["name"] for signal in renamed["signals"]][3:5] == ["DoorFL", "DoorFLError"]
    assert Counter(strings(renamed))["DoorFL"] == Counter(strings(to_plain(tree)))["WindowPos"]


def test_the_nodes_of_an_ncf_are_one_cluster():
    plain = to_plain(marvessa.NcfParser(str(FILES["node.ncf"])).parse())
    twin = rename(plain, "node", "WindowLift_FL", "WindowLift_FR")["nodes"]
    plain["nodes"] += twin
    renamed = rename(plain, "signal", "WL_MotorTemp", "WL_Temperature")
    fault_states = [node["status"]["fault_state_signals"] for node in renamed["nodes"]]
    assert fault_states == [["WL_Position", "WL_Temperature"]] * 2


LDF_REFUSALS = [
    ("signal", "Mirror", "Fold", "cannot rename signal 'Mirror' to 'Fold': there is no signal 'Mirror'"),
    ("signal", "DoorFL", "Door", "cannot rename signal 'DoorFL' to 'Door': there is no signal 'DoorFL'"),
    # An empty field (here a Frame command's node) names nothing.
    ("node", "", "Door", "cannot rename node '' to 'Door': there is no node ''"),
    ("signal", "WindowCmd", "MirrorFold",
     "cannot rename signal 'WindowCmd' to 'MirrorFold': 'MirrorFold' is another signal's name"),
    ("signal", "WindowCmd", "MasterReqB0",
     "cannot rename signal 'WindowCmd' to 'MasterReqB0': 'MasterReqB0' is another signal's name"),
    ("frame", "DoorStatus", "BcmSporadic",
     "cannot rename frame 'DoorStatus' to 'BcmSporadic': 'BcmSporadic' is another frame's name"),
    ("frame", "BcmSporadic", "SlaveEvents",
     "cannot rename frame 'BcmSporadic' to 'SlaveEvents': 'SlaveEvents' is another frame's name"),
    ("node", "DoorFL", "BCM", "cannot rename node 'DoorFL' to 'BCM': 'BCM' is another node's name"),
    ("schedule_table", "Normal", "CollisionTable",
     "cannot rename schedule table 'Normal' to 'CollisionTable': 'CollisionTable' is another schedule table's name"),
    ("encoding", "LightEncoding", "Light Encoding",
     "cannot rename encoding 'LightEncoding' to 'Light Encoding': 'Light Encoding' is not a name"),
    ("signal", "WindowCmd", "2nd", "cannot rename signal 'WindowCmd' to '2nd': '2nd' is not a name"),
    ("signal", "WindowCmd", "", "cannot rename signal 'WindowCmd' to '': '' is not a name"),
    ("frame", "DoorStatus", "MasterReq",
     "cannot rename frame 'DoorStatus' to 'MasterReq': 'MasterReq' is a keyword of LDF"),
    ("signals", "WindowCmd", "Window",
     "'signals' is not a kind of name: one of signal, frame, node, encoding, schedule_table"),
]
NCF_REFUSALS = [
    ("signal", "WL_Status", "Status", "cannot rename signal 'WL_Status' to 'Status': there is no signal 'WL_Status'"),
    ("encoding", "Position", "PartCode",
     "cannot rename encoding 'Position' to 'PartCode': 'PartCode' is another encoding's name"),
    ("node", "WindowLift_FL", "node", "cannot rename node 'WindowLift_FL' to 'node': 'node' is a keyword of NCF"),
    ("schedule_table", "Normal", "Table", "an NCF has no schedule tables"),
]


@pytest.mark.parametrize(("file", "kind", "old", "new", "message"),
                         [("cluster.ldf", *row) for row in LDF_REFUSALS] + [("node.ncf", *row) for row in NCF_REFUSALS])
def test_refused_renames_name_the_kind_and_the_names(file, kind, old, new, message):
    plain = to_plain(format_of(file).parser(str(FILES[file])).parse())
    before = copy.deepcopy(plain)
    with pytest.raises(ValueError) as raised:
        rename(plain, kind, old, new)
    assert str(raised.value) == message
    assert plain == before


@pytest.mark.parametrize(("value", "message"), [
    (42, "expected an LdfFile, an NcfFile or the plain data of one, got int"),
    (quillane.LdfParser("", "").parse().nodes, "expected an LdfFile, an NcfFile or the plain data of one, "
                                               "got LdfNodeDefinition"),
    # The shape of "nodes" tells the formats apart.
    ({**to_plain(quillane.LdfParser("", "").parse()), "signals": None}, "signals: expected a list, got None"),
    ({**to_plain(marvessa.NcfParser("", "").parse()), "nodes": [{}]}, r"nodes\[0\]\.name: missing"),
])
def test_what_is_no_file_is_refused(value, message):
    with pytest.raises(ValueError, match=f"^{message}$"):
        rename(value, "node", "A", "B")


def first_names(plain, folder):
    """(kind, name) of the first signal, frame and node of a file, where it has one."""
    if folder == "ldf":
        firsts = {"signal": plain["signals"], "frame": plain["frames"], "node": [{"name": plain["nodes"]["master"]}]}
    else:
        node = plain["nodes"][0] if plain["nodes"] else {"frames": []}
        frames = node["frames"]
        firsts = {"signal": [signal for frame in frames for signal in frame["signals"]], "frame": frames,
                  "node": plain["nodes"]}
    return [(kind, records[0]["name"]) for kind, records in firsts.items() if records and records[0]["name"]]


@pytest.mark.parametrize("folder", FORMATS)
def test_corpus_files_renamed_are_written_back_whole(corpus_dir, folder):
    form = FORMATS[folder]
    paths = sorted(path for path in (corpus_dir / folder).iterdir() if path.suffix.lower() == f".{folder}")
    renamed_files, lost = 0, {}
    for path in paths:
        try:
            plain, diagnostics = read(form, path)
        except (ValueError, IndexError):
            continue
        if diagnostics:
            continue
        for kind, old in first_names(plain, folder):
            renamed = rename(plain, kind, old, f"{old}_renamed")
            again, diagnostics = read(form, path, form.write(renamed))
            if diagnostics or again != renamed:
                lost[path.name, kind] = diagnostics
        renamed_files += 1
    assert lost == {}
    if not renamed_files:
        pytest.skip(f"no {folder} file of the corpus reads without diagnostics")

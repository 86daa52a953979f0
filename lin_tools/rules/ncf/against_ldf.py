"""An NCF node against the LDF of its cluster: the LDF must describe the node as the NCF does.

Findings are placed in the NCF, at the item that disagrees; only nodes the LDF describes (its
master or one of its slaves, by name) are compared.
"""

import math
from collections.abc import Iterator
from dataclasses import dataclass

from lin_tools.rules.catalogue import NCF_AGAINST_LDF_RULES, Finding, Record, Table
from lin_tools.rules.ldf.model import LdfModel, row_record
from lin_tools.rules.ncf.model import NcfModel, NodeModel, placed
from lin_tools.rules.ncf.node_data import PRODUCT_ID_MAXIMA
from lin_tools.rules.versions import LIN_2_0

RULES = NCF_AGAINST_LDF_RULES
# The fields of an NCF's general block that hold the product id's parts, in order, with their statements.
PRODUCT_ID_PARTS = tuple((field, statement) for field, statement, _, _ in PRODUCT_ID_MAXIMA)

NAD_MISMATCH = RULES.rule(
    "NCF901", "nad-mismatch", "error",
    "The node's NAD in the LDF (initial, else configured) is one the NCF's NAD range or list allows.",
    "NAD = 0x10 to 0x13;   // LDF: configured_NAD = 0x20;",
)
PRODUCT_ID_MISMATCH = RULES.rule(
    "NCF902", "product-id-mismatch", "error",
    "The LDF gives the node the NCF's supplier ID, function ID and variant.",
    "supplier = 0x0123;   // LDF: product_id = 0x0124, 0x4A01, 2;",
)
PROTOCOL_MISMATCH = RULES.rule(
    "NCF903", "protocol-version-mismatch", "warning",
    "The LDF's LIN_protocol of the node is the NCF's protocol version.",
    "LIN_protocol_version = \"2.2\";   // LDF: LIN_protocol = \"2.1\";",
)
SPEED_NOT_SUPPORTED = RULES.rule(
    "NCF904", "speed-not-supported", "error",
    "The cluster's LIN_speed is a bit rate the node supports.",
    "bitrate = automatic min 9.6 kbps max 10.4 kbps;   // LDF: LIN_speed = 19.2 kbps;",
)
RESPONSE_ERROR_MISMATCH = RULES.rule(
    "NCF905", "response-error-mismatch", "error",
    "The LDF names the node's response-error signal as the NCF does.",
    "response_error = WL_RespErr;   // LDF: response_error = WL_Fault;",
)
FRAME_NOT_IN_LDF = RULES.rule(
    "NCF911", "frame-not-in-ldf", "warning",
    "Every frame of the node is a frame of the LDF.",
    "publish WL_Diag { length = 2; }   // no frame WL_Diag in the LDF",
)
FRAME_LENGTH_MISMATCH = RULES.rule(
    "NCF912", "frame-length-mismatch", "error",
    "A frame has the same length in the NCF and in the LDF.",
    "length = 6;   // LDF: WL_Status: 0x22, WindowLift_FL, 5 { ... }",
)
FRAME_DIRECTION_MISMATCH = RULES.rule(
    "NCF913", "frame-direction-mismatch", "error",
    "A frame the node publishes in the NCF is published by the node in the LDF, and one it subscribes to is not.",
    "subscribe WL_Status { ... }   // LDF: WL_Status: 0x22, WindowLift_FL, 6 { ... }",
)
LDF_SIGNAL_NOT_IN_NCF = RULES.rule(
    "NCF914", "ldf-signal-not-in-ncf", "warning",
    "Every signal the LDF frame carries is a signal of the NCF's frame.",
    "publish WL_Status { ... }   // LDF: WL_Status carries WL_Extra, the NCF does not",
)
SIGNAL_NOT_IN_LDF_FRAME = RULES.rule(
    "NCF921", "signal-not-in-ldf-frame", "error",
    "Every signal of an NCF frame is carried by the LDF frame of that name.",
    "WL_Extra { size = 8; offset = 48; }   // LDF: WL_Status does not carry WL_Extra",
)
SIGNAL_OFFSET_MISMATCH = RULES.rule(
    "NCF922", "signal-offset-mismatch", "error",
    "A signal has the same offset in its frame in the NCF and in the LDF.",
    "WL_Position { size = 8; offset = 8; }   // LDF: WL_Position, 16;",
)
SIGNAL_SIZE_MISMATCH = RULES.rule(
    "NCF923", "signal-size-mismatch", "error",
    "A signal has the same size in the NCF and in the LDF.",
    "WL_Position { size = 8; offset = 8; }   // LDF: WL_Position: 7, 0, WindowLift_FL, BCM;",
)
INIT_VALUE_MISMATCH = RULES.rule(
    "NCF924", "init-value-mismatch", "warning",
    "A signal has the same initial value in the NCF and in the LDF.",
    "WL_Position { init_value = 0; ... }   // LDF: WL_Position: 8, 0xFF, WindowLift_FL, BCM;",
)
NOT_A_SUBSCRIBER = RULES.rule(
    "NCF925", "not-a-subscriber", "warning",
    "A signal of a frame the node subscribes to lists the node among its subscribers in the LDF.",
    "subscribe WL_Command { ... WL_Request ... }   // LDF: WL_Request: 2, 0, BCM, DoorFL;",
)

SPEED_TOLERANCE_KBPS = 0.0005  # rates are written with up to three decimals ("10.417 kbps")


class LdfIndex:
    """The items of an LDF that the comparison looks up by name, as records, read from the model
    its own rules read: the first definition of a name given twice, as those rules judge it."""

    def __init__(self, model: LdfModel) -> None:
        self.model = model
        self.speed = model.speed
        self.node_names = model.node_names
        # Names an NCF may give a frame that the LDF schedules in other ways; they have no
        # layout of their own to compare.
        self.other_frames = model.event_triggered_by_name.keys() | model.sporadic_by_name.keys()

    def frame(self, name: str) -> Record | None:
        return self._record(self.model.frames, self.model.frames_by_name, name)

    def signal(self, name: str) -> Record | None:
        return self._record(self.model.signals, self.model.signals_by_name, name)

    def attributes(self, node: str) -> Record | None:
        return self._record(self.model.node_attributes, self.model.node_attributes_by_name, node)

    @staticmethod
    def _record(table: Table, rows: dict[str, int], name: str) -> Record | None:
        row = rows.get(name)
        return None if row is None else row_record(table, row)


@dataclass(frozen=True)
class Pair:
    """An NCF and the LDF it is checked against."""

    ncf: NcfModel
    ldf: LdfIndex

    def described_nodes(self) -> Iterator[NodeModel]:
        return (node for node in self.ncf.nodes if node.name in self.ldf.node_names)


def init_of(init: Record) -> int | list[int]:
    return init["array_values"] if init["is_array"] else init["scalar"]  # type: ignore[no-any-return]


def supports_speed(bitrate: Record, speed: float) -> bool:
    def same(rate: float) -> bool:
        return math.isclose(rate, speed, abs_tol=SPEED_TOLERANCE_KBPS)

    if bitrate["type"] == "automatic":
        low, high = bitrate["min_br"], bitrate["max_br"]
        return ((low is None or low - SPEED_TOLERANCE_KBPS <= speed)
                and (high is None or speed <= high + SPEED_TOLERANCE_KBPS))
    if bitrate["type"] == "select":
        return any(same(rate) for rate in bitrate["rates"])
    return bitrate["fixed_rate"] is None or same(bitrate["fixed_rate"])


@RULES.check(NAD_MISMATCH, PRODUCT_ID_MISMATCH, PROTOCOL_MISMATCH, RESPONSE_ERROR_MISMATCH)
def node_attributes_agree(pair: Pair) -> Iterator[Finding]:
    for node in pair.described_nodes():
        attributes = pair.ldf.attributes(node.name)
        if attributes is None:
            continue  # the master, or a slave the LDF gives no attributes
        nad = attributes["initial_nad"] if attributes["initial_nad"] is not None else attributes["configured_nad"]
        if nad and not node.accepts_nad(nad) and node.gives_nad:
            yield NAD_MISMATCH.at(
                node.diagnostic, f"the LDF gives node '{node.name}' NAD 0x{nad:02X}, which its NCF does not allow",
                "NAD"
            )
        product = attributes["product_id"]
        if product["line"] and node.follows(LIN_2_0):
            general = node.node["general"]
            ours = (general["supplier_id"], general["function_id"], general["variant_id"])
            theirs = (product["supplier_id"], product["function_id"], product["variant"])
            differing = [
                statement
                for (field, statement), mine, other in zip(PRODUCT_ID_PARTS, ours, theirs, strict=True)
                if other is not None and mine != other and node.gives("general", field)
            ]
            if differing:
                shown = ", ".join(f"0x{value:X}" for value in theirs if value is not None)
                yield PRODUCT_ID_MISMATCH.at(
                    node.general,
                    f"the LDF gives node '{node.name}' product id {shown}, its NCF 0x{ours[0]:X}, 0x{ours[1]:X}, "
                    f"0x{ours[2]:X}",
                    differing[0],
                )
        version = attributes["version"]
        if version and version != node.protocol_version and node.gives("general", "protocol_version"):
            yield PROTOCOL_MISMATCH.at(
                node.general,
                f"the LDF gives node '{node.name}' protocol '{attributes['version']}', its NCF "
                f"'{node.protocol_version}'",
                "LIN_protocol_version",
            )
        theirs_error, ours_error = attributes["response_error_signal"], node.node["status"]["response_error"]
        if theirs_error and ours_error and theirs_error != ours_error:
            yield RESPONSE_ERROR_MISMATCH.at(
                node.status,
                f"the LDF gives node '{node.name}' response-error signal '{theirs_error}', its NCF '{ours_error}'",
                "response_error",
            )


@RULES.check(SPEED_NOT_SUPPORTED)
def speed_supported(pair: Pair) -> Iterator[Finding]:
    speed = pair.ldf.speed
    for node in pair.described_nodes():
        bitrate = node.node["general"]["bitrate"]
        if speed and not supports_speed(bitrate, speed):
            yield SPEED_NOT_SUPPORTED.at(placed(bitrate, node.general), f"node '{node.name}' does not support the "
                f"cluster's LIN_speed {speed:g} kbps")


@RULES.check(FRAME_NOT_IN_LDF, FRAME_LENGTH_MISMATCH, FRAME_DIRECTION_MISMATCH, LDF_SIGNAL_NOT_IN_NCF)
def frames_agree(pair: Pair) -> Iterator[Finding]:
    for node in pair.described_nodes():
        for frame in node.node["frames"]:
            name = frame["name"]
            theirs = pair.ldf.frame(name)
            if theirs is None:
                if name not in pair.ldf.other_frames:
                    yield FRAME_NOT_IN_LDF.at(frame, f"frame '{name}' of node '{node.name}' is not a frame of the LDF")
                continue
            length = frame["properties"]["length"]
            if length != theirs["frame_size"] and pair.ncf.written(frame["properties"], "length"):
                yield FRAME_LENGTH_MISMATCH.at(frame["properties"], f"frame '{name}' has length {length} here, "
                                                                    f"{theirs['frame_size']} in the LDF")
            publishes = theirs["published_by"] == node.name
            if publishes != (frame["kind"] == "publish"):
                claim = "publishes" if frame["kind"] == "publish" else "subscribes to"
                yield FRAME_DIRECTION_MISMATCH.at(
                    frame, f"node '{node.name}' {claim} frame '{name}' here, and the LDF has it published by "
                           f"'{theirs['published_by']}'"
                )
            ours = {signal["name"] for signal in frame["signals"]}
            for carried in theirs["signals"]:
                if carried["signal_name"] not in ours:
                    yield LDF_SIGNAL_NOT_IN_NCF.at(frame, f"the LDF's frame '{name}' carries signal "
                                                          f"'{carried['signal_name']}', which this frame does not")


@RULES.check(
    SIGNAL_NOT_IN_LDF_FRAME, SIGNAL_OFFSET_MISMATCH, SIGNAL_SIZE_MISMATCH, INIT_VALUE_MISMATCH, NOT_A_SUBSCRIBER
)
def signals_agree(pair: Pair) -> Iterator[Finding]:
    for node in pair.described_nodes():
        for frame in node.node["frames"]:
            theirs = pair.ldf.frame(frame["name"])
            if theirs is None:
                continue  # reported once, for the frame
            offsets = {carried["signal_name"]: carried["signal_offset"] for carried in theirs["signals"]}
            for signal in frame["signals"]:
                name, properties = signal["name"], signal["properties"]
                if name not in offsets:
                    yield SIGNAL_NOT_IN_LDF_FRAME.at(signal, f"signal '{name}' is not carried by the LDF's frame "
                                                             f"'{frame['name']}'")
                    continue
                if properties["offset"] != offsets[name] and pair.ncf.written(properties, "offset"):
                    yield SIGNAL_OFFSET_MISMATCH.at(signal, f"signal '{name}' starts at bit {properties['offset']} "
                                                            f"here, {offsets[name]} in the LDF")
                defined = pair.ldf.signal(name)
                if defined is None:
                    continue  # the LDF's own rules report a frame signal it does not define
                if properties["size"] != defined["size"] and pair.ncf.written(properties, "size"):
                    yield SIGNAL_SIZE_MISMATCH.at(
                        placed(properties, signal), f"signal '{name}' has {properties['size']} bits here, "
                                                    f"{defined['size']} in the LDF"
                    )
                init = properties["init_value"]
                if init_of(init) != init_of(defined["init_value"]):
                    yield INIT_VALUE_MISMATCH.at(
                        placed(init, signal), f"signal '{name}' has initial value {init_of(init)} here, "
                                              f"{init_of(defined['init_value'])} in the LDF"
                    )
                if frame["kind"] == "subscribe" and node.name not in defined["subscribed_by"]:
                    yield NOT_A_SUBSCRIBER.at(signal, f"node '{node.name}' subscribes to signal '{name}', and the LDF "
                                                      f"does not list it as a subscriber")

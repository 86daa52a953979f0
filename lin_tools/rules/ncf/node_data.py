"""A node's own data: diagnostic addresses, product identification and bit rates."""

from collections.abc import Iterator

from lin_tools.rules.catalogue import NCF_RULES, Finding, Record
from lin_tools.rules.limits import (
    FASTEST_KBPS,
    FIRST_SLAVE_NAD,
    LAST_FUNCTION_ID,
    LAST_SLAVE_NAD,
    LAST_SUPPLIER_ID,
    LAST_VARIANT,
    SLOWEST_KBPS,
)
from lin_tools.rules.ncf.model import NcfModel, placed
from lin_tools.rules.versions import LIN_2_0

NAD_RANGE = NCF_RULES.rule(
    "NCF601", "nad-range", "error",
    "Every NAD of the node is a slave address, 0x01 to 0x7D.",
    "diagnostic { NAD = 0x7E; }",
)
NAD_RANGE_REVERSED = NCF_RULES.rule(
    "NCF602", "nad-range-reversed", "error",
    "A NAD range starts at or below its end.",
    "diagnostic { NAD = 0x13 to 0x10; }",
)
PRODUCT_ID_RANGE = NCF_RULES.rule(
    "NCF603", "product-id-range", "error",
    "The supplier ID is at most 0x7FFE, the function ID at most 0xFFFF and the variant at most 0xFF.",
    "general { ... supplier = 0x7FFF; ... }",
)
BITRATE_RANGE = NCF_RULES.rule(
    "NCF604", "bitrate-range", "error",
    "Every bit rate the node names is within 1 to 20 kbit/s.",
    "bitrate = 25 kbps;",
)
BITRATE_MIN_ABOVE_MAX = NCF_RULES.rule(
    "NCF605", "bitrate-min-above-max", "error",
    "An automatic bit rate's minimum is not above its maximum.",
    "bitrate = automatic min 19.2 kbps max 9.6 kbps;",
)

# Each part of the product id: its field, its statement, how messages name it, its largest value.
PRODUCT_ID_MAXIMA = (
    ("supplier_id", "supplier", "supplier ID", LAST_SUPPLIER_ID),
    ("function_id", "function", "function ID", LAST_FUNCTION_ID),
    ("variant_id", "variant", "variant", LAST_VARIANT),
)


@NCF_RULES.check(NAD_RANGE, NAD_RANGE_REVERSED)
def nads_valid(model: NcfModel) -> Iterator[Finding]:
    for node in model.nodes:
        for nad in node.nads():
            if not FIRST_SLAVE_NAD <= nad <= LAST_SLAVE_NAD:
                yield NAD_RANGE.at(
                    node.diagnostic, f"NAD 0x{nad:02X} of node '{node.name}' is not a slave address (0x01 to 0x7D)",
                    "NAD"
                )
        diagnostic = node.node["diagnostic"]
        if diagnostic["nad_rhs"] is not None and diagnostic["nad_lhs"] > diagnostic["nad_rhs"]:
            yield NAD_RANGE_REVERSED.at(
                node.diagnostic,
                f"NAD range 0x{diagnostic['nad_lhs']:02X} to 0x{diagnostic['nad_rhs']:02X} of node '{node.name}' ends "
                f"below its start",
                "NAD",
            )


@NCF_RULES.check(PRODUCT_ID_RANGE)
def product_id_valid(model: NcfModel) -> Iterator[Finding]:
    for node in model.nodes:
        if not node.follows(LIN_2_0):
            continue  # LIN 1.x set no limits on the product id
        for field, statement, what, maximum in PRODUCT_ID_MAXIMA:
            value = node.node["general"][field]
            if not 0 <= value <= maximum:
                yield PRODUCT_ID_RANGE.at(
                    node.general, f"{what} 0x{value:X} of node '{node.name}' is not within 0 to 0x{maximum:X}",
                    statement
                )


def rates_named(bitrate: Record) -> list[float]:
    """Every rate a bit-rate definition writes, whichever its form."""
    written = [bitrate["min_br"], bitrate["max_br"], *bitrate["rates"], bitrate["fixed_rate"]]
    return [rate for rate in written if rate is not None]


@NCF_RULES.check(BITRATE_RANGE, BITRATE_MIN_ABOVE_MAX)
def bitrates_valid(model: NcfModel) -> Iterator[Finding]:
    for node in model.nodes:
        bitrate = node.node["general"]["bitrate"]
        place = placed(bitrate, node.general)
        for rate in rates_named(bitrate):
            if not SLOWEST_KBPS <= rate <= FASTEST_KBPS:
                yield BITRATE_RANGE.at(
                    place, f"bit rate {rate:g} kbps of node '{node.name}' is not within 1 to 20 kbps")
        if bitrate["min_br"] is not None and bitrate["max_br"] is not None and bitrate["min_br"] > bitrate["max_br"]:
            yield BITRATE_MIN_ABOVE_MAX.at(
                place, f"automatic bit rate of node '{node.name}' has minimum {bitrate['min_br']:g} kbps above "
                       f"maximum {bitrate['max_br']:g} kbps"
            )

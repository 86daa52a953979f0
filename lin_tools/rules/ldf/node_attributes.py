"""A slave's addresses, product identification and response error signal."""

from collections.abc import Iterator

from lin_tools.rules.catalogue import LDF_RULES, Finding
from lin_tools.rules.ldf.model import LdfModel
from lin_tools.rules.limits import FIRST_SLAVE_NAD, LAST_FUNCTION_ID, LAST_SLAVE_NAD, LAST_SUPPLIER_ID, LAST_VARIANT
from lin_tools.rules.versions import LIN_2_0, LIN_2_1

NAD_RANGE = LDF_RULES.rule(
    "LDF601", "nad-range", "error",
    "A node's configured and initial NAD lie in 0x01 to 0x7D.",
    "DoorFL { LIN_protocol = \"2.1\"; configured_NAD = 0x7F; ... }",
)
SUPPLIER_ID_RANGE = LDF_RULES.rule(
    "LDF602", "supplier-id-range", "error",
    "A supplier ID is at most 0x7FFE (0x7FFF is the wildcard).",
    "product_id = 0x7FFF, 0x0101;",
)
FUNCTION_ID_RANGE = LDF_RULES.rule(
    "LDF603", "function-id-range", "error",
    "A function ID fits 16 bits.",
    "product_id = 0x1E, 0x10000;",
)
VARIANT_RANGE = LDF_RULES.rule(
    "LDF604", "variant-range", "error",
    "A variant fits 8 bits.",
    "product_id = 0x1E, 0x0101, 256;",
)
RESPONSE_ERROR_PUBLISHER = LDF_RULES.rule(
    "LDF605", "response-error-publisher", "error",
    "A node's response_error signal is published by that node.",
    "Signals { DoorError: 1, 0, BCM, DoorFL; }\nDoorFL { ... response_error = DoorError; }",
)
MISSING_PRODUCT_ID = LDF_RULES.rule(
    "LDF606", "missing-product-id", "error",
    "A node of LIN 2.1 or later gives its product_id.",
    "DoorFL { LIN_protocol = \"2.1\"; configured_NAD = 0x10;\n  response_error = DoorError; }",
)
MISSING_RESPONSE_ERROR = LDF_RULES.rule(
    "LDF607", "missing-response-error", "warning",
    "A node of LIN 2.1 or later names its response_error signal.",
    "DoorFL { LIN_protocol = \"2.1\"; configured_NAD = 0x10;\n  product_id = 0x1E, 0x0101; }",
)


@LDF_RULES.check(NAD_RANGE, SUPPLIER_ID_RANGE, FUNCTION_ID_RANGE, VARIANT_RANGE, RESPONSE_ERROR_PUBLISHER,
                 MISSING_PRODUCT_ID, MISSING_RESPONSE_ERROR)
def node_attributes_valid(model: LdfModel) -> Iterator[Finding]:
    nodes = model.node_attributes
    product = nodes["product_id"]
    rows = zip(nodes["name"], nodes["version"], nodes["configured_nad"], nodes["initial_nad"],
               nodes["response_error_signal"], product["line"], product["supplier_id"], product["function_id"],
               product["variant"])
    for row, (name, version, configured, initial, response_error, product_line, supplier, function,
              variant) in enumerate(rows):
        for label, nad in (("configured", configured), ("initial", initial)):
            if (nad is not None and not FIRST_SLAVE_NAD <= nad <= LAST_SLAVE_NAD
                    and model.written_row(nodes, row, f"{label}_nad")):
                yield NAD_RANGE.at_row(nodes, row, f"node '{name}' has {label} NAD 0x{nad:02X}, not 0x01 to 0x7D",
                                       f"{label}_NAD")
        node_version = model.node_version(version)
        # A product_id the text does not give has no position; LIN 1.x set no limits on one.
        if product_line and node_version >= LIN_2_0:
            if not 0 <= supplier <= LAST_SUPPLIER_ID:
                yield SUPPLIER_ID_RANGE.at_row(
                    product, row, f"node '{name}' has supplier ID 0x{supplier:04X}, not 0x0000 to 0x7FFE")
            if not 0 <= function <= LAST_FUNCTION_ID:
                yield FUNCTION_ID_RANGE.at_row(
                    product, row, f"node '{name}' has function ID 0x{function:04X}, not 0x0000 to 0xFFFF")
            if variant is not None and not 0 <= variant <= LAST_VARIANT:
                yield VARIANT_RANGE.at_row(product, row, f"node '{name}' has variant 0x{variant:02X}, not 0x00 to 0xFF")
        required = node_version >= LIN_2_1
        if required and not product_line:
            yield MISSING_PRODUCT_ID.at_row(nodes, row, f"node '{name}' gives no product_id")
        if not response_error:
            if required:
                yield MISSING_RESPONSE_ERROR.at_row(nodes, row, f"node '{name}' names no response_error signal")
            continue
        signal = model.signal_facts.get(response_error)
        if signal is not None and signal[2] != name:
            yield RESPONSE_ERROR_PUBLISHER.at_row(
                nodes, row, f"node '{name}' reports response errors in signal '{response_error}', "
                f"published by '{signal[2]}'", "response_error")

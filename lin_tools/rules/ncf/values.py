"""Values that must fit: initial values in their signals, encodings in the signals that use them."""

from collections.abc import Iterator

from lin_tools.rules.catalogue import NCF_RULES, Finding, Record
from lin_tools.rules.ncf.model import NcfModel
from lin_tools.rules.shared import raw_maximum, shared_values
from lin_tools.rules.wording import agreeing, listed

INIT_VALUE_RANGE = NCF_RULES.rule(
    "NCF401", "init-value-range", "error",
    "An initial value fits its signal: a scalar in its bits, each byte of an array in 0 to 255.",
    "Pos { init_value = 300; size = 8; offset = 0; }",
)
INIT_ARRAY_LENGTH = NCF_RULES.rule(
    "NCF402", "init-array-length", "error",
    "A byte array's initial value gives one byte per 8 bits of the signal.",
    "Serial { init_value = { 1, 2, 3 }; size = 16; offset = 0; }",
)
ENCODING_OUTSIDE_SIGNAL = NCF_RULES.rule(
    "NCF403", "encoding-value-size", "warning",
    "Every raw value an encoding describes fits every signal that uses it.",
    "Flag { logical_value, 2, \"both\"; }  // used by a 1-bit signal",
)
ENCODING_MIN_ABOVE_MAX = NCF_RULES.rule(
    "NCF404", "encoding-range-order", "error",
    "A physical range's minimum is not above its maximum.",
    "Temp { physical_value, 200, 100, 1, -40, \"degC\"; }",
)
OVERLAPPING_ENCODING_VALUES = NCF_RULES.rule(
    "NCF405", "encoding-overlap", "warning",
    "No raw value is described twice by an encoding's lines.",
    "Temp { physical_value, 0, 200, 1, -40, \"degC\";\n  logical_value, 100, \"error\"; }",
)

BYTE_MAXIMUM = 0xFF


@NCF_RULES.check(INIT_VALUE_RANGE, INIT_ARRAY_LENGTH)
def initial_values_fit(model: NcfModel) -> Iterator[Finding]:
    for node in model.nodes:
        for item in node.signals:
            name, size, init = item.signal["name"], item.size, item.properties["init_value"]
            if init["is_array"]:
                outside = [value for value in init["array_values"] if not 0 <= value <= BYTE_MAXIMUM]
                if outside:
                    yield INIT_VALUE_RANGE.at(init, f"initial value of byte array '{name}' holds {outside[0]}, not a "
                                                    f"byte (0 to 255)")
                if size % 8 == 0 and len(init["array_values"]) != size // 8 and model.written(item.properties, "size"):
                    yield INIT_ARRAY_LENGTH.at(
                        init, f"initial value of byte array '{name}' has {len(init['array_values'])} bytes, its "
                              f"{size} bits take {size // 8}"
                    )
            elif (not item.is_byte_array and not 0 <= init["scalar"] <= raw_maximum(size)
                  and model.written(item.properties, "size")):
                yield INIT_VALUE_RANGE.at(init, f"initial value {init['scalar']} of signal '{name}' does not fit in "
                                                f"{size} bits")


def raw_span(value: Record) -> tuple[int, int] | None:
    """The raw values one encoding line describes; None for BCD and ASCII, which describe all."""
    if value["logical_value"] is not None:
        raw: int = value["logical_value"]["signal_value"]
        return raw, raw
    if value["physical_range"] is not None:
        return value["physical_range"]["min_value"], value["physical_range"]["max_value"]
    return None


def shown(span: tuple[int, int]) -> str:
    low, high = span
    return str(low) if low == high else f"{low}..{high}"


@NCF_RULES.check(ENCODING_OUTSIDE_SIGNAL, ENCODING_MIN_ABOVE_MAX, OVERLAPPING_ENCODING_VALUES)
def encodings_fit(model: NcfModel) -> Iterator[Finding]:
    for node in model.nodes:
        # An encoding defined twice is the duplicate rule's finding; its first definition is judged.
        for encoding in node.encodings_by_name.values():
            name = encoding["name"]
            # The narrowest user decides: what fits it fits every other one.
            users = [item for item in node.users_of_encoding.get(name, ())
                     if not item.is_byte_array and model.written(item.properties, "size")]
            narrowest = min(users, key=lambda item: item.size, default=None)
            described: list[tuple[int, int]] = []
            # One finding per encoding for each of these, at its first line at fault.
            outside: list[tuple[Record, tuple[int, int]]] = []
            again: list[tuple[Record, tuple[int, int]]] = []
            for value in encoding["values"]:
                span = raw_span(value)
                if span is None:
                    continue
                low, high = span
                if low > high:
                    yield ENCODING_MIN_ABOVE_MAX.at(value, f"physical range {low}..{high} of encoding '{name}' has "
                                                           f"its minimum above its maximum")
                    continue
                if narrowest is not None and (low < 0 or high > raw_maximum(narrowest.size)):
                    outside.append((value, span))
                if shared_values(span, described):
                    again.append((value, span))
                described.append(span)
            if outside:
                assert narrowest is not None
                yield ENCODING_OUTSIDE_SIGNAL.at(
                    outside[0][0],
                    f"raw {agreeing(len(outside), 'value', 'values')} {listed(shown(span) for _, span in outside)} "
                    f"of encoding '{name}' {agreeing(len(outside), 'does', 'do')} not fit in the {narrowest.size} bits "
                    f"of signal '{narrowest.signal['name']}'",
                )
            if again:
                yield OVERLAPPING_ENCODING_VALUES.at(
                    again[0][0],
                    f"raw {agreeing(len(again), 'value', 'values')} {listed(shown(span) for _, span in again)} "
                    f"of encoding '{name}' {agreeing(len(again), 'is', 'are')} already described by an earlier line",
                )

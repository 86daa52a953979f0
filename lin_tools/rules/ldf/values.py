"""Initial values and encodings fit the signals they belong to."""

from collections.abc import Iterator
from itertools import chain, compress, count

from lin_tools.rules.catalogue import LDF_RULES, Finding
from lin_tools.rules.ldf.model import LdfModel
from lin_tools.rules.shared import RAW_MAXIMA, WIDEST_RAW_VALUE_BITS, Interval, raw_maximum, shared_values
from lin_tools.rules.wording import agreeing, listed, quoted

INIT_VALUE_SIZE = LDF_RULES.rule(
    "LDF401", "init-value-size", "error",
    "A scalar signal's initial value fits its size.",
    "Signals { Mode: 2, 4, BCM, DoorFL; }",
)
ARRAY_INIT_VALUE = LDF_RULES.rule(
    "LDF402", "array-init-value", "error",
    "A byte array's initial value has one byte, 0 to 255, per 8 bits of the signal.",
    "Signals { Serial: 16, {0, 0, 0}, DoorFL, BCM; }",
)
ENCODING_RANGE_ORDER = LDF_RULES.rule(
    "LDF403", "encoding-range-order", "error",
    "A physical range's minimum is not above its maximum.",
    "Signal_encoding_types { Temp {\n  physical_value, 200, 10, 0.5, -40; } }",
)
ENCODING_VALUE_SIZE = LDF_RULES.rule(
    "LDF404", "encoding-value-size", "warning",
    "An encoding's raw values and ranges fit every signal it represents.",
    "Signal_encoding_types { Mode { logical_value, 4, \"on\"; } }\nSignal_representation { Mode: Mode2Bits; }",
)
REPEATED_REPRESENTATION = LDF_RULES.rule(
    "LDF405", "repeated-representation", "warning",
    "A signal is named in at most one representation.",
    "Signal_representation { Raw: Speed;\n  Kmh: Speed; }",
)
ENCODING_OVERLAP = LDF_RULES.rule(
    "LDF406", "encoding-overlap", "warning",
    "An encoding's logical values and physical ranges do not overlap, since decoders take the first match.",
    "Signal_encoding_types { Speed {\n  physical_value, 0, 250, 1, 0; logical_value, 0, \"stop\"; } }",
)


@LDF_RULES.check(INIT_VALUE_SIZE, ARRAY_INIT_VALUE)
def init_values_fit(model: LdfModel) -> Iterator[Finding]:
    for signals in (model.signals, model.diagnostic_signals):
        names, sizes, init = signals["name"], signals["size"], signals["init_value"]
        arrays, scalars, array_values = init["is_array"], init["scalar"], init["array_values"]
        for row in compress(range(len(names)), arrays):
            size, values = sizes[row], array_values[row]
            if 8 * len(values) != size or any(not 0 <= value <= 0xFF for value in values):
                yield ARRAY_INIT_VALUE.at_row(
                    init, row, f"byte array '{names[row]}' ({size} bits) starts as {values}, "
                    f"not {size // 8} bytes of 0 to 255")
        # Files repeat a few initial values and sizes: each pair is judged once. A byte array's
        # scalar stays 0, which fits any size.
        wrong = {(scalar, size) for scalar, size in set(zip(scalars, sizes)) if not 0 <= scalar <= raw_maximum(size)}
        if not wrong:
            continue
        for row in compress(count(), map(wrong.__contains__, zip(scalars, sizes))):
            if not arrays[row]:
                yield INIT_VALUE_SIZE.at_row(
                    init, row, f"signal '{names[row]}' starts at {scalars[row]}, which does not fit in {sizes[row]} "
                               f"bits")


def describe(interval: Interval) -> str:
    low, high = interval
    return f"{low:g}" if low == high else f"{low:g} to {high:g}"


def merged(intervals: list[Interval]) -> list[Interval]:
    """The raw values the intervals cover, as few intervals as they make: raw values are whole
    numbers, so 0 to 1 and 2 to 3 make 0 to 3."""
    joined: list[Interval] = []
    for low, high in sorted(intervals):
        if joined and low <= joined[-1][1] + 1:
            joined[-1] = (joined[-1][0], max(joined[-1][1], high))
        else:
            joined.append((low, high))
    return joined


@LDF_RULES.check(ENCODING_RANGE_ORDER, ENCODING_OVERLAP)
def encodings_well_formed(model: LdfModel) -> Iterator[Finding]:
    names, values, claims = model.encodings["name"], model.encoding_values, model.encoding_claims
    for encoding in model.untidy_encodings:
        place = model.claims_of(encoding)
        earlier: list[Interval] = []
        twice: list[Interval] = []  # the raw values that two lines give a meaning
        first_row = -1  # the first line that gives a raw value a second meaning
        for low, high, row in zip(claims.lows[place], claims.highs[place], claims.rows[place]):
            if low > high:
                yield ENCODING_RANGE_ORDER.at_row(
                    values, row, f"encoding '{names[encoding]}' has a physical range from {low:g} down to {high:g}")
                continue
            shared = shared_values((low, high), earlier)
            if shared and first_row < 0:
                first_row = row
            twice.extend(shared)
            earlier.append((low, high))
        if twice:
            shown = ", ".join(map(describe, merged(twice)))
            yield ENCODING_OVERLAP.at_row(
                values, first_row, f"encoding '{names[encoding]}' gives raw values {shown} a second meaning")


@LDF_RULES.check(ENCODING_VALUE_SIZE, REPEATED_REPRESENTATION)
def representations_fit(model: LdfModel) -> Iterator[Finding]:
    lines = model.representations
    encoding_names, signal_names = lines["encoding_name"], lines["signal_names"]
    names = list(chain.from_iterable(signal_names))
    # Most files name each signal once: then the signals need not be remembered one by one.
    represented: set[str] | None = set() if len(set(names)) != len(names) else None
    signals, spans = model.signal_facts, model.encoding_spans
    for row, (name, represented_names) in enumerate(zip(encoding_names, signal_names)):
        span = spans.get(name)
        if represented is not None:
            again = []
            for signal_name in represented_names:
                if signal_name in represented:
                    again.append(signal_name)
                represented.add(signal_name)
            if again:
                yield REPEATED_REPRESENTATION.at_row(
                    lines, row, f"{agreeing(len(again), 'signal', 'signals')} {quoted(again)} "
                    f"{agreeing(len(again), 'is', 'are')} given a representation more than once")
        if span is None:
            continue
        too_small: list[tuple[str, int]] = []  # the signals and their sizes
        for signal_name in represented_names:
            facts = signals.get(signal_name)
            if facts is None or facts[1]:
                continue
            size = facts[0]
            if span[0] < 0 or span[1] > (RAW_MAXIMA[size] if 0 <= size <= WIDEST_RAW_VALUE_BITS else raw_maximum(size)):
                too_small.append((signal_name, size))
        if too_small:
            if len(too_small) == 1:
                held = f"signal '{too_small[0][0]}' holds 0 to {raw_maximum(too_small[0][1])}"
            else:
                each = [f"'{signal_name}' (0 to {raw_maximum(size)})" for signal_name, size in too_small]
                held = f"signals {listed(each)} hold less"
            yield ENCODING_VALUE_SIZE.at_row(
                lines, row, f"encoding '{name}' uses raw values {describe(span)}, but {held}")

"""What the rules of both formats test alike: whether signals share a bit, whether a signal's
size fits its kind, the largest raw value a signal holds, which raw values two encoding lines
both describe, and which names come again."""

from collections.abc import Iterable, Iterator

from lin_tools.rules.limits import MAX_ARRAY_BITS, MAX_SCALAR_BITS, MIN_ARRAY_BITS

# Bits past what any frame or signal group may hold are not tracked, so that a wild size or
# offset cannot build a huge integer; where such a signal ends is the size rules' finding.
TRACKED_BITS = 8 * 64


class Placements:
    """The signals placed so far in one frame or signal group."""

    __slots__ = ("taken",)

    def __init__(self) -> None:
        self.taken = 0  # one bit for every bit of the frame or group that a signal holds

    def place(self, offset: int, size: int) -> int:
        """Places a signal of `size` bits from bit `offset`; returns the bits it shares with the
        signals placed before (0 when none)."""
        if 0 <= offset and 0 <= size and offset + size <= TRACKED_BITS:
            bits = ((1 << size) - 1) << offset
        else:  # only what lies from bit 0 to TRACKED_BITS
            start, end = max(offset, 0), min(offset + size, TRACKED_BITS)
            bits = ((1 << (end - start)) - 1) << start if start < end else 0
        taken = self.taken
        self.taken = taken | bits
        return bits & taken


class NamedPlacements(Placements):
    """Placements that remember which signal took each bit first, to name the ones a signal
    overlaps."""

    __slots__ = ("first_takers",)

    def __init__(self) -> None:
        super().__init__()
        self.first_takers: list[tuple[int, str]] = []  # the bits each signal was the first to take

    def place_named(self, name: str, offset: int, size: int) -> list[str]:
        """Places signal `name`; returns, by name, the signals placed before that were the first
        to take some bit of it (none when it overlaps none)."""
        before = self.taken
        shared = self.place(offset, size)
        if self.taken != before:
            self.first_takers.append((self.taken & ~before, name))
        return sorted({taker for bits, taker in self.first_takers if bits & shared}) if shared else []


def size_fits(is_array: bool, size: int) -> bool:
    """Whether a signal of `size` bits has a size LIN allows: a scalar 1 to 16 bits, a byte array
    8 to 64 bits in whole bytes."""
    if is_array:
        return MIN_ARRAY_BITS <= size <= MAX_ARRAY_BITS and not size % 8
    return 1 <= size <= MAX_SCALAR_BITS


# Sizes beyond this many bits are the size rules' finding; the value rules stop there.
WIDEST_RAW_VALUE_BITS = 64
# The largest raw value of each size, looked up rather than computed for every signal (a loop over
# many signals looks sizes 0 to WIDEST_RAW_VALUE_BITS up here itself, without a call each).
RAW_MAXIMA = [(1 << size) - 1 for size in range(WIDEST_RAW_VALUE_BITS + 1)]


def raw_maximum(size: int) -> int:
    """The largest raw value a signal of `size` bits holds (sizes out of range as the nearest)."""
    return RAW_MAXIMA[min(max(size, 0), WIDEST_RAW_VALUE_BITS)]


Interval = tuple[float, float]
"""The raw values from the first to the second, both included."""


def shared_values(interval: Interval, earlier: Iterable[Interval]) -> list[Interval]:
    """The raw values `interval` shares with each of `earlier` that it overlaps."""
    low, high = interval
    return [(max(low, other_low), min(high, other_high)) for other_low, other_high in earlier
            if low <= other_high and other_low <= high]


def repeated_names(names: Iterable[str], seen: set[str] | None = None) -> Iterator[tuple[int, str]]:
    """The place in `names` and the name of every name given before it, or in `seen`, which it
    fills with the names given."""
    earlier = set() if seen is None else seen
    for place, name in enumerate(names):
        if name in earlier:
            yield place, name
        else:
            earlier.add(name)


def defined_again(kind: str, name: str) -> str:
    """The message of a name defined twice."""
    return f"{kind} '{name}' is defined more than once"

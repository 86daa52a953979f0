"""How findings name several items at once: one finding per item at fault, however many of its
parts are wrong, so that a pattern a tool writes everywhere does not flood the output."""

from collections.abc import Iterable


def listed(texts: Iterable[str]) -> str:
    """a, a and b, or a, b and c."""
    shown = list(texts)
    return shown[0] if len(shown) == 1 else f"{', '.join(shown[:-1])} and {shown[-1]}"


def quoted(names: Iterable[str]) -> str:
    """'a', 'a' and 'b', or 'a', 'b' and 'c'."""
    return listed(f"'{name}'" for name in names)


def agreeing(count: int, one: str, many: str) -> str:
    """`one` for a single item, `many` for several."""
    return one if count == 1 else many

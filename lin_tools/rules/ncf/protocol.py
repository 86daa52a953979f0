"""Which LIN protocol's rules a version string asks for.

Kept inside this subpackage until the LDF rules' shared helper is merged.
"""

import re

NEWEST = (2, 2)
_NUMBERED = re.compile(r"\s*(\d+)\.(\d+)")


def protocol_generation(version: str) -> tuple[int, int]:
    """The (major, minor) LIN revision whose rules `version` follows.

    "1.3" gives (1, 3) and "2.1" gives (2, 1). ISO 17987 took over LIN 2.2, so it reads as the
    newest; SAE J2602 was written on top of LIN 2.0. Any other text reads as the newest, so
    that an unknown file gets every rule rather than none.
    """
    if version.startswith("J2602"):
        return (2, 0)
    numbered = _NUMBERED.match(version)
    if numbered is None:
        return NEWEST
    return (int(numbered.group(1)), int(numbered.group(2)))


def at_least(version: str, revision: tuple[int, int]) -> bool:
    return protocol_generation(version) >= revision

"""Which revision of LIN a file's protocol version string follows, so rules can be applied by
revision: `protocol_version(text) >= LIN_2_1`.

Both formats write the version as free text ("2.1", "2.2A", "ISO17987:2015", "J2602_1_1.0").
ISO 17987 took over LIN 2.2A and SAE J2602-1 builds on LIN 2.0, so they map to those revisions;
text that names no known revision (a tool's own string, an empty or missing version) gets the
newest rules, because a checker should rather ask too much of a file than too little.
"""

import re

Version = tuple[int, int]

LIN_1_3: Version = (1, 3)
LIN_2_0: Version = (2, 0)
LIN_2_1: Version = (2, 1)
LIN_2_2: Version = (2, 2)
NEWEST: Version = LIN_2_2

_NUMBERED = re.compile(r"\s*(\d+)\.(\d+)")
_FAMILIES: dict[str, Version] = {"ISO17987": LIN_2_2, "J2602": LIN_2_0}
# A part of a version number with more digits than this names no revision, and only has to compare
# above all of them: Python refuses to convert digit strings thousands long.
_PART_DIGITS = 9


def _part(digits: str) -> int:
    significant = digits.lstrip("0")
    return int(significant or "0") if len(significant) <= _PART_DIGITS else 10**_PART_DIGITS


def protocol_version(text: str) -> Version:
    """The LIN revision (major, minor) whose rules a version string follows: "2.2A" is (2, 2),
    "ISO17987:2015" (2, 2), "J2602_1_1.0" (2, 0), anything unrecognised `NEWEST`."""
    numbered = _NUMBERED.match(text)
    if numbered:
        return _part(numbered[1]), _part(numbered[2])
    stripped = text.strip().upper()
    for prefix, version in _FAMILIES.items():
        if stripped.startswith(prefix):
            return version
    return NEWEST

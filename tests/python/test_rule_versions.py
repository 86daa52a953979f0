"""The protocol version strings real files write map to the LIN revision whose rules apply."""

import pytest

from lin_tools.rules.versions import LIN_1_3, LIN_2_0, LIN_2_1, LIN_2_2, NEWEST, protocol_version


@pytest.mark.parametrize(
    ("text", "expected"),
    [
        ("1.3", LIN_1_3),
        ("2.0", LIN_2_0),
        ("2.1", LIN_2_1),
        ("2.2", LIN_2_2),
        ("2.2A", LIN_2_2),
        (" 2.1 ", LIN_2_1),
        ("ISO17987:2015", LIN_2_2),
        ("J2602_1_1.0", LIN_2_0),
        ("J2602_3_1.0", LIN_2_0),
        ("", NEWEST),
        ("<EOF>", NEWEST),
        ("Vendor LIN", NEWEST),
    ],
)
def test_protocol_version(text: str, expected: tuple[int, int]) -> None:
    assert protocol_version(text) == expected


def test_revisions_compare_in_order() -> None:
    assert protocol_version("1.3") < LIN_2_0 < protocol_version("2.1") <= protocol_version("ISO17987:2015")


@pytest.mark.parametrize(("text", "expected"), [
    ("0002.01", LIN_2_1),
    ("2." + "9" * 5000, (2, 10**9)),
    ("9" * 5000 + ".0", (10**9, 0)),
])
def test_long_version_numbers(text: str, expected: tuple[int, int]) -> None:
    # Digit strings too long for int() still place the version, above every revision.
    assert protocol_version(text) == expected

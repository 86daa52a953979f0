"""The rules catalogue and its page: every rule documented as the code defines it."""

import re

import pytest
from fixtures.cli.support import ROOT

from lin_tools.check.report_formats import sarif_driver
from lin_tools.rules import CATALOGUE
from lin_tools.rules.page import markdown_page
from lin_tools.rules.reasons import ERROR_REASONS

PAGE = ROOT / "docs" / "rules.md"


def test_page_matches_the_catalogue():
    assert PAGE.read_text(encoding="utf-8") == markdown_page(), (
        "docs/rules.md is out of date: python -m lin_tools.rules.page > docs/rules.md"
    )


@pytest.mark.parametrize("rule", CATALOGUE.values(), ids=list(CATALOGUE))
def test_rule_is_described_in_full(rule):
    assert re.fullmatch(r"(LDF|NCF)[1-9]\d\d", rule.id)
    assert re.fullmatch(r"[a-z0-9]+(-[a-z0-9]+)*", rule.name)
    assert rule.severity in ("error", "warning")
    assert rule.summary[0].isupper() and rule.summary.endswith(".")
    assert rule.example and len(rule.example.splitlines()) <= 2


@pytest.mark.parametrize("prefix", ["LDF", "NCF"])
def test_rule_names_are_unique_in_a_format(prefix):
    names = [rule.name for id, rule in CATALOGUE.items() if id.startswith(prefix)]
    assert len(names) == len(set(names))


@pytest.mark.parametrize(
    "ldf_rule, ncf_rule",
    [
        ("LDF110", "NCF102"),  # the response-error signal is defined
        ("LDF111", "NCF103"),  # the fault-state signals are defined
        ("LDF201", "NCF201"),  # node names
        ("LDF202", "NCF203"),  # signal names
        ("LDF203", "NCF202"),  # frame names
        ("LDF205", "NCF204"),  # encoding names
        ("LDF301", "NCF302"),  # two signals share a bit
        ("LDF302", "NCF303"),  # a signal ends past its frame
        ("LDF303", "NCF301"),  # a frame holds 1 to 8 bytes
        ("LDF306", "NCF305"),  # a byte array starts at a byte boundary
        ("LDF403", "NCF404"),  # a physical range runs backwards
        ("LDF404", "NCF403"),  # an encoding's raw values fit its signals
        ("LDF406", "NCF405"),  # an encoding gives a raw value two meanings
        ("LDF601", "NCF601"),  # a NAD is a slave address
        ("LDF605", "NCF105"),  # the response-error signal is published by its node
        ("LDF607", "NCF104"),  # a node names its response-error signal
    ],
)
def test_the_same_check_has_the_same_name_in_both_formats(ldf_rule, ncf_rule):
    assert CATALOGUE[ldf_rule].name == CATALOGUE[ncf_rule].name


def test_sarif_gives_each_rule_its_full_text_and_no_link():
    # The project has no public page yet; a link into the installed package is dead in any
    # uploaded scan.
    rules = sarif_driver()["rules"]
    assert [rule["id"] for rule in rules] == ["syntax-error", *CATALOGUE]
    assert not any("helpUri" in rule for rule in rules)
    for rule in rules[1:]:
        defined = CATALOGUE[rule["id"]]
        reason = ERROR_REASONS.get(defined.id)
        why = [f"Why it is an error: {reason}"] if reason else []
        example = f"Fires on, for example:\n{defined.example}"
        assert rule["help"]["text"] == "\n\n".join([defined.summary, *why, example])


def test_every_error_and_only_an_error_says_why():
    errors = {rule.id for rule in CATALOGUE.values() if rule.severity == "error"}
    assert set(ERROR_REASONS) == errors
    assert all(reason.endswith(".") and "\n" not in reason for reason in ERROR_REASONS.values())

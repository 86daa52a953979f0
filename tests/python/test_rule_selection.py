"""Choosing rules by ID prefix, as --select and --ignore do."""

import pytest

from lin_tools.rules import Selection, UnknownRule, selection


@pytest.mark.parametrize(
    ("select", "ignore", "chosen"),
    [
        ([], [], {"LDF101", "LDF102", "LDF201", "NCF101", "NCF901"}),
        (["LDF"], [], {"LDF101", "LDF102", "LDF201"}),
        (["ldf1"], [], {"LDF101", "LDF102"}),
        (["LDF101,NCF"], [], {"LDF101", "NCF101", "NCF901"}),
        (["LDF101", "NCF9"], [], {"LDF101", "NCF901"}),
        ([], ["NCF9"], {"LDF101", "LDF102", "LDF201", "NCF101"}),
        (["LDF"], ["LDF1"], {"LDF201"}),
        # The longer of two matching prefixes decides, in either direction.
        (["LDF102"], ["LDF1"], {"LDF102"}),
        (["LDF1"], ["LDF102"], {"LDF101"}),
        # Of two equal prefixes, ignoring wins.
        (["LDF1"], ["LDF1"], set()),
        ([" LDF2 , "], [], {"LDF201"}),
    ],
)
def test_prefixes_choose_rules(select, ignore, chosen):
    ids = ["LDF101", "LDF102", "LDF201", "NCF101", "NCF901"]
    rules = selection(select, ignore)
    assert {id for id in ids if rules.includes(id)} == chosen


@pytest.mark.parametrize(("select", "ignore"), [(["LDF9"], []), ([], ["X"]), (["LDF1", "NCF0"], [])])
def test_prefix_that_matches_no_rule_is_refused(select, ignore):
    with pytest.raises(UnknownRule, match="no rule ID starts with"):
        selection(select, ignore).validate(["LDF101", "NCF101"])


def test_empty_selection_runs_every_rule():
    assert Selection().includes("ANY123")

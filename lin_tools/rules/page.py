"""The rules page (docs/rules.md, installed as lin_tools/rules.md), written from the catalogue
so that it cannot drift from the code: `python -m lin_tools.rules.page > docs/rules.md`."""

from collections.abc import Iterable

from lin_tools.rules import CATALOGUE, Rule
from lin_tools.rules.reasons import ERROR_REASONS

SYNTAX_SUMMARY = "The text does not follow the grammar of its format."

INTRODUCTION = """\
# lin-check rules

Besides the parsers' syntax diagnostics, `lin-check` applies these rules to every file it read to
its end. Each finding is reported at the offending item as
`FILE:LINE:COL: error|warning: MESSAGE [RULE-ID]`.

- `error`: a LIN tool would refuse the file, or the cluster would not communicate as written;
  the last column says which, for each error.
- `warning`: suspicious, or at odds with a recommendation of the standard, but the cluster works.

A rule follows the LIN revision the file declares (a node's own protocol version where it gives
one), reports each item at fault once however many of its parts are wrong, and judges a name
defined twice only by its first definition: the second is the duplicate rule's finding alone.

Choose rules with `--select` and `--ignore`, which take IDs or ID prefixes (`--select LDF1`
runs the reference rules of LDF files; `--ignore LDF3,NCF3` skips the layout rules); of a
`--select` and an `--ignore` that both match a rule, the longer one decides. `lin-check
--list-rules` prints this table. IDs starting `LDF` check one LDF, `NCF` one NCF, and `NCF9`
each node of an NCF against an LDF named on the same command line that describes it too.

Syntax diagnostics have no rule ID; in SARIF they are the rule <a id="syntax-error"></a>`syntax-error`:
"""


def escaped(text: str) -> str:
    """A table cell: pipes escaped, lines joined with <br>."""
    return text.replace("|", "\\|").replace("\n", "<br>")


def example_cell(example: str) -> str:
    return "<code>" + escaped(example.replace("&", "&amp;").replace("<", "&lt;").replace(" ", "&nbsp;")) + "</code>"


def table(rules: Iterable[Rule]) -> str:
    rows = [
        "| ID | Name | Severity | Checks | Fires on | Why an error |",
        "|---|---|---|---|---|---|",
        *(
            f'| <a id="{rule.id.lower()}"></a>`{rule.id}` | `{rule.name}` | {rule.severity} | '
            f"{escaped(rule.summary)} | {example_cell(rule.example)} | {escaped(ERROR_REASONS.get(rule.id, ''))} |"
            for rule in rules
        ),
    ]
    return "\n".join(rows) + "\n"


def markdown_page() -> str:
    return f"{INTRODUCTION}{SYNTAX_SUMMARY}\n\n{table(CATALOGUE.values())}"


if __name__ == "__main__":
    print(markdown_page(), end="")

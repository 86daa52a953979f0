"""Comments carried over into written text, each placed by the positions of the records around
it, since the writer moves statements (sections into grammar order, one statement per line).

A comment goes with its neighbours in the text it was read from: one on a line of its own
before the statement or block that followed it, or at the end of its block when nothing
followed there; one that ended a line of code at the end of that statement's written line.
Its depth (the blocks around it) tells which block holds it, which positions alone cannot:
a comment just before a closing brace and one just after it stand between the same records.

Statements without a record of their own (the header lines, node-attribute fields) have no
position: each is taken to stand on the line after the one written before it, skipping lines
that only comments fill and counting closing braces and blank lines as written. Their comments
are so placed by line. A block without a record of its own (a section) is taken to begin after
its previous sibling's last statement and closing braces for the comments inside it, and right
before its first record for the comments around it. Text written in this layout reads back to
the same places; a text laid out otherwise may leave a comment beside such a block one place
off, but never lost or twice.
"""

from collections.abc import Callable, Iterable, Iterator, Sequence
from contextlib import contextmanager
from dataclasses import dataclass, field
from typing import Any

from lin_tools.writer.layout import INDENT, Lines, Positioned

Position = tuple[int, int]
END = -1  # the end of the text, after every line


@dataclass(frozen=True)
class Comment:
    """A comment to write: its text with delimiters, where it stood, whether code stood before
    it on its line, and how many blocks enclosed it."""

    text: str
    line: int
    column: int
    trailing: bool
    depth: int

    @property
    def position(self) -> Position:
        return (self.line, self.column)

    @property
    def left_open(self) -> bool:
        """A block comment that no "*/" closed; "/*/" is one, as its "*" opens it."""
        return self.text.startswith("/*") and (len(self.text) < 4 or not self.text.endswith("*/"))

    @property
    def last_line(self) -> int:
        return self.line + self.text.count("\n")


FIELDS = ("text", "line", "column", "trailing", "depth")


def read_comments(comments: Iterable[Any]) -> list[Comment]:
    """Comments from `get_comments()`, or dicts of the same fields; ValueError for one whose
    text is no comment, which written as it is would change the text around it."""
    read = []
    for index, given in enumerate(comments):
        try:
            values = [given[key] if isinstance(given, dict) else getattr(given, key) for key in FIELDS]
        except (KeyError, AttributeError) as missing:
            raise ValueError(f"comments[{index}]: has no {missing.args[0]}") from None
        text, line, column, trailing, depth = values
        if not (isinstance(text, str) and all(type(number) is int for number in (line, column, depth))
                and isinstance(trailing, bool)):
            raise ValueError(f"comments[{index}]: expected text (str), line, column, depth (int), trailing (bool)")
        comment = Comment(text, line, column, trailing, depth)
        line_comment = text.startswith("//") and "\n" not in text
        closed = len(text) >= 4 and text.endswith("*/") and "*/" not in text[2:-2]
        block_comment = text.startswith("/*") and (closed or "*/" not in text[2:])
        if not (line_comment or block_comment):
            raise ValueError(f"comments[{index}]: {text[:40]!r} is not one comment")
        read.append(comment)
    return sorted(read, key=lambda comment: comment.position)


@dataclass(eq=False)
class Node:
    """A written statement or block: the line it starts on, the record it came from, and for a
    block the lines inside and its closing line."""

    line: int
    depth: int
    anchor: Position | None
    block: bool = False
    children: list["Node"] = field(default_factory=list)
    closing: int = -1
    estimated: bool = False
    # The first and last positions of its own and its records' statements, and the last one
    # that a record gave rather than an estimate.
    first: Position | None = None
    last: Position | None = None
    last_given: Position | None = None
    # For a block without a record: the line it is taken to open on, and where the comments
    # inside it may begin.
    opened_at: int = 0
    inner_start: Position = (0, 0)


class PlacedLines(Lines):
    """Lines that remember which record each statement and block was written from and how they
    nest, so that comments can be placed among them afterwards."""

    def __init__(self) -> None:
        super().__init__()
        self.root = Node(-1, -1, None, block=True)
        self.open = [self.root]

    def add(self, statement: str, at: Positioned | None = None) -> None:
        self.open[-1].children.append(Node(len(self.lines), self.depth, at.position if at else None))
        super().add(statement)

    @contextmanager
    def block(self, opening: str, at: Positioned | None = None) -> Iterator[None]:
        node = Node(len(self.lines), self.depth, at.position if at else None, block=True)
        self.open[-1].children.append(node)
        self.open.append(node)
        with super().block(opening):
            yield
            node.closing = len(self.lines)
        self.open.pop()

    def text_with(self, comments: Sequence[Comment], newline: str = "\n") -> str:
        """The text with every comment placed; ValueError when a comment left open would not end
        the text, where it would swallow what follows."""
        # The lines that hold nothing but comment: those of a comment on lines of its own, and
        # those that a comment ending a line of code runs on to (the writer ends them there).
        comment_lines = {line for comment in comments
                         for line in range(comment.line + comment.trailing, comment.last_line + 1)}
        blank_before = {index + 1 for index, line in enumerate(self.lines) if not line}
        estimate(self.root, comment_lines, blank_before, [0])
        bounds(self.root)
        order(self.root, (0, 0))
        end = len(self.lines)
        before: dict[int, list[Comment]] = {}
        after: dict[int, list[Comment]] = {}
        for comment in comments:
            line, trailing = place(self.root, comment, comment_lines, self.width)
            (after if trailing else before).setdefault(end if line == END else line, []).append(comment)
        for index, placed in (*before.items(), *after.items()):
            if any(comment.left_open for comment in placed) and (index, placed[-1].left_open) != (end, True):
                raise ValueError("a comment left open can only end the text")
        return self.render(before, after, newline)

    def width(self, block: Node) -> int:
        """The least columns the block takes on one line: its written words, blanks left out."""
        end = block.closing if block.block else block.line + 1
        return sum(len(line.replace(" ", "")) for line in self.lines[block.line:end])

    def render(self, before: dict[int, list[Comment]], after: dict[int, list[Comment]], newline: str) -> str:
        out: list[str] = []
        closings = {node.closing for node in walk(self.root) if node.block}
        for index, line in enumerate(self.lines):
            indent = line[: len(line) - len(line.lstrip(" "))] + (INDENT if index in closings else "")
            out += (indent + comment.text for comment in before.get(index, ()))
            trailing = after.get(index, [])
            # A line comment ends the line, and a comment over several lines leaves none of it:
            # what would follow either moves to the lines below.
            cut = next((n + 1 for n, comment in enumerate(trailing) if comment.text.startswith("//")
                        or "\n" in comment.text), len(trailing))
            out.append(" ".join([line, *(comment.text for comment in trailing[:cut])]))
            # They go where they would go if they had stood on lines of their own: before what
            # follows, past a blank line, so that formatting again leaves them there.
            below = index + 1 + (index + 1 < len(self.lines) and self.lines[index + 1] == "")
            before.setdefault(below, [])[:0] = trailing[cut:]
        last = before.get(len(self.lines), [])
        out += (comment.text for comment in last)
        # A comment left open ends the text as it ended the text it came from.
        return newline.join(out) + ("" if last and last[-1].left_open else newline)


def walk(node: Node) -> Iterator[Node]:
    yield node
    for child in node.children:
        yield from walk(child)


def estimate(node: Node, comment_lines: set[int], blank_before: set[int], last: list[int]) -> None:
    """Gives each statement and block without a record the line after the one written before
    it, taking closing braces and blank lines to stand on lines of their own, as written; notes
    the last line reached in `last`."""
    for child in node.children:
        if child.anchor is None:
            last[0] = next_line(last[0] + (child.line in blank_before), comment_lines)
            if child.block:
                child.opened_at = last[0]
            else:
                child.anchor, child.estimated = (last[0], 0), True
        else:
            last[0] = child.anchor[0]
        if child.block:
            estimate(child, comment_lines, blank_before, last)
            last[0] = next_line(last[0], comment_lines)


def next_line(line: int, comment_lines: set[int]) -> int:
    """The line after `line` that is not all comment."""
    line += 1
    while line in comment_lines:
        line += 1
    return line


def bounds(node: Node) -> None:
    positions = [node.anchor] if node.anchor else []
    given = [node.anchor] if node.anchor and not node.estimated else []
    for child in node.children:
        bounds(child)
        positions += (position for position in (child.first, child.last) if position)
        given += [child.last_given] if child.last_given else []
    if positions:
        node.first, node.last = min(positions), max(positions)
    node.last_given = max(given, default=None)


def order(node: Node, start: Position) -> None:
    """Sorts the children as the text had them, and notes where each block without a record
    may hold comments: after the previous sibling's last statement."""
    if not node.block:
        return
    keyed: list[tuple[Position, int, Node]] = []
    key = start
    for index, child in enumerate(node.children):
        key = child.first or key  # a block with nothing positioned keeps its place after the one before
        keyed.append((key, index, child))
    node.children = [child for _, _, child in sorted(keyed, key=lambda item: item[:2])]
    previous = (node.anchor or start)[0]
    for child in node.children:
        # A block without a record opens on a line after its previous sibling's last statement
        # and the closing braces that follow it, each on a line as written, or at its first
        # statement if that comes sooner.
        begins = (previous + 1, 0)
        child.inner_start = child.anchor or (min(begins, child.first) if child.first else begins)
        order(child, child.inner_start)
        if child.last:
            previous = child.last[0] + closings_at_end(child)


def closings_at_end(node: Node) -> int:
    """The closing braces written after a node's last statement: its own, and those of the
    blocks it ends with."""
    count = 0
    while node.block:
        count += 1
        if not node.children:
            break
        node = node.children[-1]
    return count


def holds_from(node: Node, comment: Comment) -> Position:
    """Where a node may begin to hold a comment. A block without a record or statements holds a
    comment on a line of its own only past the line it is taken to open on: written so, a
    comment at the end of the block before it would otherwise move into it."""
    if comment.trailing or node.anchor is not None or node.first is not None:
        return node.inner_start
    return max(node.inner_start, (node.opened_at, 0))


def outer_start(node: Node) -> Position:
    """Where a node begins for the comments beside it."""
    return node.anchor or node.first or node.inner_start


def opened_later(node: Node, comment: Comment, comment_lines: set[int]) -> bool:
    """Whether a block without a record, which might hold the comment, opens after it: taken so
    when a line that is not all comment stands between the comment and the block's first record
    (the block's opening line, if the comment were inside, would come before the comment)."""
    if node.anchor is not None or node.first is None:
        return False
    return any(line not in comment_lines for line in range(comment.line + 1, node.first[0]))


def still_open(block: Node, comment: Comment, width: Callable[[Node], int]) -> bool:
    """Whether a comment that ends a line after a block's opening words stands before the block's
    brace rather than after its closing one: so when a record of the block follows the comment,
    or when, on the block's first line, too few columns come before the comment to hold its
    statements."""
    if block.last_given is not None and block.last_given > comment.position:
        return True
    if block.anchor is None:
        return False  # its first record came before the comment, so its brace did
    return comment.line == block.anchor[0] and comment.column - block.anchor[1] < width(block)


def place(root: Node, comment: Comment, comment_lines: set[int], width: Callable[[Node], int]) -> tuple[int, bool]:
    """The written line a comment goes with, and whether it ends that line (else it comes on a
    line of its own before it)."""
    at = comment.position
    node = root
    while node.depth < comment.depth - 1:
        inside = [child for child in node.children if holds_from(child, comment) < at]
        if inside and opened_later(inside[-1], comment, comment_lines):
            inside.pop()
        if not inside:
            break
        if not inside[-1].block:
            return inside[-1].line, True  # within a statement's own braces
        node = inside[-1]
    if comment.trailing:
        earlier = [child for child in node.children if outer_start(child) < at]
        if not earlier:
            return (node.line, True) if node is not root else (0, False)
        last = earlier[-1]
        return (last.closing if last.block and not still_open(last, comment, width) else last.line), True
    following = next((child for child in node.children if outer_start(child) > at), None)
    if following is not None:
        return following.line, False
    return (node.closing if node is not root else END), False

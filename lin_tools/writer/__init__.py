"""Writing records back as text: `to_ldf` and `to_ncf` spell an `LdfFile` or `NcfFile`, or the
plain data of one, in the exact grammar and one canonical layout, so that reading the text gives
the same plain data again, with the parser's comments placed among the statements when given.
`rename` renames one thing in that plain data, with every reference to it. The ``lin-fmt``
command (`lin_tools.writer.command`) formats files with them."""

from lin_tools.writer.ldf import to_ldf
from lin_tools.writer.ncf import to_ncf
from lin_tools.writer.renaming import rename

__all__ = ["rename", "to_ldf", "to_ncf"]

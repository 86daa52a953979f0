"""Writing records back as text: `to_ldf` and `to_ncf` spell an `LdfFile` or `NcfFile`, or the
plain data of one, in the exact grammar and one canonical layout, so that reading the text gives
the same plain data again."""

from lin_tools.writer.ldf import to_ldf
from lin_tools.writer.ncf import to_ncf

__all__ = ["to_ldf", "to_ncf"]

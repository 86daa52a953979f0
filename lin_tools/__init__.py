"""Command-line checks and plain-data views of LDF and NCF files read by quillane and marvessa.

- The ``lin-check`` command (also ``python -m lin_tools``) checks files and reports every
  diagnostic in compiler style, as JSON or as SARIF.
- `to_plain` turns any record of either module into plain dicts, lists and scalars.
"""

from lin_tools.plain import Plain, to_plain

__all__ = ["Plain", "to_plain"]

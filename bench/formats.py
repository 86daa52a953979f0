"""The two parsers under measurement, by the file extension of their format."""

import marvessa
import quillane

PARSERS = {"ldf": quillane.LdfParser, "ncf": marvessa.NcfParser}

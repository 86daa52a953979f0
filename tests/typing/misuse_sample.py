"""Mistakes the type checkers must report: each line whose comment names a mistake, no other.

Each of them fails at run time (TypeError, AttributeError) or works only on some files.
"""

import pathlib

import marvessa
import quillane


def read_only_records(ldf: quillane.LdfFile) -> None:
    signal = ldf.signals[0]
    signal.name = "Renamed"  # mistake: attributes are read-only
    ldf.frames = []  # mistake: list attributes too
    quillane.LdfSignal()  # mistake: records have no constructor
    marvessa.Diagnostic()  # mistake: nor do diagnostics


def parser_calls(path: pathlib.Path) -> None:
    quillane.LdfParser(path.open())  # mistake: the file is named by a str or a path, not opened
    marvessa.NcfParser(content=path.read_bytes())  # mistake: the text is a str
    parser = quillane.LdfParser(str(path))
    parser.set_trace(flag=True)  # mistake: the switch is passed by position only
    parser.set_trace("yes")  # mistake: and is a bool
    parser.parse(strict=True)  # mistake: parse takes no arguments


def optionals(ldf: quillane.LdfFile, ncf: marvessa.NcfFile) -> None:
    attribute = ldf.node_attributes[0]
    print(attribute.initial_nad + 1)  # mistake: an absent initial NAD is None
    print(hex(attribute.product_id.variant))  # mistake: so is an absent variant
    print(ldf.node_composition.configurations)  # mistake: the section is optional
    print(ldf.channel_name.lower())  # mistake: and so is the channel name
    print(ncf.nodes[0].diagnostic.nad_rhs - 1)  # mistake: a NAD list has no range end
    value = ncf.nodes[0].encodings[0].values[0]
    print(value.logical_value.text_info)  # mistake: not every value is logical
    rate: float = ncf.nodes[0].general.bitrate.fixed_rate  # mistake: only a fixed bit rate has one
    print(rate)


def types_do_not_mix(ldf: quillane.LdfFile, ncf: marvessa.NcfFile) -> None:
    frames: list[quillane.LdfFrame] = ncf.nodes[0].frames  # mistake: NCF frames are another class
    size: str = ldf.signals[0].size  # mistake: sizes are ints
    print(frames, size, ldf.signals.name)  # mistake: a list has no record attributes


def diagnostics(parser: quillane.LdfParser) -> None:
    for d in parser.get_diagnostics():
        print(d.severity < quillane.Diagnostic.Warning)  # mistake: severities are not ordered
        d.line = 0  # mistake: diagnostics are read-only too
        print(d.severity.label)  # mistake: a severity has name and value
    for filled in parser.get_filled_fields():
        filled.field = "length"  # mistake: filled fields are read-only
        print(filled.record.field)  # mistake: the record is named by its class name, a str
    for comment in parser.get_comments():
        comment.text = ""  # mistake: comments are read-only
        print(comment.line + comment.text)  # mistake: a line is an int, the text a str

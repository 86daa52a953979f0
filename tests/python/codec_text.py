"""Small LDF texts for the codec tests: one frame and whatever encodings a test needs."""

import quillane

import lin_tools

TEMPLATE = """LIN_description_file;
LIN_protocol_version = "2.1";
LIN_language_version = "2.1";
LIN_speed = 19.2 kbps;
Nodes {{ Master: M, 5 ms, 0.1 ms; Slaves: S; }}
Signals {{
{signals}}}
Frames {{
  F: 0x12, S, {length} {{
{placed}  }}
}}
Signal_encoding_types {{
{encodings}}}
Signal_representation {{
{representations}}}
"""


def cluster(signals, length=8, encodings="", representations=""):
    """A cluster whose frame F (0x12) holds `signals`: (name, size, init, offset) each,
    init written as in the file ("0", "{1, 2}")."""
    text = TEMPLATE.format(
        signals="".join(f"  {name}: {size}, {init}, S, M;\n" for name, size, init, _ in signals),
        placed="".join(f"    {name}, {offset};\n" for name, _, _, offset in signals),
        length=length, encodings=encodings, representations=representations)
    parser = quillane.LdfParser("inline.ldf", text, lenient=True)
    ldf = parser.parse()
    assert parser.get_diagnostics() == []
    return lin_tools.Cluster(ldf)


def frame(signals, length=8, encodings="", representations=""):
    return cluster(signals, length, encodings, representations).get_frame("F")

"""Whatever bytes a file holds, every text handed to Python is a valid str."""

import random

import pytest

import marvessa
import quillane

LDF_HEAD = b'LIN_description_file;\nLIN_protocol_version = "2.1";\n'
NCF_HEAD = b'node_capability_file;\nLIN_language_version = "2.1";\n'

NASTY = [
    b'\xff\xfe\x80 \xc3 \xe9t\xe9 "\xb0C \xc2\xb0C \xed\xa0\x80 \xf4\x90\x80\x80 \xc0\xaf"',
    b'"unterminated \xe9',
    b"\xef\xbb\xbf",
    b"\x00\x01\x0b\x0c/\\.\xe2\x82",
    b"node \xe9 { general { LIN_protocol_version = \"\xa9\"; } }",
    b"Nodes { Master : \xe9 , 5 ms , 1 ms ; Slaves : \xf0\x9f\x98\x80 , \xc3\xa9 ; }",
]


def random_texts(count=60, seed=20261215):
    rng = random.Random(seed)
    alphabet = list(range(256))
    for _ in range(count):
        body = bytes(rng.choice(alphabet) for _ in range(rng.randrange(1, 200)))
        yield body


def walk(value):
    """Reads every attribute of every record below `value`, and every repr on the way."""
    if isinstance(value, list):
        for item in value:
            walk(item)
        return
    repr(value), str(value)
    if type(value).__module__ in ("quillane", "marvessa"):
        for name, attribute in vars(type(value)).items():
            if isinstance(attribute, property):
                walk(getattr(value, name))


@pytest.mark.parametrize(
    ("parser_class", "head"), [(quillane.LdfParser, LDF_HEAD), (marvessa.NcfParser, NCF_HEAD)], ids=["ldf", "ncf"]
)
@pytest.mark.parametrize("body", [*NASTY, *random_texts()])
def test_every_text_is_a_valid_str(tmp_path, parser_class, head, body):
    for text in (body, head + body):
        path = tmp_path / "input.bin"
        path.write_bytes(text)
        parser = parser_class(str(path))
        try:
            result = parser.parse()
        except (ValueError, IndexError):
            result = None  # a conversion failure is a specified outcome
        for d in parser.get_diagnostics():
            walk(d)
        if result is not None:
            walk(result)

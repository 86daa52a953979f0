"""repr() and str() of the records."""

import pytest
from fixtures.ncf.support import HEADER, RICH_TEXT, every_record, field, node_text, parse, parse_node


def frames_with(signal="S1 { size = 8; offset = 0; Enc1; }", frame='publish F { length = 2;'):
    return f"frames {{ {frame} signals {{ {signal} }} }} }}"


@pytest.mark.parametrize(
    "blocks, path, text",
    [
        ({"frames": frames_with()}, "frames.0.signals.0",
         "NcfSignalDef(name='S1', properties=NcfSignalProperties(size=8, offset=0, encoding_name='Enc1'))"),
        ({"frames": frames_with(signal="S { size = 8; }")}, "frames.0.signals.0.properties",
         "NcfSignalProperties(size=8, offset=0, encoding_name=None)"),
        ({"general": 'general { LIN_protocol_version = "2.1"; supplier = 1; function = 2; variant = 3;'
                     " bitrate = select { 19.2 kbps, 9.6 kbps }; }"}, "general.bitrate",
         "NcfBitrateDefinition(type='select', min_br=None, max_br=None, rates=[19.2, 9.6], fixed_rate=None)"),
        ({"general": 'general { LIN_protocol_version = "2.1"; supplier = 1; function = 2; variant = 3;'
                     " bitrate = 20 kbps; }"}, "general.bitrate",
         "NcfBitrateDefinition(type='fixed', min_br=None, max_br=None, rates=[], fixed_rate=20.0)"),
        ({"frames": frames_with(signal="S { init_value = { 1, 2 }; }")}, "frames.0.signals.0.properties.init_value",
         "NcfInitValue(is_array=True, scalar=0, array_values=[1, 2])"),
        ({"encoding": "encoding { T { physical_value, 0, 254, 0.5, -40, \"degC\"; } }"},
         "encodings.0.values.0.physical_range",
         "NcfPhysicalRange(min_value=0, max_value=254, scale=0.5, offset_val=-40)"),
        # Every other class.
        ({}, "", "NcfNodeDef(name='N')"),
        ({"general": 'general { LIN_protocol_version = "2.1"; supplier = 0x1E; function = -1; variant = 0;'
                     " bitrate = automatic min 1 kbps max 20 kbps; sends_wake_up_signal = yes; }"}, "general",
         "NcfGeneralDef(protocol_version='2.1', supplier_id=30, function_id=-1, variant_id=0)"),
        ({"general": 'general { LIN_protocol_version = "2.1"; supplier = 1; function = 2; variant = 3;'
                     " bitrate = automatic min 1 kbps max 20 kbps; }"}, "general.bitrate",
         "NcfBitrateDefinition(type='automatic', min_br=1.0, max_br=20.0, rates=[], fixed_rate=None)"),
        ({"diagnostic": "diagnostic { NAD = 1 to 3; P2_min = 50 ms; }"}, "diagnostic",
         "NcfDiagnosticDef(nad_lhs=1, nad_rhs=3)"),
        ({"diagnostic": "diagnostic { NAD = 1, 2, 3; }"}, "diagnostic", "NcfDiagnosticDef(nad_lhs=1, nad_rhs=None)"),
        ({"frames": frames_with(frame="subscribe Frm { length = 8; min_period = 10 ms;")}, "frames.0",
         "NcfSingleFrame(kind='subscribe', name='Frm')"),
        ({"frames": frames_with(frame="subscribe Frm { length = 8; min_period = 10 ms;")}, "frames.0.properties",
         "NcfFrameProperties(length=8)"),
        ({"encoding": 'encoding { E { logical_value, 1, "on"; bcd_value; } }'}, "encodings.0",
         "NcfEncodingEntry(name='E')"),
        ({"encoding": 'encoding { E { logical_value, 1, "on"; bcd_value; } }'}, "encodings.0.values.0",
         "NcfEncodingValue(type='logical')"),
        ({"encoding": 'encoding { E { logical_value, 1, "on"; bcd_value; } }'}, "encodings.0.values.1",
         "NcfEncodingValue(type='bcd')"),
        ({"encoding": 'encoding { E { logical_value, 1, "on"; bcd_value; } }'}, "encodings.0.values.0.logical_value",
         "NcfLogicalValue(signal_value=1, text_info='on')"),
        ({"encoding": "encoding { E { logical_value, -1; } }"}, "encodings.0.values.0.logical_value",
         "NcfLogicalValue(signal_value=-1, text_info=None)"),
        ({"status": "status_management { response_error = RE; fault_state_signals = A, B; }"}, "status",
         "NcfStatusManagement(response_error='RE')"),
        # Raw text stands unescaped between the quotes; Python values are written as Python writes them.
        ({"frames": 'frames { publish "it\'s" { length = 1; } }'}, "frames.0",
         "NcfSingleFrame(kind='publish', name='it's')"),
        ({"encoding": "encoding { E { logical_value, 0, \"it's\"; } }"}, "encodings.0.values.0.logical_value",
         "NcfLogicalValue(signal_value=0, text_info=\"it's\")"),
        ({"encoding": 'encoding { E { logical_value, 0, "a\\"b"; } }'}, "encodings.0.values.0.logical_value",
         "NcfLogicalValue(signal_value=0, text_info='a\\\\\"b')"),
        ({"encoding": 'encoding { E { logical_value, 0, "°C"; } }'}, "encodings.0.values.0.logical_value",
         "NcfLogicalValue(signal_value=0, text_info='°C')"),
        ({"general": 'general { LIN_protocol_version = "2.1"; supplier = 1; function = 2; variant = 3;'
                     " bitrate = select { 20 kbps, 0.00001 kbps, 1e22 kbps }; }"}, "general.bitrate",
         "NcfBitrateDefinition(type='select', min_br=None, max_br=None, rates=[20.0, 1e-05, 1e+22], fixed_rate=None)"),
    ],
)  # fmt: skip
def test_record_texts(blocks, path, text):
    node, diagnostics = parse_node(**blocks)
    assert diagnostics == []
    record = field(node, path) if path else node
    assert repr(record) == str(record) == text


@pytest.mark.parametrize(
    "scale, offset, shown",
    [
        ("1", "0", "scale=1, offset_val=0"),
        ("0.0001", "-0.5", "scale=0.0001, offset_val=-0.5"),
        ("0.00001", "100000", "scale=1e-05, offset_val=100000"),
        ("1234567", "1e-7", "scale=1.23457e+06, offset_val=1e-07"),
        ("0.333333333", "-273.15", "scale=0.333333, offset_val=-273.15"),
    ],
)
def test_physical_range_numbers_are_stream_reals(scale, offset, shown):
    node, diagnostics = parse_node(encoding=f"encoding {{ E {{ physical_value, 0, 1, {scale}, {offset}; }} }}")
    assert diagnostics == []
    assert repr(node.encodings[0].values[0].physical_range) == f"NcfPhysicalRange(min_value=0, max_value=1, {shown})"


def test_file_texts():
    result, _ = parse('node_capability_file; LIN_language_version = "2.1"; node N1 { }', "a.ncf")
    assert repr(result) == "NcfFile(filename='a.ncf', language_version='2.1', nodes=[NcfNodeDef(name='N1')])"
    result, _ = parse(node_text() + node_text(name="N2")[len(HEADER) :], "b.ncf")
    assert str(result) == "NcfFile(filename='b.ncf', language_version='2.2', nodes=[NcfNodeDef(name='N'), " \
        "NcfNodeDef(name='N2')])"
    result, _ = parse("", "")
    assert repr(result) == "NcfFile(filename='', language_version='<EOF>', nodes=[])"


def test_str_equals_repr_for_every_record():
    result, _ = parse(RICH_TEXT)
    for record in every_record(result):
        assert str(record) == repr(record)

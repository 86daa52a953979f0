"""The constructor-style texts of the records."""

import pytest

from fixtures.ldf.support import ldf_text, parse, parse_section

NODE = 'Node_attributes {{ N {{ LIN_protocol = "2.1"; configured_NAD = 1; product_id = {product}; ' \
       "response_error = E; {extra} }} }}"

MASTER_REQ = ("LdfScheduleTableCommand(type='MasterReq', frame_time=10, frame_name='', node_name='', nad=0, id=0, "
              "byte=0, mask=0, inv=0, new_nad=0, frame_index=0, pid1=None, pid2=None, pid3=None, pid4=None, data=[])")


def first(section_list):
    return lambda f: getattr(f, section_list)[0]


@pytest.mark.parametrize("sections, pick, expected", [
    ({"node_attributes": NODE.format(product="0x1E, 1", extra="")}, lambda f: f.node_attributes[0].product_id,
     "LdfProductId(supplier_id=30, function_id=1, variant=None)"),
    ({"node_attributes": NODE.format(product="0x1E, 1, 2", extra="")}, lambda f: f.node_attributes[0].product_id,
     "LdfProductId(supplier_id=30, function_id=1, variant=2)"),
    ({"frames": "Frames { F: 0x3C, M, 8 { } }"}, first("frames"),
     "LdfFrame(name='F', frame_id=60, published_by='M', frame_size=8, signals=[])"),
    ({"nodes": "Nodes { Master: M, 5 ms, 0.1 ms; Slaves: S1, S2; }"}, lambda f: f.nodes,
     "LdfNodeDefinition(master='M', time_base=5, jitter=0.1, bit_length=None, tolerant=None, slaves=['S1', 'S2'])"),
    ({"nodes": "Nodes { Master: M, 5 ms, 0.1 ms, 48 bits, 40 %; Slaves: S1, S2; }"}, lambda f: f.nodes,
     "LdfNodeDefinition(master='M', time_base=5, jitter=0.1, bit_length=48.0, tolerant=40.0, slaves=['S1', 'S2'])"),
    ({"signals": "Signals { A: 8, 0, M; }"}, first("signals"),
     "LdfSignal(name='A', size=8, init_value=LdfInitValue(is_array=False, scalar=0, array_values=[]), "
     "published_by='M', subscribed_by=[])"),
    ({"signals": "Signals { Speed: 16, 0, ECU, Dash; }"}, first("signals"),
     "LdfSignal(name='Speed', size=16, init_value=LdfInitValue(is_array=False, scalar=0, array_values=[]), "
     "published_by='ECU', subscribed_by=['Dash'])"),
    ({"signals": "Signals { A: 16, {255, 0}, M; }"}, lambda f: f.signals[0].init_value,
     "LdfInitValue(is_array=True, scalar=0, array_values=[255, 0])"),
    ({"signals": "Signals { A: 8, -3, M; }"}, lambda f: f.signals[0].init_value,
     "LdfInitValue(is_array=False, scalar=-3, array_values=[])"),
    ({"diagnostic_signals": "Diagnostic_signals { B0: 8, {1}; }"}, first("diagnostic_signals"),
     "LdfDiagnosticSignal(name='B0', size=8, init_value=LdfInitValue(is_array=True, scalar=0, array_values=[1]))"),
    ({"diagnostic_frames": "Diagnostic_frames { MasterReq: 0x3C { B0, 0; } SlaveResp: 0x3D { } }"},
     first("diagnostic_frames"),
     "LdfDiagnosticFrame(master_id=60, slave_id=61, master_signals=[LdfDiagnosticFrameSignal(signal_name='B0', "
     "signal_offset=0)], slave_signals=[])"),
    ({"frames": "Frames { F: 1, M, 2 { A, 0; B, 8; } }"}, first("frames"),
     "LdfFrame(name='F', frame_id=1, published_by='M', frame_size=2, signals=[LdfFrameSignal(signal_name='A', "
     "signal_offset=0), LdfFrameSignal(signal_name='B', signal_offset=8)])"),
    ({"sporadic_frames": "Sporadic_frames { SP: F1, F2; }"}, first("sporadic_frames"),
     "LdfSporadicFrame(name='SP', frame_names=['F1', 'F2'])"),
    ({"event_triggered_frames": "Event_triggered_frames { ET: T, 58, F1; }"}, first("event_triggered_frames"),
     "LdfEventTriggeredFrame(name='ET', schedule_table='T', frame_id=58, frame_names=['F1'])"),
    ({"signal_groups": "Signal_groups { G: 16 { A, 0; } }"}, first("signal_groups"),
     "LdfSignalGroup(name='G', group_size=16, items=[LdfSignalGroupItem(signal_name='A', group_offset=0)])"),
    ({"composite": "composite { configuration C { CN { L1, L2 } } }"}, lambda f: f.node_composition,
     "LdfNodeComposition(configurations=[LdfConfiguration(name='C', items=[LdfConfigurationItem("
     "composite_node='CN', logical_nodes=['L1', 'L2'])])])"),
    ({"node_attributes": NODE.format(product="1, 2", extra="P2_min = 50 ms; configurable_frames { F = 0x10; G; }")},
     first("node_attributes"),
     "LdfNodeAttribute(name='N', version='2.1', configured_nad=1, initial_nad=None, product_id=LdfProductId("
     "supplier_id=1, function_id=2, variant=None), response_error_signal='E', fault_state_signals=[], "
     "p2_min=50.0, st_min=None, n_as_timeout=None, n_cr_timeout=None, response_tolerance=None, "
     "configurable_frames=[LdfConfigurableFrame(frame_name='F', message_id=16), "
     "LdfConfigurableFrame(frame_name='G', message_id=None)])"),
    ({"node_attributes": NODE.format(product="1, 2", extra="fault_state_signals = A, B; ST_min = 1234567 ms; "
                                                           "response_tolerance = 0.0000001 %;")},
     first("node_attributes"),
     "LdfNodeAttribute(name='N', version='2.1', configured_nad=1, initial_nad=None, product_id=LdfProductId("
     "supplier_id=1, function_id=2, variant=None), response_error_signal='E', fault_state_signals=['A', 'B'], "
     "p2_min=None, st_min=1234567.0, n_as_timeout=None, n_cr_timeout=None, response_tolerance=1e-07, "
     "configurable_frames=[])"),
    ({"schedule_tables": "Schedule_tables { T { MasterReq delay 10 ms; } }"},
     lambda f: f.schedule_tables[0].commands[0], MASTER_REQ),
    ({"schedule_tables": "Schedule_tables { T { MasterReq delay 10 ms; } }"}, first("schedule_tables"),
     f"LdfScheduleTable(name='T', commands=[{MASTER_REQ}])"),
    ({"schedule_tables": "Schedule_tables { T { AssignFrameIdRange { N, 1, 2, 3, 4, 5 } delay 1234567 ms; "
                         "DataDump { N, 1, 2, 3, 4, -5 } delay 0.00000015 ms; } }"},
     lambda f: [repr(c) for c in f.schedule_tables[0].commands],
     ["LdfScheduleTableCommand(type='AssignFrameIdRange', frame_time=1.23457e+06, frame_name='', node_name='N', "
      "nad=0, id=0, byte=0, mask=0, inv=0, new_nad=0, frame_index=1, pid1=2, pid2=3, pid3=4, pid4=5, data=[])",
      "LdfScheduleTableCommand(type='DataDump', frame_time=1.5e-07, frame_name='', node_name='N', nad=0, id=0, "
      "byte=0, mask=0, inv=0, new_nad=0, frame_index=0, pid1=None, pid2=None, pid3=None, pid4=None, "
      "data=[1, 2, 3, 4, -5])"]),
    ({"signal_encoding_types": 'Signal_encoding_types { E { logical_value, 3, "off"; } }'},
     lambda f: f.signal_encoding_types[0].values[0],
     "LdfSignalEncodingValue(value_type='logical', signal_value=3, text='off', min_value=0, max_value=0, scale=0, "
     "offset=0)"),
    ({"signal_encoding_types": 'Signal_encoding_types { E { physical_value, 0, 254, 0.5, -40, "it\'s"; } }'},
     first("signal_encoding_types"),
     "LdfSignalEncodingType(name='E', values=[LdfSignalEncodingValue(value_type='range', signal_value=0, "
     "text='it's', min_value=0, max_value=254, scale=0.5, offset=-40)])"),
    ({"signal_representation": "Signal_representation { E: A, B; }"}, first("signal_representations"),
     "LdfSignalRepresentation(encoding_name='E', signal_names=['A', 'B'])"),
])
def test_record_text(sections, pick, expected):
    result, found = parse_section(**sections)
    assert found == []
    picked = pick(result)
    assert (picked if isinstance(picked, list) else repr(picked)) == expected


def test_whole_file_text():
    result, _ = parse(ldf_text(), filename="")
    assert repr(result) == (
        "LdfFile(filename='', protocol_version='2.1', language_version='2.1', file_revision=None, speed=19.2, "
        "channel_name=None, nodes=LdfNodeDefinition(master='M', time_base=5, jitter=0.1, bit_length=None, "
        "tolerant=None, slaves=['S1', 'S2']), node_composition=None, signals=[], diagnostic_signals=[], frames=[], "
        "sporadic_frames=[], event_triggered_frames=[], diagnostic_frames=[], node_attributes=[], "
        "schedule_tables=[], signal_groups=[], signal_encoding_types=[], signal_representations=[])")


@pytest.mark.parametrize("statements, expected", [
    ('LDF_file_revision = "1.0"; LIN_speed = 19.2 kbps; Channel_name = DB;',
     "file_revision='1.0', speed=19.2, channel_name='DB'"),
    ("LIN_speed = 1234567 kbps;", "file_revision=None, speed=1.23457e+06, channel_name=None"),
    ("LIN_speed = 20 kbps;", "file_revision=None, speed=20, channel_name=None"),
    # An optional string is written as Python writes it; a plain string is written raw.
    ('LDF_file_revision = "it\'s"; LIN_speed = 1 kbps;', "file_revision=\"it's\", speed=1, channel_name=None"),
    ('LDF_file_revision = "a\'b\\"c"; LIN_speed = 1 kbps;',
     "file_revision='a\\'b\\\\\"c', speed=1, channel_name=None"),
    ('LDF_file_revision = "tab\there"; LIN_speed = 1 kbps;', "file_revision='tab\\there', speed=1, channel_name=None"),
], ids=["all-given", "large-speed", "whole-speed", "single-quote", "both-quotes", "control-character"])
def test_header_renderings(statements, expected):
    text = ldf_text().replace('LIN_language_version = "2.1"; LIN_speed = 19.2 kbps;',
                              'LIN_language_version = "2.1"; ' + statements)
    result, found = parse(text)
    assert found == []
    assert expected in repr(result)


def test_raw_string_with_a_line_break_stays_raw():
    result, found = parse_section(
        signal_encoding_types='Signal_encoding_types { E { logical_value, 1, "two\nlines"; } }')
    assert found == []
    assert "text='two\nlines'" in repr(result.signal_encoding_types[0])

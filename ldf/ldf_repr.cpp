/*
 * Turns each LDF record into one line of text shaped like a Python constructor call: the type
 * name, then field=value pairs in a fixed order. Each overload appends to the writer it is given
 * and leaves the record unchanged. A compound record passes its parts to record or records, so
 * LdfFile, the root, takes in the nested ones. The quotes round plain strings are split between
 * neighbouring literals: the one before a string ends with a quote and the one after it starts
 * with one. Adding, moving or removing a field therefore means checking the literals on both
 * sides.
 */
#include "ldf/ldf_repr.hpp"

// Plain strings are written raw between fixed quotes; optionals as Python's repr()
// of the value, so an optional double shows as 5.0 where a plain double shows as 5.
namespace lin::ldf {

void write_repr(ReprWriter& out, const LdfProductId& r) {
    out.text("LdfProductId(supplier_id=").integer(r.supplier_id);
    out.text(", function_id=").integer(r.function_id);
    // variant may be absent, so it goes through python: ids 1 and 2 without a variant give
    // LdfProductId(supplier_id=1, function_id=2, variant=None).
    out.text(", variant=").python(r.variant).text(")");
}

// The two times are plain numbers and the two fields after them are optional, so the text can read
// time_base=5, jitter=2, bit_length=None, tolerant=None.
void write_repr(ReprWriter& out, const LdfNodeDefinition& r) {
    out.text("LdfNodeDefinition(master='").text(r.master);
    out.text("', time_base=").real(r.time_base);
    out.text(", jitter=").real(r.jitter);
    out.text(", bit_length=").python(r.bit_length);
    out.text(", tolerant=").python(r.tolerant);
    // The list brings its own quotes, so the literals on either side of it carry none, unlike
    // those round a plain string.
    out.text(", slaves=").quoted_list(r.slaves).text(")");
}

void write_repr(ReprWriter& out, const LdfConfigurableFrame& r) {
    out.text("LdfConfigurableFrame(frame_name='").text(r.frame_name);
    out.text("', message_id=").python(r.message_id).text(")");
}

void write_repr(ReprWriter& out, const LdfNodeAttribute& r) {
    out.text("LdfNodeAttribute(name='").text(r.name);
    out.text("', version='").text(r.version);
    out.text("', configured_nad=").integer(r.configured_nad);
    out.text(", initial_nad=").python(r.initial_nad);
    out.text(", product_id=").record(r.product_id);
    out.text(", response_error_signal='").text(r.response_error_signal);
    out.text("', fault_state_signals=").quoted_list(r.fault_state_signals);
    // The timing fields from here to response_tolerance are optional: one that is not set still
    // shows, as None, so the set of labels is the same for every node.
    out.text(", p2_min=").python(r.p2_min);
    out.text(", st_min=").python(r.st_min);
    out.text(", n_as_timeout=").python(r.n_as_timeout);
    out.text(", n_cr_timeout=").python(r.n_cr_timeout);
    out.text(", response_tolerance=").python(r.response_tolerance);
    out.text(", configurable_frames=").records(r.configurable_frames).text(")");
}

void write_repr(ReprWriter& out, const LdfConfigurationItem& r) {
    out.text("LdfConfigurationItem(composite_node='").text(r.composite_node);
    out.text("', logical_nodes=").quoted_list(r.logical_nodes).text(")");
}

void write_repr(ReprWriter& out, const LdfConfiguration& r) {
    out.text("LdfConfiguration(name='").text(r.name);
    out.text("', items=").records(r.items).text(")");
}

void write_repr(ReprWriter& out, const LdfNodeComposition& r) {
    out.text("LdfNodeComposition(configurations=").records(r.configurations).text(")");
}

// Both forms of value are written whichever one is in use, and is_array tells which to read. For
// an array the parser sets scalar to 0, so scalar=0 beside is_array does not mean an initial value
// of zero.
void write_repr(ReprWriter& out, const LdfInitValue& r) {
    out.text("LdfInitValue(is_array=").truth(r.is_array);
    out.text(", scalar=").integer(r.scalar);
    out.text(", array_values=").python(r.array_values).text(")");
}

// The source position the parser stores in the signal, and in its initial value, is left out. Two
// signals that differ only in where they stand in a file give the same text.
void write_repr(ReprWriter& out, const LdfSignal& r) {
    out.text("LdfSignal(name='").text(r.name);
    out.text("', size=").integer(r.size);
    out.text(", init_value=").record(r.init_value);
    out.text(", published_by='").text(r.published_by);
    out.text("', subscribed_by=").quoted_list(r.subscribed_by).text(")");
}

void write_repr(ReprWriter& out, const LdfDiagnosticSignal& r) {
    out.text("LdfDiagnosticSignal(name='").text(r.name);
    out.text("', size=").integer(r.size);
    out.text(", init_value=").record(r.init_value).text(")");
}

void write_repr(ReprWriter& out, const LdfSignalGroupItem& r) {
    out.text("LdfSignalGroupItem(signal_name='").text(r.signal_name);
    out.text("', group_offset=").integer(r.group_offset).text(")");
}

void write_repr(ReprWriter& out, const LdfSignalGroup& r) {
    out.text("LdfSignalGroup(name='").text(r.name);
    out.text("', group_size=").integer(r.group_size);
    out.text(", items=").records(r.items).text(")");
}

void write_repr(ReprWriter& out, const LdfFrameSignal& r) {
    out.text("LdfFrameSignal(signal_name='").text(r.signal_name);
    out.text("', signal_offset=").integer(r.signal_offset).text(")");
}

void write_repr(ReprWriter& out, const LdfFrame& r) {
    out.text("LdfFrame(name='").text(r.name);
    out.text("', frame_id=").integer(r.frame_id);
    out.text(", published_by='").text(r.published_by);
    out.text("', frame_size=").integer(r.frame_size);
    out.text(", signals=").records(r.signals).text(")");
}

void write_repr(ReprWriter& out, const LdfSporadicFrame& r) {
    out.text("LdfSporadicFrame(name='").text(r.name);
    out.text("', frame_names=").quoted_list(r.frame_names).text(")");
}

void write_repr(ReprWriter& out, const LdfEventTriggeredFrame& r) {
    out.text("LdfEventTriggeredFrame(name='").text(r.name);
    // Two plain strings in a row: this literal closes the quote of name and opens that of
    // schedule_table, and the next one closes it again.
    out.text("', schedule_table='").text(r.schedule_table);
    out.text("', frame_id=").integer(r.frame_id);
    out.text(", frame_names=").quoted_list(r.frame_names).text(")");
}

// Has the same two fields as LdfFrameSignal, so only the type name at the front tells the two
// texts apart.
void write_repr(ReprWriter& out, const LdfDiagnosticFrameSignal& r) {
    out.text("LdfDiagnosticFrameSignal(signal_name='").text(r.signal_name);
    out.text("', signal_offset=").integer(r.signal_offset).text(")");
}

void write_repr(ReprWriter& out, const LdfDiagnosticFrame& r) {
    out.text("LdfDiagnosticFrame(master_id=").integer(r.master_id);
    out.text(", slave_id=").integer(r.slave_id);
    // The signals of the two diagnostic frames stay in separate lists, in the same master, slave
    // order as the ids above.
    out.text(", master_signals=").records(r.master_signals);
    out.text(", slave_signals=").records(r.slave_signals).text(")");
}

// One record type serves all schedule commands, and every field is written whatever the type.
// Fields the command does not use show what the record was created with: a plain frame slot fills
// only type, frame_name and frame_time, while FreeFormat fills data instead of frame_name.
void write_repr(ReprWriter& out, const LdfScheduleTableCommand& r) {
    out.text("LdfScheduleTableCommand(type='").text(r.type);
    out.text("', frame_time=").real(r.frame_time);
    out.text(", frame_name='").text(r.frame_name);
    out.text("', node_name='").text(r.node_name);
    out.text("', nad=").integer(r.nad);
    out.text(", id=").integer(r.id);
    out.text(", byte=").integer(r.byte);
    out.text(", mask=").integer(r.mask);
    out.text(", inv=").integer(r.inv);
    out.text(", new_nad=").integer(r.new_nad);
    out.text(", frame_index=").integer(r.frame_index);
    // The four pids are optional because AssignFrameIdRange may stop after its frame index; the
    // parser sets all four or none.
    out.text(", pid1=").python(r.pid1);
    out.text(", pid2=").python(r.pid2);
    out.text(", pid3=").python(r.pid3);
    out.text(", pid4=").python(r.pid4);
    out.text(", data=").python(r.data).text(")");
}

void write_repr(ReprWriter& out, const LdfScheduleTable& r) {
    out.text("LdfScheduleTable(name='").text(r.name);
    out.text("', commands=").records(r.commands).text(")");
}

// As with schedule commands, all fields are written for every value_type, so the reader must look
// at value_type first to know which of them matter. The limits are integers, while signal_value,
// scale and offset are reals, and a whole scale of 1 reads scale=1.
void write_repr(ReprWriter& out, const LdfSignalEncodingValue& r) {
    out.text("LdfSignalEncodingValue(value_type='").text(r.value_type);
    out.text("', signal_value=").real(r.signal_value);
    out.text(", text='").text(r.text);
    out.text("', min_value=").integer(r.min_value);
    out.text(", max_value=").integer(r.max_value);
    out.text(", scale=").real(r.scale);
    out.text(", offset=").real(r.offset).text(")");
}

void write_repr(ReprWriter& out, const LdfSignalEncodingType& r) {
    out.text("LdfSignalEncodingType(name='").text(r.name);
    out.text("', values=").records(r.values).text(")");
}

void write_repr(ReprWriter& out, const LdfSignalRepresentation& r) {
    out.text("LdfSignalRepresentation(encoding_name='").text(r.encoding_name);
    out.text("', signal_names=").quoted_list(r.signal_names).text(")");
}

// The labels are literals, not taken from the struct, so renaming or adding a member there does
// not change this text until it is edited here as well.
void write_repr(ReprWriter& out, const LdfFile& r) {
    out.text("LdfFile(filename='").text(r.filename);
    out.text("', protocol_version='").text(r.protocol_version);
    out.text("', language_version='").text(r.language_version);
    out.text("', file_revision=").python(r.file_revision);
    out.text(", speed=").real(r.speed);
    // An optional string gets its quotes from python, as in channel_name='A', and reads None
    // without quotes when absent. That is why no literal here holds a quote for it.
    out.text(", channel_name=").python(r.channel_name);
    out.text(", nodes=").record(r.nodes);
    out.text(", node_composition=").record(r.node_composition);
    out.text(", signals=").records(r.signals);
    out.text(", diagnostic_signals=").records(r.diagnostic_signals);
    out.text(", frames=").records(r.frames);
    out.text(", sporadic_frames=").records(r.sporadic_frames);
    out.text(", event_triggered_frames=").records(r.event_triggered_frames);
    out.text(", diagnostic_frames=").records(r.diagnostic_frames);
    out.text(", node_attributes=").records(r.node_attributes);
    out.text(", schedule_tables=").records(r.schedule_tables);
    out.text(", signal_groups=").records(r.signal_groups);
    out.text(", signal_encoding_types=").records(r.signal_encoding_types);
    out.text(", signal_representations=").records(r.signal_representations).text(")");
}

}  // namespace lin::ldf

#include "ncf/ncf_repr.hpp"

namespace lin::ncf {

void write_repr(ReprWriter& out, const NcfFile& file) {
    out.text("NcfFile(filename='").text(file.filename);
    out.text("', language_version='").text(file.language_version);
    out.text("', nodes=").records(file.nodes).text(")");
}

void write_repr(ReprWriter& out, const NcfNodeDef& node) {
    out.text("NcfNodeDef(name='").text(node.name).text("')");
}

void write_repr(ReprWriter& out, const NcfGeneralDef& general) {
    out.text("NcfGeneralDef(protocol_version='").text(general.protocol_version);
    out.text("', supplier_id=").integer(general.supplier_id);
    out.text(", function_id=").integer(general.function_id);
    out.text(", variant_id=").integer(general.variant_id).text(")");
}

void write_repr(ReprWriter& out, const NcfBitrateDefinition& bitrate) {
    out.text("NcfBitrateDefinition(type='").text(bitrate.type);
    out.text("', min_br=").python(bitrate.min_br);
    out.text(", max_br=").python(bitrate.max_br);
    out.text(", rates=").python(bitrate.rates);
    out.text(", fixed_rate=").python(bitrate.fixed_rate).text(")");
}

void write_repr(ReprWriter& out, const NcfDiagnosticDef& diagnostic) {
    out.text("NcfDiagnosticDef(nad_lhs=").integer(diagnostic.nad_lhs);
    out.text(", nad_rhs=").python(diagnostic.nad_rhs).text(")");
}

void write_repr(ReprWriter& out, const NcfSingleFrame& frame) {
    out.text("NcfSingleFrame(kind='").text(frame.kind).text("', name='").text(frame.name).text("')");
}

void write_repr(ReprWriter& out, const NcfFrameProperties& properties) {
    out.text("NcfFrameProperties(length=").integer(properties.length).text(")");
}

void write_repr(ReprWriter& out, const NcfSignalDef& signal) {
    out.text("NcfSignalDef(name='").text(signal.name);
    out.text("', properties=").record(signal.properties).text(")");
}

void write_repr(ReprWriter& out, const NcfSignalProperties& properties) {
    out.text("NcfSignalProperties(size=").integer(properties.size);
    out.text(", offset=").integer(properties.offset);
    out.text(", encoding_name=").python(properties.encoding_name).text(")");
}

void write_repr(ReprWriter& out, const NcfInitValue& value) {
    out.text("NcfInitValue(is_array=").truth(value.is_array);
    out.text(", scalar=").integer(value.scalar);
    out.text(", array_values=").python(value.array_values).text(")");
}

void write_repr(ReprWriter& out, const NcfEncodingEntry& entry) {
    out.text("NcfEncodingEntry(name='").text(entry.name).text("')");
}

void write_repr(ReprWriter& out, const NcfEncodingValue& value) {
    out.text("NcfEncodingValue(type='").text(value.type).text("')");
}

void write_repr(ReprWriter& out, const NcfLogicalValue& value) {
    out.text("NcfLogicalValue(signal_value=").integer(value.signal_value);
    out.text(", text_info=").python(value.text_info).text(")");
}

void write_repr(ReprWriter& out, const NcfPhysicalRange& range) {
    out.text("NcfPhysicalRange(min_value=").integer(range.min_value);
    out.text(", max_value=").integer(range.max_value);
    out.text(", scale=").real(range.scale);
    out.text(", offset_val=").real(range.offset_val).text(")");
}

void write_repr(ReprWriter& out, const NcfStatusManagement& status) {
    out.text("NcfStatusManagement(response_error='").text(status.response_error).text("')");
}

}  // namespace lin::ncf

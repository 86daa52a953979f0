#pragma once

#include "core/repr_writer.hpp"
#include "ncf/ncf_records.hpp"

// The one-line, constructor-style texts of the records, as repr() and str() show
// them. Most show only their identifying fields, not everything they hold.
namespace lin::ncf {

void write_repr(ReprWriter& out, const NcfFile& file);
void write_repr(ReprWriter& out, const NcfNodeDef& node);
void write_repr(ReprWriter& out, const NcfGeneralDef& general);
void write_repr(ReprWriter& out, const NcfBitrateDefinition& bitrate);
void write_repr(ReprWriter& out, const NcfDiagnosticDef& diagnostic);
void write_repr(ReprWriter& out, const NcfSingleFrame& frame);
void write_repr(ReprWriter& out, const NcfFrameProperties& properties);
void write_repr(ReprWriter& out, const NcfSignalDef& signal);
void write_repr(ReprWriter& out, const NcfSignalProperties& properties);
void write_repr(ReprWriter& out, const NcfInitValue& value);
void write_repr(ReprWriter& out, const NcfEncodingEntry& entry);
void write_repr(ReprWriter& out, const NcfEncodingValue& value);
void write_repr(ReprWriter& out, const NcfLogicalValue& value);
void write_repr(ReprWriter& out, const NcfPhysicalRange& range);
void write_repr(ReprWriter& out, const NcfStatusManagement& status);

}  // namespace lin::ncf

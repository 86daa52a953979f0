/*
 * Declares one write_repr overload for each LDF record type, from the smallest parts up to the
 * whole file. The compiler picks the overload from the static type of the argument, so callers use
 * one name throughout. Each takes the record by const reference, appends to the writer passed in
 * and returns nothing, so calls cannot be chained.
 */
#pragma once

#include "core/repr_writer.hpp"
#include "ldf/ldf_records.hpp"

// The one-line, constructor-style text of every record (its Python repr and str).
namespace lin::ldf {

// A new record type needs its own declaration here and a matching body, with the type name and
// field labels spelled out by hand.
void write_repr(ReprWriter& out, const LdfProductId& r);
void write_repr(ReprWriter& out, const LdfNodeDefinition& r);
void write_repr(ReprWriter& out, const LdfConfigurableFrame& r);
void write_repr(ReprWriter& out, const LdfNodeAttribute& r);
void write_repr(ReprWriter& out, const LdfConfigurationItem& r);
void write_repr(ReprWriter& out, const LdfConfiguration& r);
void write_repr(ReprWriter& out, const LdfNodeComposition& r);
void write_repr(ReprWriter& out, const LdfInitValue& r);
void write_repr(ReprWriter& out, const LdfSignal& r);
void write_repr(ReprWriter& out, const LdfDiagnosticSignal& r);
void write_repr(ReprWriter& out, const LdfSignalGroupItem& r);
void write_repr(ReprWriter& out, const LdfSignalGroup& r);
void write_repr(ReprWriter& out, const LdfFrameSignal& r);
void write_repr(ReprWriter& out, const LdfFrame& r);
void write_repr(ReprWriter& out, const LdfSporadicFrame& r);
void write_repr(ReprWriter& out, const LdfEventTriggeredFrame& r);
void write_repr(ReprWriter& out, const LdfDiagnosticFrameSignal& r);
void write_repr(ReprWriter& out, const LdfDiagnosticFrame& r);
void write_repr(ReprWriter& out, const LdfScheduleTableCommand& r);
void write_repr(ReprWriter& out, const LdfScheduleTable& r);
void write_repr(ReprWriter& out, const LdfSignalEncodingValue& r);
void write_repr(ReprWriter& out, const LdfSignalEncodingType& r);
void write_repr(ReprWriter& out, const LdfSignalRepresentation& r);
// Writes the outermost record, nested records included, as a single line.
void write_repr(ReprWriter& out, const LdfFile& r);

}  // namespace lin::ldf

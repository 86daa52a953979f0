#include "ncf/ncf_python.hpp"

#include "core/python_bindings.hpp"
#include "ncf/ncf_records.hpp"
#include "ncf/ncf_repr.hpp"

namespace lin::ncf {

// Attributes follow field order. Nested records and list elements come out as views
// into their parent that keep it alive; every list read builds a new Python list.
void register_records(pybind11::module_& module) {
    record_class<NcfInitValue>(module, "NcfInitValue")
        .def_readonly("is_array", &NcfInitValue::is_array)
        .def_readonly("scalar", &NcfInitValue::scalar)
        .def_readonly("array_values", &NcfInitValue::array_values);
    record_class<NcfBitrateDefinition>(module, "NcfBitrateDefinition")
        .def_readonly("type", &NcfBitrateDefinition::type)
        .def_readonly("min_br", &NcfBitrateDefinition::min_br)
        .def_readonly("max_br", &NcfBitrateDefinition::max_br)
        .def_readonly("rates", &NcfBitrateDefinition::rates)
        .def_readonly("fixed_rate", &NcfBitrateDefinition::fixed_rate);
    record_class<NcfGeneralDef>(module, "NcfGeneralDef")
        .def_readonly("protocol_version", &NcfGeneralDef::protocol_version)
        .def_readonly("supplier_id", &NcfGeneralDef::supplier_id)
        .def_readonly("function_id", &NcfGeneralDef::function_id)
        .def_readonly("variant_id", &NcfGeneralDef::variant_id)
        .def_readonly("bitrate", &NcfGeneralDef::bitrate)
        .def_readonly("sends_wake_up_signal", &NcfGeneralDef::sends_wake_up_signal)
        .def_readonly("volt_from", &NcfGeneralDef::volt_from)
        .def_readonly("volt_to", &NcfGeneralDef::volt_to)
        .def_readonly("temp_from", &NcfGeneralDef::temp_from)
        .def_readonly("temp_to", &NcfGeneralDef::temp_to)
        .def_readonly("conformance", &NcfGeneralDef::conformance);
    record_class<NcfDiagnosticDef>(module, "NcfDiagnosticDef")
        .def_readonly("nad_lhs", &NcfDiagnosticDef::nad_lhs)
        .def_readonly("nad_rhs", &NcfDiagnosticDef::nad_rhs)
        .def_readonly("nad_list", &NcfDiagnosticDef::nad_list)
        .def_readonly("diagnostic_class", &NcfDiagnosticDef::diagnostic_class)
        .def_readonly("p2_min", &NcfDiagnosticDef::p2_min)
        .def_readonly("st_min", &NcfDiagnosticDef::st_min)
        .def_readonly("n_as_timeout", &NcfDiagnosticDef::n_as_timeout)
        .def_readonly("n_cr_timeout", &NcfDiagnosticDef::n_cr_timeout)
        .def_readonly("support_sids", &NcfDiagnosticDef::support_sids)
        .def_readonly("max_message_length", &NcfDiagnosticDef::max_message_length);
    record_class<NcfSignalProperties>(module, "NcfSignalProperties")
        .def_readonly("init_value", &NcfSignalProperties::init_value)
        .def_readonly("size", &NcfSignalProperties::size)
        .def_readonly("offset", &NcfSignalProperties::offset)
        .def_readonly("encoding_name", &NcfSignalProperties::encoding_name);
    record_class<NcfSignalDef>(module, "NcfSignalDef")
        .def_readonly("name", &NcfSignalDef::name)
        .def_readonly("properties", &NcfSignalDef::properties);
    record_class<NcfFrameProperties>(module, "NcfFrameProperties")
        .def_readonly("length", &NcfFrameProperties::length)
        .def_readonly("min_period", &NcfFrameProperties::min_period)
        .def_readonly("max_period", &NcfFrameProperties::max_period)
        .def_readonly("event_triggered_frame", &NcfFrameProperties::event_triggered_frame);
    record_class<NcfSingleFrame>(module, "NcfSingleFrame")
        .def_readonly("kind", &NcfSingleFrame::kind)
        .def_readonly("name", &NcfSingleFrame::name)
        .def_readonly("properties", &NcfSingleFrame::properties)
        .def_readonly("signals", &NcfSingleFrame::signals);
    record_class<NcfLogicalValue>(module, "NcfLogicalValue")
        .def_readonly("signal_value", &NcfLogicalValue::signal_value)
        .def_readonly("text_info", &NcfLogicalValue::text_info);
    record_class<NcfPhysicalRange>(module, "NcfPhysicalRange")
        .def_readonly("min_value", &NcfPhysicalRange::min_value)
        .def_readonly("max_value", &NcfPhysicalRange::max_value)
        .def_readonly("scale", &NcfPhysicalRange::scale)
        .def_readonly("offset_val", &NcfPhysicalRange::offset_val)
        .def_readonly("text_info", &NcfPhysicalRange::text_info);
    record_class<NcfEncodingValue>(module, "NcfEncodingValue")
        .def_readonly("type", &NcfEncodingValue::type)
        .def_readonly("logical_value", &NcfEncodingValue::logical_value)
        .def_readonly("physical_range", &NcfEncodingValue::physical_range);
    record_class<NcfEncodingEntry>(module, "NcfEncodingEntry")
        .def_readonly("name", &NcfEncodingEntry::name)
        .def_readonly("values", &NcfEncodingEntry::values);
    record_class<NcfStatusManagement>(module, "NcfStatusManagement")
        .def_readonly("response_error", &NcfStatusManagement::response_error)
        .def_readonly("fault_state_signals", &NcfStatusManagement::fault_state_signals);
    record_class<NcfNodeDef>(module, "NcfNodeDef")
        .def_readonly("name", &NcfNodeDef::name)
        .def_readonly("general", &NcfNodeDef::general)
        .def_readonly("diagnostic", &NcfNodeDef::diagnostic)
        .def_readonly("frames", &NcfNodeDef::frames)
        .def_readonly("encodings", &NcfNodeDef::encodings)
        .def_readonly("status", &NcfNodeDef::status)
        .def_readonly("free_text", &NcfNodeDef::free_text);
    record_class<NcfFile>(module, "NcfFile")
        .def_readonly("filename", &NcfFile::filename)
        .def_readonly("language_version", &NcfFile::language_version)
        .def_readonly("nodes", &NcfFile::nodes);
}

}  // namespace lin::ncf

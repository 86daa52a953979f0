#include "ldf/ldf_bindings.hpp"

#include <string>
#include <vector>

#include <pybind11/pybind11.h>
#include <pybind11/stl.h>

#include "core/python_bindings.hpp"
#include "ldf/ldf_parser.hpp"
#include "ldf/ldf_records.hpp"
#include "ldf/ldf_repr.hpp"

namespace py = pybind11;

namespace lin::ldf {

// Every class comes before the first class whose attributes return it, so that the
// generated signatures name the Python classes.
void register_ldf_records(py::module_& m) {
    record_class<LdfProductId>(m, "LdfProductId")
        .def_readonly("supplier_id", &LdfProductId::supplier_id)
        .def_readonly("function_id", &LdfProductId::function_id)
        .def_readonly("variant", &LdfProductId::variant);

    record_class<LdfNodeDefinition>(m, "LdfNodeDefinition")
        .def_readonly("master", &LdfNodeDefinition::master)
        .def_readonly("time_base", &LdfNodeDefinition::time_base)
        .def_readonly("jitter", &LdfNodeDefinition::jitter)
        .def_readonly("bit_length", &LdfNodeDefinition::bit_length)
        .def_readonly("tolerant", &LdfNodeDefinition::tolerant)
        .def_readonly("slaves", &LdfNodeDefinition::slaves);

    record_class<LdfConfigurableFrame>(m, "LdfConfigurableFrame")
        .def_readonly("frame_name", &LdfConfigurableFrame::frame_name)
        .def_readonly("message_id", &LdfConfigurableFrame::message_id);

    record_class<LdfNodeAttribute>(m, "LdfNodeAttribute")
        .def_readonly("name", &LdfNodeAttribute::name)
        .def_readonly("version", &LdfNodeAttribute::version)
        .def_readonly("configured_nad", &LdfNodeAttribute::configured_nad)
        .def_readonly("initial_nad", &LdfNodeAttribute::initial_nad)
        .def_readonly("product_id", &LdfNodeAttribute::product_id)
        .def_readonly("response_error_signal", &LdfNodeAttribute::response_error_signal)
        .def_readonly("fault_state_signals", &LdfNodeAttribute::fault_state_signals)
        .def_readonly("p2_min", &LdfNodeAttribute::p2_min)
        .def_readonly("st_min", &LdfNodeAttribute::st_min)
        .def_readonly("n_as_timeout", &LdfNodeAttribute::n_as_timeout)
        .def_readonly("n_cr_timeout", &LdfNodeAttribute::n_cr_timeout)
        .def_readonly("response_tolerance", &LdfNodeAttribute::response_tolerance)
        .def_readonly("configurable_frames", &LdfNodeAttribute::configurable_frames);

    record_class<LdfConfigurationItem>(m, "LdfConfigurationItem")
        .def_readonly("composite_node", &LdfConfigurationItem::composite_node)
        .def_readonly("logical_nodes", &LdfConfigurationItem::logical_nodes);

    record_class<LdfConfiguration>(m, "LdfConfiguration")
        .def_readonly("name", &LdfConfiguration::name)
        .def_readonly("items", &LdfConfiguration::items);

    record_class<LdfNodeComposition>(m, "LdfNodeComposition")
        .def_readonly("configurations", &LdfNodeComposition::configurations);

    record_class<LdfInitValue>(m, "LdfInitValue")
        .def_readonly("is_array", &LdfInitValue::is_array)
        .def_readonly("scalar", &LdfInitValue::scalar)
        .def_readonly("array_values", &LdfInitValue::array_values);

    record_class<LdfSignal>(m, "LdfSignal")
        .def_readonly("name", &LdfSignal::name)
        .def_readonly("size", &LdfSignal::size)
        .def_readonly("init_value", &LdfSignal::init_value)
        .def_readonly("published_by", &LdfSignal::published_by)
        .def_readonly("subscribed_by", &LdfSignal::subscribed_by);

    record_class<LdfDiagnosticSignal>(m, "LdfDiagnosticSignal")
        .def_readonly("name", &LdfDiagnosticSignal::name)
        .def_readonly("size", &LdfDiagnosticSignal::size)
        .def_readonly("init_value", &LdfDiagnosticSignal::init_value);

    record_class<LdfSignalGroupItem>(m, "LdfSignalGroupItem")
        .def_readonly("signal_name", &LdfSignalGroupItem::signal_name)
        .def_readonly("group_offset", &LdfSignalGroupItem::group_offset);

    record_class<LdfSignalGroup>(m, "LdfSignalGroup")
        .def_readonly("name", &LdfSignalGroup::name)
        .def_readonly("group_size", &LdfSignalGroup::group_size)
        .def_readonly("items", &LdfSignalGroup::items);

    record_class<LdfFrameSignal>(m, "LdfFrameSignal")
        .def_readonly("signal_name", &LdfFrameSignal::signal_name)
        .def_readonly("signal_offset", &LdfFrameSignal::signal_offset);

    record_class<LdfFrame>(m, "LdfFrame")
        .def_readonly("name", &LdfFrame::name)
        .def_readonly("frame_id", &LdfFrame::frame_id)
        .def_readonly("published_by", &LdfFrame::published_by)
        .def_readonly("frame_size", &LdfFrame::frame_size)
        .def_readonly("signals", &LdfFrame::signals);

    record_class<LdfSporadicFrame>(m, "LdfSporadicFrame")
        .def_readonly("name", &LdfSporadicFrame::name)
        .def_readonly("frame_names", &LdfSporadicFrame::frame_names);

    record_class<LdfEventTriggeredFrame>(m, "LdfEventTriggeredFrame")
        .def_readonly("name", &LdfEventTriggeredFrame::name)
        .def_readonly("schedule_table", &LdfEventTriggeredFrame::schedule_table)
        .def_readonly("frame_id", &LdfEventTriggeredFrame::frame_id)
        .def_readonly("frame_names", &LdfEventTriggeredFrame::frame_names);

    record_class<LdfDiagnosticFrameSignal>(m, "LdfDiagnosticFrameSignal")
        .def_readonly("signal_name", &LdfDiagnosticFrameSignal::signal_name)
        .def_readonly("signal_offset", &LdfDiagnosticFrameSignal::signal_offset);

    record_class<LdfDiagnosticFrame>(m, "LdfDiagnosticFrame")
        .def_readonly("master_id", &LdfDiagnosticFrame::master_id)
        .def_readonly("slave_id", &LdfDiagnosticFrame::slave_id)
        .def_readonly("master_signals", &LdfDiagnosticFrame::master_signals)
        .def_readonly("slave_signals", &LdfDiagnosticFrame::slave_signals);

    record_class<LdfScheduleTableCommand>(m, "LdfScheduleTableCommand")
        .def_readonly("type", &LdfScheduleTableCommand::type)
        .def_readonly("frame_time", &LdfScheduleTableCommand::frame_time)
        .def_readonly("frame_name", &LdfScheduleTableCommand::frame_name)
        .def_readonly("node_name", &LdfScheduleTableCommand::node_name)
        .def_readonly("nad", &LdfScheduleTableCommand::nad)
        .def_readonly("id", &LdfScheduleTableCommand::id)
        .def_readonly("byte", &LdfScheduleTableCommand::byte)
        .def_readonly("mask", &LdfScheduleTableCommand::mask)
        .def_readonly("inv", &LdfScheduleTableCommand::inv)
        .def_readonly("new_nad", &LdfScheduleTableCommand::new_nad)
        .def_readonly("frame_index", &LdfScheduleTableCommand::frame_index)
        .def_readonly("pid1", &LdfScheduleTableCommand::pid1)
        .def_readonly("pid2", &LdfScheduleTableCommand::pid2)
        .def_readonly("pid3", &LdfScheduleTableCommand::pid3)
        .def_readonly("pid4", &LdfScheduleTableCommand::pid4)
        .def_readonly("data", &LdfScheduleTableCommand::data);

    record_class<LdfScheduleTable>(m, "LdfScheduleTable")
        .def_readonly("name", &LdfScheduleTable::name)
        .def_readonly("commands", &LdfScheduleTable::commands);

    record_class<LdfSignalEncodingValue>(m, "LdfSignalEncodingValue")
        .def_readonly("value_type", &LdfSignalEncodingValue::value_type)
        .def_readonly("signal_value", &LdfSignalEncodingValue::signal_value)
        .def_readonly("text", &LdfSignalEncodingValue::text)
        .def_readonly("min_value", &LdfSignalEncodingValue::min_value)
        .def_readonly("max_value", &LdfSignalEncodingValue::max_value)
        .def_readonly("scale", &LdfSignalEncodingValue::scale)
        .def_readonly("offset", &LdfSignalEncodingValue::offset);

    record_class<LdfSignalEncodingType>(m, "LdfSignalEncodingType")
        .def_readonly("name", &LdfSignalEncodingType::name)
        .def_readonly("values", &LdfSignalEncodingType::values);

    record_class<LdfSignalRepresentation>(m, "LdfSignalRepresentation")
        .def_readonly("encoding_name", &LdfSignalRepresentation::encoding_name)
        .def_readonly("signal_names", &LdfSignalRepresentation::signal_names);

    record_class<LdfFile>(m, "LdfFile")
        .def_readonly("filename", &LdfFile::filename)
        .def_readonly("protocol_version", &LdfFile::protocol_version)
        .def_readonly("language_version", &LdfFile::language_version)
        .def_readonly("file_revision", &LdfFile::file_revision)
        .def_readonly("speed", &LdfFile::speed)
        .def_readonly("channel_name", &LdfFile::channel_name)
        .def_readonly("nodes", &LdfFile::nodes)
        .def_readonly("node_composition", &LdfFile::node_composition)
        .def_readonly("signals", &LdfFile::signals)
        .def_readonly("diagnostic_signals", &LdfFile::diagnostic_signals)
        .def_readonly("frames", &LdfFile::frames)
        .def_readonly("sporadic_frames", &LdfFile::sporadic_frames)
        .def_readonly("event_triggered_frames", &LdfFile::event_triggered_frames)
        .def_readonly("diagnostic_frames", &LdfFile::diagnostic_frames)
        .def_readonly("node_attributes", &LdfFile::node_attributes)
        .def_readonly("schedule_tables", &LdfFile::schedule_tables)
        .def_readonly("signal_groups", &LdfFile::signal_groups)
        .def_readonly("signal_encoding_types", &LdfFile::signal_encoding_types)
        .def_readonly("signal_representations", &LdfFile::signal_representations);
}

void register_ldf_parser(py::module_& m) {
    py::class_<LdfParser>(m, "LdfParser")
        .def(py::init<std::string, SourceText>(), py::arg("filename") = "", py::arg("content") = "")
        .def("parse", &LdfParser::parse)
        // The flag has no keyword name: it is passed by position only.
        .def("set_trace", &LdfParser::set_trace)
        .def("get_diagnostics", [](const LdfParser& parser) { return parser.diagnostics(); });
}

}  // namespace lin::ldf

#include "ldf/ldf_parser.hpp"

namespace lin::ldf {

// lin_description_file: LIN_description_file ; header statements, then every section in its fixed place
LdfFile LdfParser::lin_description_file() {
    const RuleTrace rule(*this, "lin_description_file");
    LdfFile file;
    file.filename = filename();
    file.position = here();
    expect(kw::LIN_description_file);
    expect(Kind::Semicolon);
    file.protocol_version = lin_protocol_version_def();
    file.language_version = lin_language_version_def();
    if (at(kw::LDF_file_revision)) file.file_revision = lin_file_revision_def();
    file.speed = lin_speed_def();
    if (at(kw::Channel_name)) file.channel_name = channel_name_def();
    file.nodes = node_def();
    if (at(kw::composite)) file.node_composition = node_composition_def();
    file.signals = signal_def();
    if (at(kw::Diagnostic_signals)) file.diagnostic_signals = diagnostic_signal_def();
    file.frames = frame_def();
    if (at(kw::Sporadic_frames)) file.sporadic_frames = sporadic_frame_def();
    if (at(kw::Event_triggered_frames)) file.event_triggered_frames = event_triggered_frame_def();
    if (at(kw::Diagnostic_frames)) file.diagnostic_frames = diag_frame_def();
    file.node_attributes = node_attributes_def();
    file.schedule_tables = schedule_table_def();
    if (at(kw::Signal_groups)) file.signal_groups = signal_groups_def();
    if (at(kw::Signal_encoding_types)) file.signal_encoding_types = signal_encoding_type_def();
    if (at(kw::Signal_representation)) file.signal_representations = signal_representation_def();
    // Whatever follows the last section recognised is not looked at.
    return file;
}

// lin_protocol_version_def: LIN_protocol_version = string ;
std::string LdfParser::lin_protocol_version_def() {
    const RuleTrace rule(*this, "lin_protocol_version_def");
    return statement(kw::LIN_protocol_version, &LdfParser::read_string);
}

// lin_language_version_def: LIN_language_version = string ;
std::string LdfParser::lin_language_version_def() {
    const RuleTrace rule(*this, "lin_language_version_def");
    return statement(kw::LIN_language_version, &LdfParser::read_string);
}

// lin_file_revision_def: LDF_file_revision = string ;
std::string LdfParser::lin_file_revision_def() {
    const RuleTrace rule(*this, "lin_file_revision_def");
    return statement(kw::LDF_file_revision, &LdfParser::read_string);
}

// lin_speed_def: LIN_speed = number kbps ;
double LdfParser::lin_speed_def() {
    const RuleTrace rule(*this, "lin_speed_def");
    return statement(kw::LIN_speed, &LdfParser::read_number, kw::kbps);
}

// channel_name_def: Channel_name = identifier ;
std::string LdfParser::channel_name_def() {
    const RuleTrace rule(*this, "channel_name_def");
    return statement(kw::Channel_name, &LdfParser::read_identifier);
}

// name , offset ;
std::pair<std::string, std::int32_t> LdfParser::name_and_offset() {
    std::string name = read_identifier();
    expect(Kind::Comma);
    const std::int32_t offset = read_integer();
    expect(Kind::Semicolon);
    return {std::move(name), offset};
}

// integer , integer ...   exactly `count` values; nothing checks for more or fewer in the text
std::vector<std::int32_t> LdfParser::integer_series(std::size_t count) {
    std::vector<std::int32_t> values;
    values.reserve(count);
    for (std::size_t i = 0; i < count; ++i) {
        if (i != 0) expect(Kind::Comma);
        values.push_back(read_integer());
    }
    return values;
}

}  // namespace lin::ldf

#include <array>

#include "ldf/ldf_parser.hpp"

namespace lin::ldf {

// lin_description_file: LIN_description_file ; header statements, then every section in its fixed place
LdfFile LdfParser::lin_description_file() {
    if (lenient()) return lenient_description_file();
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

// lin_description_file, lenient: LIN_description_file ; then header statements and sections
// in any order, each counted once, to the end of the text. A section may be missing (LIN 1.3
// has no node attributes); a missing mandatory header statement is reported at the end.
LdfFile LdfParser::lenient_description_file() {
    const RuleTrace rule(*this, "lin_description_file");
    LdfFile file;
    file.filename = filename();
    file.position = here();
    recovering([this] {
        expect(kw::LIN_description_file);
        expect(Kind::Semicolon);
    });
    SeenKeywords seen;
    seen.insert(kw::LIN_description_file);  // a second one is a repeated statement
    while (!at(Kind::EndOfFile)) recovering([&] { top_level_statement(file, seen); });
    // One finding for the header, however much of it is missing.
    std::string missing;
    for (const int required : {kw::LIN_protocol_version, kw::LIN_language_version, kw::LIN_speed}) {
        if (seen.contains(required)) continue;
        missing.append(missing.empty() ? "" : " and ").append(spelling(required));
    }
    if (!missing.empty()) error(LdfDialect::expected_message(missing, current().text));
    if (!seen.contains(kw::LIN_protocol_version)) filled_in<&LdfFile::protocol_version>(file);
    if (!seen.contains(kw::LIN_language_version)) filled_in<&LdfFile::language_version>(file);
    if (!seen.contains(kw::LIN_speed)) filled_in<&LdfFile::speed>(file);
    return file;
}

// One header statement or section, read into its field the first time it appears.
void LdfParser::top_level_statement(LdfFile& file, SeenKeywords& seen) {
    respell(&LdfDialect::starts_section);
    const int kind = current().kind;
    if (LdfDialect::starts_section(kind) && !seen.insert(kind)) {
        skip_unsupported(kind <= kw::Channel_name ? "repeated statement" : "repeated section");
        return;
    }
    if (kind == Kind::Identifier) {
        // What a revision or a tool adds: a statement (ISO 17987's byte order) or a
        // section (LIN 1.3's Diagnostic_addresses), told apart by the brace.
        const SourcePosition first = here();
        const std::string name = take_text();
        skip_unsupported_from(first, name, at(Kind::LeftBrace) ? "unknown section" : "unknown statement");
    }
    switch (kind) {
        case kw::LIN_protocol_version: file.protocol_version = lin_protocol_version_def(); break;
        case kw::LIN_language_version: file.language_version = lin_language_version_def(); break;
        case kw::LDF_file_revision: file.file_revision = lin_file_revision_def(); break;
        case kw::LIN_speed: file.speed = lin_speed_def(); break;
        case kw::Channel_name: file.channel_name = channel_name_def(); break;
        case kw::Nodes: file.nodes = node_def(); break;
        case kw::composite: file.node_composition = node_composition_def(); break;
        case kw::Signals: file.signals = signal_def(); break;
        case kw::Diagnostic_signals: file.diagnostic_signals = diagnostic_signal_def(); break;
        case kw::Frames: file.frames = frame_def(); break;
        case kw::Sporadic_frames: file.sporadic_frames = sporadic_frame_def(); break;
        case kw::Event_triggered_frames: file.event_triggered_frames = event_triggered_frame_def(); break;
        case kw::Diagnostic_frames: file.diagnostic_frames = diag_frame_def(); break;
        case kw::Node_attributes: file.node_attributes = node_attributes_def(); break;
        case kw::Schedule_tables: file.schedule_tables = schedule_table_def(); break;
        case kw::Signal_groups: file.signal_groups = signal_groups_def(); break;
        case kw::Signal_encoding_types: file.signal_encoding_types = signal_encoding_type_def(); break;
        case kw::Signal_representation: file.signal_representations = signal_representation_def(); break;
        case Kind::RightBrace:
            // A brace that closes nothing: reported and passed, or nothing after it would be read.
            error(LdfDialect::expected_message("header statement or section", current().text));
            advance();
            break;
        default:
            expected_statement("header statement or section");
    }
}

// lin_protocol_version_def: LIN_protocol_version = string ;
std::string LdfParser::lin_protocol_version_def() {
    const RuleTrace rule(*this, "lin_protocol_version_def");
    return statement(kw::LIN_protocol_version, &LdfParser::read_version);
}

// lin_language_version_def: LIN_language_version = string ;
std::string LdfParser::lin_language_version_def() {
    const RuleTrace rule(*this, "lin_language_version_def");
    return statement(kw::LIN_language_version, &LdfParser::read_version);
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
    return statement(kw::Channel_name, &LdfParser::read_channel_name);
}

int LdfParser::keyword_or_synonym() const {
    // The 2021 revisions name the roles commander and responder, and Vector's tools write
    // error_response.
    static constexpr std::array<std::pair<std::string_view, int>, 5> synonyms = {{
        {"Commander", kw::Master},
        {"Responders", kw::Slaves},
        {"CommanderReq", kw::MasterReq},
        {"ResponderResp", kw::SlaveResp},
        {"error_response", kw::response_error},
    }};
    if (at(Kind::Identifier)) {
        for (const auto& [word, keyword] : synonyms) {
            if (current().text == word) return keyword;
        }
    }
    return current().kind;
}

void LdfParser::expected_statement(std::string_view what) {
    error(LdfDialect::expected_message(what, current().text));
    fault();
}

// Lenient reading of a block whose statements come in any order, each once: whether the
// statement at the current token, which begins with `keyword` (`known` when the block has
// such a statement), is one to read. A word the block does not know is skipped as an
// unknown `what`, a repeated statement as a repeated `what`, each with a warning; any
// other token is an error, naming what was `expected`.
bool LdfParser::takes_statement(int keyword, bool known, SeenKeywords& seen, std::string_view what,
                                std::string_view expected) {
    if (!known) {
        if (!at(Kind::Identifier)) expected_statement(expected);
        skip_unsupported(std::string("unknown ").append(what));
        return false;
    }
    if (!seen.insert(keyword)) {
        skip_unsupported(std::string("repeated ").append(what));
        return false;
    }
    return true;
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

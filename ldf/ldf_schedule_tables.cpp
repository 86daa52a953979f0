#include "ldf/ldf_parser.hpp"

namespace lin::ldf {

// schedule_table_def: Schedule_tables { schedule_table_entry ... }
std::vector<LdfScheduleTable> LdfParser::schedule_table_def() {
    const RuleTrace rule(*this, "schedule_table_def");
    if (lenient()) {
        return section(kw::Schedule_tables, while_at(Kind::Identifier),
                       &LdfParser::schedule_table_entry<&LdfParser::any_slot>);
    }
    return section(kw::Schedule_tables, while_at(Kind::Identifier),
                   &LdfParser::schedule_table_entry<&LdfParser::schedule_table_command>);
}

// schedule_table_entry: name { schedule_table_command ... }
// Each slot is read by `read_slot`, chosen once per section for the mode of reading.
template <LdfScheduleTableCommand (LdfParser::*read_slot)()>
LdfScheduleTable LdfParser::schedule_table_entry() {
    const RuleTrace rule(*this, "schedule_table_entry");
    LdfScheduleTable table;
    table.position = here();
    table.name = read_identifier();
    table.commands = braced(&LdfParser::at_slot_start, read_slot);
    return table;
}

// schedule_table_command: command delay time ms ;
LdfScheduleTableCommand LdfParser::schedule_table_command() {
    const RuleTrace rule(*this, "schedule_table_command");
    LdfScheduleTableCommand slot = command();
    slot_delay(slot);
    return slot;
}

// schedule_table_command, lenient: any word that is no command keyword names a frame, bar the
// 2021 names of MasterReq and SlaveResp (CommanderReq, ResponderResp), and a name followed by
// braces is a command this reader does not know (such as UnassignFrameId), which is skipped.
LdfScheduleTableCommand LdfParser::any_slot() {
    respell(&LdfParser::is_command_keyword);
    if (at_command_keyword()) return schedule_table_command();
    const RuleTrace rule(*this, "schedule_table_command");
    LdfScheduleTableCommand slot;
    slot.position = here();
    const int kind = keyword_or_synonym();
    std::string name = read_identifier();
    // Named where its name stands, which a token too many before it moves on from the slot's start.
    if (at(Kind::LeftBrace)) skip_unsupported_from(last_read(), name, "unknown schedule command");
    if (kind == kw::MasterReq || kind == kw::SlaveResp) {
        slot.type = spelling(kind);
    } else {
        slot.type = "Frame";
        slot.frame_name = std::move(name);
    }
    slot_delay(slot);
    return slot;
}

// After a slot's command: delay time ms ;
void LdfParser::slot_delay(LdfScheduleTableCommand& slot) {
    expect(kw::delay);
    slot.frame_time = read_number();
    expect(kw::ms);
    expect(Kind::Semicolon);
}

// command: frame | MasterReq | SlaveResp | AssignNAD { node } | SaveConfiguration { node }
//   | ConditionalChangeNAD { nad , id , byte , mask , inv , new_nad }
//   | DataDump { node , d1 , d2 , d3 , d4 , d5 } | FreeFormat { d1 , d2 , d3 , d4 , d5 , d6 , d7 , d8 }
//   | AssignFrameIdRange { node , frame_index [ , pid , pid , pid , pid ] } | AssignFrameId { node , frame }
LdfScheduleTableCommand LdfParser::command() {
    const RuleTrace rule(*this, "command");
    LdfScheduleTableCommand slot;
    slot.position = here();
    if (at(Kind::Identifier)) {
        slot.type = "Frame";
        slot.frame_name = read_identifier();
        return slot;
    }
    const int keyword = current().kind;
    // Each command keyword is spelled as the kind it names (lenient reading may have read
    // a misspelt one as the keyword).
    slot.type = std::string(spelling(keyword));
    advance();
    switch (keyword) {
        case kw::AssignNAD:
        case kw::SaveConfiguration:
            expect(Kind::LeftBrace);
            // Some LIN 2.0 tools write the numbers AssignNAD sends (initial NAD, supplier,
            // function, new NAD) instead of the node, which the record has no fields for.
            if (lenient() && keyword == kw::AssignNAD && at(Kind::Integer)) {
                skip_unsupported_from(slot.position, slot.type, "schedule command with numbers");
            }
            slot.node_name = read_identifier();
            expect(Kind::RightBrace);
            break;
        case kw::ConditionalChangeNAD: {
            expect(Kind::LeftBrace);
            const auto values = integer_series(6);
            slot.nad = values[0];
            slot.id = values[1];
            slot.byte = values[2];
            slot.mask = values[3];
            slot.inv = values[4];
            slot.new_nad = values[5];
            expect(Kind::RightBrace);
            break;
        }
        case kw::DataDump:
            expect(Kind::LeftBrace);
            slot.node_name = read_identifier();
            expect(Kind::Comma);
            slot.data = integer_series(5);
            expect(Kind::RightBrace);
            break;
        case kw::FreeFormat:
            expect(Kind::LeftBrace);
            slot.data = integer_series(8);
            expect(Kind::RightBrace);
            break;
        case kw::AssignFrameIdRange:
            expect(Kind::LeftBrace);
            slot.node_name = read_identifier();
            expect(Kind::Comma);
            slot.frame_index = read_integer();
            if (accept(Kind::Comma)) {
                const auto pids = integer_series(4);
                slot.pid1 = pids[0];
                slot.pid2 = pids[1];
                slot.pid3 = pids[2];
                slot.pid4 = pids[3];
            }
            expect(Kind::RightBrace);
            break;
        case kw::AssignFrameId:
            expect(Kind::LeftBrace);
            slot.node_name = read_identifier();
            expect(Kind::Comma);
            slot.frame_name = read_identifier();
            expect(Kind::RightBrace);
            break;
        default:  // MasterReq and SlaveResp take no arguments
            break;
    }
    return slot;
}

}  // namespace lin::ldf

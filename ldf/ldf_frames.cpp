#include "ldf/ldf_parser.hpp"

namespace lin::ldf {

// frame_def: Frames { frame_item ... }
std::vector<LdfFrame> LdfParser::frame_def() {
    const RuleTrace rule(*this, "frame_def");
    return section(kw::Frames, while_at(Kind::Identifier), &LdfParser::frame_item);
}

namespace {

// The size of a frame whose identifier gives it, as in LIN 1.3, which writes no size;
// 0 where the identifier gives none.
std::int32_t size_from_identifier(std::int32_t frame_id) {
    if (frame_id < 0 || frame_id > 0x3F) return 0;
    return frame_id < 0x20 ? 2 : frame_id < 0x30 ? 4 : 8;
}

}  // namespace

// frame_item: name : frame_id , publisher , frame_size { frame_signal ... }
// Lenient reading also takes a frame without its size where the identifier gives it.
LdfFrame LdfParser::frame_item() {
    const RuleTrace rule(*this, "frame_item");
    LdfFrame frame;
    frame.position = here();
    frame.name = read_identifier();
    expect(Kind::Colon);
    frame.frame_id = read_integer();
    expect(Kind::Comma);
    frame.published_by = read_identifier();
    const std::int32_t implied_size = lenient() && !at(Kind::Comma) ? size_from_identifier(frame.frame_id) : 0;
    if (implied_size != 0) {
        frame.frame_size = implied_size;
    } else {
        expect(Kind::Comma);
        frame.frame_size = read_integer();
    }
    frame.signals = braced(while_at(Kind::Identifier), &LdfParser::frame_signal);
    return frame;
}

// frame_signal: signal_name , signal_offset ;
LdfFrameSignal LdfParser::frame_signal() {
    const RuleTrace rule(*this, "frame_signal");
    const SourcePosition position = here();
    auto [name, offset] = name_and_offset();
    return {std::move(name), offset, position};
}

// sporadic_frame_def: Sporadic_frames { sporadic_frame_item ... }
std::vector<LdfSporadicFrame> LdfParser::sporadic_frame_def() {
    const RuleTrace rule(*this, "sporadic_frame_def");
    return section(kw::Sporadic_frames, while_at(Kind::Identifier), &LdfParser::sporadic_frame_item);
}

// sporadic_frame_item: name : frame [ , frame ]... ;
LdfSporadicFrame LdfParser::sporadic_frame_item() {
    const RuleTrace rule(*this, "sporadic_frame_item");
    LdfSporadicFrame frame;
    frame.position = here();
    frame.name = read_identifier();
    expect(Kind::Colon);
    frame.frame_names = comma_separated(&LdfParser::read_identifier);
    expect(Kind::Semicolon);
    return frame;
}

// event_triggered_frame_def: Event_triggered_frames { event_triggered_frame_item ... }
std::vector<LdfEventTriggeredFrame> LdfParser::event_triggered_frame_def() {
    const RuleTrace rule(*this, "event_triggered_frame_def");
    return section(kw::Event_triggered_frames, while_at(Kind::Identifier), &LdfParser::event_triggered_frame_item);
}

// event_triggered_frame_item: name : schedule_table , frame_id [ , frame ]... ;
// Lenient reading also takes the LIN 2.0 form, without the collision-resolving table.
LdfEventTriggeredFrame LdfParser::event_triggered_frame_item() {
    const RuleTrace rule(*this, "event_triggered_frame_item");
    LdfEventTriggeredFrame frame;
    frame.position = here();
    frame.name = read_identifier();
    expect(Kind::Colon);
    if (!lenient() || !at(Kind::Integer)) {
        frame.schedule_table = read_identifier();
        expect(Kind::Comma);
    } else {
        filled_in<&LdfEventTriggeredFrame::schedule_table>(frame);
    }
    frame.frame_id = read_integer();
    frame.frame_names = after_commas(&LdfParser::read_identifier);
    expect(Kind::Semicolon);
    return frame;
}

// diag_frame_def: Diagnostic_frames { diag_frame }
std::vector<LdfDiagnosticFrame> LdfParser::diag_frame_def() {
    const RuleTrace rule(*this, "diag_frame_def");
    std::vector<LdfDiagnosticFrame> frames;
    expect(kw::Diagnostic_frames);
    if (lenient()) {
        if (auto frame = diag_frame_any_order()) frames.push_back(std::move(*frame));
        return frames;
    }
    expect(Kind::LeftBrace);
    frames.push_back(diag_frame());
    expect(Kind::RightBrace);
    return frames;
}

// diag_frame: MasterReq : id { diag_frame_item ... } SlaveResp : id { diag_frame_item ... }
LdfDiagnosticFrame LdfParser::diag_frame() {
    const RuleTrace rule(*this, "diag_frame");
    LdfDiagnosticFrame frame;
    frame.position = here();
    expect(kw::MasterReq);
    diag_frame_part(frame.master_id, frame.master_signals);
    expect(kw::SlaveResp);
    diag_frame_part(frame.slave_id, frame.slave_signals);
    return frame;
}

// diag_frame, lenient: { MasterReq ... SlaveResp ... } in either order, each at most once and
// recovering on its own, also under their 2021 names CommanderReq and ResponderResp. An empty
// section gives no frame.
std::optional<LdfDiagnosticFrame> LdfParser::diag_frame_any_order() {
    const RuleTrace rule(*this, "diag_frame");
    LdfDiagnosticFrame frame;
    SeenKeywords seen;
    braced_statements([&] {
        // A diagnostic frame of a tool's own (a proxy request, say) has no place in the record.
        respell({kw::MasterReq, kw::SlaveResp});
        const int part = keyword_or_synonym();
        const bool known = part == kw::MasterReq || part == kw::SlaveResp;
        if (!takes_statement(part, known, seen, "diagnostic frame", "MasterReq or SlaveResp")) return;
        if (frame.position.line == 0) frame.position = here();
        advance();
        if (part == kw::MasterReq) {
            diag_frame_part(frame.master_id, frame.master_signals);
        } else {
            diag_frame_part(frame.slave_id, frame.slave_signals);
        }
    });
    if (frame.position.line == 0) return std::nullopt;
    // A section with one of the two frames leaves the other's identifier at its default.
    if (!seen.contains(kw::MasterReq)) filled_in<&LdfDiagnosticFrame::master_id>(frame);
    if (!seen.contains(kw::SlaveResp)) filled_in<&LdfDiagnosticFrame::slave_id>(frame);
    return frame;
}

// After MasterReq or SlaveResp: : id { diag_frame_item ... }
void LdfParser::diag_frame_part(std::int32_t& id, std::vector<LdfDiagnosticFrameSignal>& signals) {
    expect(Kind::Colon);
    id = read_integer();
    signals = braced(while_at(Kind::Identifier), &LdfParser::diag_frame_item);
}

// diag_frame_item: signal_name , signal_offset ;
LdfDiagnosticFrameSignal LdfParser::diag_frame_item() {
    const RuleTrace rule(*this, "diag_frame_item");
    const SourcePosition position = here();
    auto [name, offset] = name_and_offset();
    return {std::move(name), offset, position};
}

}  // namespace lin::ldf

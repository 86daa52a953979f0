#include "ldf/ldf_parser.hpp"

namespace lin::ldf {

// frame_def: Frames { frame_item ... }
std::vector<LdfFrame> LdfParser::frame_def() {
    const RuleTrace rule(*this, "frame_def");
    return section(kw::Frames, while_at(Kind::Identifier), &LdfParser::frame_item);
}

// frame_item: name : frame_id , publisher , frame_size { frame_signal ... }
LdfFrame LdfParser::frame_item() {
    const RuleTrace rule(*this, "frame_item");
    LdfFrame frame;
    frame.position = here();
    frame.name = read_identifier();
    expect(Kind::Colon);
    frame.frame_id = read_integer();
    expect(Kind::Comma);
    frame.published_by = read_identifier();
    expect(Kind::Comma);
    frame.frame_size = read_integer();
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
LdfEventTriggeredFrame LdfParser::event_triggered_frame_item() {
    const RuleTrace rule(*this, "event_triggered_frame_item");
    LdfEventTriggeredFrame frame;
    frame.position = here();
    frame.name = read_identifier();
    expect(Kind::Colon);
    frame.schedule_table = read_identifier();
    expect(Kind::Comma);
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
    expect(Kind::Colon);
    frame.master_id = read_integer();
    frame.master_signals = braced(while_at(Kind::Identifier), &LdfParser::diag_frame_item);
    expect(kw::SlaveResp);
    expect(Kind::Colon);
    frame.slave_id = read_integer();
    frame.slave_signals = braced(while_at(Kind::Identifier), &LdfParser::diag_frame_item);
    return frame;
}

// diag_frame_item: signal_name , signal_offset ;
LdfDiagnosticFrameSignal LdfParser::diag_frame_item() {
    const RuleTrace rule(*this, "diag_frame_item");
    const SourcePosition position = here();
    auto [name, offset] = name_and_offset();
    return {std::move(name), offset, position};
}

}  // namespace lin::ldf

#pragma once

#include <cstdint>
#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "core/engine.hpp"
#include "core/keyword_set.hpp"
#include "core/list_buffer.hpp"
#include "ncf/ncf_dialect.hpp"
#include "ncf/ncf_records.hpp"

namespace lin::ncf {

// The lists inside records are gathered in buffers (see ListBuffer).
using NcfLists =
    ListBuffers<std::int32_t, double, std::string, NcfSingleFrame, NcfSignalDef, NcfEncodingEntry, NcfEncodingValue>;

// Recursive-descent reader of one node capability file. Each grammar rule is one
// member function named after its trace name; the rules are defined by area in
// ncf_parser.cpp, ncf_node.cpp, ncf_diagnostic_frames.cpp and ncf_encodings_status.cpp.
class NcfParser : public Engine<NcfDialect, NcfLists> {
public:
    using Engine::Engine;

    // Meant to be called once: the scanner is never rewound, so a second call goes on
    // from where the first one stopped.
    NcfFile parse() { return run_parse(&NcfParser::ncf_file); }

private:
    // ncf_parser.cpp
    NcfFile ncf_file();
    std::string language_version();

    // ncf_node.cpp
    NcfNodeDef node_definition();
    NcfGeneralDef general_definition();
    NcfBitrateDefinition bitrate_definition();

    // ncf_diagnostic_frames.cpp
    NcfDiagnosticDef diagnostic_definition();
    std::vector<NcfSingleFrame> frame_definition();
    NcfSingleFrame single_frame();
    NcfFrameProperties frame_properties();
    std::vector<NcfSignalDef> signal_definition();
    NcfSignalDef signal_entry();
    NcfSignalProperties signal_properties();

    // ncf_encodings_status.cpp
    std::vector<NcfEncodingEntry> encoding_definition();
    NcfEncodingEntry encoding_entry();
    NcfEncodingValue encoding_value();
    NcfStatusManagement status_management();
    std::string free_text();

    // Shapes shared by several rules; they open no trace of their own.

    // number kbps; the number counts whether or not the unit is there. Lenient reading takes
    // a number without the unit in bit/s.
    double rate();
    // `init_value = ` either `{ integer list }` or one integer.
    NcfInitValue initial_value();
    // `sends_wake_up_signal = ` yes, no, or a string that means yes only when it says so.
    std::optional<bool> wake_up_answer();
    // number , number (a range's bounds).
    std::pair<double, double> number_pair();
    // `, string` after an encoding value, when the comma is there.
    std::optional<std::string> optional_text_info();

    // NAD = integer [to integer | , integer ...] ;
    void nad_definition(NcfDiagnosticDef& diagnostic);
    // support_sid { integer list } ;
    std::vector<std::int32_t> support_sid_list();

    // A frame starts with publish or subscribe.
    bool at_frame_start() const { return at(kw::publish) || at(kw::subscribe); }
    // Lenient: the end of a frame, whose '}' may be left out before the next frame.
    bool at_frame_end() const { return at_block_end() || at_frame_start(); }
    // logical_value, physical_value, bcd_value and ascii_value have consecutive ids.
    bool at_encoding_value() const {
        return current().kind >= kw::logical_value && current().kind <= kw::ascii_value;
    }

    // Lenient reading: what every revision of the format writes, in the existing records.
    // Blocks take their statements in any order. A repeated statement, and one the records
    // have no field for, is skipped whole with a warning; a mandatory statement that is
    // not written leaves its field at the default, with a warning at the block's end, and
    // the field is recorded as filled in.

    using SeenKeywords = KeywordSet<NcfDialect>;

    // The statements of one block up to its end (`ends`), each read by `statement` unless its
    // keyword was read before; `what` names them in warnings. A keyword misspelt one slip off
    // is read as meant: a mandatory one here, so that it counts as read, the block's others
    // where `statement` begins.
    // Returns the keywords read.
    template <class Record>
    SeenKeywords statements(Record& record, void (NcfParser::*statement)(Record&),
                            std::initializer_list<int> mandatory, std::string_view what = "statement",
                            bool (NcfParser::*ends)() const = &NcfParser::at_block_end) {
        SeenKeywords read;
        const BlockScope block(*this);
        while (!(this->*ends)()) {
            recovering([&] {
                respell(mandatory);
                const int keyword = statement_keyword(record);
                if (keyword >= Kind::FirstKeyword && !read.insert(keyword)) {
                    skip_repeated(what);
                } else {
                    (this->*statement)(record);
                }
            });
        }
        report_missing(read, mandatory, what);
        record_left_out(record, read, mandatory);
        return read;
    }

    // Records as filled in the field of `record` that each statement of `keywords` not read gives.
    template <class Record>
    void record_left_out(const Record& record, const SeenKeywords& read, std::initializer_list<int> keywords) {
        for (const int keyword : keywords) {
            if (!read.contains(keyword)) left_out(record, keyword);
        }
    }

    // The keyword by which a statement of `Record`'s block is known when it is repeated.
    template <class Record>
    int statement_keyword(const Record& /*record*/) const {
        return current().kind;
    }
    // A status block's response_error is also written error_response (Vector's LIN 2.0 and
    // J2602 files), a word that is no keyword.
    int statement_keyword(const NcfStatusManagement& status) const;

    // { item ... } where a token that starts no item (`starts`) starts an unknown statement;
    // a name one slip off one of `keywords` is taken for that keyword.
    template <class Starts, class Read>
    auto items(Starts starts, Read read, std::string_view where, std::initializer_list<int> keywords = {}) {
        auto list = lenient_lists_.template start<decltype((this->*read)())>();
        expect(Kind::LeftBrace);
        const BlockScope block(*this);
        while (!at_block_end()) {
            recovering([&] {
                respell(keywords);
                if ((this->*starts)()) {
                    list.push_back((this->*read)());
                } else {
                    unknown_statement(where);
                }
            });
        }
        expect(Kind::RightBrace);
        return list.finish();
    }

    // ncf_parser.cpp
    void file_item(NcfFile& file);
    // Skips the statement at the current token, whose keyword the block has read before.
    void skip_repeated(std::string_view what);
    // One warning at the current token for each keyword of `mandatory` that was not read.
    void report_missing(const SeenKeywords& read, std::initializer_list<int> mandatory, std::string_view what);
    // The field of the block's record that the statement of `keyword` gives, recorded as filled in.
    void left_out(const NcfNodeDef& node, int keyword);
    void left_out(const NcfGeneralDef& general, int keyword);
    void left_out(const NcfDiagnosticDef& diagnostic, int keyword);
    void left_out(const NcfSingleFrame& frame, int keyword);
    void left_out(const NcfSignalProperties& properties, int keyword);
    void left_out(const NcfStatusManagement& status, int keyword);
    // A statement or block that starts with a name or a keyword belongs to another revision
    // or to a vendor, and is skipped with a warning; anything else is a syntax error.
    void unknown_statement(std::string_view where, std::string_view what = "statement");
    // A stray token where a statement belongs: one error, and only the stray tokens skipped.
    void unexpected(std::string_view where);
    // A name, which may be a keyword: files name signals "length" or "function".
    std::string name();
    bool at_name() const { return at(Kind::Identifier) || current().kind >= Kind::FirstKeyword; }

    // ncf_node.cpp
    void node_block(NcfNodeDef& node);
    // The end of a node whose '}' may be left out before the next node.
    bool at_node_end() const;
    void general_statement(NcfGeneralDef& general);

    // ncf_diagnostic_frames.cpp
    void diagnostic_statement(NcfDiagnosticDef& diagnostic);
    void frame_statement(NcfSingleFrame& frame);
    void signal_statement(NcfSignalProperties& properties);
    // The end of a signal's block, which may hold an encoding of its own.
    bool at_signal_end() const { return !at(kw::encoding) && at_block_end(); }
    void signal_encoding(NcfSignalProperties& properties);

    // ncf_encodings_status.cpp
    void status_statement(NcfStatusManagement& status);

    // The lists that `items` gathers; the engine's own buffers serve the shapes it offers.
    NcfLists lenient_lists_;
    // The encodings written inside the signals of the node being read, which the node takes
    // after those of its encoding block.
    std::vector<NcfEncodingEntry> signal_encodings_;
};

}  // namespace lin::ncf

#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <type_traits>
#include <string>
#include <utility>
#include <vector>

#include "core/engine.hpp"
#include "core/list_buffer.hpp"
#include "ncf/ncf_dialect.hpp"
#include "ncf/ncf_records.hpp"

namespace lin::ncf {

// Recursive-descent reader of one node capability file. Each grammar rule is one
// member function named after its trace name; the rules are defined by area in
// ncf_file.cpp, ncf_node.cpp, ncf_diagnostic_frames.cpp and ncf_encodings_status.cpp.
class NcfParser : public Engine<NcfDialect> {
public:
    using Base = Engine<NcfDialect>;
    using Base::Base;

    // Meant to be called once: the scanner is never rewound, so a second call goes on
    // from where the first one stopped.
    NcfFile parse() { return ncf_file(); }

private:
    // ncf_file.cpp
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

    using Base::expect;
    // A keyword is named in messages by its own text.
    void expect(kw::Keyword keyword) {
        expect(keyword, NcfDialect::keywords[static_cast<std::size_t>(keyword - Kind::FirstKeyword)]);
    }

    // number kbps; the number counts whether or not the unit is there.
    double rate();
    // `init_value = ` either `{ integer list }` or one integer.
    NcfInitValue initial_value();
    // `sends_wake_up_signal = ` yes, no, or a string that means yes only when it says so.
    std::optional<bool> wake_up_answer();
    // number , number (a range's bounds).
    std::pair<double, double> number_pair();
    // `, string` after an encoding value, when the comma is there.
    std::optional<std::string> optional_text_info();

    enum class Unit { none, milliseconds };

    // keyword = value [ms] ;
    template <class Read>
    auto statement(kw::Keyword keyword, Read read, Unit unit = Unit::none) {
        expect(keyword);
        expect(Kind::Equals, "=");
        auto value = (this->*read)();
        if (unit == Unit::milliseconds) expect(kw::ms);
        expect(Kind::Semicolon, ";");
        return value;
    }

    // The same statement, taken only when the current token is its keyword.
    template <class Read>
    auto optional_statement(kw::Keyword keyword, Read read, Unit unit = Unit::none)
        -> std::optional<decltype((this->*read)())> {
        if (!at(keyword)) return std::nullopt;
        return statement(keyword, read, unit);
    }

    // value [, value]...: always at least one value.
    template <class Read>
    auto comma_separated(Read read) {
        auto values = list_of(read);
        values.push_back((this->*read)());
        read_after_commas(values, read);
        return values.finish();
    }

    // [, value]...
    template <class Read>
    auto after_commas(Read read) {
        auto values = list_of(read);
        read_after_commas(values, read);
        return values.finish();
    }

    template <class List, class Read>
    void read_after_commas(List& values, Read read) {
        while (accept(Kind::Comma)) values.push_back((this->*read)());
    }

    // A list of what `read` returns.
    template <class Read>
    auto list_of(Read read) {
        return lists_.start<std::decay_t<decltype((this->*read)())>>();
    }

    // The lists inside records are gathered here (see ListBuffer).
    ListBuffers<std::int32_t, double, std::string, NcfSingleFrame, NcfSignalDef, NcfEncodingEntry, NcfEncodingValue>
        lists_;
};

}  // namespace lin::ncf

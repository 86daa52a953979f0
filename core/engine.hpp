#pragma once

#include <array>
#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "core/diagnostic.hpp"
#include "core/number_conversion.hpp"
#include "core/scanner.hpp"
#include "core/source_text.hpp"
#include "core/token.hpp"

namespace lin {

// The operations every grammar rule is written with: look at `current()`, consume it,
// demand a token, read a value, report an error, trace rule entry and exit. A format
// supplies a Dialect (token numbering, keywords, message wording, integer recovery);
// each module's parser class derives from Engine<its Dialect> and adds its rules.
template <class Dialect>
class Engine {
public:
    using Kind = typename Dialect::Kind;

    // Reads the named file when `content` is empty (std::runtime_error when it cannot).
    Engine(std::string filename, std::string content)
        : Engine(std::move(filename), SourceText(std::move(content))) {}

    Engine(std::string filename, SourceText content)
        : scanner_(filename, choose_source_text(filename, std::move(content))),
          filename_(std::move(filename)) {
        scan_ahead();  // the first token is current before any rule runs
    }
    // `current_` points into the engine's own tokens.
    Engine(const Engine&) = delete;
    Engine& operator=(const Engine&) = delete;

    void set_trace(bool enabled) { trace_enabled_ = enabled; }
    const std::vector<Diagnostic>& diagnostics() const { return diagnostics_; }
    // The operations below run once or more per token: they are always inlined, also
    // where link-time optimisation would otherwise keep a shared copy out of line.
    [[gnu::always_inline]] const TokenView& current() const { return *current_; }
    [[gnu::always_inline]] bool at(int kind) const { return current_->kind == kind; }

    [[gnu::always_inline]] void advance() {
        if (++current_ == scanned_end_) scan_ahead();
    }

    // Consumes the current token when it is of `kind`: the test for an optional part.
    [[gnu::always_inline]] bool accept(int kind) {
        if (!at(kind)) return false;
        advance();
        return true;
    }

    [[gnu::always_inline]] void expect(int kind, std::string_view what) {
        if (at(kind)) {
            advance();
        } else {
            report_expected(what);
        }
    }

    // Out of line, like every path that reports: the paths a clean file takes stay small
    // enough to be inlined into the rules.
    [[gnu::cold, gnu::noinline]] void error(std::string_view message) {
        diagnostics_.push_back({Diagnostic::Error, filename_, current_->line, current_->column, std::string(message)});
    }

    // Every reader consumes exactly one token, right or wrong, and returns its text or
    // value; a wrong token is reported first.
    [[gnu::always_inline]] std::string read_identifier() {
        static_assert(Dialect::has_identifier_reader, "this format reads names through its own rules");
        if (!at(Kind::Identifier)) error("Expected identifier");
        return take_text();
    }

    [[gnu::always_inline]] std::string read_string() {
        if (!at(Kind::String)) error(Dialect::expected_string_message);
        return take_text();
    }

    [[gnu::always_inline]] std::int32_t read_integer() {
        if (at(Kind::Integer)) return convert_integer(take_number_text());
        return read_integer_from_wrong_token();
    }

    // The current token's text, whatever its kind, then advance: for places where the
    // grammar takes any token as a name without judging it.
    [[gnu::always_inline]] std::string take_text() {
        std::string text(current_->text);
        advance();
        return text;
    }

    [[gnu::always_inline]] double read_number() {
        if (at(Kind::Integer) || at(Kind::Real)) return convert_number(take_number_text());
        return read_number_from_wrong_token();
    }

    void trace(std::string_view message) {
        if (trace_enabled_) write_trace_line(message);
    }

    // Traces one grammar rule: ENTER on creation, EXIT on destruction, also while a
    // conversion failure passes, so the depth is always restored.
    class RuleTrace {
    public:
        [[gnu::always_inline]] RuleTrace(Engine& engine, std::string_view rule) : engine_(engine) {
            if (engine_.trace_enabled_) engine_.write_trace_line(std::string("ENTER ").append(rule));
            ++engine_.trace_depth_;
        }
        [[gnu::always_inline]] ~RuleTrace() {
            --engine_.trace_depth_;
            if (!engine_.trace_enabled_) return;
            engine_.write_trace_line("EXIT");
            // Trace lines bypass Python's sys.stdout; flushing once per parse keeps them
            // ahead of whatever the caller prints next.
            if (engine_.trace_depth_ == 0) std::fflush(stdout);
        }
        RuleTrace(const RuleTrace&) = delete;
        RuleTrace& operator=(const RuleTrace&) = delete;

    private:
        Engine& engine_;
    };

protected:
    // The top rule starts with this: a parse reports only its own findings.
    void begin_parse() { diagnostics_.clear(); }

    // ...and ends with this: the scanner's findings go after the grammar's.
    void end_parse() {
        const auto& found = scanner_.diagnostics();
        diagnostics_.insert(diagnostics_.end(), found.begin(), found.end());
    }

    const std::string& filename() const { return filename_; }

private:
    // Kept out of line: rules trace on every entry and exit, and tracing is mostly off.
    [[gnu::noinline]] void write_trace_line(std::string_view message) {
        std::string line(static_cast<std::size_t>(trace_depth_) * 2, ' ');
        line += "[TRACE] ";
        line += message;
        line += " at " + std::to_string(current_->line) + ":" + std::to_string(current_->column) + " ('";
        line += current_->text;
        line += "')\n";
        std::fwrite(line.data(), 1, line.size(), stdout);
    }

    [[gnu::cold, gnu::noinline]] void report_expected(std::string_view what) {
        error(Dialect::expected_message(what, current_->text));
    }

    [[gnu::cold, gnu::noinline]] std::int32_t read_integer_from_wrong_token() {
        error(Dialect::reader_message("integer", current_->text));
        if constexpr (Dialect::converts_wrong_integer_token) {
            return convert_integer(take_text());
        } else {
            advance();
            return 0;
        }
    }

    [[gnu::cold, gnu::noinline]] double read_number_from_wrong_token() {
        error(Dialect::reader_message("number", current_->text));
        advance();
        return 0.0;
    }

    // The text of the current number token, then advance. A number's text is a view
    // into the input, which outlives the scan of the next token; converting after the
    // advance leaves the number consumed when the conversion fails.
    [[gnu::always_inline]] std::string_view take_number_text() {
        const std::string_view text = current_->text;
        advance();
        return text;
    }

    // The next tokens, scanned a batch at a time (see Scanner::scan).
    [[gnu::noinline]] void scan_ahead() {
        current_ = scanned_.data();
        scanned_end_ = current_ + scanner_.scan(scanned_.data(), scanned_.size());
    }

    Scanner<Dialect> scanner_;
    std::array<TokenView, 64> scanned_;
    const TokenView* current_ = nullptr;
    const TokenView* scanned_end_ = nullptr;
    std::string filename_;
    std::vector<Diagnostic> diagnostics_;
    bool trace_enabled_ = false;
    std::int32_t trace_depth_ = 0;
};

}  // namespace lin

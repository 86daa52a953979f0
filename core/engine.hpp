#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <exception>
#include <limits>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

#include "core/diagnostic.hpp"
#include "core/field_table.hpp"
#include "core/filled_field.hpp"
#include "core/list_buffer.hpp"
#include "core/number_conversion.hpp"
#include "core/scanner.hpp"
#include "core/source_position.hpp"
#include "core/source_text.hpp"
#include "core/token.hpp"

namespace lin {

// Raised in lenient mode once a syntax error is recorded, and caught where the statement
// or item around it began, which is then skipped to its end. Never leaves the parser.
struct SyntaxFault {};

// The operations every grammar rule is written with: look at `current()`, consume it,
// demand a token, read a value, report an error, trace rule entry and exit, and the
// shapes both grammars are built from (statements, braced blocks, comma lists). A format
// supplies a Dialect (token numbering, keywords, message wording, integer recovery) and
// the item types of the lists inside its records (`Lists`, see ListBuffers); each
// module's parser class derives from Engine<its Dialect, its Lists> and adds its rules.
template <class Dialect, class Lists = ListBuffers<>>
class Engine {
    // A grammar's `read` callable is a member function of the parser (as a pointer), called
    // on the parser, which derives from this engine; or a lambda, called as it is.
    template <class Read>
    struct Reader {
        using Value = std::invoke_result_t<Read&>;
    };
    template <class Type, class Parser>
    struct Reader<Type (Parser::*)()> {
        using Value = Type;
        using Class = Parser;
    };
    template <class Type, class Parser>
    struct Reader<Type (Parser::*)() const> {
        using Value = Type;
        using Class = const Parser;
    };

    template <class Read>
    [[gnu::always_inline]] decltype(auto) call(Read read) {
        if constexpr (std::is_member_function_pointer_v<Read>) {
            return (static_cast<typename Reader<Read>::Class&>(*this).*read)();
        } else {
            return read();
        }
    }

    // What `read` returns, without reference or const. Taken from the callable's type alone:
    // the engine is still incomplete where its members' signatures use it.
    template <class Read>
    using Value = std::decay_t<typename Reader<Read>::Value>;

public:
    using Kind = typename Dialect::Kind;
    // The unit of a statement that has none.
    static constexpr int no_unit = std::numeric_limits<int>::min();

    // Reads the named file when `content` is empty (std::runtime_error when it cannot).
    // A lenient parser reads what every revision of the format writes and recovers after
    // a syntax error at the end of its statement; the exact one follows the grammar alone.
    Engine(std::string filename, std::string content, bool lenient = false)
        : Engine(std::move(filename), SourceText(std::move(content)), lenient) {}

    Engine(std::string filename, SourceText content, bool lenient = false)
        : scanner_(filename, choose_source_text(filename, std::move(content))),
          filename_(std::move(filename)),
          lenient_(lenient) {
        scan_ahead();  // the first token is current before any rule runs
    }
    // `current_` points into the engine's own tokens.
    Engine(const Engine&) = delete;
    Engine& operator=(const Engine&) = delete;

    void set_trace(bool enabled) { trace_enabled_ = enabled; }
    const std::vector<Diagnostic>& diagnostics() const { return diagnostics_; }
    // The fields the last lenient parse filled in, in the order filled; none in exact mode.
    const std::vector<FilledField>& filled_fields() const { return filled_; }
    // The operations below run once or more per token: they are always inlined, also
    // where link-time optimisation would otherwise keep a shared copy out of line.
    [[gnu::always_inline]] const TokenView& current() const { return *current_; }
    [[gnu::always_inline]] bool at(int kind) const { return current_->kind == kind; }

    bool lenient() const { return lenient_; }

    [[gnu::always_inline]] void advance() {
        // Where the token ends up matters only to lenient recovery: the brace depth and the
        // line of the last token read (a missing ';' is taken as written at a line end).
        depth_ += static_cast<int>(current_->kind == Kind::LeftBrace) - static_cast<int>(current_->kind == Kind::RightBrace);
        previous_line_ = current_->line;
        previous_column_ = current_->column;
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
            if (lenient_) fault();
        }
    }

    // The same for a keyword or a punctuation mark, named in the message by its own text.
    [[gnu::always_inline]] void expect(int kind) {
        if (at(kind)) {
            advance();
        } else {
            report_expected(kind);
            if (lenient_) missing(kind);
        }
    }

    // The text of a keyword or a punctuation kind (empty for any other kind).
    static constexpr std::string_view spelling(int kind) {
        if (kind >= Kind::FirstKeyword) return Dialect::keywords[static_cast<std::size_t>(kind - Kind::FirstKeyword)];
        return Kind::punctuation_text(kind);
    }

    // Where the current token stands: the position of a record that begins here.
    [[gnu::always_inline]] SourcePosition here() const { return {current_->line, current_->column}; }

    // Out of line, like every path that reports: the paths a clean file takes stay small
    // enough to be inlined into the rules.
    [[gnu::cold, gnu::noinline]] void error(std::string_view message) {
        if (lenient_ && at(Kind::EndOfFile) && end_reported()) return;
        diagnostics_.push_back({Diagnostic::Error, filename_, current_->line, current_->column, std::string(message)});
    }

    // Something well-formed that the records cannot hold, or that a revision of the format
    // writes differently; only lenient reading reports these.
    [[gnu::cold, gnu::noinline]] void warning(std::string_view message) {
        diagnostics_.push_back({Diagnostic::Warning, filename_, current_->line, current_->column, std::string(message)});
    }

    // Lenient reading: skips the statement or block that starts at the current token, with
    // one warning there that names it: "Skipped <what> '<its first token>'".
    [[gnu::cold, gnu::noinline]] void skip_unsupported(std::string_view what) {
        warning(skipped_message(what, current_->text));
        const std::int64_t start = depth_;
        advance();
        skip_to_statement_end(start);
    }

    // The same for a statement or item told apart only by a token after its first one,
    // which stood at `first` with the text `text`: the warning goes there, and the
    // `recovering` around the statement skips it as after a syntax error, without one.
    [[noreturn, gnu::cold, gnu::noinline]] void skip_unsupported_from(SourcePosition first, std::string_view text,
                                                                      std::string_view what) {
        diagnostics_.push_back({Diagnostic::Warning, filename_, first.line, first.column, skipped_message(what, text)});
        fault();
    }

    // Every reader consumes exactly one token, right or wrong, and returns its text or
    // value; a wrong token is reported first.
    [[gnu::always_inline]] std::string read_identifier() {
        static_assert(Dialect::has_identifier_reader, "this format reads names through its own rules");
        if (!at(Kind::Identifier)) wrong_name();
        return take_text();
    }

    [[gnu::always_inline]] std::string read_string() {
        if (!at(Kind::String)) wrong_token(Dialect::expected_string_message);
        return take_text();
    }

    [[gnu::always_inline]] std::int32_t read_integer() {
        if (at(Kind::Integer)) return converted(take_number_text(), convert_integer);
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
        if (at(Kind::Integer) || at(Kind::Real)) return converted(take_number_text(), convert_number);
        return read_number_from_wrong_token();
    }

    // Runs `body`, one statement or item. In lenient mode a syntax fault inside it skips
    // the rest of it (see skip_to_statement_end) and returns false.
    template <class Body>
    [[gnu::always_inline]] bool recovering(Body body) {
        if (!lenient_) {
            body();
            return true;
        }
        const std::int64_t start = depth_;
        try {
            body();
            return true;
        } catch (const SyntaxFault&) {
            skip_to_statement_end(start);
            return false;
        }
    }

    // Whether the current token ends the block being read: its '}', the end of the text,
    // or, in lenient mode, the start of a section, where a '}' must have been left out.
    [[gnu::always_inline]] bool at_block_end() const {
        return at(Kind::RightBrace) || at(Kind::EndOfFile) || (lenient_ && Dialect::starts_section(current_->kind));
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
    // One parse: runs the top rule on fresh diagnostics, then adds the scanner's findings
    // after the grammar's. They are added also when a conversion failure ends the parse,
    // so the caller sees the whole story of the text read so far; the failure goes on.
    template <class TopRule>
    auto run_parse(TopRule top_rule) {
        diagnostics_.clear();
        filled_.clear();
        try {
            auto result = call(top_rule);
            append_scanner_diagnostics();
            return result;
        } catch (...) {
            append_scanner_diagnostics();
            throw;
        }
    }

    const std::string& filename() const { return filename_; }

    // Lenient reading: the file left out the statement that gives `member` of `record`, whose
    // default now stands in for it.
    template <auto member, class Record>
    [[gnu::cold, gnu::noinline]] void filled_in(const Record& record) {
        static constexpr const char* field = field_name<Record>(member);
        static_assert(field != nullptr, "the member is a field of the record's table");
        filled_.push_back({table_of<Record>.name, record.position.line, record.position.column, field});
    }

    // Lenient reading: ends the statement being read, after its finding is recorded.
    [[noreturn]] void fault() { throw SyntaxFault{}; }

    // The shapes below open no trace of their own: the rule that uses them traces. `read`
    // reads one value; it is a member function of the parser (as a pointer) or a lambda.

    // keyword = value [unit] ;   The unit is only checked, never converted.
    template <class Read>
    [[gnu::always_inline]] auto statement(int keyword, Read read, int unit = no_unit) {
        expect(keyword);
        expect(Kind::Equals);
        auto value = call(read);
        if (unit != no_unit) expect(unit);
        expect(Kind::Semicolon);
        return value;
    }

    // The same statement, taken only when the current token is its keyword.
    template <class Read>
    [[gnu::always_inline]] auto optional_statement(int keyword, Read read, int unit = no_unit)
        -> std::optional<Value<Read>> {
        if (!at(keyword)) return std::nullopt;
        return statement(keyword, read, unit);
    }

    // { item ... }   The items follow one another as long as `continues` (called like
    // `read`) holds for the token after the last one.
    template <class Continues, class Read>
    [[gnu::always_inline]] auto braced(Continues continues, Read read) {
        auto items = lists_.template start<Value<Read>>();
        expect(Kind::LeftBrace);
        if (lenient_) {
            // Every token up to the block's end starts an item, right or wrong: a wrong
            // one is reported by the item's rule, and the item skipped.
            while (!at_block_end()) recovering([&] { items.push_back(call(read)); });
        } else {
            while (call(continues)) items.push_back(call(read));
        }
        expect(Kind::RightBrace);
        return items.finish();
    }

    // keyword { item ... }
    template <class Continues, class Read>
    [[gnu::always_inline]] auto section(int keyword, Continues continues, Read read) {
        expect(keyword);
        return braced(continues, read);
    }

    // value [ , value ]...   always at least one value.
    template <class Read>
    [[gnu::always_inline]] auto comma_separated(Read read) {
        auto values = lists_.template start<Value<Read>>();
        values.push_back(call(read));
        while (accept(Kind::Comma)) values.push_back(call(read));
        return values.finish();
    }

    // [ , value ]...
    template <class Read>
    [[gnu::always_inline]] auto after_commas(Read read) {
        auto values = lists_.template start<Value<Read>>();
        while (accept(Kind::Comma)) values.push_back(call(read));
        return values.finish();
    }

    // The condition of `braced` for items that start with a token of one kind.
    [[gnu::always_inline]] auto while_at(int kind) const {
        return [this, kind] { return at(kind); };
    }

private:
    [[gnu::noinline]] void append_scanner_diagnostics() {
        const auto& found = scanner_.diagnostics();
        diagnostics_.insert(diagnostics_.end(), found.begin(), found.end());
    }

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

    [[gnu::cold, gnu::noinline]] void report_expected(int kind) { report_expected(spelling(kind)); }

    // Lenient reading reports the end of the text once: a text cut short leaves statements
    // and blocks open that all end there, and one that ends inside a string literal is
    // reported by the scanner (its only finding: such a literal runs to the end).
    bool end_reported() const {
        if (!scanner_.diagnostics().empty()) return true;
        if (diagnostics_.empty()) return false;
        const Diagnostic& last = diagnostics_.back();
        return last.severity == Diagnostic::Error && last.line == current_->line && last.column == current_->column;
    }

    static std::string skipped_message(std::string_view what, std::string_view first) {
        return std::string("Skipped ").append(what).append(" '").append(first).append("'");
    }

    // A ';', '{' or '}' left out where the next token stands on a new line, or where the
    // text ends, is taken as written; any other missing token ends the statement.
    [[gnu::cold, gnu::noinline]] void missing(int kind) {
        const bool punctuation = kind == Kind::Semicolon || kind == Kind::LeftBrace || kind == Kind::RightBrace;
        if (!punctuation || (current_->line == previous_line_ && !at(Kind::EndOfFile))) fault();
    }

    [[gnu::cold, gnu::noinline]] void wrong_token(std::string_view message) {
        error(message);
        if (lenient_) fault();
    }

    // A keyword where a name belongs is taken as the name in lenient mode: files name
    // nodes "Master" or signals "length".
    [[gnu::cold, gnu::noinline]] void wrong_name() {
        if (lenient_ && current_->kind >= Kind::FirstKeyword) return;
        wrong_token("Expected identifier");
    }

    // A number that does not fit: the conversion's exception, or in lenient mode an error
    // at the number and the end of the statement.
    template <class Convert>
    [[gnu::always_inline]] auto converted(std::string_view text, Convert convert) {
        try {
            return convert(text);
        } catch (const std::exception& failure) {
            if (lenient_) report_unconvertible(text, failure);
            throw;
        }
    }

    [[gnu::cold, gnu::noinline]] void report_unconvertible(std::string_view text, const std::exception& failure) {
        const bool range = dynamic_cast<const std::out_of_range*>(&failure) != nullptr;
        diagnostics_.push_back({Diagnostic::Error, filename_, previous_line_, previous_column_,
                                std::string(range ? "Number out of range: " : "Not a number: ").append(text)});
        fault();
    }

    // Skips to the end of the statement that began at brace depth `start`: past its ';', or
    // past the '}' of a block it opened unless the statement goes on after it (a ',', a
    // ';' or a word the format writes there), or up to the '}' of the enclosing block, the
    // start of a section, or the end of the text.
    [[gnu::cold, gnu::noinline]] void skip_to_statement_end(std::int64_t start) {
        while (!at(Kind::EndOfFile)) {
            if (depth_ <= start) {
                if (at(Kind::RightBrace) || Dialect::starts_section(current_->kind)) return;
                if (at(Kind::Semicolon)) {
                    advance();
                    return;
                }
            }
            const bool closes_own_block = at(Kind::RightBrace) && depth_ == start + 1;
            advance();
            if (closes_own_block && !at(Kind::Semicolon) && !at(Kind::Comma) &&
                !Dialect::continues_statement(current_->kind)) {
                return;
            }
        }
    }

    [[gnu::cold, gnu::noinline]] std::int32_t read_integer_from_wrong_token() {
        wrong_token(Dialect::reader_message("integer", current_->text));
        if constexpr (Dialect::converts_wrong_integer_token) {
            return convert_integer(take_text());
        } else {
            advance();
            return 0;
        }
    }

    [[gnu::cold, gnu::noinline]] double read_number_from_wrong_token() {
        wrong_token(Dialect::reader_message("number", current_->text));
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
    std::vector<FilledField> filled_;
    bool trace_enabled_ = false;
    bool lenient_ = false;
    std::int64_t depth_ = 0;  // '{' read less '}' read
    std::uint64_t previous_line_ = 0;
    std::uint64_t previous_column_ = 0;
    std::int32_t trace_depth_ = 0;
    Lists lists_;  // the lists inside records are gathered here
};

}  // namespace lin

#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <exception>
#include <functional>
#include <initializer_list>
#include <limits>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

#include "core/comment_scanner.hpp"
#include "core/diagnostic.hpp"
#include "core/field_table.hpp"
#include "core/filled_field.hpp"
#include "core/list_buffer.hpp"
#include "core/number_conversion.hpp"
#include "core/scanner.hpp"
#include "core/source_position.hpp"
#include "core/source_text.hpp"
#include "core/spelling.hpp"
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
        : scanner_(filename, choose_source_text(filename, std::move(content)), lenient),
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
    // The comments of the whole text, found by a scan of their own on each call (see
    // CommentScanner), so that a parse costs nothing for them.
    std::vector<Comment> comments() const { return scan_comments<Dialect>(scanner_.text()); }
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

    // Where the token read last stands: after a rule that may pass a token too many (lenient
    // reading), the position of what it read.
    SourcePosition last_read() const { return {previous_line_, previous_column_}; }

    // Out of line, like every path that reports: the paths a clean file takes stay small
    // enough to be inlined into the rules.
    [[gnu::cold, gnu::noinline]] void error(std::string_view message) {
        if (lenient_ && at(Kind::EndOfFile) && end_reported()) return;
        report_error({Diagnostic::Error, filename_, current_->line, current_->column, std::string(message)});
    }

    // Something well-formed that the records cannot hold, or that a revision of the format
    // writes differently; only lenient reading reports these.
    [[gnu::cold, gnu::noinline]] void warning(std::string_view message) {
        report({Diagnostic::Warning, filename_, current_->line, current_->column, std::string(message)});
    }

    // Lenient reading: skips the statement or block that starts at the current token, with
    // one warning there that names it: "Skipped <what> '<its first token>'". What turns out
    // to be no statement is an error instead: a name followed on its line by a keyword is
    // one too many (only it is passed), and what ends neither in a ';' nor in a block of
    // its own has its end left out (see unended_statement).
    [[gnu::cold, gnu::noinline]] void skip_unsupported(std::string_view what) {
        if (at(Kind::Identifier) && following().kind >= Kind::FirstKeyword && following().line == current_->line) {
            error(Dialect::expected_message("statement", current_->text));
            pass_stray();
            return;
        }
        warning(skipped_message(what, current_->text));
        const std::int64_t start = depth_;
        advance();
        if (!skip_to_statement_end(start)) unended_statement();
    }

    // The same for a statement or item told apart only by a token after its first one,
    // which stood at `first` with the text `text`: the warning goes there, and the
    // `recovering` around the statement skips it as after a syntax error, without one.
    [[noreturn, gnu::cold, gnu::noinline]] void skip_unsupported_from(SourcePosition first, std::string_view text,
                                                                      std::string_view what) {
        report({Diagnostic::Warning, filename_, first.line, first.column, skipped_message(what, text)});
        skipping_unsupported_ = true;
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
        if (!at(Kind::String)) wrong_token(Dialect::expected_string_message, Kind::String);
        return take_text();
    }

    [[gnu::always_inline]] std::int32_t read_integer() {
        if (!at(Kind::Integer) && !passed_stray_before(Kind::Integer, "integer")) return read_integer_from_wrong_token();
        return converted(take_number_text(), convert_integer);
    }

    // The current token's text, whatever its kind, then advance: for places where the
    // grammar takes any token as a name without judging it.
    [[gnu::always_inline]] std::string take_text() {
        std::string text(current_->text);
        advance();
        return text;
    }

    [[gnu::always_inline]] double read_number() {
        if (!at(Kind::Integer) && !at(Kind::Real) && !passed_stray_before(Kind::Integer, "number", Kind::Real)) {
            return read_number_from_wrong_token();
        }
        return converted(take_number_text(), convert_number);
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
        const StatementStart outer = statement_start_;
        statement_start_ = {here(), current_->text.data()};
        const std::uint64_t errors_before = errors_;
        bool read = true;
        try {
            body();
        } catch (const SyntaxFault&) {
            const bool unsupported = std::exchange(skipping_unsupported_, false);
            if (!skip_to_statement_end(start) && unsupported) unended_statement();
            read = false;
        }
        statement_start_ = outer;
        if (read && errors_ == errors_before) consequences_ = false;
        return read;
    }

    // Whether the current token ends the block being read: its '}', the end of the text,
    // or, in lenient mode, a place where its '}' must have been left out: a line that begins
    // left of the block's own lines (see dedented), or the start of a section. A '}' that
    // lenient reading takes for one too many ends nothing (see at_stray_closing_brace).
    [[gnu::always_inline]] bool at_block_end() const {
        return at_block_close() || (lenient_ && Dialect::starts_section(current_->kind));
    }

    // The same without the start of a section, for a block that holds sections.
    [[gnu::always_inline]] bool at_block_close() const {
        if (at(Kind::RightBrace)) return !lenient_ || !at_stray_closing_brace();
        return at(Kind::EndOfFile) || (lenient_ && may_be_dedented() && dedented());
    }

    // Lenient reading: a name one slip off a keyword that `stands_here` (called with a
    // keyword id) accepts is that keyword misspelt. It is reported, and read as the keyword.
    template <class StandsHere>
    [[gnu::always_inline]] void respell(StandsHere stands_here) {
        if (lenient_ && at(Kind::Identifier)) respell_name(stands_here);
    }

    [[gnu::always_inline]] void respell(std::initializer_list<int> keywords) {
        if (!lenient_ || !at(Kind::Identifier) || keywords.size() == 0) return;
        respell_name([keywords](int keyword) {
            for (const int candidate : keywords) {
                if (candidate == keyword) return true;
            }
            return false;
        });
    }

    // Lenient reading: the token after the current one. Looking ahead changes no token or
    // position that the rules see, only where the scanned tokens are kept, so it may be
    // done where the parser is read only.
    const TokenView& following() const {
        if (at(Kind::EndOfFile)) return *current_;
        if (current_ + 1 == scanned_end_) const_cast<Engine*>(this)->scan_after_current();
        return current_[1];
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

private:
    // Lenient reading: the blanks that begin a line. One line is indented deeper than
    // another when its blanks go on from the other's; where the two are written otherwise,
    // only when it is by their width counted with a tab worth four columns and with one
    // worth eight, as files are written for both.
    struct Indentation {
        std::string_view blanks;

        bool deeper_than(const Indentation& other) const {
            if (other.goes_on_to(*this)) return blanks.size() > other.blanks.size();
            return !goes_on_to(other) && width(4) > other.width(4) && width(8) > other.width(8);
        }
        bool no_deeper_than(const Indentation& other) const {
            if (goes_on_to(other)) return true;
            return !other.goes_on_to(*this) && width(4) <= other.width(4) && width(8) <= other.width(8);
        }

    private:
        bool goes_on_to(const Indentation& other) const { return other.blanks.substr(0, blanks.size()) == blanks; }
        std::uint64_t width(std::uint64_t tab) const {
            std::uint64_t columns = 0;
            for (const char blank : blanks) columns = blank == '\t' ? (columns / tab + 1) * tab : columns + 1;
            return columns;
        }
    };

    // Lenient reading: where a statement's first token stands, and its text (from which its
    // indentation is read when needed).
    struct StatementStart {
        SourcePosition position;
        const char* text = nullptr;
    };

    // Lenient reading: where the statement that opened a block began (its indentation is
    // read from the text when asked for, which the tokens of most blocks never do), and
    // whether the block's first token stands on that line or on one of its own indented
    // deeper.
    struct BlockLayout {
        StatementStart opener;
        bool indented = false;
    };

protected:
    // Lenient reading: makes the block whose first token is current the one being read, for
    // the scope's lifetime; where its statement began, and how its lines are indented,
    // tell a '}' left out or one too many (see at_block_end). Made once its '{' is read.
    class BlockScope {
    public:
        explicit BlockScope(Engine& engine) : engine_(engine), outer_(engine.block_) {
            const StatementStart& opener = engine.statement_start_;
            // More bytes before the first token than before the opener count as deeper, as in
            // may_be_dedented.
            const TokenView& first = *engine.current_;
            engine.block_ = {opener, first.line == opener.position.line || first.column > opener.position.column ||
                                         engine.indented_deeper_than(engine.indentation_of(opener.text))};
        }
        ~BlockScope() { engine_.block_ = outer_; }
        BlockScope(const BlockScope&) = delete;
        BlockScope& operator=(const BlockScope&) = delete;

    private:
        Engine& engine_;
        const BlockLayout outer_;
    };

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

    // Lenient reading: passes the current token as one too many; a brace so passed opens or
    // closes nothing.
    void pass_stray() {
        depth_ -= static_cast<int>(at(Kind::LeftBrace)) - static_cast<int>(at(Kind::RightBrace));
        advance();
    }

    // Lenient reading: passes the current token as one too many when the token after it is
    // of a kind that `wanted` accepts.
    template <class Wanted>
    bool passed_stray(Wanted wanted) {
        if (at(Kind::EndOfFile) || !wanted(following().kind)) return false;
        pass_stray();
        return true;
    }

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
            const BlockScope block(*this);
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

    // integer [ , integer ]...   Lenient reading ends the list before a ',' that no integer
    // follows, where the '}' after the list must have been left out, and takes an integer
    // right after one for the next, with a ',' left out between them.
    [[gnu::always_inline]] auto integer_list() {
        auto values = lists_.template start<std::int32_t>();
        values.push_back(read_integer());
        for (;;) {
            if (at(Kind::Comma) && (!lenient_ || following().kind == Kind::Integer)) {
                advance();
            } else if (lenient_ && at(Kind::Integer)) {
                expect(Kind::Comma);
            } else {
                break;
            }
            values.push_back(read_integer());
        }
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
    // reported by the scanner.
    bool end_reported() const {
        if (scanner_.literal_ran_to_end()) return true;
        if (diagnostics_.empty()) return false;
        const Diagnostic& last = diagnostics_.back();
        return last.severity == Diagnostic::Error && last.line == current_->line && last.column == current_->column;
    }

    // A statement skipped as unsupported that ran into the end of its block, a section or
    // the end of the text: it is no statement a revision or a tool writes, and its ';' (or
    // more) was left out.
    [[gnu::cold, gnu::noinline]] void unended_statement() { error(Dialect::expected_message(";", current_->text)); }

    static std::string skipped_message(std::string_view what, std::string_view first) {
        return std::string("Skipped ").append(what).append(" '").append(first).append("'");
    }

    // Lenient reading, once `kind` was expected and not found:
    // - a ';', '{' or '}' left out where the next token stands on a new line, or where the
    //   text ends, and a '}' left out before a section, are taken as written;
    // - a token too many before the one expected is passed, and the one expected read,
    //   unless the token is a value and the one expected a ',', which is then taken as
    //   written: values come in lists, where a ',' is easily left out;
    // - a '}' left out before what goes on after a block inside a statement, and a '{'
    //   left out before a value or a '}', are taken as written;
    // - any other missing token ends the statement.
    [[gnu::cold, gnu::noinline]] void missing(int kind) {
        const bool punctuation = kind == Kind::Semicolon || kind == Kind::LeftBrace || kind == Kind::RightBrace;
        if (punctuation && (current_->line != previous_line_ || at(Kind::EndOfFile))) return;
        if (kind == Kind::RightBrace && Dialect::starts_section(current_->kind)) return;
        const bool value = at(Kind::Identifier) || at(Kind::Integer) || at(Kind::Real) || at(Kind::String) ||
                           current_->kind >= Kind::FirstKeyword;
        if (value && kind == Kind::Comma) return;
        if (passed_stray([kind](int next) { return next == kind; })) {
            advance();
            return;
        }
        if (kind == Kind::RightBrace && (at(Kind::Semicolon) || at(Kind::Comma) ||
                                         Dialect::continues_statement(current_->kind))) {
            return;
        }
        if (kind == Kind::LeftBrace && (value || at(Kind::RightBrace))) return;
        fault();
    }

    // A wrong token where a reader expected a token of kind `wanted`: in lenient mode a token
    // too many is passed when such a token follows it, and any other ends the statement.
    [[gnu::cold, gnu::noinline]] void wrong_token(std::string_view message, int wanted) {
        error(message);
        if (lenient_ && !passed_stray([wanted](int kind) { return kind == wanted; })) fault();
    }

    [[gnu::cold, gnu::noinline]] void wrong_token(std::string_view message) {
        error(message);
        if (lenient_) fault();
    }

    // A keyword where a name belongs is taken as the name in lenient mode: files name
    // nodes "Master" or signals "length".
    [[gnu::cold, gnu::noinline]] void wrong_name() {
        if (lenient_ && current_->kind >= Kind::FirstKeyword) return;
        wrong_token("Expected identifier", Kind::Identifier);
    }

    template <class StandsHere>
    [[gnu::cold, gnu::noinline]] void respell_name(StandsHere stands_here) {
        const std::string_view name = current_->text;
        for (std::size_t i = 0; i < Dialect::keywords.size(); ++i) {
            const std::string_view spelling = Dialect::keywords[i];
            // One slip changes the length by one at most: most keywords are ruled out by it.
            if (name.size() + 1 < spelling.size() || spelling.size() + 1 < name.size()) continue;
            const int keyword = Kind::FirstKeyword + static_cast<int>(i);
            if (!stands_here(keyword) || !one_slip_apart(name, spelling)) continue;
            // Read as meant, the statement goes on in step: what goes wrong next is reported.
            const bool consequences = consequences_;
            error(Dialect::expected_message(spelling, name));
            consequences_ = consequences;
            scanned_[static_cast<std::size_t>(current_ - scanned_.data())].kind = keyword;
            return;
        }
    }

    // Lenient reading: whether the current token begins a line indented no deeper than the
    // line of the statement that opened the block being read, while the block's own lines
    // are indented deeper (or it has none), and no '}' follows on the line: the block's '}'
    // was left out before it.
    bool dedented() const {
        const BlockLayout& block = block_;
        if (!block.indented || current_->line <= block.opener.position.line) return false;
        const auto opener = indentation_of(block.opener.text);
        if (!opener) return false;
        const auto own = indentation();
        if (!own || !own->no_deeper_than(*opener)) return false;
        const TokenView& next = following();
        return next.line != current_->line || next.kind != Kind::RightBrace;
    }

    // What dedented asks first, of the current token alone: whether it is the first on its
    // line and begins no further right than the opener. A line that begins with more bytes
    // than the opener's is taken to be deeper: it may not be, where tabs and spaces mix,
    // and then no '}' is taken as left out.
    [[gnu::always_inline]] bool may_be_dedented() const {
        return current_->line != previous_line_ && current_->column <= block_.opener.position.column;
    }

    // Lenient reading: whether the current '}' is one too many: it begins a line indented
    // deeper than that of the statement that opened the block, and is followed on its line
    // by more than what goes on after a block.
    bool at_stray_closing_brace() const {
        // As in dedented, the same number of bytes or fewer is taken to be no deeper.
        const SourcePosition opener = block_.opener.position;
        if (current_->line <= opener.line || current_->column <= opener.column ||
            !indented_deeper_than(indentation_of(block_.opener.text))) {
            return false;
        }
        const TokenView& next = following();
        return next.line == current_->line && next.kind != Kind::RightBrace && next.kind != Kind::Semicolon &&
               next.kind != Kind::Comma && next.kind != Kind::EndOfFile && !Dialect::continues_statement(next.kind);
    }

    // Whether the current token begins a line indented deeper than `than`.
    bool indented_deeper_than(const std::optional<Indentation>& than) const {
        const auto own = indentation();
        return own && than && own->deeper_than(*than);
    }

    std::optional<Indentation> indentation() const { return indentation_of(current_->text.data()); }

    // The indentation of the token whose text starts at `token` when it is the first on its
    // line, read from the text; none when the text is not the text's own bytes (a literal,
    // or a token kept by scan_after_current), or a comment stands before it.
    std::optional<Indentation> indentation_of(const char* token) const {
        const std::string_view text = scanner_.text();
        const char* const begin = text.data();
        const std::less<const char*> before;
        if (before(token, begin) || before(begin + text.size(), token)) return std::nullopt;
        const char* line = token;
        while (line > begin && (line[-1] == ' ' || line[-1] == '\t')) --line;
        if (line > begin && line[-1] != '\n') return std::nullopt;
        return Indentation{std::string_view(line, static_cast<std::size_t>(token - line))};
    }

    // Keeps the current token (and its text) as the first of a new batch, scanned after it.
    void scan_after_current() {
        held_text_.assign(current_->text.data(), current_->text.size());
        scanned_[0] = *current_;
        scanned_[0].text = held_text_;
        current_ = scanned_.data();
        scanned_end_ = current_ + 1 + scanner_.scan(scanned_.data() + 1, scanned_.size() - 1);
    }

    // Lenient reading reports an error only where no error came before it since the last
    // statement read without one: until then, what goes wrong follows from that error
    // (a block closed too early leaves its statements to the blocks around it, say). The
    // file's own findings, outside every statement, are always reported.
    void report_error(Diagnostic diagnostic) {
        if (lenient_) {
            ++errors_;
            const bool in_statement = statement_start_.position.line != 0;
            if (in_statement && consequences_) return;
            consequences_ = in_statement;
        }
        report(std::move(diagnostic));
    }

    // Lenient reading adds no diagnostic that stands at the same place with the same message
    // as one before it (blocks left open end together at one token, say).
    void report(Diagnostic diagnostic) {
        if (lenient_) {
            for (auto d = diagnostics_.rbegin();
                 d != diagnostics_.rend() && (d->line > diagnostic.line ||
                                              (d->line == diagnostic.line && d->column >= diagnostic.column));
                 ++d) {
                if (d->line == diagnostic.line && d->column == diagnostic.column && d->message == diagnostic.message) {
                    return;
                }
            }
        }
        diagnostics_.push_back(std::move(diagnostic));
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
        report_error({Diagnostic::Error, filename_, previous_line_, previous_column_,
                      std::string(range ? "Number out of range: " : "Not a number: ").append(text)});
        fault();
    }

    // Skips to the end of the statement that began at brace depth `start`: past its ';', or
    // past the '}' of a block it opened unless the statement goes on after it (a ',', a
    // ';' or a word the format writes there), or up to the '}' of the enclosing block, the
    // start of a section, or the end of the text. Returns whether the statement ended as a
    // statement does, in a ';' or a block of its own. Lenient reading only, which also:
    // - passes a '{' that begins the statement, as no statement begins with one;
    // - ends at a line indented no deeper than the statement's first once a line between
    //   was deeper: the '}' of a block the statement opened was left out;
    // - passes a '}' that is one too many (see at_stray_closing_brace) and ends there; and
    //   passes one that closes a block whose '{' was left out and goes on: one before a
    //   ';' or ',', or one after other tokens on a line after the statement's first.
    [[gnu::cold, gnu::noinline]] bool skip_to_statement_end(std::int64_t start) {
        const SourcePosition statement = statement_start_.position;
        if (at(Kind::LeftBrace) && current_->line == statement.line && current_->column == statement.column) {
            pass_stray();
            return true;
        }
        const auto statement_indentation = indentation_of(statement_start_.text);
        bool deeper_lines = false;
        while (!at(Kind::EndOfFile)) {
            const auto own = indentation();
            if (own && statement_indentation && current_->line > statement.line) {
                if (own->deeper_than(*statement_indentation)) {
                    deeper_lines = true;
                } else if (deeper_lines && own->no_deeper_than(*statement_indentation) && !at(Kind::RightBrace)) {
                    return false;
                }
            }
            if (depth_ <= start && at(Kind::RightBrace)) {
                if (at_stray_closing_brace()) {
                    pass_stray();
                    return true;
                }
                if (!own && current_->line > statement.line) {
                    pass_stray();
                    continue;
                }
                if (passed_stray([](int next) { return next == Kind::Semicolon || next == Kind::Comma; })) continue;
                return false;
            }
            if (depth_ <= start) {
                if (Dialect::starts_section(current_->kind)) return false;
                if (at(Kind::Semicolon)) {
                    advance();
                    return true;
                }
            }
            const bool closes_own_block = at(Kind::RightBrace) && depth_ == start + 1;
            advance();
            if (closes_own_block && !at(Kind::Semicolon) && !at(Kind::Comma) &&
                !Dialect::continues_statement(current_->kind)) {
                return true;
            }
        }
        return false;
    }

    // Lenient reading: where a number of kind `wanted` (or `also_wanted`) was expected and
    // the token after the current one is such a number, the current one is reported as the
    // reader would report it, and passed as one too many.
    [[gnu::cold, gnu::noinline]] bool passed_stray_before(int wanted, std::string_view what, int also_wanted = -1) {
        if (!lenient_ || at(Kind::EndOfFile)) return false;
        const int next = following().kind;
        if (next != wanted && next != also_wanted) return false;
        error(Dialect::reader_message(what, current_->text));
        pass_stray();
        return true;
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
    std::string held_text_;  // the text of a token kept by scan_after_current
    std::string filename_;
    std::vector<Diagnostic> diagnostics_;
    std::vector<FilledField> filled_;
    bool trace_enabled_ = false;
    bool lenient_ = false;
    std::int64_t depth_ = 0;  // '{' read less '}' read
    std::uint64_t previous_line_ = 0;
    std::uint64_t previous_column_ = 0;
    StatementStart statement_start_;  // lenient reading: of the statement being read
    BlockLayout block_;               // lenient reading: of the block being read
    std::uint64_t errors_ = 0;        // lenient reading: errors found, reported or not
    bool consequences_ = false;       // lenient reading: errors now follow from one reported
    bool skipping_unsupported_ = false;  // lenient reading: the statement ends with a warning
    std::int32_t trace_depth_ = 0;
    Lists lists_;  // the lists inside records are gathered here
};

}  // namespace lin

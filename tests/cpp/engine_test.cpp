// Parser engine: construction, expect, the readers with their per-format messages and
// recovery, and the per-parse handling of diagnostics.

#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <string>

#include "test_support.hpp"

namespace lin::test {
namespace {

using namespace std::string_literals;

template <class D>
class EngineTest : public ::testing::Test {};
TYPED_TEST_SUITE(EngineTest, Dialects, DialectNames);

// "" for no diagnostic, else the one expected message.
std::vector<std::string> one_message(const std::string& message) {
    return message.empty() ? std::vector<std::string>{} : std::vector<std::string>{message};
}

TYPED_TEST(EngineTest, ExpectConsumesAMatchingToken) {
    TestEngine<TypeParam> engine("f", pick<TypeParam>("; Nodes x", "; node x"));
    engine.expect(TypeParam::Kind::Semicolon, ";");
    engine.expect(pick<TypeParam>(int{ldf::kw::Nodes}, int{ncf::kw::node}), "node");
    EXPECT_TRUE(engine.diagnostics().empty());
    EXPECT_EQ(describe<TypeParam>(engine.current(), false), "Identifier x");
}

TYPED_TEST(EngineTest, AcceptConsumesOnlyAMatchingTokenAndNeverReports) {
    TestEngine<TypeParam> engine("f", "; x");
    EXPECT_FALSE(engine.accept(TypeParam::Kind::Comma));
    EXPECT_EQ(describe<TypeParam>(engine.current(), false), "Semicolon ;");
    EXPECT_TRUE(engine.accept(TypeParam::Kind::Semicolon));
    EXPECT_EQ(describe<TypeParam>(engine.current(), false), "Identifier x");
    EXPECT_TRUE(engine.diagnostics().empty());
}

struct MismatchCase {
    std::string_view input;
    std::string ldf;
    std::string ncf;
    std::uint64_t line;
    std::uint64_t column;
};

TYPED_TEST(EngineTest, ExpectReportsAMismatchAndStays) {
    const MismatchCase table[] = {
        {"\n  Nodes", "Expected ;, found Nodes", "Expected ;, found 'Nodes'", 2, 3},
        {"x", "Expected ;, found x", "Expected ;, found 'x'", 1, 1},
        {"\"a b\"", "Expected ;, found a b", "Expected ;, found 'a b'", 1, 1},
        {"  ", "Expected ;, found <EOF>", "Expected ;, found '<EOF>'", 1, 3},
    };
    for (const MismatchCase& c : table) {
        SCOPED_TRACE(::testing::PrintToString(std::string(c.input)));
        TestEngine<TypeParam> engine("net.file", std::string(c.input));
        const std::string before = describe<TypeParam>(engine.current(), true);
        engine.expect(TypeParam::Kind::Semicolon, ";");
        engine.expect(TypeParam::Kind::Semicolon, ";");
        EXPECT_EQ(describe<TypeParam>(engine.current(), true), before);
        const std::string message = pick<TypeParam>(c.ldf, c.ncf);
        EXPECT_EQ(messages(engine), (std::vector<std::string>{message, message}));
        for (const Diagnostic& d : engine.diagnostics()) {
            EXPECT_EQ(d.severity, Diagnostic::Error);
            EXPECT_EQ(d.file, "net.file");
            EXPECT_EQ(d.line, c.line);
            EXPECT_EQ(d.column, c.column);
        }
    }
}

TYPED_TEST(EngineTest, ErrorIsRecordedAtTheCurrentToken) {
    TestEngine<TypeParam> engine("", "a\n   b");
    engine.advance();
    engine.error("something wrong");
    ASSERT_EQ(engine.diagnostics().size(), 1u);
    const Diagnostic& d = engine.diagnostics()[0];
    EXPECT_EQ(d.file, "");
    EXPECT_EQ(d.line, 2u);
    EXPECT_EQ(d.column, 4u);
    EXPECT_EQ(d.message, "something wrong");
}

// A reader call on `input`, with what it returned, what it recorded and the token it
// left current.
struct ReaderCase {
    std::string_view input;
    std::string result;
    std::string message;
    std::string next;
};

// Runs `read` (engine -> text of the result) on a fresh engine for every case.
template <class D, class Read>
void expect_reader(const std::vector<ReaderCase>& cases, Read read) {
    for (const ReaderCase& c : cases) {
        SCOPED_TRACE(::testing::PrintToString(std::string(c.input)));
        TestEngine<D> engine("", std::string(c.input));
        EXPECT_EQ(read(engine), c.result);
        EXPECT_EQ(messages(engine), one_message(c.message));
        EXPECT_EQ(describe<D>(engine.current(), false), c.next);
    }
}

TEST(LdfEngine, ReadIdentifierTakesAnyTokenButReportsNonIdentifiers) {
    expect_reader<LdfDialect>(
        {
            {"abc ;", "abc", "", "Semicolon ;"},
            {"Master ;", "Master", "Expected identifier", "Semicolon ;"},
            {"\"DB\" ;", "DB", "Expected identifier", "Semicolon ;"},
            {"12 ;", "12", "Expected identifier", "Semicolon ;"},
            {"", "<EOF>", "Expected identifier", "EndOfFile <EOF>"},
        },
        [](auto& engine) { return engine.read_identifier(); });
}

TYPED_TEST(EngineTest, ReadStringTakesAnyTokenButReportsNonStrings) {
    const std::string wrong = pick<TypeParam>("Expected string", "Expected string literal");
    expect_reader<TypeParam>(
        {
            {"\"abc\" ;", "abc", "", "Semicolon ;"},
            {"\"\" ;", "", "", "Semicolon ;"},
            {"abc ;", "abc", wrong, "Semicolon ;"},
            {"12 ;", "12", wrong, "Semicolon ;"},
            {"", "<EOF>", wrong, "EndOfFile <EOF>"},
        },
        [](auto& engine) { return engine.read_string(); });
}

template <class D>
std::string read_integer_text(TestEngine<D>& engine) {
    return std::to_string(engine.read_integer());
}

TYPED_TEST(EngineTest, ReadIntegerConvertsIntegerTokens) {
    expect_reader<TypeParam>(
        {
            {"0x1F ;", "31", "", "Semicolon ;"},
            {"0X10 ;", "16", "", "Semicolon ;"},
            {"0x ;", "0", "", "Semicolon ;"},
            {"-12 ;", "-12", "", "Semicolon ;"},
            {"+7 ;", "7", "", "Semicolon ;"},
            {"2147483647 ;", "2147483647", "", "Semicolon ;"},
            {"-2147483648 ;", "-2147483648", "", "Semicolon ;"},
            {"0x7FFFFFFF ;", "2147483647", "", "Semicolon ;"},
        },
        read_integer_text<TypeParam>);
}

TYPED_TEST(EngineTest, ReadIntegerOutOfRangeFailsAfterConsumingTheToken) {
    for (const std::string_view input : {"2147483648 ;", "-2147483649 ;", "0x80000000 ;"}) {
        SCOPED_TRACE(::testing::PrintToString(std::string(input)));
        TestEngine<TypeParam> engine("", std::string(input));
        EXPECT_EQ(thrown_message<std::out_of_range>([&] { engine.read_integer(); }), "stoi argument out of range");
        EXPECT_TRUE(engine.diagnostics().empty());
        EXPECT_EQ(describe<TypeParam>(engine.current(), false), "Semicolon ;");
    }
}

// LDF still converts the text of a wrong token: a leading number is used...
TEST(LdfEngine, ReadIntegerConvertsTheTextOfAWrongToken) {
    expect_reader<LdfDialect>(
        {
            {"8.5 ;", "8", "Expected integer", "Semicolon ;"},
            {"\"12\" ;", "12", "Expected integer", "Semicolon ;"},
            {"1e5 ;", "1", "Expected integer", "Semicolon ;"},
            {"\" -3x\" ;", "-3", "Expected integer", "Semicolon ;"},
            {"\"0x1F\" ;", "31", "Expected integer", "Semicolon ;"},
        },
        read_integer_text<LdfDialect>);
}

// ...and a text without one ends the parse, after the diagnostic has been recorded.
TEST(LdfEngine, ReadIntegerOnATextWithoutDigitsFails) {
    for (const std::string_view input : {"abc", ";", "\"x\"", "Nodes", ""}) {
        SCOPED_TRACE(::testing::PrintToString(std::string(input)));
        TestEngine<LdfDialect> engine("", std::string(input));
        EXPECT_EQ(thrown_message<std::invalid_argument>([&] { engine.read_integer(); }), "invalid stoi argument");
        EXPECT_EQ(messages(engine), one_message("Expected integer"));
        EXPECT_EQ(engine.current().kind, LdfDialect::Kind::EndOfFile);
    }
}

TEST(NcfEngine, ReadIntegerOnAWrongTokenReportsItAndYieldsZero) {
    expect_reader<NcfDialect>(
        {
            {"abc ;", "0", "Expected integer, found 'abc'", "Semicolon ;"},
            {"8.5 ;", "0", "Expected integer, found '8.5'", "Semicolon ;"},
            {"\"12\" ;", "0", "Expected integer, found '12'", "Semicolon ;"},
            {"", "0", "Expected integer, found '<EOF>'", "EndOfFile <EOF>"},
        },
        read_integer_text<NcfDialect>);
}

struct NumberReadCase {
    std::string_view input;
    double value;
};

TYPED_TEST(EngineTest, ReadNumberConvertsIntegerAndRealTokens) {
    const NumberReadCase table[] = {
        {"19 ;", 19.0}, {"19.2 ;", 19.2}, {"0x1F ;", 31.0}, {"-0.5 ;", -0.5}, {"1e5 ;", 1e5},
        {"2E-3 ;", 2e-3}, {"1. ;", 1.0}, {".5 ;", 0.5}, {"0x ;", 0.0},
    };
    for (const NumberReadCase& c : table) {
        SCOPED_TRACE(::testing::PrintToString(std::string(c.input)));
        TestEngine<TypeParam> engine("", std::string(c.input));
        EXPECT_DOUBLE_EQ(engine.read_number(), c.value);
        EXPECT_TRUE(engine.diagnostics().empty());
        EXPECT_EQ(describe<TypeParam>(engine.current(), false), "Semicolon ;");
    }
}

TYPED_TEST(EngineTest, ReadNumberOnAWrongTokenReportsItAndYieldsZero) {
    struct Case {
        std::string_view input;
        std::string ncf_message;
        std::string next;
    };
    const Case table[] = {
        {"\"19\" ;", "Expected number, found '19'", "Semicolon ;"},
        {"abc ;", "Expected number, found 'abc'", "Semicolon ;"},
        {"- 1", "Expected number, found '-'", "Integer 1"},
        {"", "Expected number, found '<EOF>'", "EndOfFile <EOF>"},
    };
    for (const Case& c : table) {
        SCOPED_TRACE(::testing::PrintToString(std::string(c.input)));
        TestEngine<TypeParam> engine("", std::string(c.input));
        EXPECT_EQ(engine.read_number(), 0.0);
        EXPECT_EQ(messages(engine), one_message(pick<TypeParam>(std::string("Expected number"), c.ncf_message)));
        EXPECT_EQ(describe<TypeParam>(engine.current(), false), c.next);
    }
}

TYPED_TEST(EngineTest, ReadNumberBeyondADoubleFails) {
    for (const std::string_view input : {"1e400", "-1e400"}) {
        SCOPED_TRACE(::testing::PrintToString(std::string(input)));
        TestEngine<TypeParam> engine("", std::string(input));
        EXPECT_EQ(thrown_message<std::out_of_range>([&] { engine.read_number(); }), "stod argument out of range");
    }
}

TYPED_TEST(EngineTest, ReadersAtTheEndKeepReturningTheirFallbacks) {
    TestEngine<TypeParam> engine("", "");
    EXPECT_EQ(engine.read_string(), "<EOF>");
    EXPECT_EQ(engine.read_number(), 0.0);
    engine.expect(TypeParam::Kind::Semicolon, ";");
    EXPECT_EQ(engine.diagnostics().size(), 3u);
    EXPECT_EQ(describe<TypeParam>(engine.current(), true), "EndOfFile <EOF> @1:1");
}

// A parse starts on an empty list and ends with the scanner's findings after the
// grammar's, again on every parse since the scanner keeps them.
TYPED_TEST(EngineTest, ScannerDiagnosticsJoinAtTheEndOfEachParse) {
    TestEngine<TypeParam> engine("f", "\"open");
    EXPECT_TRUE(engine.diagnostics().empty());
    engine.error("before");
    const int result = engine.run_parse([&] {
        EXPECT_TRUE(engine.diagnostics().empty());
        engine.error("grammar");
        return 7;
    });
    EXPECT_EQ(result, 7);
    EXPECT_EQ(messages(engine), (std::vector<std::string>{"grammar", "Unterminated string literal"}));
    engine.run_parse([] { return 0; });
    EXPECT_EQ(messages(engine), one_message("Unterminated string literal"));
}

// A conversion failure ends the parse with the same exception, and the scanner's
// findings so far still follow the grammar's.
TYPED_TEST(EngineTest, AFailedParseKeepsTheScannerDiagnostics) {
    TestEngine<TypeParam> engine("f", "99999999999 \"open");
    const std::string message = thrown_message<std::out_of_range>([&] {
        engine.run_parse([&] {
            engine.error("grammar");
            return engine.read_integer();
        });
    });
    EXPECT_EQ(message, "stoi argument out of range");
    EXPECT_EQ(messages(engine), (std::vector<std::string>{"grammar", "Unterminated string literal"}));
}

TEST(LdfEngine, AFailedParseOnAnIntegerWithoutDigitsKeepsTheScannerDiagnostics) {
    TestEngine<LdfDialect> engine("f", "abc \"open");
    const std::string message =
        thrown_message<std::invalid_argument>([&] { engine.run_parse([&] { return engine.read_integer(); }); });
    EXPECT_EQ(message, "invalid stoi argument");
    EXPECT_EQ(messages(engine), (std::vector<std::string>{"Expected integer", "Unterminated string literal"}));
}

class SourceFile : public ::testing::Test {
protected:
    const std::filesystem::path dir = std::filesystem::path(::testing::TempDir()) / "core_tests_source_file";
    const std::filesystem::path file = dir / "net.file";

    void SetUp() override { std::filesystem::create_directories(dir); }
    void TearDown() override { std::filesystem::remove_all(dir); }

    void write(const std::string& text) const {
        std::ofstream out(file, std::ios::binary);
        out << text;
    }
};

TEST_F(SourceFile, ContentIsUsedWithoutOpeningTheFile) {
    TestEngine<LdfDialect> engine((dir / "missing").string(), "Nodes");
    EXPECT_EQ(describe<LdfDialect>(engine.current(), true), "Keyword Nodes @1:1");
    EXPECT_EQ(engine.filename(), (dir / "missing").string());
}

TEST_F(SourceFile, NoNameAndNoContentIsAnEmptyText) {
    TestEngine<NcfDialect> engine("", "");
    EXPECT_EQ(describe<NcfDialect>(engine.current(), true), "EndOfFile <EOF> @1:1");
    EXPECT_EQ(engine.filename(), "");
}

TEST_F(SourceFile, WithoutContentTheNamedFileIsReadWhole) {
    write("\xEF\xBB\xBFnode \"a\r\nb\" x\0y"s);
    TestEngine<NcfDialect> engine(file.string(), "");
    EXPECT_EQ(engine.filename(), file.string());
    EXPECT_EQ(describe<NcfDialect>(engine.current(), true), "Keyword node @1:1");
    engine.advance();
    EXPECT_EQ(describe<NcfDialect>(engine.current(), true), "String a\r\nb @1:6");
    engine.advance();
    engine.advance();
    engine.advance();
    EXPECT_EQ(describe<NcfDialect>(engine.current(), true), "Identifier y @2:6");
}

TEST_F(SourceFile, AFileThatCannotBeOpenedFailsConstruction) {
    for (const std::filesystem::path& name : {dir / "missing.ldf", dir}) {
        SCOPED_TRACE(name.string());
        EXPECT_EQ(thrown_message<std::runtime_error>([&] { TestEngine<LdfDialect> engine(name.string(), ""); }),
                  "Cannot open file " + name.string());
        EXPECT_EQ(thrown_message<std::runtime_error>([&] { TestEngine<NcfDialect> engine(name.string(), ""); }),
                  "Cannot open file " + name.string());
    }
}

}  // namespace
}  // namespace lin::test

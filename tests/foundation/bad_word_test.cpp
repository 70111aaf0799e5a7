/*
 * Checks the bad-word service and the expression parser against small tables of inputs and
 * expected answers. The filter tests load a word list and a list of allowed character ranges
 * through Initialize, then ask for name verdicts and masked text. The failure tests lean on the
 * loading order, words first and ranges second, to tell what survives a load that stops halfway.
 * They all share one service instance, so what one call loads stays visible to the calls after it.
 * The expression tests need no fixture and compare postfix order, priorities and results.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>

#include "engine/runtime/Runtime.h"
#include "foundation/BadWordFilter.h"
#include "foundation/ConfigTable.h"
#include "foundation/ExpressionHelper.h"
#include "tests/support/EngineTest.h"

namespace {

using qv::BadWordFilter;

// Reads in binary so that the UTF-8 bytes arrive unchanged. A file that cannot be opened gives an
// empty string, not an error, so a wrong fixture name shows up only in what the caller does with
// the text.
std::string ReadFixture(const std::string& name) {
    std::ifstream in(std::string(QV_TEST_DATA_DIR) + "/words/" + name, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

class BadWordFilterTest : public qvtest::EngineTest {
protected:
    // Bound when the fixture is constructed, before SetUp runs. The tests use it across
    // engine::Runtime::Initialize as well, so they depend on the instance keeping its address
    // while its contents are reset.
    BadWordFilter& filter = BadWordFilter::Instance();
    const std::string words = ReadFixture("BadWords.json");
    const std::string ranges = ReadFixture("CodeRanges.json");

    void SetUp() override {
        EngineTest::SetUp();
        // A fatal failure in SetUp keeps the test body from running, so a missing fixture file is
        // reported here and not as a wrong filter answer.
        ASSERT_FALSE(words.empty());
        ASSERT_FALSE(ranges.empty());
    }
};

TEST_F(BadWordFilterTest, BeforeInitializeEverythingFailsClosed) {
    ASSERT_FALSE(filter.HasWordFilter());
    ASSERT_EQ(filter.CodeRanges(), nullptr);

    // With nothing loaded, the yes/no checks give the answer that refuses the text, even for the
    // empty name, which becomes valid once both lists are loaded.
    EXPECT_FALSE(filter.IsValidName("abc"));
    EXPECT_FALSE(filter.IsValidName(""));
    EXPECT_TRUE(filter.HasNontext("abc"));
    EXPECT_TRUE(filter.HasFilterWord("hello"));
    // Drops what the earlier calls may have logged, so that the single error line counted below
    // belongs to Filter alone. Filter has no refusing answer to give: it hands the text back
    // unmasked and reports that.
    log.Clear();
    EXPECT_EQ(filter.Filter("xabcx 坏蛋", u'*'), "xabcx 坏蛋");
    EXPECT_EQ(log.Lines(engine::LogType::Error).size(), 1u);
    EXPECT_TRUE(log.Contains("[BadWordFilter]"));
}

TEST_F(BadWordFilterTest, LifeCycleInitializeReleaseInitialize) {
    ASSERT_TRUE(filter.Initialize(words, ranges));
    EXPECT_TRUE(filter.HasWordFilter());
    EXPECT_TRUE(filter.IsValidName("player1"));
    EXPECT_EQ(filter.Filter("xabcx", u'*'), "x***x");

    // Release drops the words but keeps the ranges. HasNontext therefore still works afterwards,
    // while IsValidName needs both lists and refuses.
    filter.Release();
    EXPECT_FALSE(filter.HasWordFilter());
    log.Clear();
    EXPECT_EQ(filter.Filter("xabcx", u'*'), "xabcx");
    EXPECT_TRUE(log.Contains("[BadWordFilter] Filter"));
    EXPECT_FALSE(filter.IsValidName("player1"));  // no word list: refused
    // The ranges stay after Release.
    ASSERT_NE(filter.CodeRanges(), nullptr);
    EXPECT_EQ(filter.CodeRanges()->size(), 3u);
    EXPECT_FALSE(filter.HasNontext("player1"));

    // A new login initialises again and replaces both lists.
    ASSERT_TRUE(filter.Initialize(words, ReadFixture("CodeRangesEmpty.json")));
    EXPECT_EQ(filter.Filter("xabcx", u'*'), "x***x");
    EXPECT_TRUE(filter.CodeRanges()->empty());
    // The word check would pass this name, but with an empty range list no character is allowed,
    // so the combined verdict is a refusal.
    EXPECT_FALSE(filter.IsValidName("player1"));
}

TEST_F(BadWordFilterTest, RuntimeResetReturnsTheServiceToItsFirstState) {
    ASSERT_TRUE(filter.Initialize(words, ranges));
    // Unlike Release, a runtime reset also takes the ranges away: CodeRanges goes back to null,
    // not to an empty list.
    engine::Runtime::Initialize();
    EXPECT_FALSE(filter.HasWordFilter());
    EXPECT_EQ(filter.CodeRanges(), nullptr);
    EXPECT_FALSE(filter.IsValidName("player1"));
}

TEST_F(BadWordFilterTest, NameChecksAgainstRangesAndWords) {
    ASSERT_TRUE(filter.Initialize(words, ranges));
    // The two flags are independent, and a name is valid only when both are false. The emoji row
    // sets both because the emoji lies outside the ranges and is a listed word too; the masking
    // test below shows it being replaced.
    struct Case {
        const char* text;
        bool nontext;
        bool badWord;
    } cases[] = {
        {"abc123", false, true},  // 'abc' is listed
        {"player123", false, false},   {"名字", false, false},
        {"ab c", true, false},  // the space is outside every range
        {"ABC", true, false},   // capitals are outside the ranges; the word match is case-sensitive
        {"xabcx", false, true},        {"你是坏蛋", false, true},
        {"壞蛋", false, false},  // the service matches exact units: a traditional form is not the listed word
        {"call110", false, true},      {"hi😀", true, true},  // surrogate units are outside the ranges
        {"ｐｌａｙｅｒ", true, false}, {"", false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(filter.HasNontext(c.text), c.nontext);
        EXPECT_EQ(filter.HasFilterWord(c.text), c.badWord);
        EXPECT_EQ(filter.IsValidName(c.text), !c.nontext && !c.badWord);
    }
}

// Matching and masking count UTF-16 units, while input and output are UTF-8. So "坏蛋" is two units
// and gets two masks, although it takes six bytes, and a mask that is itself a wide character is
// encoded again on the way out.
TEST_F(BadWordFilterTest, FilterMasksUnitForUnitInUtf8) {
    ASSERT_TRUE(filter.Initialize(words, ranges));
    struct Case {
        const char* text;
        char16_t mask;
        const char* masked;
    } cases[] = {
        {"xabcx", u'*', "x***x"},
        {"ABC", u'*', "ABC"},
        {"你是坏蛋吗", u'*', "你是**吗"},
        {"hi😀!", u'*', "hi**!"},  // one character, two units, two masks
        {"abcabc 110", u'#', "###### ###"},
        {"坏蛋", u'口', "口口"},
        {"", u'*', ""},
    };
    for (const auto& c : cases) EXPECT_EQ(filter.Filter(c.text, c.mask), c.masked) << c.text;
}

TEST_F(BadWordFilterTest, EmptyOrIdlessRangeTableMakesEveryNonEmptyNameInvalid) {
    for (const char* fixture : {"CodeRangesEmpty.json", "CodeRangesNoId.json"}) {
        SCOPED_TRACE(fixture);
        // A range table without usable rows is not a loading failure: Initialize returns true and
        // leaves an empty, non-null list, which then refuses every character.
        ASSERT_TRUE(filter.Initialize(words, ReadFixture(fixture)));
        ASSERT_NE(filter.CodeRanges(), nullptr);
        EXPECT_TRUE(filter.CodeRanges()->empty());
        for (const char* name : {"a", "player1", "名字", " "}) {
            EXPECT_TRUE(filter.HasNontext(name)) << name;
            EXPECT_FALSE(filter.IsValidName(name)) << name;
        }
        // The empty text has no character that could fall outside the ranges, so it passes even
        // when no range exists.
        EXPECT_FALSE(filter.HasNontext(""));
    }
    EXPECT_TRUE(log.Contains("数据表中没有id列！！"));
}

TEST_F(BadWordFilterTest, TooLongWordStopsLoadingAndKeepsWhatCameBefore) {
    // A first, good initialisation leaves ranges that the failing one must not replace.
    ASSERT_TRUE(filter.Initialize(words, ranges));
    log.Clear();
    // The words go in one by one and the ranges are read only after all of them. A word over the
    // limit ends the call between the two: the old words are gone, the new ones up to that point
    // are active, and the ranges are still those of the earlier call.
    EXPECT_FALSE(filter.Initialize(ReadFixture("BadWordsTooLong.json"), ReadFixture("CodeRangesEmpty.json")));
    EXPECT_TRUE(log.Contains("参数最大16个字符"));
    EXPECT_TRUE(log.Contains("[BadWordFilter]"));
    ASSERT_TRUE(filter.HasWordFilter());
    EXPECT_TRUE(filter.HasFilterWord("xabc"));   // before the long word
    EXPECT_FALSE(filter.HasFilterWord("xyz"));   // after it: never loaded
    EXPECT_FALSE(filter.HasFilterWord("坏蛋"));  // the earlier list was replaced
    EXPECT_EQ(filter.CodeRanges()->size(), 3u);  // not replaced
    EXPECT_FALSE(filter.HasNontext("player1"));
}

TEST_F(BadWordFilterTest, TooLongWordOnFirstInitializeLeavesNoRanges) {
    EXPECT_FALSE(filter.Initialize(ReadFixture("BadWordsTooLong.json"), ranges));
    // The range step was never reached and there is no earlier list to fall back on, so the
    // pointer stays null and names are refused.
    EXPECT_EQ(filter.CodeRanges(), nullptr);
    EXPECT_FALSE(filter.IsValidName("player1"));
}

TEST_F(BadWordFilterTest, BadHexCellStopsTheRangesAfterTheRowsBeforeIt) {
    // Here the words succeed and the second step fails, so the call returns false although the
    // word list is complete. The range rows read before the bad cell stay in force, which leaves
    // digits as the only allowed characters.
    EXPECT_FALSE(filter.Initialize(words, ReadFixture("CodeRangesBadHex.json")));
    EXPECT_TRUE(log.Contains("[BadWordFilter] normal/CodeRanges"));
    ASSERT_NE(filter.CodeRanges(), nullptr);
    ASSERT_EQ(filter.CodeRanges()->size(), 1u);  // "0x30"-"0X39" read before the bad row
    EXPECT_EQ(filter.CodeRanges()->front().from, 0x30u);
    EXPECT_EQ(filter.CodeRanges()->front().to, 0x39u);
    EXPECT_FALSE(filter.HasNontext("0123"));
    EXPECT_TRUE(filter.HasNontext("abc"));
    EXPECT_TRUE(filter.HasFilterWord("abc"));  // the words loaded fully
}

TEST_F(BadWordFilterTest, UnreadableTablesFail) {
    EXPECT_FALSE(filter.Initialize("{not json", ranges));
    EXPECT_TRUE(log.Contains("[BadWordFilter] normal/BadWords cannot be read"));
    EXPECT_EQ(filter.CodeRanges(), nullptr);

    // The words are loaded before the range text is parsed, so they can be used even though this
    // call fails as a whole.
    EXPECT_FALSE(filter.Initialize(words, "[1, 2"));
    EXPECT_TRUE(log.Contains("[BadWordFilter] normal/CodeRanges cannot be read"));
    EXPECT_TRUE(filter.HasFilterWord("abc"));
}

TEST_F(BadWordFilterTest, InitializeFromParsedTables) {
    qv::ConfigTable wordTable, rangeTable;
    // Tables are stored by column: each key holds an array, and equal positions form a row. The
    // range 20 to 7e is read as hexadecimal, so "Hello World!" lies inside it, while é, 0xE9, lies
    // above it.
    ASSERT_TRUE(wordTable.ResetData(nlohmann::json::parse(R"({"id":[1,2],"string":["ab","cd"]})")));
    ASSERT_TRUE(rangeTable.ResetData(nlohmann::json::parse(R"({"id":[7],"from":["20"],"to":["7e"]})")));
    ASSERT_TRUE(filter.Initialize(wordTable, rangeTable));
    EXPECT_EQ(filter.Filter("abcd x", u'-'), "---- x");
    EXPECT_TRUE(filter.IsValidName("Hello World!"));
    EXPECT_FALSE(filter.IsValidName("Héllo"));
}

TEST_F(BadWordFilterTest, WordCellThatIsNoTextStopsLoading) {
    qv::ConfigTable wordTable, rangeTable;
    ASSERT_TRUE(wordTable.ResetData(nlohmann::json::parse(R"({"id":[1,2,3],"string":["ab",12,"cd"]})")));
    ASSERT_TRUE(rangeTable.ResetData(nlohmann::json::parse(R"({"id":[1],"from":["20"],"to":["7e"]})")));
    // Row 2 holds the number 12 where a text is needed. It is not converted: loading stops there,
    // "ab" stays, "cd" is never reached, and the ranges are not read.
    EXPECT_FALSE(filter.Initialize(wordTable, rangeTable));
    EXPECT_TRUE(log.Contains("[BadWordFilter] normal/BadWords row id 2: the word 12 is not a text"));
    EXPECT_TRUE(filter.HasFilterWord("ab"));
    EXPECT_FALSE(filter.HasFilterWord("cd"));
    EXPECT_EQ(filter.CodeRanges(), nullptr);
}

TEST(BadWordFilterParseHexTest, HexadecimalCells) {
    // The value must fit 32 bits, and leading zeros do not count against that: eleven digits
    // ending in 30 pass, while 100000000 is 2^32 and fails. A sign, a blank or a prefix without
    // digits makes the whole cell unreadable.
    struct Case {
        const char* text;
        bool ok;
        uint32_t value;
    } cases[] = {
        {"30", true, 0x30},        {"4E00", true, 0x4E00},
        {"9fa5", true, 0x9FA5},    {"0x7A", true, 0x7A},
        {"0XFFFFFFFF", true, ~0u}, {"00000000030", true, 0x30},
        {"100000000", false, 0},   {"", false, 0},
        {"0x", false, 0},          {"-1", false, 0},
        {" 30", false, 0},         {"30 ", false, 0},
        {"g1", false, 0},
    };
    for (const auto& c : cases) {
        auto v = BadWordFilter::ParseHex(c.text);
        EXPECT_EQ(v.has_value(), c.ok) << c.text;
        // Reads the value only when there is one, so a wrong refusal is reported by the check
        // above instead of dereferencing an empty optional.
        if (v && c.ok) {
            EXPECT_EQ(*v, c.value) << c.text;
        }
    }
}

}  // namespace

namespace {

using qv::ExpressionHelper;

// Postfix tokens as one text: operands as written, operators as themselves, blank-separated.
std::string PostfixText(std::string_view expression) {
    std::string out;
    for (const auto& t : ExpressionHelper::ToPostfix(expression)) {
        if (!out.empty()) out += ' ';
        out += t.isOperator ? std::string(1, t.op) : t.operand;
    }
    return out;
}

TEST(ExpressionHelperTest, IsExpression) {
    // Each character is checked by itself, so the empty text passes. Brackets, blanks, capitals
    // and non-ASCII letters are refused, though ToPostfix does handle brackets and blanks.
    struct Case {
        const char* text;
        bool expression;
    } cases[] = {
        {"2*x+1.5", true}, {"(1+2)", false}, {"", true},      {"a%b^c-d/e", true},
        {"X+1", false},    {"1 + 2", false}, {"名+1", false},
    };
    for (const auto& c : cases) EXPECT_EQ(ExpressionHelper::IsExpression(c.text), c.expression) << c.text;
}

TEST(ExpressionHelperTest, PostfixOrder) {
    // A leading minus gets a 0 as its left operand: "-3+4*2" becomes 0 3 - 4 2 * +, which is -3 +
    // 8 = 5. Grouping matters for equal priorities: 2^3^2 is 2^9 = 512, not 8^2 = 64, while 8-3-2
    // is 5 - 2 = 3.
    struct Case {
        const char* expression;
        const char* postfix;
    } cases[] = {
        {"-3+4*2", "0 3 - 4 2 * +"},
        {"2^3^2", "2 3 2 ^ ^"},  // powers group to the right
        {"8-3-2", "8 3 - 2 -"},  // the others to the left
        {"(1+2)*3", "1 2 + 3 *"},
        {"2*(x+1.5)%4", "2 x 1.5 + * 4 %"},
        {"a*b^c/d", "a b c ^ * d /"},
        {"1 + 2", "1 2 +"},       // blanks are skipped
        {"1+2)*3", "1 2 + 3 *"},  // a stray ')' closes nothing
        {"(1+2", "1 2 +"},        // an open '(' is dropped
        {"", ""},
    };
    for (const auto& c : cases) EXPECT_EQ(PostfixText(c.expression), c.postfix) << c.expression;

    // Compares the tokens themselves, because the joined text cannot tell an operand from an
    // operator that is spelled the same. Characters that belong together, such as 12 or ab, stay
    // one operand.
    auto tokens = ExpressionHelper::ToPostfix("12+ab");
    ASSERT_EQ(tokens.size(), 3u);
    EXPECT_EQ(tokens[0], ExpressionHelper::Token::Operand("12"));
    EXPECT_EQ(tokens[1], ExpressionHelper::Token::Operand("ab"));
    EXPECT_EQ(tokens[2], ExpressionHelper::Token::Operator('+'));
}

TEST(ExpressionHelperTest, OperatorsAndPriorities) {
    // The expected values are exact in binary, so plain equality is enough. The remainder keeps
    // fractions and takes the sign of the left operand: -7 % 2 is -1. An unknown operator yields
    // 0, and its priority of -1 lies below those of the real ones.
    EXPECT_EQ(ExpressionHelper::Operate(7, 2, '+'), 9);
    EXPECT_EQ(ExpressionHelper::Operate(7, 2, '-'), 5);
    EXPECT_EQ(ExpressionHelper::Operate(7, 2, '*'), 14);
    EXPECT_EQ(ExpressionHelper::Operate(7, 2, '/'), 3.5);
    EXPECT_EQ(ExpressionHelper::Operate(7.5, 2, '%'), 1.5);
    EXPECT_EQ(ExpressionHelper::Operate(-7, 2, '%'), -1);
    EXPECT_EQ(ExpressionHelper::Operate(2, 10, '^'), 1024);
    EXPECT_EQ(ExpressionHelper::Operate(7, 2, '&'), 0);
    EXPECT_EQ(ExpressionHelper::Priority('#'), -1);
    EXPECT_EQ(ExpressionHelper::Priority('-'), 0);
    EXPECT_EQ(ExpressionHelper::Priority('%'), 1);
    EXPECT_EQ(ExpressionHelper::Priority('^'), 2);
}

}  // namespace

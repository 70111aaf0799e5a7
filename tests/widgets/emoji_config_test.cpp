// The emoji table file: number and text cells, reading that stops at the first bad or repeated
// row, files that are no array, and the read-once table that Clear drops.
#include <gtest/gtest.h>

#include "tests/support/LogCapture.h"
#include "widgets/EmojiConfigUtils.h"

namespace {

using qv::EmojiConfigUtils;

// Feeds JSON text to the emoji table parser, first directly and then through the cached index with
// a replaced file reader. Bytes turns a literal into the byte vector that both paths take. The
// parser tests share nothing between cases, but the reader and the cached table are static, so the
// last test clears the table before use and resets both when it ends.
std::vector<uint8_t> Bytes(std::string_view s) { return {s.begin(), s.end()}; }

// Rows before a bad one stay in the table, and rows after it are dropped even when well formed: in
// the second case [b] lacks Size, so [c] is not read. A repeated key stops reading too. An empty
// array is valid and logs nothing.
TEST(EmojiConfigUtils, ParsesRowsUpToTheFirstBadOne) {
    struct Case {
        const char* json;
        std::vector<std::string> keys;  // in the table afterwards
        bool logsError;
    } cases[] = {
        {R"([{"Key":"[e01]","X":"0","Y":"0.5","Size":0.0625}])", {"[e01]"}, false},
        {R"([{"Key":"[a]","X":1,"Y":1,"Size":1},{"Key":"[b]","X":1,"Y":1},{"Key":"[c]","X":1,"Y":1,"Size":1}])",
         {"[a]"},
         true},
        {R"([{"Key":"[a]","X":1,"Y":1,"Size":1},{"Key":"[b]","X":"1x","Y":1,"Size":1}])", {"[a]"}, true},
        {R"([{"Key":"[a]","X":1,"Y":1,"Size":1},{"Key":"[a]","X":2,"Y":2,"Size":2},{"Key":"[c]","X":1,"Y":1,"Size":1}])",
         {"[a]"},
         true},
        {R"([{"Key":"[a]","X":true,"Y":1,"Size":1}])", {}, true},
        {R"([7, {"Key":"[a]","X":1,"Y":1,"Size":1}])", {}, true},
        {R"([{"Key":{"k":1},"X":1,"Y":1,"Size":1}])", {}, true},
        {R"([{"Key":"[a]","X":"nan","Y":1,"Size":1}])", {}, true},
        {R"({"Key":["[a]"],"X":[1],"Y":[1],"Size":[1]})", {}, true},
        {R"([{"Key":"[a]",)", {}, true},
        {"[]", {}, false},
    };
    for (const Case& c : cases) {
        // A fresh capture for each case keeps an earlier case's errors from counting here.
        qvtest::LogCapture log;
        EmojiConfigUtils::Table t = EmojiConfigUtils::ParseTable(Bytes(c.json));
        for (const auto& k : c.keys) {
            // Widening char by char works because the keys are plain ASCII.
            EXPECT_TRUE(t.count(std::u16string(k.begin(), k.end()))) << c.json << " lacks " << k;
        }
        // Together with the lookups above, an equal size proves that the table holds exactly the
        // expected keys.
        EXPECT_EQ(t.size(), c.keys.size()) << c.json;
        // A failure may be logged as an error or as an exception; either one counts.
        EXPECT_EQ(!log.Lines(engine::LogType::Error).empty() || !log.Lines(engine::LogType::Exception).empty(),
                  c.logsError)
            << c.json;
    }
}

// Numbers may come as text or as JSON numbers, mixed in one row, and an extra column such as Note
// does no harm.
TEST(EmojiConfigUtils, CellValues) {
    auto t = EmojiConfigUtils::ParseTable(Bytes(R"([{"Key":"[e01]","X":"0","Y":"0.5","Size":0.0625,"Note":"x"}])"));
    ASSERT_EQ(t.count(u"[e01]"), 1u);
    const qv::EmojiInfo& e = t.at(u"[e01]");
    EXPECT_FLOAT_EQ(e.x, 0);
    EXPECT_FLOAT_EQ(e.y, 0.5f);
    EXPECT_FLOAT_EQ(e.size, 0.0625f);
    EXPECT_FLOAT_EQ(e.y + e.size, 0.5625f);
    // The table carries no length, so the field stays 0 after parsing.
    EXPECT_EQ(e.len, 0);
}

TEST(EmojiConfigUtils, ReadsOnceUntilCleared) {
    int reads = 0;
    std::string file = R"([{"Key":"[e01]","X":0,"Y":0,"Size":0.1}])";
    // The reader counts its calls and captures locals by reference, so it must not outlive this
    // test.
    EmojiConfigUtils::SetBytesReader([&](const std::string& name) -> std::optional<std::vector<uint8_t>> {
        EXPECT_EQ(name, "ui/UIEmojiConfig");
        ++reads;
        if (file.empty()) return std::nullopt;
        return Bytes(file);
    });
    // Drops a table that an earlier test may have loaded; otherwise the first read would not be
    // counted.
    EmojiConfigUtils::Clear();
    EXPECT_EQ(EmojiConfigUtils::EmojiIndex().size(), 1u);
    EXPECT_EQ(EmojiConfigUtils::EmojiIndex().size(), 1u);
    EXPECT_EQ(reads, 1);

    file = R"([{"Key":"[e01]","X":0,"Y":0,"Size":0.1},{"Key":"[e02]","X":0.1,"Y":0,"Size":0.1}])";
    EXPECT_EQ(EmojiConfigUtils::EmojiIndex().size(), 1u);  // kept until Clear
    EmojiConfigUtils::Clear();
    EXPECT_EQ(EmojiConfigUtils::EmojiIndex().size(), 2u);
    EXPECT_EQ(reads, 2);

    file.clear();  // a missing file counts as read: an empty table, not asked again
    EmojiConfigUtils::Clear();
    EXPECT_TRUE(EmojiConfigUtils::EmojiIndex().empty());
    EXPECT_TRUE(EmojiConfigUtils::EmojiIndex().empty());
    EXPECT_EQ(reads, 3);

    // Removes the reader before its captured locals go out of scope, and the Clear after it drops
    // the table built from this test's data.
    EmojiConfigUtils::SetBytesReader({});
    EmojiConfigUtils::Clear();
}

}  // namespace

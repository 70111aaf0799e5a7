// The shared reader of outside JSON: nesting is bounded by the parser, and nothing throws.
#include <gtest/gtest.h>

#include <string>

#include "engine/core/JsonReader.h"

namespace {

using engine::JsonReader;

std::string Nested(int depth, char open, char close, const std::string& inner = "") {
    std::string s;
    // Each object level adds a key, so depth 2 gives {"k":{"k":0}} for braces and [[]] for
    // brackets.
    for (int i = 0; i < depth; ++i) s += open == '{' ? std::string("{\"k\":") : std::string(1, open);
    // The innermost object needs a value after its key, while an empty array is already complete.
    s += inner.empty() ? (open == '{' ? "0" : "") : inner;
    s += std::string(static_cast<size_t>(depth), close);
    return s;
}

TEST(JsonReaderTest, NestingIsBoundedByTheParser) {
    // Both sides of the limit are tried for each bracket kind. The 200000-level row must be
    // refused by the parser as it reads, without exhausting the stack, and brackets inside a
    // string don't count as nesting.
    struct Case {
        std::string name;
        std::string text;
        bool reads;
    } cases[] = {
        {"arrays at the limit", Nested(JsonReader::kMaxDepth, '[', ']'), true},
        {"arrays one past the limit", Nested(JsonReader::kMaxDepth + 1, '[', ']'), false},
        {"objects at the limit", Nested(JsonReader::kMaxDepth, '{', '}'), true},
        {"objects one past the limit", Nested(JsonReader::kMaxDepth + 1, '{', '}'), false},
        {"a deep cell inside a table", R"({"id": [1], "cell": [)" + Nested(200000, '[', ']') + "]}", false},
        {"brackets inside a string", "[\"" + std::string(5000, '[') + "\"]", true},
    };
    for (const auto& c : cases) {
        std::string error;
        auto value = JsonReader::Parse(c.text, &error);
        EXPECT_EQ(value.has_value(), c.reads) << c.name;
        if (!c.reads) {
            // The limit is written out as a literal here, so a message with another number fails.
            EXPECT_NE(error.find("nested deeper than 512 levels"), std::string::npos) << c.name << error;
        }
    }
}

TEST(JsonReaderTest, MalformedTextGivesTheReason) {
    // In turn: no value at all, an unclosed object, a trailing comma, text after a complete value,
    // and a byte that can't occur in UTF-8.
    for (const char* text : {"", "{", "[1,]", "{\"a\":1} trailing", "\xff"}) {
        std::string error;
        EXPECT_FALSE(JsonReader::Parse(std::string_view(text), &error)) << text;
        EXPECT_NE(error.find("parse error"), std::string::npos) << text << ": " << error;
    }
    // No terminating zero follows these bytes, so the parser must stop at the span's end.
    const uint8_t bytes[] = {'{', '"', 'a', '"', ':', '[', '1', ']', '}'};
    auto value = JsonReader::Parse(std::span<const uint8_t>(bytes));
    ASSERT_TRUE(value);
    EXPECT_EQ((*value)["a"][0], 1);
}

}  // namespace

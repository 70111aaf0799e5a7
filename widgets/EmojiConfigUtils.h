// The emoji table: each emoji code (brackets included) to its square cell in the emoji atlas,
// read once from the configuration file "ui/UIEmojiConfig" (a JSON array of row objects
// {"Key","X","Y","Size"}) and kept until Clear. The file is outside input: a row that lacks a
// member, holds a value that is not a number or repeats a key ends the reading there. Main
// thread only.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <unordered_map>
#include <vector>

namespace qv {

struct EmojiInfo {
    float x = 0;      // left edge of the cell, texture coordinates
    float y = 0;      // bottom edge of the cell
    float size = 0;   // side of the square cell
    int32_t len = 0;  // length of the code occurrence; 0 in the table
};

class EmojiConfigUtils {
public:
    using Table = std::unordered_map<std::u16string, EmojiInfo>;
    using BytesReader = std::function<std::optional<std::vector<uint8_t>>(const std::string& name)>;

    static constexpr const char* kConfigName = "ui/UIEmojiConfig";

    // The table; reads the file on first use (after which it counts as read, whatever it held).
    static const Table& EmojiIndex();
    // Drops the table; the next EmojiIndex reads the file again.
    static void Clear();

    // The rows of a table file, in order, up to the first bad or repeated row.
    static Table ParseTable(std::span<const uint8_t> bytes);

    // Where the file's bytes come from: the configuration bundles by default.
    static void SetBytesReader(BytesReader reader);
};

}  // namespace qv

// The categories of localised texts and the string file each one is read from (under
// "string/"); the categories without a file never resolve. Stateless.
#pragma once

#include <cstdint>
#include <string>

namespace qv {

enum class TextType : int32_t {
    INTERFACE = 0,
    HINT = 1,
    DESC = 2,
    BATTLE = 3,
    DIALOGUE = 4,
    TASK = 5,
    ARENA = 6,
    NPC = 7,
    QUOREGG = 8,
    ITEM = 9,
    UNIT = 10,
    SKILL = 11,
    ACTIVITY = 12,
    NAME = 13,
    REVIEW = 14,
};

// "HINT" for TextType::HINT; the decimal value for a value outside the enumeration.
std::string TextTypeName(TextType type);
// "StringConfig_Hint" for TextType::HINT; "" for the categories without a file.
std::string TextTypeFile(TextType type);

}  // namespace qv

// The kinds of character voice and the clip-name suffix each one matches. Values are shared
// with the scripts.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

namespace qv {

enum class VoiceType : int32_t {
    None = 0,
    Idle1 = 1,
    Idle2 = 2,
    Die = 3,
    EvoFront = 4,
    EvoAfter = 5,
    Skill1 = 6,
    Skill2 = 7,
    Skill3 = 8,
    Skill4 = 9,
    Skill5 = 10,
    Skill6 = 11,
    Skill7 = 12,
    Skill8 = 13,
    Skill9 = 14,
    Skill10 = 15,
};

inline constexpr int kVoiceTypeCount = 16;

// The name of a voice type as the scripts and the log write it; "" out of range.
std::string_view VoiceTypeName(VoiceType type);

}  // namespace qv

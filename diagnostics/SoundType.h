// The sound categories the audio manager plays in. Values are shared with the scripts.
#pragma once

#include <cstdint>

namespace qv {

enum class SoundType : int32_t {
    BGM = 0,    // background music
    SE = 1,     // sound effect from the audio table
    Skill = 2,  // a clip handed in by the caller (voices, cinematic audio)
};

}  // namespace qv

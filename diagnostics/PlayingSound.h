// The audio manager's record of one pooled audio source: what it plays and its pending repeat.
// A record lives as long as the manager and cycles between the manager's in-use map and its
// free queue; `Serial` counts its plays, so a handle of an earlier play can tell it is over.
// Main thread only.
#pragma once

#include <cstdint>
#include <memory>

#include "diagnostics/AudioConfig.h"
#include "diagnostics/SoundType.h"
#include "engine/core/Ref.h"

namespace engine {
class AudioSource;
}

namespace qv {

class Timer;

class PlayingSound {
public:
    int32_t Id = 0;  // the table id; 0 for a clip handed in
    AudioConfig::ClipUnit Clip;
    engine::Ref<engine::AudioSource> Source;
    SoundType Type = SoundType::SE;
    std::shared_ptr<qv::Timer> Timer;  // the pending repeat, or none

    uint64_t Serial = 0;  // raised each time the record is taken from the pool
    bool InUse = false;
};

}  // namespace qv

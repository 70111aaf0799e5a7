// One row of the audio table "client/AudioConfig": the clip units a sound id plays (asset path,
// play count, volume) and its fade and music-lowering settings. Main thread only.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace qv {

class ConfigRow;

class AudioConfig {
public:
    struct ClipUnit {
        std::string ClipPath;
        float Volume = 1;       // 1 = full
        int32_t PlayTimes = 1;  // 1 or more: number of plays; 0 or less: loop until stopped
    };
    struct VolumeCtrl {
        float VolumeRate = 0.5f;  // fraction of the music volume while the sound plays
        float CtrlTime = 0;       // seconds the music stays lowered
    };

    int32_t Priority = 0;
    std::vector<ClipUnit> ClipUnits;
    float FadeinTime = 0;
    float FadeoutTime = 0;
    VolumeCtrl BgmCtrl;

    // Fills the object from a table row: integer cells read 0 when missing; times are
    // milliseconds, the music rate is a percentage; "content" lists the clip units. True.
    bool ParseConfig(const ConfigRow& row);
    // A unit chosen at random; none when the list is empty.
    std::optional<ClipUnit> GetPlayInfo() const;
};

}  // namespace qv

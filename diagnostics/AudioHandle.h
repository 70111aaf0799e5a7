// AudioHandle: what Play returns — the audio source of one play, valid while that play lasts.
// Once the sound has ended, been stopped or its record released, source() is null and the
// handle reads as false, so a late Stop or setting cannot reach a later sound that reuses the
// pooled source. `->` reaches the source while the play is current; through a stale handle it
// reaches a detached source that nothing hears, so such writes do nothing. Main thread only.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>

#include "diagnostics/PlayingSound.h"

namespace engine {
class AudioSource;
}

namespace qv {

class AudioHandle {
public:
    AudioHandle() = default;
    AudioHandle(std::nullptr_t) {}
    AudioHandle(const std::shared_ptr<PlayingSound>& record);

    // The playing source, or null once this play is over.
    engine::AudioSource* source() const;
    explicit operator bool() const { return source() != nullptr; }
    engine::AudioSource* operator->() const;
    bool operator==(std::nullptr_t) const { return source() == nullptr; }
    bool operator==(const AudioHandle& other) const;

    // The play's serial; 0 for an empty handle.
    uint64_t serial() const { return serial_; }

private:
    std::weak_ptr<PlayingSound> record_;
    uint64_t serial_ = 0;
};

}  // namespace qv

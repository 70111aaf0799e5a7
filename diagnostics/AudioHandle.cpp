#include "diagnostics/AudioHandle.h"

#include "engine/audio/AudioSource.h"

namespace qv {
namespace {

// Never on a game object: it is not advanced, not mixed and heard by nobody.
engine::AudioSource* Detached() {
    static auto* sink = new engine::AudioSource();
    return sink;
}

}  // namespace

AudioHandle::AudioHandle(const std::shared_ptr<PlayingSound>& record) : record_(record) {
    if (record) serial_ = record->Serial;
}

engine::AudioSource* AudioHandle::source() const {
    auto record = record_.lock();
    if (!record || !record->InUse || record->Serial != serial_) return nullptr;
    return record->Source.get();
}

engine::AudioSource* AudioHandle::operator->() const {
    engine::AudioSource* s = source();
    return s ? s : Detached();
}

bool AudioHandle::operator==(const AudioHandle& other) const {
    return source() == other.source() && (source() == nullptr || serial_ == other.serial_);
}

}  // namespace qv

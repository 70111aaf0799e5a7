#include "diagnostics/AudioManager.h"

#include <optional>
#include <vector>

#include "engine/assets/AudioClip.h"
#include "engine/audio/AudioListener.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Debug.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/runtime/Runtime.h"
#include "engine/scene/SceneManager.h"
#include "engine/tween/Tween.h"
#include "foundation/ConfigTable.h"
#include "foundation/JsonManager.h"
#include "frame/AppConst.h"
#include "frame/LuaManager.h"
#include "resources/AssetBundleModule.h"
#include "resources/BundlePath.h"
#include "resources/ResourceManager.h"

namespace qv {

bool AudioManager::CameraModuleMode = true;

namespace {

// The listener is one per process, like the mode that decides who moves it; both go back to
// their start values with each runtime session.
const bool kResetHooked = [] {
    engine::Runtime::AddResetHandler([] {
        AudioManager::CameraModuleMode = true;
        AudioManager::ResetListener();
    });
    return true;
}();

}  // namespace

engine::Ref<engine::AudioListener>& AudioManager::ListenerRef() {
    static auto* ref = new engine::Ref<engine::AudioListener>();
    return *ref;
}

void AudioManager::ResetListener() { ListenerRef().Reset(); }

AudioManager::AudioManager() { (void)kResetHooked; }

AudioManager::~AudioManager() = default;

void AudioManager::OnDestroy() {
    for (int id : sceneListeners) engine::SceneManager::RemoveListener(id);
    sceneListeners.clear();
}

void AudioManager::Init() {
    std::optional<std::vector<uint8_t>> bytes = ResourceManager::LoadConfigBytes(kAudioTable);
    if (!bytes) {
        engine::Debug::LogError(std::string("[AudioManager] no audio table \"") + kAudioTable + "\"");
        bytes.emplace();
    }
    Init(*bytes);
}

void AudioManager::Init(std::span<const uint8_t> tableBytes) {
    LoadAudioTable(tableBytes);
    if (!root) {
        engine::GameObject* holder = engine::GameObject::Create("AudioSource");
        holder->transform()->SetParent(transform(), false);
        root = holder->transform();
    }
    CreateListener();
    ready = true;
}

void AudioManager::Clear() {
    ready = false;
    table.clear();
    std::vector<engine::AudioSource*> sources;
    for (const auto& [source, record] : playing) sources.push_back(source);
    for (auto it = sources.rbegin(); it != sources.rend(); ++it) Stop(*it);
    seClips.clear();
}

void AudioManager::LoadAudioTable(std::span<const uint8_t> bytes) {
    table.clear();
    if (bytes.empty()) return;
    for (ConfigRow& row : JsonManager::ParseConfigRows(bytes)) {
        const int32_t id = row.GetInt(ConfigTable::IdKey);
        AudioConfig config;
        config.ParseConfig(row);
        // Every play picks one of the row's units: a row without any would play nothing and is
        // left out, so playing its id reports it missing.
        if (config.ClipUnits.empty()) {
            engine::Debug::LogError("[AudioManager] audio id=" + std::to_string(id) +
                                    " has no \"content\" units and is skipped");
            continue;
        }
        // A later row with the same id wins.
        table[id] = std::move(config);
    }
}

const AudioConfig* AudioManager::FindConfig(int32_t id) const {
    auto it = table.find(id);
    return it == table.end() ? nullptr : &it->second;
}

const PlayingSound* AudioManager::RecordOf(const engine::AudioSource* source) const {
    auto it = playing.find(const_cast<engine::AudioSource*>(source));
    return it == playing.end() ? nullptr : it->second.get();
}

std::shared_ptr<PlayingSound> AudioManager::AcquireSound() {
    std::shared_ptr<PlayingSound> record;
    // Sources are never destroyed by the manager, but a scene teardown may have taken one.
    while (!freeSounds.empty() && !record) {
        record = freeSounds.front();
        freeSounds.pop_front();
        if (!record->Source) record.reset();
    }
    if (!record) {
        engine::GameObject* holder = engine::GameObject::Create("");
        holder->transform()->SetPosition({0, 0, 0});
        if (root) holder->transform()->SetParent(root.get(), true);
        record = std::make_shared<PlayingSound>();
        record->Source = holder->AddComponent<engine::AudioSource>();
    }
    engine::AudioSource* source = record->Source.get();
    source->SetPitch(1.0f);
    source->transform()->SetLocalPosition({0, 0, 0});
    ApplyRange(source, 0);
    source->loop = false;
    record->Timer.reset();
    record->Id = 0;
    record->Clip = {};
    record->Type = SoundType::SE;
    ++record->Serial;
    record->InUse = true;
    playing[source] = record;
    return record;
}

AudioHandle AudioManager::HandleOf(const std::shared_ptr<PlayingSound>& record) {
    AudioHandle handle(record);
    return handle ? handle : AudioHandle();
}

AudioHandle AudioManager::Play(SoundType type, int32_t id) {
    if (!ready) return {};
    const AudioConfig* entry = FindConfig(id);
    if (!entry) {
        engine::Debug::LogWarning("Can't play audio for id=" + std::to_string(id));
        // The scripts' own stack shows which caller asked for the missing sound.
        auto* lua = dynamic_cast<LuaManager*>(FacadeRef().GetManager<engine::Object>(ManagerName::Lua));
        if (lua) lua->DoString("Debug.LogWarning(debug.traceback())");
        return {};
    }
    std::shared_ptr<PlayingSound> record = AcquireSound();
    record->Id = id;
    record->Clip = *entry->GetPlayInfo();
    record->Type = type;
    // The entry may go with a Clear run from inside the play: pass a copy of its control.
    const AudioConfig::VolumeCtrl ctrl = entry->BgmCtrl;
    StartSound(record, &ctrl);
    return HandleOf(record);
}

AudioHandle AudioManager::Play(SoundType type, int32_t id, const glm::vec3& position, float maxDistance) {
    AudioHandle handle = Play(type, id);
    if (!handle) return {};
    handle->transform()->SetPosition(position);
    ApplyRange(handle.source(), maxDistance);
    return handle;
}

AudioHandle AudioManager::Play(SoundType type, std::shared_ptr<engine::AudioClip> clip, const glm::vec3& position,
                               bool loop, const AudioConfig::VolumeCtrl* volumeCtrl) {
    if (type != SoundType::Skill) {
        // An effect would look its clip up by a path the unit does not have, and music would
        // load one: a clip handed in is only ever a Skill sound.
        engine::Debug::LogError("[AudioManager] a clip handed in plays as Skill only, not as type " +
                                std::to_string(static_cast<int32_t>(type)));
        return {};
    }
    std::shared_ptr<PlayingSound> record = AcquireSound();
    record->Type = type;
    record->Id = 0;
    record->Clip = AudioConfig::ClipUnit{};
    record->Clip.PlayTimes = 1;
    record->Clip.Volume = SkillVolume;
    engine::AudioSource* source = record->Source.get();
    source->clip = std::move(clip);
    source->transform()->SetPosition(position);
    if (loop) record->Clip.PlayTimes = 0;
    std::optional<AudioConfig::VolumeCtrl> ctrl;
    if (volumeCtrl) ctrl = *volumeCtrl;
    StartSound(record, ctrl ? &*ctrl : nullptr);
    return HandleOf(record);
}

void AudioManager::StartSound(const std::shared_ptr<PlayingSound>& record, const AudioConfig::VolumeCtrl* volumeCtrl) {
    engine::AudioSource* source = record->Source.get();
    if (record->Clip.PlayTimes < 1) source->loop = true;
    switch (record->Type) {
        case SoundType::SE:
            source->clip = GetSEClip(record->Clip.ClipPath);
            break;
        case SoundType::BGM:
            PlayBGM(record);
            return;
        case SoundType::Skill:
            break;
    }
    source->SetVolume(seVolume * record->Clip.Volume);
    DuckBGM(volumeCtrl);
    PlayRepeated(record, record->Clip.PlayTimes);
}

std::shared_ptr<engine::AudioClip> AudioManager::GetSEClip(const std::string& path) {
    auto it = seClips.find(path);
    if (it != seClips.end()) return it->second;
    AssetBundleModule* bundles = AssetBundleModule::GetInst();
    if (!bundles) {
        engine::Debug::LogError("[AudioManager] no bundle manager to load the sound \"" + path + "\"");
        return nullptr;
    }
    std::shared_ptr<engine::AudioClip> clip = bundles->LoadSE(path);
    // A failed load is not cached, so the next play tries again.
    if (clip)
        seClips[path] = clip;
    else
        engine::Debug::LogWarning("[AudioManager] no sound-effect clip \"" + path + "\" in the effect bundle");
    return clip;
}

void AudioManager::PlayRepeated(const std::shared_ptr<PlayingSound>& record, int32_t times) {
    engine::AudioSource* source = record->Source.get();
    if (!source || source->isPlaying()) return;
    if (!source->clip) {
        Stop(source);
        return;
    }
    source->Play();
    const uint64_t serial = record->Serial;
    // The record holds its timer: the timer's handler holds the record only weakly.
    std::weak_ptr<PlayingSound> weak = record;
    record->Timer = timers.Wait(source->clip->length() + kRepeatGap, [this, weak, serial, times] {
        std::shared_ptr<PlayingSound> record = weak.lock();
        if (!record || !record->InUse || record->Serial != serial) return;
        record->Timer.reset();
        if (times == 1)
            Stop(record->Source.get());
        else if (times - 1 > 0)
            PlayRepeated(record, times - 1);
        // times <= 0: a looping source goes on until it is stopped.
    });
}

void AudioManager::ApplyRange(engine::AudioSource* source, float maxDistance) {
    if (maxDistance > 0) {
        source->SetMinDistance(0);
        source->SetMaxDistance(maxDistance);
        source->SetSpatialBlend(1);
        source->rolloffMode = engine::AudioRolloffMode::Linear;
    } else {
        source->SetMinDistance(1);
        source->SetMaxDistance(500);
        source->SetSpatialBlend(0);
        source->rolloffMode = engine::AudioRolloffMode::Logarithmic;
    }
}

void AudioManager::ReleaseMusicBundle(const std::string& path) {
    // A music clip loads from its own bundle, named after the lower-case path.
    if (AssetBundleModule* bundles = AssetBundleModule::GetInst())
        bundles->ReleaseResource(BundlePath::Lower(path), "", false);
}

void AudioManager::Stop(engine::AudioSource* source) {
    if (!source) return;
    source->Stop();
    ReleaseSound(source);
}

void AudioManager::Stop(const AudioHandle& handle) { Stop(handle.source()); }

void AudioManager::ReleaseSound(engine::AudioSource* source) {
    auto it = playing.find(source);
    if (it == playing.end()) return;
    std::shared_ptr<PlayingSound> record = it->second;
    if (record->Timer) {
        record->Timer->Stop();
        record->Timer.reset();
    }
    if (record->Type == SoundType::BGM) {
        if (bgm == source) {
            bgm = nullptr;
            // The music's fades must not go on to move whichever sound takes this source next.
            if (musicFadeIn) musicFadeIn->Kill();
            musicFadeIn.reset();
            if (FinishCallback finish = TakeOverFade()) finish();
        }
        ReleaseMusicBundle(record->Clip.ClipPath);
    }
    source->clip = nullptr;
    playing.erase(it);
    record->InUse = false;
    freeSounds.push_back(record);
}

}  // namespace qv

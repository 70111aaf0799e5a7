// The music half of the audio manager: one background music with its fades, lowering the music
// while sounds play, the category volumes and the one audio listener.
#include "diagnostics/AudioManager.h"
#include "engine/assets/AudioClip.h"
#include "engine/audio/AudioListener.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Debug.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/graphics/Camera.h"
#include "engine/scene/SceneManager.h"
#include "engine/tween/Easing.h"
#include "engine/tween/Tween.h"
#include "resources/AssetBundleModule.h"

namespace qv {
namespace {

// The volume of a source as a tween target.
std::shared_ptr<engine::Tween> TweenVolume(engine::AudioSource* source, float to, float duration) {
    engine::Ref<engine::AudioSource> ref(source);
    auto tween = engine::Tweens::To<float>([ref] { return ref ? ref->volume() : 0.0f; },
                                           [ref](float v) {
                                               if (ref) ref->SetVolume(v);
                                           },
                                           to, duration);
    tween->SetEase(engine::Ease::Linear);
    tween->SetTarget(source);
    return tween;
}

}  // namespace

void AudioManager::PlayBGM(const std::shared_ptr<PlayingSound>& record) {
    if (const PlayingSound* current = RecordOf(bgm.get()); current && current->Id == record->Id) {
        // The same music goes on; this record leaves without touching it.
        record->Type = SoundType::SE;
        Stop(record->Source.get());
        return;
    }
    Stop(bgm.get());
    const uint64_t request = ++musicRequest;
    AssetBundleModule* bundles = AssetBundleModule::GetInst();
    if (!bundles) {
        engine::Debug::LogError("[AudioManager] no bundle manager to load the music \"" + record->Clip.ClipPath + "\"");
        record->Type = SoundType::SE;
        Stop(record->Source.get());
        return;
    }
    const uint64_t serial = record->Serial;
    engine::Ref<engine::Object> self(this);
    bundles->LoadBGM(record->Clip.ClipPath, [self, record, serial, request](std::shared_ptr<engine::AudioClip> clip) {
        auto* manager = dynamic_cast<AudioManager*>(self.get());
        if (!manager) return;
        manager->OnMusicLoaded(record, serial, request, std::move(clip));
    });
}

void AudioManager::OnMusicLoaded(const std::shared_ptr<PlayingSound>& record, uint64_t serial, uint64_t request,
                                 std::shared_ptr<engine::AudioClip> clip) {
    const bool current = record->InUse && record->Serial == serial;
    if (!current || request != musicRequest) {
        // Cleared, stopped or superseded while it loaded: the clip's bundle goes back, nothing
        // starts, and a source another sound now uses is left alone.
        if (clip) ReleaseMusicBundle(record->Clip.ClipPath);
        if (current) {
            record->Type = SoundType::SE;
            Stop(record->Source.get());
        }
        return;
    }
    if (!clip) {
        record->Type = SoundType::SE;
        Stop(record->Source.get());
        return;
    }
    Stop(bgm.get());
    engine::AudioSource* source = record->Source.get();
    bgm = source;
    source->clip = std::move(clip);
    source->SetVolume(0);
    PlayRepeated(record, record->Clip.PlayTimes);
    if (!record->InUse || record->Serial != serial) return;
    musicFadeIn = TweenVolume(source, record->Clip.Volume * bgmVolume, kMusicFadeIn);
}

void AudioManager::StopBGM() {
    // A music still loading loses its place too: it releases its bundle when it arrives.
    ++musicRequest;
    Stop(bgm.get());
}

AudioManager::FinishCallback AudioManager::TakeOverFade() {
    if (bgmTween) bgmTween->Kill();
    bgmTween.reset();
    FinishCallback finish = std::move(bgmTweenFinish);
    bgmTweenFinish = nullptr;
    return finish;
}

void AudioManager::FadeBGMTo(float rate, bool fadeIn, FinishCallback onFinish) {
    const PlayingSound* record = RecordOf(bgm.get());
    const AudioConfig* entry = record ? FindConfig(record->Id) : nullptr;
    if (!entry) {
        if (onFinish) onFinish();
        return;
    }
    const float duration = fadeIn ? entry->FadeinTime : entry->FadeoutTime;
    // The fade this one replaces still tells its caller it is over, so a waiting script goes on.
    FinishCallback superseded = TakeOverFade();
    const float target = record->Clip.Volume * rate * bgmVolume;
    if (duration <= 0) {
        bgm->SetVolume(target);
        if (superseded) superseded();
        if (onFinish) onFinish();
        return;
    }
    bgmTween = TweenVolume(bgm.get(), target, duration);
    bgmTweenFinish = std::move(onFinish);
    engine::Ref<engine::Object> self(this);
    std::weak_ptr<engine::Tween> made = bgmTween;
    bgmTween->OnComplete([self, made] {
        auto* manager = dynamic_cast<AudioManager*>(self.get());
        if (!manager || manager->bgmTween != made.lock()) return;
        manager->bgmTween.reset();
        FinishCallback finish = std::move(manager->bgmTweenFinish);
        manager->bgmTweenFinish = nullptr;
        if (finish) finish();
    });
    if (superseded) superseded();
}

void AudioManager::DuckBGM(const AudioConfig::VolumeCtrl* volumeCtrl) {
    if (!volumeCtrl || volumeCtrl->VolumeRate >= 1) return;
    if (duckTimer) duckTimer->Stop();
    FadeBGMTo(volumeCtrl->VolumeRate, false, nullptr);
    duckTimer = timers.Wait(volumeCtrl->CtrlTime, [this] {
        duckTimer.reset();
        FadeBGMTo(1, true, nullptr);
    });
}

void AudioManager::SetBgmVolume(float value) {
    bgmVolume = value;
    if (!bgm) return;
    engine::AudioListener::SetVolume(1);
    if (const PlayingSound* record = RecordOf(bgm.get())) bgm->SetVolume(record->Clip.Volume * value);
}

void AudioManager::SetSEVolume(float value) {
    seVolume = value;
    for (const auto& [source, record] : playing) {
        if (source != bgm.get()) source->SetVolume(record->Clip.Volume * value);
    }
}

engine::AudioListener* AudioManager::listener() { return ListenerRef().get(); }

void AudioManager::SetAudioListenerPos(const glm::vec3& position) {
    if (CameraModuleMode || !ListenerRef()) return;
    ListenerRef()->transform()->SetPosition(position);
}

void AudioManager::SetAudioListenerPosCameraModule(const glm::vec3& position) {
    if (!CameraModuleMode || !ListenerRef()) return;
    ListenerRef()->transform()->SetPosition(position);
}

void AudioManager::CreateListener() {
    if (!ListenerRef()) {
        engine::GameObject* holder = engine::GameObject::Create("AudioListener");
        ListenerRef() = holder->AddComponent<engine::AudioListener>();
        holder->transform()->SetParent(transform(), false);
    }
    sceneListeners.push_back(engine::SceneManager::AddSceneLoaded([this](engine::Scene scene, engine::LoadSceneMode) {
        sceneLoadedPending = true;
        loadedScene = scene;
    }));
}

void AudioManager::Update() {
    timers.OnUpdate(engine::Time::unscaledDeltaTime);
    if (sceneLoadedPending && loadedScene.IsValid()) SwitchOffSceneListeners();
}

void AudioManager::SwitchOffSceneListeners() {
    sceneLoadedPending = false;
    // A loaded scene brings its own listeners (a camera's, usually); the manager's stays the
    // only one that hears.
    for (engine::GameObject* rootObject : loadedScene.GetRootGameObjects()) {
        for (engine::AudioListener* other : rootObject->GetComponentsInChildren<engine::AudioListener>()) {
            if (other && other->enabled() && other != ListenerRef().get()) other->SetEnabled(false);
        }
    }
    if (engine::Camera* camera = engine::Camera::main()) {
        auto* own = camera->GetComponent<engine::AudioListener>();
        if (own && own->enabled() && own != ListenerRef().get()) own->SetEnabled(false);
    }
}

}  // namespace qv

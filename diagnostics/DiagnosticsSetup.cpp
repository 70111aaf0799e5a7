#include "diagnostics/DiagnosticsSetup.h"

#include <map>
#include <memory>

#include "diagnostics/AudioCtrl.h"
#include "diagnostics/AudioManager.h"
#include "diagnostics/PlaySoundID.h"
#include "diagnostics/QVProfiler.h"
#include "diagnostics/SoundID.h"
#include "diagnostics/demos/PhysicsDemos.h"
#include "diagnostics/demos/SphereBehaviour.h"
#include "diagnostics/demos/TestLoadAllAssetBundle.h"
#include "diagnostics/demos/TestScript.h"
#include "diagnostics/demos/TestScript2.h"
#include "diagnostics/harness/SceneTests.h"
#include "diagnostics/harness/TestBattle.h"
#include "diagnostics/views/IsleDrawGizmosView.h"
#include "diagnostics/views/UI_TestFull_Panel.h"
#include "engine/core/ComponentRegistry.h"
#include "frame/AppConst.h"
#include "frame/Facade.h"
#include "frame/FrameRegistry.h"
#include "frame/LuaBehaviour.h"
#include "render/RenderLinks.h"
#include "cinematics/EffectLinks.h"
#include "engine/audio/AudioSource.h"

namespace qv {
namespace {

AudioManager* FacadeAudio() { return AppFacade::Instance().GetManager<AudioManager>(ManagerName::AudioMgr); }

class HeldSound : public CommandSound {
public:
    explicit HeldSound(AudioHandle play) : play_(std::move(play)) {}
    bool IsPlaying() const override { return static_cast<bool>(play_); }
    void Stop() override {
        if (!play_) return;
        if (AudioManager* audio = FacadeAudio()) audio->Stop(play_);
        if (play_) play_->Stop();
    }
    void Pause(bool paused) override {
        if (!play_) return;
        if (paused)
            play_->Pause();
        else
            play_->UnPause();
    }
    void SetPitch(float pitch) override {
        if (play_) play_->SetPitch(pitch);
    }
    float Pitch() const override { return play_ ? play_->pitch() : 0.0f; }

private:
    AudioHandle play_;
};

}  // namespace

std::shared_ptr<CommandSound> MakeCommandSound(const AudioHandle& play) {
    if (!play) return nullptr;
    return std::make_shared<HeldSound>(play);
}

void RegisterDiagnosticsComponents() {
    engine::ComponentRegistry::Register<SphereBehaviour>("SphereBehaviour");
    engine::ComponentRegistry::Register<TestScript2>("TestScript2");
    engine::ComponentRegistry::Register<Body>("Body");
    engine::ComponentRegistry::Register<Spawner>("Spawner");
    engine::ComponentRegistry::Register<StartForce>("StartForce");
    engine::ComponentRegistry::Register<World>("World");
    engine::ComponentRegistry::Register<Clock>("Clock");
    engine::ComponentRegistry::Register<TestScript>("TestScript");
    engine::ComponentRegistry::Register<TestLoadAllAssetBundle>("TestLoadAllAssetBundle");
    engine::ComponentRegistry::Register<TestGame>("TestGame");
    engine::ComponentRegistry::Register<DialogueSceneTest>("DialogueSceneTest");
    engine::ComponentRegistry::Register<AdventureSceneTest>("AdventureSceneTest");
    engine::ComponentRegistry::Register<TestBattle>("TestBattle");
}

void RegisterDiagnosticsWithFrame() {
    FrameRegistry::RegisterManager<AudioManager>(ManagerName::AudioMgr);
    engine::ComponentRegistry::Register<SoundID>("SoundID");
    engine::ComponentRegistry::Register<PlaySoundID>("PlaySoundID");
    engine::ComponentRegistry::Register<AudioCtrl>("AudioCtrl");
    engine::ComponentRegistry::Register<QVProfiler>("QVProfiler");
    engine::ComponentRegistry::Register<IsleDrawGizmosView>("IsleDrawGizmosView");
    engine::ComponentRegistry::Register<UI_TestFull_Panel>("UI_TestFull_Panel");
    RegisterDiagnosticsComponents();

    // The click sounds of the panels' bound controls.
    LuaBehaviour::Links& panels = LuaBehaviour::links();
    panels.playSound = [](int32_t id) {
        auto* audio = AppFacade::Instance().GetManager<AudioManager>(ManagerName::AudioMgr);
        if (!audio) return false;
        audio->Play(SoundType::SE, id);
        return true;
    };
    panels.soundIdOf = [](engine::GameObject* control) -> std::optional<int32_t> {
        auto* sound = control->GetComponent<SoundID>();
        return sound ? std::optional<int32_t>(sound->soundID) : std::nullopt;
    };

    // The camera module's listener and the follow configurations' sounds. The camera side
    // holds a sound by a number until it stops it; the number maps to the play's handle.
    RenderLinks& render = RenderLinks::Get();
    render.setAudioListenerPos = [](float x, float y, float z) { AudioManager::SetAudioListenerPosCameraModule(x, y, z); };
    struct HeldSounds {
        std::map<int32_t, AudioHandle> plays;
        int32_t next = 0;
    };
    auto held = std::make_shared<HeldSounds>();
    render.playSound = [held](int32_t type, int32_t id, const glm::vec3& at, float maxDistance) -> int32_t {
        auto* audio = AppFacade::Instance().GetManager<AudioManager>(ManagerName::AudioMgr);
        if (!audio) return 0;
        AudioHandle play = audio->Play(static_cast<SoundType>(type), id, at, maxDistance);
        if (!play) return 0;
        if (++held->next <= 0) held->next = 1;
        held->plays[held->next] = play;
        return held->next;
    };
    render.stopSound = [held](int32_t source) {
        auto it = held->plays.find(source);
        if (it == held->plays.end()) return;
        if (auto* audio = AppFacade::Instance().GetManager<AudioManager>(ManagerName::AudioMgr)) audio->Stop(it->second);
        held->plays.erase(it);
    };
    render.playSoundOnce = [](int32_t type, int32_t id) {
        if (auto* audio = AppFacade::Instance().GetManager<AudioManager>(ManagerName::AudioMgr))
            audio->Play(static_cast<SoundType>(type), id);
    };
    render.followCameraModule = [] {
        AudioManager::SetAudioListenerPos(0, 0, 0);
        AudioManager::CameraModuleMode = true;
    };

    // The timeline commands' clip sounds.
    EffectLinks& effects = EffectLinks::Get();
    effects.hasAudioManager = [] { return FacadeAudio() != nullptr; };
    effects.playClip = [](int type, std::shared_ptr<engine::AudioClip> clip, const glm::vec3& at,
                          bool loop) -> CommandSoundPtr {
        AudioManager* audio = FacadeAudio();
        if (!audio) return nullptr;
        return MakeCommandSound(audio->Play(static_cast<SoundType>(type), std::move(clip), at, loop, nullptr));
    };
}

}  // namespace qv

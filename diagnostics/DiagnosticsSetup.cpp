#include "diagnostics/DiagnosticsSetup.h"

#include "diagnostics/AudioCtrl.h"
#include "diagnostics/AudioManager.h"
#include "diagnostics/PlaySoundID.h"
#include "diagnostics/QVProfiler.h"
#include "diagnostics/SoundID.h"
#include "diagnostics/views/IsleDrawGizmosView.h"
#include "diagnostics/views/UI_TestFull_Panel.h"
#include "engine/core/ComponentRegistry.h"
#include "frame/AppConst.h"
#include "frame/Facade.h"
#include "frame/FrameRegistry.h"
#include "frame/LuaBehaviour.h"

namespace qv {

void RegisterDiagnosticsWithFrame() {
    FrameRegistry::RegisterManager<AudioManager>(ManagerName::AudioMgr);
    engine::ComponentRegistry::Register<SoundID>("SoundID");
    engine::ComponentRegistry::Register<PlaySoundID>("PlaySoundID");
    engine::ComponentRegistry::Register<AudioCtrl>("AudioCtrl");
    engine::ComponentRegistry::Register<QVProfiler>("QVProfiler");
    engine::ComponentRegistry::Register<IsleDrawGizmosView>("IsleDrawGizmosView");
    engine::ComponentRegistry::Register<UI_TestFull_Panel>("UI_TestFull_Panel");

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
}

}  // namespace qv

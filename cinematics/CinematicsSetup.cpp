#include "cinematics/CinematicsSetup.h"

#include <memory>

#include "cinematics/TimelineModule.h"
#include "cinematics/VantaBattleEngine.h"
#include "cinematics/VantaCmtTimeLineCtrl.h"
#include "cinematics/BattleCountDown.h"
#include "cinematics/DialogueAction.h"
#include "cinematics/DialogueMgr.h"
#include "cinematics/DramaWordPlay.h"
#include "cinematics/TextHPValueCtrl.h"
#include "cinematics/TutorialHelper.h"
#include "cinematics/TutorialNav.h"
#include "cinematics/VantaCmtAudio.h"
#include "cinematics/VantaCmtEffects.h"
#include "cinematics/VantaCmtEvolutionMaterial.h"
#include "cinematics/VantaCmtHideScene.h"
#include "cinematics/VantaCmtTrack.h"
#include "engine/core/ComponentRegistry.h"
#include "engine/core/GameObject.h"
#include "frame/FrameRegistry.h"
#include "resources/ResourcesLinks.h"

namespace qv {

void RegisterCinematicsWithFrame() {
    FrameRegistry::RegisterGameModule("TimelineModule", [] { return std::make_shared<TimelineModule>(); });

    // The resource layer's pools follow the battle pause and live under the battle roots; a
    // preloaded timeline makes its commands' pools at once.
    ResourcesLinks& resources = ResourcesLinks::Get();
    resources.isBattlePaused = [] { return VantaBattleEngine::IsPause(); };
    resources.getActorRoot = [] { return VantaBattleEngine::GetActorRoot(); };
    resources.getSkillRoot = [] { return VantaBattleEngine::GetSkillRoot(); };
    resources.preloadTimeline = [](engine::GameObject* object) {
        if (auto* timeline = object ? object->GetComponent<VantaCmtTimeLineCtrl>() : nullptr) timeline->PreloadSync();
    };

    // Components that scenes and templates name: the dialogue's, the battle texts' and the
    // typewriter's.
    engine::ComponentRegistry::Register<DialogueMgr>("DialogueMgr");
    engine::ComponentRegistry::Register<DialogueAction>("DialogueAction");
    engine::ComponentRegistry::Register<TextHPValueCtrl>("TextHPValueCtrl");
    engine::ComponentRegistry::Register<BattleTextPoolCtrl>("BattleTextPoolCtrl");
    engine::ComponentRegistry::Register<BattleCountDown>("BattleCountDown");
    engine::ComponentRegistry::Register<DramaWordPlay>("DramaWordPlay");
    engine::ComponentRegistry::Register<TutorialHelper>("TutorialHelper");
    engine::ComponentRegistry::Register<TutorialLookAt>("TutorialLookAt");
    engine::ComponentRegistry::Register<TutorialNav>("TutorialNav");
    // The effect, sound, screen and projectile commands of timeline templates.
    engine::ComponentRegistry::Register<VantaCmtEffectOnNode>("VantaCmtEffectOnNode");
    engine::ComponentRegistry::Register<VantaCmtEffectOnPos>("VantaCmtEffectOnPos");
    engine::ComponentRegistry::Register<VantaCmtUIEffect>("VantaCmtUIEffect");
    engine::ComponentRegistry::Register<VantaCmtAudio>("VantaCmtAudio");
    engine::ComponentRegistry::Register<VantaCmtHideScene>("VantaCmtHideScene");
    engine::ComponentRegistry::Register<VantaCmtTrack>("VantaCmtTrack");
    engine::ComponentRegistry::Register<VantaCmtEvolutionMaterial>("VantaCmtEvolutionMaterial");
}

}  // namespace qv

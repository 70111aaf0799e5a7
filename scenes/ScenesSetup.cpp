/*
 * Joins the scenes layer to the frame, resources, render and tutorial layers in a single call. It
 * stores small functions in their link objects, through which those layers reach the scheduler or
 * a scene controller, and it registers component types under fixed names. The stored functions
 * look up their targets when they are called and not when they are set, so no scene has to be
 * loaded at registration.
 */
#include "scenes/ScenesSetup.h"

#include "engine/core/ComponentRegistry.h"
#include "cinematics/TutorialLinks.h"
#include "actors/DollControl.h"
#include "frame/FrameLinks.h"
#include "frame/FrameRegistry.h"
#include "engine/core/GameObject.h"
#include "render/AreaEffectConfig.h"
#include "render/RenderLinks.h"
#include "render/ShadowProjector.h"
#include "resources/ResourcesLinks.h"
#include "scenes/controllers/GameGuildSceneControl.h"
#include "scenes/controllers/GameHomeSceneControl.h"
#include "scenes/controllers/GameTownSceneControl.h"
#include "scenes/controllers/SceneEffectLinks.h"
#include "scenes/scheduler/SceneSchedulerNative.h"
#include "scenes/controllers/AdvChallengeCtrl.h"
#include "scenes/controllers/AdventureLevelCtrl.h"
#include "scenes/controllers/AdventureMapCtrl.h"
#include "scenes/controllers/GenericMapSceneCtrl.h"
#include "scenes/controllers/IsleOfConquestSceneControl.h"
#include "scenes/controllers/NodeRange.h"

namespace qv {

void RegisterScenesWithFrame() {
    FrameRegistry::RegisterManager<SceneSchedulerNative>(ManagerName::SceneScheduler);
    FrameLinks::Get().markFirstEnterHome = [] { GameHomeSceneControl::isFirstEnterHome = true; };
    // The bundle layer unloads released bundles at once during a collecting switch.
    ResourcesLinks::Get().isGCInThisLoading = [] { return SceneSchedulerNative::IsGCInThisLoading(); };
    // Effects find their scene objects (the shadow projector) among the scheduler's scenes.
    RenderLinks::Get().findSceneObject = [](const std::string& name) { return SceneSchedulerNative::Find(name); };
    // The scene controllers that scene files name.
    engine::ComponentRegistry::Register<GameTownSceneControl>("GameTownSceneControl");
    // The string is the key that scene data must spell exactly. Renaming the class alone keeps
    // existing scenes working; changing the string does not.
    engine::ComponentRegistry::Register<GameHomeSceneControl>("GameHomeSceneControl");
    engine::ComponentRegistry::Register<GameGuildSceneControl>("GameGuildSceneControl");
    // The controllers' projected shadows and area effects.
    SceneEffectLinks& effects = SceneEffectLinks::Get();
    // The effect hooks capture nothing, so they hold no scene object that could be destroyed
    // before a later call.
    effects.addShadowCaster = [](engine::GameObject* obj, bool hideBlob, bool refresh) {
        return ShadowProjector::AddShadowCasterList(obj, hideBlob, refresh);
    };
    effects.removeAllShadowCasters = [] { ShadowProjector::RemoveAllShadowCasterList(); };
    // Builds a new list on each call. A null area, or one without the config component, gives an
    // empty list, and null entries are left out.
    effects.areaEffectsOf = [](engine::GameObject* area) {
        std::vector<SceneEffectLinks::AreaEffect> out;
        auto* holder = area ? area->GetComponent<AreaEffectConfigObj>() : nullptr;
        if (!holder) return out;
        for (const std::shared_ptr<AreaEffectConfig>& config : holder->m_Configs) {
            if (!config) continue;
            // The two callbacks hold only a weak pointer: a list kept by the caller does not keep
            // the config alive, and a callback does nothing once it is gone. The first field is
            // filled from a raw pointer, which has no such check.
            std::weak_ptr<AreaEffectConfig> weak = config;
            out.push_back({config.get(), config->m_StartDelayTime, config->m_StopDelayTime,
                           [weak] {
                               if (auto c = weak.lock()) c->StartEffect();
                           },
                           [weak] {
                               if (auto c = weak.lock()) c->StopEffect();
                           }});
        }
        return out;
    };
    // The tutorial's searches wait while a scene group loads.
    TutorialLinks::Get().isInLoading = [] { return SceneSchedulerNative::IsInLoading(); };
    // The tutorial's arrow trail follows the town's own player.
    TutorialLinks::Get().ownPlayerAgent = []() -> engine::NavMeshAgent* {
        // Any missing link, the town or its player, ends in null, so the caller must test the
        // result before following it.
        GameTownSceneControl* town = GameTownSceneControl::GetInst();
        DollControl* own = town ? town->OwnPlayerDC() : nullptr;
        return own ? own->NavAgent() : nullptr;
    };
    // The map and level components that scene files place.
    engine::ComponentRegistry::Register<IsleOfConquestSceneControl>("IsleOfConquestSceneControl");
    engine::ComponentRegistry::Register<AdventureMapCtrl>("AdventureMapCtrl");
    engine::ComponentRegistry::Register<AdvChallengeCtrl>("AdvChallengeCtrl");
    engine::ComponentRegistry::Register<GenericMapSceneCtrl>("GenericMapSceneCtrl");
    engine::ComponentRegistry::Register<NodeRange>("NodeRange");
    engine::ComponentRegistry::Register<BgTrigger>("BgTrigger");
    engine::ComponentRegistry::Register<DungeonMapPect>("DungeonMapPect");
    engine::ComponentRegistry::Register<AdventureLevelCtrl>("AdventureLevelCtrl");
}

}  // namespace qv

/*
 * Connects the cinematics code to the rest of the program at start-up. It registers the timeline
 * module and the component types under the names that scenes and templates carry, and fills slots
 * of the resource, effect and render layers with functions that lead back here. Those layers can
 * then ask about the battle without including its headers. The registrations have to be in place
 * before a scene or template that names one of the types is loaded.
 */
#include "cinematics/CinematicsSetup.h"

#include <memory>

#include "cinematics/TimelineModule.h"
#include "cinematics/VantaCmtActorCommands.h"
#include "cinematics/VantaCmtCameraAnim.h"
#include "cinematics/VantaCmtCameraMotion.h"
#include "cinematics/VantaCmtHideQuorvels.h"
#include "cinematics/VantaBattleEngine.h"
#include "cinematics/VantaBattleFormation.h"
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
#include "cinematics/EffectLinks.h"
#include "engine/core/ComponentRegistry.h"
#include "engine/graphics/SkinnedMeshRenderer.h"
#include "render/MaterialTool.h"
#include "engine/core/GameObject.h"
#include "frame/FrameRegistry.h"
#include "render/RenderLinks.h"
#include "resources/ResourcesLinks.h"

namespace qv {

// The module is handed over as a factory, and each call of that factory makes a new
// TimelineModule.
void RegisterCinematicsWithFrame() {
    FrameRegistry::RegisterGameModule("TimelineModule", [] { return std::make_shared<TimelineModule>(); });

    // Timeline templates name the player and their commands by type.
    engine::ComponentRegistry::Register<VantaCmtTimeLineCtrl>("VantaCmtTimeLineCtrl");
    // The string is the name that template data uses, separate from the C++ type beside it. If a
    // class is renamed, its string has to stay as it is or existing templates no longer find the
    // type.
    engine::ComponentRegistry::Register<VantaCmtAnimation>("VantaCmtAnimation");
    engine::ComponentRegistry::Register<VantaCmtMove>("VantaCmtMove");
    engine::ComponentRegistry::Register<VantaCmtReturn>("VantaCmtReturn");
    engine::ComponentRegistry::Register<VantaCmtRotate>("VantaCmtRotate");
    engine::ComponentRegistry::Register<VantaCmtTurnTo>("VantaCmtTurnTo");
    engine::ComponentRegistry::Register<VantaCmtPauseAnimation>("VantaCmtPauseAnimation");
    engine::ComponentRegistry::Register<VantaCmtCameraAnim>("VantaCmtCameraAnim");
    engine::ComponentRegistry::Register<VantaCmtCameraFocus>("VantaCmtCameraFocus");
    engine::ComponentRegistry::Register<VantaCmtCameraNearFar>("VantaCmtCameraNearFar");
    engine::ComponentRegistry::Register<VantaCmtCameraRotate>("VantaCmtCameraRotate");
    engine::ComponentRegistry::Register<VantaCmtCameraFollow>("VantaCmtCameraFollow");
    engine::ComponentRegistry::Register<VantaCmtCameraScale>("VantaCmtCameraScale");
    engine::ComponentRegistry::Register<VantaCmtCameraShake>("VantaCmtCameraShake");
    engine::ComponentRegistry::Register<VantaCmtHideQuorvels>("VantaCmtHideQuorvels");
    engine::ComponentRegistry::Register<VantaCmtTimeScale>("VantaCmtTimeScale");

    // The resource layer's pools follow the battle pause and live under the battle roots; a
    // preloaded timeline makes its commands' pools at once.
    ResourcesLinks& resources = ResourcesLinks::Get();
    // The lambda captures nothing and asks VantaBattleEngine at each call, so a pause that begins
    // or ends later is seen without setting the slot again.
    resources.isBattlePaused = [] { return VantaBattleEngine::IsPause(); };
    // The root is looked up at each call and not stored as a pointer here, so the resource layer
    // gets whichever root VantaBattleEngine gives at that moment.
    resources.getActorRoot = [] { return VantaBattleEngine::GetActorRoot(); };
    resources.getSkillRoot = [] { return VantaBattleEngine::GetSkillRoot(); };
    resources.preloadTimeline = [](engine::GameObject* object) {
        // A null object and an object without a timeline player both leave the pointer null, and
        // nothing is preloaded.
        if (auto* timeline = object ? object->GetComponent<VantaCmtTimeLineCtrl>() : nullptr) timeline->PreloadSync();
    };
    // The evolution command swaps the materials the creature's model parts name.
    EffectLinks::Get().evolutionMaterials = [](engine::GameObject* creature) {
        // Stays empty for a null creature and for one whose children hold no EvolutionMaterial, so
        // the caller gets a list in either case.
        std::vector<EvolutionMaterialEntry> out;
        if (!creature) return out;
        for (EvolutionMaterial* part : creature->GetComponentsInChildren<EvolutionMaterial>(false)) {
            // Pairs the renderer on the part's own object with that part's two materials, normal
            // first and evolution second. The order must match the members of
            // EvolutionMaterialEntry. A creature with two such parts gives two entries.
            out.push_back({part->gameObject()->GetComponent<engine::SkinnedMeshRenderer>(), part->Normal,
                           part->Evolution});
        }
        return out;
    };
    // The touch camera orbits around the player's side of the formation.
    RenderLinks::Get().playerForce = [] { return VantaBattleFormation::PlayerForce(); };

    // Components that scenes and templates name: the dialogue's, the battle texts' and the
    // typewriter's.
    engine::ComponentRegistry::Register<DialogueMgr>("DialogueMgr");
    engine::ComponentRegistry::Register<DialogueAction>("DialogueAction");
    engine::ComponentRegistry::Register<TextHPValueCtrl>("TextHPValueCtrl");
    engine::ComponentRegistry::Register<BattleTextPoolCtrl>("BattleTextPoolCtrl");
    // The same string is returned by the class's TypeName, so change the two together.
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
    // This is the command served by the evolutionMaterials slot filled above.
    engine::ComponentRegistry::Register<VantaCmtEvolutionMaterial>("VantaCmtEvolutionMaterial");
}

}  // namespace qv

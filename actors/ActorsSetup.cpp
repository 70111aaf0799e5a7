/*
 * Registers the actor, input and interface components by name and fills the callback slots through
 * which interface, resource, timeline, script and battle code reach them. Slots that receive a
 * control get it as a PoolCtrl and cast it to VantaActorCtrl, with a fallback for when the cast
 * fails. RegisterActorsWithFrame calls LinkActorsToBattle near its end, because four timeline
 * slots are then filled with copies of battle slots. No actor is played or moved during the setup:
 * that happens when a slot is called later.
 */
#include "actors/ActorsSetup.h"

#include "actors/AnimationCurveHelper.h"
#include "actors/DollControl.h"
#include "actors/RoleExpressionCtrl.h"
#include "actors/VantaActorCtrl.h"
#include "cinematics/EffectLinks.h"
#include "diagnostics/DiagnosticsSetup.h"
#include "actors/movement/PlayerMoveController.h"
#include "actors/input/InputManager.h"
#include "actors/input/LongPressEventTrigger.h"
#include "actors/input/UI_Joystick_Ctrl.h"
#include "actors/input/UIDragCtrl.h"
#include "actors/previews/QuorvelRotateController.h"
#include "cinematics/BattleLinks.h"
#include "diagnostics/AudioManager.h"
#include "engine/core/ComponentRegistry.h"
#include "frame/AppConst.h"
#include "frame/FrameRegistry.h"
#include "frame/LuaHelper.h"
#include "frame/LuaBehaviour.h"
#include "resources/ResourcesLinks.h"
#include "ui/UiLinks.h"
#include "widgets/BubbleInfo.h"

namespace qv {

void RegisterActorsWithFrame() {
    FrameRegistry::RegisterManager<InputManager>(ManagerName::UserInput);
    // The string is separate from the C++ type, so renaming a class leaves the name it is
    // registered under unchanged.
    engine::ComponentRegistry::Register<LongPressEventTrigger>("LongPressEventTrigger");
    engine::ComponentRegistry::Register<UI_Joystick_Ctrl>("UI_Joystick_Ctrl");
    engine::ComponentRegistry::Register<QuorvelRotateController>("QuorvelRotateController");
    engine::ComponentRegistry::Register<AnimationCurveHelper>("AnimationCurveHelper");
    engine::ComponentRegistry::Register<VantaActorCtrl>("VantaActorCtrl");
    engine::ComponentRegistry::Register<DollControl>("DollControl");
    engine::ComponentRegistry::Register<BubbleInfo>("BubbleInfo");
    engine::ComponentRegistry::Register<PlayerMoveController>("PlayerMoveController");
    engine::ComponentRegistry::Register<RoleExpressionCtrl>("RoleExpressionCtrl");
    engine::ComponentRegistry::Register<UIDragCtrl>("UIDragCtrl");

    // Head-top bubbles hang on one shared canvas object; a doll's bubble follows its model's head
    // mark (the buff root, else the name socket).
    UiLinks::Get().setUICanvas3DObjShow = [](bool show) { BubbleInfo::SetUICanvas3DObjShow(show); };
    BubbleInfo::SetHeadMarkSource([](engine::GameObject* owner) -> engine::Transform* {
        auto* doll = owner->GetComponent<DollControl>();
        // ActorCtrl() gives null while the model is still loading, so the bubble has no mark until
        // the load has ended.
        VantaActorCtrl* actor = doll ? doll->ActorCtrl() : nullptr;
        if (!actor) return nullptr;
        engine::GameObject* mark = actor->GetRoot(RootType::ROOT_BUFF);
        if (!mark) mark = actor->GetRoot(RootType::NAME_01);
        return mark ? mark->transform() : nullptr;
    });

    // Every spawned character model carries an actor control, initialised after each spawn.
    ResourcesLinks& resources = ResourcesLinks::Get();
    // A model that already carries a control keeps it, so handing the same model in twice never
    // adds a second one.
    resources.getOrAddActorCtrl = [](engine::GameObject* model) -> PoolCtrl* {
        auto* actor = model->GetComponent<VantaActorCtrl>();
        return actor ? actor : model->AddComponent<VantaActorCtrl>();
    };
    // Formation and force only exist on actor controls. Another kind of PoolCtrl gets the base
    // Initialize(false), and a null control is passed over.
    resources.initializeActor = [](PoolCtrl* ctrl, int formation, int force) {
        if (auto* actor = dynamic_cast<VantaActorCtrl*>(ctrl))
            actor->Initialize(formation, force);
        else if (ctrl)
            ctrl->Initialize(false);
    };

    // The timeline commands reach the actor controls' nodes, show state, battle slot and voices;
    // the first four are the battle links' own (set below), shared rather than written twice.
    EffectLinks& effects = EffectLinks::Get();
    // The cast gives null for a null control as well as for one of another class, and the result
    // is then a null sound, which the caller has to allow for.
    effects.playVoice = [](PoolCtrl* ctrl, int voice, const glm::vec3& at, bool loop) -> CommandSoundPtr {
        auto* actor = dynamic_cast<VantaActorCtrl*>(ctrl);
        if (!actor) return nullptr;
        return MakeCommandSound(actor->PlayVoice(static_cast<VoiceType>(voice), at, loop, nullptr));
    };
    // Hands both voice kinds on; the choice between them is made inside the actor control.
    effects.randomPlayVoice = [](PoolCtrl* ctrl, int voice, int other, const glm::vec3& at,
                                 bool loop) -> CommandSoundPtr {
        auto* actor = dynamic_cast<VantaActorCtrl*>(ctrl);
        if (!actor) return nullptr;
        return MakeCommandSound(actor->RandomPlayVoice(static_cast<VoiceType>(voice), static_cast<VoiceType>(other),
                                                       at, loop, nullptr));
    };

    // With add false this is a pure lookup that leaves the control unchanged; with add true a
    // missing trigger is created, so a value comes back.
    LuaBehaviour::links().longPressTrigger = [](engine::GameObject* control,
                                                bool add) -> std::optional<LuaBehaviour::LongPressTrigger> {
        auto* trigger = control->GetComponent<LongPressEventTrigger>();
        if (!trigger && add) trigger = control->AddComponent<LongPressEventTrigger>();
        if (!trigger) return std::nullopt;
        // The pointers lead into the trigger's own fields and are valid only while it lives. The
        // Ref travels with them so that the holder can tell when the component is gone.
        return LuaBehaviour::LongPressTrigger{engine::Ref<engine::Component>(trigger), &trigger->TimeInterval,
                                              &trigger->TimeDelay, &trigger->IsRepeat, &trigger->OnLongPress,
                                              &trigger->OnPress, &trigger->OnDown, &trigger->OnUp};
    };
    // Has to run before the four assignments below: they copy the slots as they are at that
    // moment, and a battle slot replaced later does not change the timeline's copy.
    LinkActorsToBattle();
    const BattleLinks& battle = BattleLinks::Get();
    effects.getRoot = battle.getRoot;
    effects.isShow = battle.isShow;
    effects.forceId = battle.forceId;
    effects.formationId = battle.formationId;
}

void LinkActorsToBattle() {
    BattleLinks& battle = BattleLinks::Get();
    // Captured by value in the slots below, since they outlive this function and its locals.
    auto actor = [](PoolCtrl* ctrl) { return dynamic_cast<VantaActorCtrl*>(ctrl); };
    battle.forceId = [actor](PoolCtrl* c) { return actor(c) ? actor(c)->ForceID : 0; };
    battle.formationId = [actor](PoolCtrl* c) { return actor(c) ? actor(c)->FormationID : 0; };
    // The range is checked before the cast to RootType, so the control is only asked for types 0
    // to kRootCount - 1; anything else gives null.
    battle.getRoot = [actor](PoolCtrl* c, int type) -> engine::GameObject* {
        if (!actor(c) || type < 0 || type >= VantaActorCtrl::kRootCount) return nullptr;
        return actor(c)->GetRoot(static_cast<RootType>(type));
    };
    // A control that is no actor has no show state and counts as shown, while the ids above fall
    // back to 0.
    battle.isShow = [actor](PoolCtrl* c) { return actor(c) ? actor(c)->IsShow() : true; };
    battle.show = [actor](PoolCtrl* c, bool show) {
        if (actor(c)) actor(c)->Show(show);
    };
    battle.playAnim = [actor](PoolCtrl* c, int kind) {
        if (actor(c)) actor(c)->PlayAnim(static_cast<AnimType>(kind));
    };
    battle.stopAnim = [actor](PoolCtrl* c, int kind) {
        if (actor(c)) actor(c)->StopAnim(static_cast<AnimType>(kind));
    };
    battle.isPlayingAnim = [actor](PoolCtrl* c, int kind) {
        return actor(c) ? actor(c)->IsPlayingAnim(static_cast<AnimType>(kind)) : false;
    };
    battle.pauseAnime = [actor](PoolCtrl* c, bool pause) {
        if (actor(c)) actor(c)->PauseAnime(pause);
    };
    battle.fadeBGMTo = [](float factor, bool fadeIn) {
        // The audio manager is looked up on each call rather than kept, so the slot can be filled
        // before one exists; without one the fade is dropped.
        if (auto* audio = dynamic_cast<AudioManager*>(LuaHelper::GetAudioManager())) audio->FadeBGMTo(factor, fadeIn, {});
    };
}

}  // namespace qv

// The actors for scripts: the animation kinds and their control (made by scripts too), the node
// kinds and the actor control (its fields m_kAnimCtrl, ForceID and FormationID too), the doll
// kinds, the doll's creation, model, placement, render-texture and layer operations with its
// fields and properties, the mover's StopWalkAni and the actor records.
#include <string>
#include <utility>

#include "actors/AnimationCtrl.h"
#include "actors/DollControl.h"
#include "actors/RoleExpressionCtrl.h"
#include "actors/VantaActorCtrl.h"
#include "actors/movement/PlayerMoveController.h"
#include "bindings/Bindings.h"
#include "engine/animation/Animation.h"
#include "engine/lua/LuaClass.h"
#include "engine/nav/NavMeshAgent.h"
#include "engine/ui/RawImage.h"

namespace qv {

// Registers everything into the one Lua state it is given. Plain member pointers serve where a
// method has a single form; lambdas pick an overload, fill in a default argument or adapt a
// getter. Script calls are matched by position, so changing a parameter order here changes what
// existing scripts mean.
void BindActors(lua_State* L) {
    {
        engine::lua::Enum kinds(L, "AnimType");
        // The names come from the control's own table, so a new animation kind appears in scripts
        // without a change here. Row(k) is used unchecked, so every index below kKindCount needs a
        // row.
        for (int k = 0; k < AnimationCtrl::kKindCount; ++k) kinds.Value(AnimationCtrl::Row(k)->name, k);
    }
    {
        engine::lua::Enum roots(L, "RootType");
        // The value is the loop index, so scripts see the same numbers that RootTypeName takes.
        for (int k = 0; k < VantaActorCtrl::kRootCount; ++k)
            roots.Value(VantaActorCtrl::RootTypeName(k).c_str(), k);
    }
    // Listed by hand, unlike the two enums above: a new doll kind is unknown to scripts until it
    // gets a line here.
    engine::lua::Enum(L, "DollTypeEnum")
        .Value("None", DollTypeEnum::None).Value("Player", DollTypeEnum::Player).Value("Pet", DollTypeEnum::Pet)
        .Value("Monster", DollTypeEnum::Monster).Value("Treasure", DollTypeEnum::Treasure)
        .Value("ExploreArea", DollTypeEnum::ExploreArea).Value("OtherPlayer", DollTypeEnum::OtherPlayer)
        .Value("OtherTarget", DollTypeEnum::OtherTarget).Value("UIShow", DollTypeEnum::UIShow)
        .Value("UIShowRt", DollTypeEnum::UIShowRt).Value("Npc", DollTypeEnum::Npc);
    {
        engine::lua::Enum voices(L, "VoiceType");
        // The position in this array is the value, None = 0 to EvoAfter = 5, and it has to agree
        // with VoiceType, which PlayVoice receives. A name put in the middle would shift all those
        // after it, and the 6 and the 5 in the loops below depend on the array's length.
        const char* names[] = {"None", "Idle1", "Idle2", "Die", "EvoFront", "EvoAfter"};
        for (int k = 0; k < 6; ++k) voices.Value(names[k], k);
        // Skills go on from the last named voice: Skill1 is 6 and Skill10 is 15.
        for (int k = 1; k <= 10; ++k) voices.Value(("Skill" + std::to_string(k)).c_str(), 5 + k);
    }

    using A = AnimationCtrl;
    // CallAnim has four script forms, told apart by argument count: kind; kind and flag; kind,
    // fade, wrap and flag; and the same with a speed before the flag. The four-argument form
    // passes speed 1. Stop likewise has one form without a kind and one with it.
    engine::lua::Class<A>(L, "AnimationCtrl")
        // A control made by a script belongs to its actor and goes with it.
        .Static("New",
                [](VantaActorCtrl* owner) {
                    // A nil owner is raised as a script error, because the control is made by the
                    // actor itself and there would be nothing to own it.
                    if (!owner) throw engine::lua::ScriptError("AnimationCtrl.New needs a live actor");
                    return owner->NewScriptAnimCtrl();
                })
        .Method("SetAnimNames", &A::SetAnimNames)
        .Method("SetAnimName", &A::SetAnimName)
        .Method("CallAnim", [](A& a, AnimType k) { return a.CallAnim(k); })
        .Method("CallAnim", [](A& a, AnimType k, bool flag) { return a.CallAnim(k, flag); })
        .Method("CallAnim", [](A& a, int k, float fade, int wrap, bool flag) { return a.CallAnim(k, fade, wrap, 1, flag); })
        .Method("CallAnim", [](A& a, int k, float fade, int wrap, float speed, bool flag) {
            return a.CallAnim(k, fade, wrap, speed, flag);
        })
        .Method("CallAnimWithTime", &A::CallAnimWithTime)
        .Method("PlaySpeIdle", &A::PlaySpeIdle)
        .Method("PlayGetHeroAnim", &A::PlayGetHeroAnim)
        .Method("Stop", [](A& a) { a.Stop(); })
        .Method("Stop", [](A& a, AnimType k) { a.Stop(k); })
        .Method("SetAnimSpeed", &A::SetAnimSpeed)
        .Method("GetAnimLength", &A::GetAnimLength)
        .Method("GetRemainLength", &A::GetRemainLength)
        .Method("Sample", &A::Sample)
        .Method("Pause", &A::Pause)
        .Method("IsPlayingAnim", &A::IsPlayingAnim)
        .Method("IsPlaying", &A::IsPlaying)
        .Field("m_fFadeTime", &A::m_fFadeTime);

    using V = VantaActorCtrl;
    // Base ties this class to PoolCtrl, so the methods bound there are reached through an actor as
    // well. m_kAnimCtrl is a property with a getter alone, which keeps scripts from swapping the
    // control, while ForceID and FormationID are bound straight to the members. Initialize takes
    // the formation first and the force second, two plain integers that are easily swapped without
    // any error.
    engine::lua::Class<V>(L, "VantaActorCtrl")
        .Base<PoolCtrl>()
        .Method("Initialize", [](V& v, int formation, int force) { v.Initialize(formation, force); })
        .Method("PlayAnim", [](V& v, AnimType k) { v.PlayAnim(k); })
        .Method("PlayAnim", [](V& v, AnimType k, float fade) { v.PlayAnim(k, fade); })
        .Method("StopAnim", [](V& v) { v.StopAnim(); })
        .Method("StopAnim", [](V& v, AnimType k) { v.StopAnim(k); })
        .Method("PauseAnime", &V::PauseAnime)
        .Method("Pause", &V::Pause)
        .Method("Sample", &V::Sample)
        .Method("IsPlayingAnim", &V::IsPlayingAnim)
        .Method("IsPlayingAnyAnim", &V::IsPlayingAnyAnim)
        .Method("PlaySpeIdle", &V::PlaySpeIdle)
        .Method("Hurt", &V::Hurt)
        .Method("Die", &V::Die)
        .Method("IsDie", &V::IsDie)
        .Method("GetRoot", &V::GetRoot)
        .Method("PlayEffect", &V::PlayEffect)
        .Method("Show", &V::Show)
        .Method("IsShow", &V::IsShow)
        .Method("Release", [](V& v) { v.Release(); })
        .Method("OrthoGraphicMode", &V::OrthoGraphicMode)
        .Method("PerspectiveMode", &V::PerspectiveMode)
        // The short voice forms give the playing source (nil when nothing plays); the long
        // forms stay native, for the battle presentation's audio command.
        .Method("PlayVoice", [](V& v, VoiceType voice) { return v.PlayVoice(voice); })
        .Method("RandomPlayVoice", [](V& v, VoiceType a, VoiceType b) { return v.RandomPlayVoice(a, b); })
        .Property("m_kAnimCtrl", [](V& v) { return v.AnimCtrl(); })
        .Field("ForceID", &V::ForceID)
        .Field("FormationID", &V::FormationID);

    using D = DollControl;
    // The getters ask the doll on each read, so a script that reads ModelObj or ActorCtrl again
    // after the model was deleted or created anew gets the doll's present answer and not an
    // earlier one. SetLayerID has two forms with one argument each, so here the argument's type,
    // number or string, makes the choice and not the count.
    engine::lua::Class<D>(L, "DollControl")
        .Base<engine::Component>()
        .Property("ActorCtrl", [](D& d) { return d.ActorCtrl(); })
        .Property("ModelObj", [](D& d) { return d.ModelObj(); })
        .Property("DollObj", [](D& d) { return d.DollObj(); })
        .Static("CreateDollAsync",
                [](const std::string& modelName, int modelScale, const std::string& objName, engine::Transform* parent,
                   glm::vec3 localPos, glm::vec3 localEuler, DollTypeEnum dollType, bool useNavAgent, bool isUIShow,
                   bool addCapsule, D::LoadedAction loaded, bool useRTCamera, int rtWidth, int rtHeight) {
                    // All fourteen arguments are passed on in the order the script gives them.
                    // Three booleans stand side by side (useNavAgent, isUIShow, addCapsule), so a
                    // swap would still compile and quietly build a different doll. The loaded
                    // callback is taken by value and moved on, so it must not be used here after
                    // the call.
                    return D::CreateDollAsync(modelName, modelScale, objName, parent, localPos, localEuler, dollType,
                                              useNavAgent, isUIShow, addCapsule, std::move(loaded), useRTCamera,
                                              rtWidth, rtHeight);
                })
        .Static("CreateDoll", &D::CreateDoll)
        .Method("TryReCreateDoll", &D::TryReCreateDoll)
        .Method("DeleteModel", &D::DeleteModel)
        .Method("Release", &D::Release)
        .Method("Die", &D::Die)
        .Method("SetModelActive", &D::SetModelActive)
        .Method("SetBornPos", &D::SetBornPos)
        .Method("SetPosRot", &D::SetPosRot)
        .Method("SetPosRotScale", &D::SetPosRotScale)
        .Method("SetRot", &D::SetRot)
        .Method("SetPosOffset", &D::SetPosOffset)
        .Method("SetCustomCtrlModel", &D::SetCustomCtrlModel)
        .Method("SetImageRT", &D::SetImageRT)
        .Method("SetRTWidthAndHeight", &D::SetRTWidthAndHeight)
        .Method("SetLayerID", [](D& d, int layer) { d.SetLayerID(layer); })
        .Method("SetLayerID", [](D& d, const std::string& layerName) { d.SetLayerID(layerName); })
        .Method("SetActorCtrl", &D::SetActorCtrl)
        .Property("NavAgent", [](D& d) { return d.NavAgent(); })
        .Property("AniCtrl", [](D& d) { return d.AniCtrl(); })
        .Property("TextureRTObj", [](D& d) { return d.TextureRTObj(); })
        .Field("ModelName", &D::ModelName)
        .Field("DollType", &D::DollType)
        .Field("IsUpdate", &D::IsUpdate)
        .Field("ModelScale", &D::ModelScale)
        .Field("HPOffsetY", &D::HPOffsetY)
        .Field("IsUIShow", &D::IsUIShow)
        .Field("IsCustomCtrlModel", &D::IsCustomCtrlModel);

    // Only StopWalkAni is bound besides the component base, so movement itself is not driven
    // through this class.
    engine::lua::Class<PlayerMoveController>(L, "PlayerMoveController")
        .Base<engine::Component>()
        .Method("StopWalkAni", &PlayerMoveController::StopWalkAni);

    // Id and Name have getters and no setters, and there is no New: scripts can read an actor
    // record but neither make nor change one here.
    engine::lua::Class<Actor>(L, "Actor")
        .Property("Id", [](Actor& a) { return a.Id(); })
        .Property("Name", [](Actor& a) { return a.Name(); });
    // New makes no object of its own: it hands out the address of the LuaActor that the actor's
    // Lua() refers to, so its lifetime is not the script's to decide. A nil actor gives nil back,
    // where AnimationCtrl.New raises an error, so scripts have to test the result.
    engine::lua::Class<LuaActor>(L, "LuaActor")
        .Static("New", [](Actor* actor) { return actor ? &actor->Lua() : nullptr; })
        .Property("actor", [](LuaActor& a) { return a.actor(); });
}

}  // namespace qv

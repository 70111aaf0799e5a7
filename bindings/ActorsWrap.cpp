// The actors for scripts: the animation kinds and their control, the node kinds and the actor
// control (its fields m_kAnimCtrl, ForceID and FormationID too), the doll kinds, the mover's
// StopWalkAni and the actor records.
#include "actors/AnimationCtrl.h"
#include "actors/DollControl.h"
#include "actors/RoleExpressionCtrl.h"
#include "actors/VantaActorCtrl.h"
#include "actors/movement/PlayerMoveController.h"
#include "bindings/Bindings.h"
#include "engine/lua/LuaClass.h"

namespace qv {

void BindActors(lua_State* L) {
    {
        engine::lua::Enum kinds(L, "AnimType");
        for (int k = 0; k < AnimationCtrl::kKindCount; ++k) kinds.Value(AnimationCtrl::Row(k)->name, k);
    }
    {
        engine::lua::Enum roots(L, "RootType");
        for (int k = 0; k < VantaActorCtrl::kRootCount; ++k)
            roots.Value(VantaActorCtrl::RootTypeName(k).c_str(), k);
    }
    engine::lua::Enum(L, "DollTypeEnum")
        .Value("None", DollTypeEnum::None).Value("Player", DollTypeEnum::Player).Value("Pet", DollTypeEnum::Pet)
        .Value("Monster", DollTypeEnum::Monster).Value("Treasure", DollTypeEnum::Treasure)
        .Value("ExploreArea", DollTypeEnum::ExploreArea).Value("OtherPlayer", DollTypeEnum::OtherPlayer)
        .Value("OtherTarget", DollTypeEnum::OtherTarget).Value("UIShow", DollTypeEnum::UIShow)
        .Value("UIShowRt", DollTypeEnum::UIShowRt).Value("Npc", DollTypeEnum::Npc);
    {
        engine::lua::Enum voices(L, "VoiceType");
        const char* names[] = {"None", "Idle1", "Idle2", "Die", "EvoFront", "EvoAfter"};
        for (int k = 0; k < 6; ++k) voices.Value(names[k], k);
        for (int k = 1; k <= 10; ++k) voices.Value(("Skill" + std::to_string(k)).c_str(), 5 + k);
    }

    using A = AnimationCtrl;
    engine::lua::Class<A>(L, "AnimationCtrl")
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
        // The voice calls play; their sound handles stay on the native side.
        .Method("PlayVoice", [](V& v, VoiceType voice) { v.PlayVoice(voice); })
        .Method("RandomPlayVoice", [](V& v, VoiceType a, VoiceType b) { v.RandomPlayVoice(a, b); })
        .Property("m_kAnimCtrl", [](V& v) { return v.AnimCtrl(); })
        .Field("ForceID", &V::ForceID)
        .Field("FormationID", &V::FormationID);

    engine::lua::Class<DollControl>(L, "DollControl")
        .Base<engine::Component>()
        .Property("ActorCtrl", [](DollControl& d) { return d.ActorCtrl(); })
        .Property("ModelObj", [](DollControl& d) { return d.ModelObj(); })
        .Property("DollObj", [](DollControl& d) { return d.DollObj(); });

    engine::lua::Class<PlayerMoveController>(L, "PlayerMoveController")
        .Base<engine::Component>()
        .Method("StopWalkAni", &PlayerMoveController::StopWalkAni);

    engine::lua::Class<Actor>(L, "Actor")
        .Property("Id", [](Actor& a) { return a.Id(); })
        .Property("Name", [](Actor& a) { return a.Name(); });
    engine::lua::Class<LuaActor>(L, "LuaActor")
        .Static("New", [](Actor* actor) { return actor ? &actor->Lua() : nullptr; })
        .Property("actor", [](LuaActor& a) { return a.actor(); });
}

}  // namespace qv

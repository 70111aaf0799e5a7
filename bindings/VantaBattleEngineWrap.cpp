// The battle presentation for scripts: the timeline modes, the facade's cameras, effects,
// timelines, pause, stop and clean-up, the scene roots, the formation table, the folder
// listing (a refused or missing folder raises a script error) and the timeline player with
// its settings and run state. CompleteCallFunc stays set on the instance and is called each time
// one of its runs stops; a run of length 0 in the default mode is over inside PlayTimeLine, so
// a callback set after it is called by the instance's next run.
#include <stdexcept>

#include "bindings/Bindings.h"
#include "cinematics/VantaBattleEngine.h"
#include "cinematics/VantaBattleFormation.h"
#include "cinematics/VantaBattleVersion.h"
#include "cinematics/VantaCmtBase.h"
#include "cinematics/VantaCmtTimeLineCtrl.h"
#include "engine/lua/LuaClass.h"

namespace qv {

// Functions are bound directly where a script passes the same arguments as C++; a lambda's
// parameter list sets what a script passes elsewhere. The class VantaCmtBase bound here is the one
// that the commands in BindVantaCmtCommands name as their base.
void BindVantaBattleEngine(lua_State* L) {
    // The strings are the names scripts use, and the numbers come from the C++ enumerators.
    // Renumbering an enumerator therefore needs no change here, while changing a string breaks the
    // scripts that use it.
    engine::lua::Enum(L, "CameraAnimMode")
        .Value("PLAY", CameraAnimMode::PLAY)
        .Value("RANDOM", CameraAnimMode::RANDOM)
        .Value("SKIP", CameraAnimMode::SKIP);
    // Like CameraAnimMode, this is a parameter type of both PlayTimeLine and Initialize below.
    engine::lua::Enum(L, "PlayTimeLineMode")
        .Value("DEFAULT_MODE", PlayTimeLineMode::DEFAULT_MODE)
        .Value("DUNGEON_MODE", PlayTimeLineMode::DUNGEON_MODE);

    using E = VantaBattleEngine;
    // IsPause is a static property here but a method on VantaCmtBase, so a script reads
    // VantaBattleEngine.IsPause without a call and writes command:IsPause() for a single command.
    // The PlayerForce setter assigns this class's own member and makes no call to
    // VantaBattleFormation, whose side is set with SetPlayerForce.
    engine::lua::Class<E>(L, "VantaBattleEngine")
        .Static("GetBattleCameraRoot", &E::GetBattleCameraRoot)
        .Static("ActiveBattleCamera", &E::ActiveBattleCamera)
        .Static("ActiveTouchCamera", &E::ActiveTouchCamera)
        .Static("CameraLookAtPos", [](int pos, bool snap) { E::CameraLookAtPos(pos, snap); })
        .Static("CameraLookAtActor",
                [](engine::GameObject* actor, bool evolution) { E::CameraLookAtActor(actor, evolution); })
        .Static("CreateEffect",
                [](const std::string& name, engine::GameObject* parent, bool attach, float releaseTime, bool pausable) {
                    // The last argument is fixed to null, so scripts pass five arguments and have
                    // no way to supply the sixth.
                    return E::CreateEffect(name, parent, attach, releaseTime, pausable, nullptr);
                })
        .Static("PlayEffectOnPosition", &E::PlayEffectOnPosition)
        .Static("PlayTimeLine",
                [](const std::string& name, engine::GameObject* owner, engine::GameObject* target,
                   PlayTimeLineMode mode, bool quiet,
                   CameraAnimMode cameraMode) { return E::PlayTimeLine(name, owner, target, mode, quiet, cameraMode); })
        .Static("StopAllTimeLine", &E::StopAllTimeLine)
        .Static("Pause", &E::Pause)
        .Static("Clear", &E::Clear)
        .Static("Release", &E::Release)
        .Static("GetActorRoot", &E::GetActorRoot)
        .Static("GetSkillRoot", &E::GetSkillRoot)
        .Static("GetPSRoot", &E::GetPSRoot)
        .StaticProperty("IsPause", [] { return E::IsPause(); })
        .StaticProperty(
            "PlayerForce", [] { return E::PlayerForce; }, [](int32_t force) { E::PlayerForce = force; });

    using F = VantaBattleFormation;
    // PlayerForce, DefaultDis, RowCount and ColumnCount are bound with a getter alone; changes go
    // through the Set functions. The two slot lookups are wrapped so that a script passes just the
    // slot.
    engine::lua::Class<F>(L, "VantaBattleFormation")
        .Static("SetFormationSize", &F::SetFormationSize)
        .Static("SetPlayerForce", &F::SetPlayerForce)
        .Static("SetSceneCenter", &F::SetSceneCenter)
        .Static("SetFormationPos", &F::SetFormationPos)
        .Static("GetFormationCenterPos", &F::GetFormationCenterPos)
        .Static("GetRowCenter", &F::GetRowCenter)
        .Static("GetColumnFrontPos", &F::GetColumnFrontPos)
        .Static("GetSameRowIds", [](int32_t slot) { return F::GetSameRowIds(slot); })
        .Static("GetSameColIds", [](int32_t slot) { return F::GetSameColIds(slot); })
        .StaticProperty("PlayerForce", [] { return F::PlayerForce(); })
        .StaticProperty("DefaultDis", [] { return F::DefaultDis(); })
        .StaticProperty("RowCount", [] { return F::RowCount(); })
        .StaticProperty("ColumnCount", [] { return F::ColumnCount(); });

    engine::lua::Class<VantaBattleVersion>(L, "VantaBattleVersion")
        .Static("GetPathFileList", [](const std::string& path) {
            // The result is tested for being present, not for its size, so a present but empty
            // list reaches the script as an empty list and raises no error.
            auto files = VantaBattleVersion::GetPathFileList(path);
            // The path is part of the message, so the script error shows which folder was asked
            // for. The throw also keeps the dereference below from running on an absent result.
            if (!files) throw std::runtime_error("GetPathFileList: not a listable folder of the application: " + path);
            return *files;
        });

    using B = VantaCmtBase;
    // Start and End are not plain floats, hence the cast on reading. Writing uses their own
    // assignment, which is what notes the change, so a setter must assign to the member and not go
    // round it.
    engine::lua::Class<B>(L, "VantaCmtBase")
        .Base<engine::Component>()
        // The window fields note their changes for the timelines; scripts see plain seconds.
        .Property(
            "Start", [](const B& b) { return static_cast<float>(b.Start); }, [](B& b, float v) { b.Start = v; })
        .Property(
            "End", [](const B& b) { return static_cast<float>(b.End); }, [](B& b, float v) { b.End = v; })
        .Method("IsPlaying", &B::IsPlaying)
        .Method("IsPause", &B::IsPause);

    using T = VantaCmtTimeLineCtrl;
    // Stop is bound twice: without an argument the C++ call decides how to stop, and with a bool
    // the script chooses. CompleteCallFunc takes a function but reads back only as true or false,
    // so a script can't fetch the old callback to chain it. OwnerActor and TargetActor are written
    // through their setters, while the settings bound as fields are written straight into the
    // instance.
    engine::lua::Class<T>(L, "VantaCmtTimeLineCtrl")
        .Base<PoolCtrl>()
        .Method("Initialize",
                [](T& t, engine::GameObject* owner, engine::GameObject* target, PlayTimeLineMode mode, bool quiet,
                   CameraAnimMode cameraMode) { t.Initialize(owner, target, mode, quiet, cameraMode); })
        .Method("UpdateFrame", &T::UpdateFrame)
        .Method("Stop", [](T& t) { t.Stop(); })
        .Method("Stop", [](T& t, bool immediate) { t.Stop(immediate); })
        .Method("StopLoop", &T::StopLoop)
        .Method("IsStopLoop", &T::IsStopLoop)
        .Method("IsPlaying", &T::IsPlaying)
        .Method("GetCurrentFrame", &T::GetCurrentFrame)
        .Method("Show", &T::Show)
        .Method("GetTimelineSubPrefabList", &T::GetTimelineSubPrefabList)
        .Property("CameraMode", [](const T& t) { return t.CameraMode(); })
        .Property("PlayMode", [](const T& t) { return t.PlayMode(); })
        .Property("PersistTime", [](const T& t) { return t.PersistTime(); })
        .Property(
            "OwnerActor", [](const T& t) { return t.OwnerActor(); },
            [](T& t, engine::GameObject* o) { t.SetOwnerActor(o); })
        .Property(
            "TargetActor", [](const T& t) { return t.TargetActor(); },
            [](T& t, engine::GameObject* o) { t.SetTargetActor(o); })
        .Field("Length", &T::Length)
        .Field("IsCanPause", &T::IsCanPause)
        .Field("IsLoop", &T::IsLoop)
        .Field("LoopStart", &T::LoopStart)
        .Field("LoopEnd", &T::LoopEnd)
        .Field("CtrlBgmVolume", &T::CtrlBgmVolume)
        .Field("TimeStartedPlaying", &T::TimeStartedPlaying)
        .Property(
            "CompleteCallFunc", [](const T& t) { return static_cast<bool>(t.CompleteCallFunc); },
            [](T& t, std::function<void()> f) { t.CompleteCallFunc = std::move(f); })
        .Property("TimeLines",
                  [](const T& t) {
                      // A new list is built on each read, in the timeline's order, so adding or
                      // removing entries in it leaves the timeline's own commands alone. A
                      // timeline without commands gives an empty list.
                      std::vector<VantaCmtBase*> list;
                      // Only the plain pointer is passed on; the vector takes no share in owning
                      // the command.
                      for (const auto& c : t.TimeLines) list.push_back(c.get());
                      return list;
                  })
        .StaticProperty("FRAME_RATE", [] { return T::FRAME_RATE; });
}

}  // namespace qv

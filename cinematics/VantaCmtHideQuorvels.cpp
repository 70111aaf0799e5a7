/*
 * Holds two timeline commands that change the battle for a while and then undo it. The first hides
 * creatures, through the script function Battle.ShowQuorvel for a whole side or a list of slots
 * and through BattleLinks for a single one; Play and resume call Hide, Stop and pause call
 * Restore. The second drives engine::Time::timeScale each frame, relative to
 * GameManager::timeScale, and returns it to that value at Stop.
 */
#include "cinematics/VantaCmtHideQuorvels.h"

#include <lua.hpp>

#include "cinematics/BattleLinks.h"
#include "cinematics/CommandSettings.h"
#include "cinematics/VantaBattleFormation.h"
#include "cinematics/VantaCmtTimeLineCtrl.h"
#include "engine/core/Debug.h"
#include "engine/core/Mathf.h"
#include "engine/core/Time.h"
#include "engine/lua/LuaRef.h"
#include "engine/lua/LuaState.h"
#include "engine/lua/LuaValue.h"
#include "foundation/Util.h"
#include "frame/GameManager.h"
#include "frame/LuaHelper.h"
#include "frame/LuaManager.h"

namespace qv {

// ---- HideQuorvels ----

void VantaCmtHideQuorvels::Deserialize(const nlohmann::json& in, engine::SerializeReader& reader) {
    VantaCmtBase::Deserialize(in, reader);
    HideType = settings::Enum(in, "HideType", HideType, 8);
}

// A null ids means the whole side and sends two arguments. An empty list is different: it still
// sends a third argument, an empty table.
void VantaCmtHideQuorvels::ShowQuorvel(int force, bool show, const std::vector<int32_t>* ids) {
    if (!ids) {
        const engine::lua::LuaValue args[] = {force, show};
        Util::CallMethod("Battle", "ShowQuorvel", args);
        return;
    }
    // The slot ids travel as an array of the script state that receives the call.
    LuaManager* host = LuaHelper::GetLuaManager();
    engine::lua::LuaState* vm = host ? host->LuaVM() : nullptr;
    if (!vm || !vm->IsOpen()) {
        engine::Debug::LogError("[VantaCmtHideQuorvels]no script state for Battle.ShowQuorvel");
        return;
    }
    lua_State* L = vm->L();
    lua_createtable(L, static_cast<int>(ids->size()), 0);
    // Script arrays start at 1, so ids {2, 5} become t[1] = 2 and t[2] = 5. lua_rawseti pops each
    // value, leaving only the table on the stack.
    for (size_t i = 0; i < ids->size(); ++i) {
        lua_pushinteger(L, (*ids)[i]);
        lua_rawseti(L, -2, static_cast<int>(i + 1));
    }
    // The reference keeps the table alive once it is popped, so the stack is back at its former
    // height before the call. Dispose has to wait until the call has returned.
    engine::lua::LuaRef table = engine::lua::LuaRef::FromStack(L, -1);
    lua_pop(L, 1);
    const engine::lua::LuaValue args[] = {force, show, table};
    Util::CallMethod("Battle", "ShowQuorvel", args);
    table.Dispose();
}

// When true, Play, Stop and OnPause all return before their base calls, so the command is skipped
// as a whole and Restore never shows what Hide did not hide.
bool VantaCmtHideQuorvels::Gated() const {
    VantaCmtTimeLineCtrl* timeline = TimeLineCtrl();
    return timeline && timeline->CameraMode() == CameraAnimMode::SKIP && HideType == HideQuorvelType::SELF_OTHER;
}

void VantaCmtHideQuorvels::Hide() {
    PoolCtrl* owner = OwnerActorCtrl();
    PoolCtrl* target = TargetActorCtrl();
    const int ownerForce = BattleLinks::ForceID(owner);
    const int targetForce = BattleLinks::ForceID(target);
    switch (HideType) {
        case HideQuorvelType::SELF_OTHER:
            // The side is hidden first and the performer shown again after it; in the other order
            // the performer would vanish with the rest. BOTH and TARGET_OTHER rely on the same
            // order.
            ShowQuorvel(ownerForce, false);
            BattleLinks::Show(owner, true);
            break;
        case HideQuorvelType::TARGET_FORCE:
            ShowQuorvel(targetForce, false);
            break;
        case HideQuorvelType::BOTH:
            ShowQuorvel(ownerForce, false);
            ShowQuorvel(targetForce, false);
            BattleLinks::Show(owner, true);
            break;
        case HideQuorvelType::TARGET_OTHER:
            ShowQuorvel(targetForce, false);
            BattleLinks::Show(target, true);
            break;
        case HideQuorvelType::SELF:
            BattleLinks::Show(owner, false);
            break;
        case HideQuorvelType::TARGET:
            BattleLinks::Show(target, false);
            break;
        case HideQuorvelType::TARGET_OTHER_ROW: {
            const std::vector<int32_t> ids = VantaBattleFormation::GetSameRowIds(BattleLinks::FormationID(target));
            ShowQuorvel(targetForce, false, &ids);
            break;
        }
        case HideQuorvelType::TARGET_OTHER_COL: {
            const std::vector<int32_t> ids = VantaBattleFormation::GetSameColIds(BattleLinks::FormationID(target));
            ShowQuorvel(targetForce, false, &ids);
            break;
        }
    }
}

// Keeps no record of who was visible before: the side is shown as a whole, even when Hide took
// away only a row or a column.
void VantaCmtHideQuorvels::Restore() {
    PoolCtrl* owner = OwnerActorCtrl();
    PoolCtrl* target = TargetActorCtrl();
    switch (HideType) {
        case HideQuorvelType::SELF_OTHER:
            ShowQuorvel(BattleLinks::ForceID(owner), true);
            break;
        case HideQuorvelType::BOTH:
            ShowQuorvel(BattleLinks::ForceID(owner), true);
            ShowQuorvel(BattleLinks::ForceID(target), true);
            break;
        case HideQuorvelType::SELF:
            BattleLinks::Show(owner, true);
            break;
        case HideQuorvelType::TARGET:
            BattleLinks::Show(target, true);
            break;
        case HideQuorvelType::TARGET_FORCE:
        case HideQuorvelType::TARGET_OTHER:
        case HideQuorvelType::TARGET_OTHER_ROW:
        case HideQuorvelType::TARGET_OTHER_COL:
            ShowQuorvel(BattleLinks::ForceID(target), true);
            break;
    }
}

void VantaCmtHideQuorvels::Play() {
    if (Gated()) return;
    VantaCmtBase::Play();
    Hide();
}

void VantaCmtHideQuorvels::Stop(bool immediate) {
    if (Gated()) return;
    VantaCmtBase::Stop(immediate);
    Restore();
}

// Everyone is visible during a pause, and resuming hides them again from the current owner and
// target. The comparison with Paused comes before the base call, so a repeated call changes
// nothing.
void VantaCmtHideQuorvels::OnPause(bool pause) {
    if (Gated() || pause == Paused) return;
    VantaCmtBase::OnPause(pause);
    if (pause)
        Restore();
    else
        Hide();
}

// ---- TimeScale ----

void VantaCmtTimeScale::Deserialize(const nlohmann::json& in, engine::SerializeReader& reader) {
    VantaCmtBase::Deserialize(in, reader);
    TimeScaleRate = settings::Float(in, "TimeScaleRate", TimeScaleRate, 0.0f, 100.0f);
    FirstTime = settings::Float(in, "FirstTime", FirstTime, 0.0f, settings::kMaxMagnitude);
    ThirdTime = settings::Float(in, "ThirdTime", ThirdTime, 0.0f, settings::kMaxMagnitude);
}

void VantaCmtTimeScale::Play() {
    VantaCmtBase::Play();
    m_Elapsed = 0;
    // Written as a negated comparison so that NaN is refused along with zero and negative rates.
    m_Refused = !(TimeScaleRate > 0);
    if (m_Refused)
        engine::Debug::LogError("[VantaCmtTimeScale]TimeScaleRate " + std::to_string(TimeScaleRate) +
                                " would stop the game clock; the time scale is left as it is");
}

void VantaCmtTimeScale::Update() {
    if (!Playing || Paused) return;
    if (!m_Refused) {
        const float base = GameManager::timeScale;
        const float hold = base * TimeScaleRate;
        // With a base of 1, a rate of 0.5, a length of 4 and both times 1, third is 3: the scale
        // is 0.75 at 0.5 elapsed, 0.5 at 2, and 0.75 again at 3.5.
        const float third = (End - Start) - ThirdTime;
        const float e = m_Elapsed;
        // The tests against 0 keep a ramp of no length from dividing by zero.
        if (FirstTime != 0 && e <= FirstTime)
            engine::Time::timeScale = engine::Mathf::Lerp(base, hold, e / FirstTime);
        else if (FirstTime < e && e < third)
            engine::Time::timeScale = hold;
        else if (ThirdTime != 0 && e > third)
            engine::Time::timeScale = engine::Mathf::Lerp(hold, base, (e - third) / ThirdTime);
    }
    m_Elapsed += engine::Time::deltaTime;
}

void VantaCmtTimeScale::Stop(bool immediate) {
    VantaCmtBase::Stop(immediate);
    // Set outright, because the last ramp frame need not land exactly on the base value.
    engine::Time::timeScale = GameManager::timeScale;
}

void VantaCmtTimeScale::OnPause(bool pause) {
    // Without this check a second pause would store the 1 set below as the scale to return to, and
    // the slowed or quickened scale would be lost.
    if (pause == Paused) return;
    VantaCmtBase::OnPause(pause);
    if (pause) {
        m_PausedScale = engine::Time::timeScale;
        engine::Time::timeScale = 1.0f;
    } else {
        engine::Time::timeScale = m_PausedScale;
    }
}

}  // namespace qv

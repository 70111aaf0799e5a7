/*
 * Plays character animations by kind: a constant table says how each kind plays, and a per-model
 * list says which clip it uses. SetAnimNames has to run before anything can play, as it works out
 * the model's prefix and fills the lists through SetAnimName. CallAnim then looks up the row and
 * the list, and PlayClip writes wrap mode, layer, time and speed to the clip's state before
 * cross-fading to it. The queries, Stop and Sample go through the same lists, so they see the same
 * fallback clips as the play calls. Without a clip player the methods do nothing or return an
 * empty result.
 */
#include "actors/AnimationCtrl.h"

#include <cmath>

#include "actors/VantaActorCtrl.h"
#include "engine/core/Debug.h"
#include "engine/core/GameObject.h"
#include "foundation/Util.h"

namespace qv {

namespace {

using Speed = AnimTypeRow::Speed;
// Marks a fade that is taken from the caller. It has the same value as CW, but the two stand in
// different columns of the table and are tested separately.
constexpr float C = AnimTypeRow::kCallerFade;
constexpr int CW = AnimTypeRow::kCallerWrap;
// These numbers are cast straight to engine::WrapMode in PlayClip, so they have to match that
// enum.
constexpr int Once = 1, Loop = 2, Clamp = 8;

// Index = kind value.
constexpr AnimTypeRow kRows[AnimationCtrl::kKindCount] = {
    {AnimType::IDLE, "IDLE", "_Idle_01", C, Loop, 0, false, Speed::Kept},
    {AnimType::SPE_IDLE, "SPE_IDLE", "_Idle_Spe_01", 0, Loop, 1, true, Speed::Kept},
    {AnimType::BORN, "BORN", "_Born_01", 0, Once, 1, true, Speed::One},
    {AnimType::WALK, "WALK", "_Run_01", C, Loop, 1, false, Speed::Kept},
    {AnimType::DASH, "DASH", "_Dash_01", C, Once, 1, false, Speed::Kept},
    {AnimType::DASH_BACK, "DASH_BACK", "_DashBack_01", C, Once, 1, false, Speed::Kept},
    {AnimType::ATTACK, "ATTACK", "_Atk_01", C, CW, 1, false, Speed::Caller},
    {AnimType::PREPARE, "PREPARE", "_Prepare_01", C, Clamp, 1, false, Speed::Caller},
    {AnimType::SKILL1, "SKILL1", "_Skill_01", C, CW, 1, false, Speed::Caller},
    {AnimType::SKILL2, "SKILL2", "_Skill_02", C, CW, 1, false, Speed::Caller},
    {AnimType::SKILL3, "SKILL3", "_Skill_03", C, CW, 1, false, Speed::Caller},
    {AnimType::SKILL4, "SKILL4", "_Skill_04", C, CW, 1, false, Speed::Caller},
    {AnimType::SKILL5, "SKILL5", "_Skill_05", C, CW, 1, false, Speed::Caller},
    {AnimType::SKILL6, "SKILL6", "_Skill_06", C, CW, 1, false, Speed::Caller},
    {AnimType::SKILL7, "SKILL7", "_Skill_07", C, CW, 1, false, Speed::Caller},
    {AnimType::SKILL8, "SKILL8", "_Skill_08", C, CW, 1, false, Speed::Caller},
    {AnimType::SKILL9, "SKILL9", "_Skill_09", C, CW, 1, false, Speed::Caller},
    {AnimType::SKILL10, "SKILL10", "_Skill_10", C, CW, 1, false, Speed::Caller},
    {AnimType::STUN, "STUN", "_Idle_01", C, Loop, 1, false, Speed::Kept},
    {AnimType::HURT, "HURT", "_Hurt_01", C, Once, 0, false, Speed::Kept},
    {AnimType::WIN1, "WIN1", "_Won_01", C, Clamp, 1, false, Speed::Kept},
    {AnimType::DIE, "DIE", "_Death_01", 0, Clamp, 2, false, Speed::Kept},
    {AnimType::ATTACK_SPE, "ATTACK_SPE", "_Atk_Spe_01", C, CW, 1, false, Speed::Kept},
    {AnimType::WAVE, "WAVE", "_Wave_01", C, Loop, 1, false, Speed::Kept},
    {AnimType::EVOL, "EVOL", "_Evo_01", 0, Clamp, 1, false, Speed::Kept},
    {AnimType::DRAWCARD_JUMP1, "DRAWCARD_JUMP1", "_DrawCard_Jump_01", 0, Clamp, 1, false, Speed::Kept},
    {AnimType::ATTACK2, "ATTACK2", "_Atk_02", C, CW, 1, false, Speed::Caller},
    {AnimType::SHOW1, "SHOW1", "_Show_01", 0, Clamp, 1, true, Speed::Kept},
    {AnimType::SHOW2, "SHOW2", "_Show_02", 0, Clamp, 1, true, Speed::Kept},
    {AnimType::SHOW3, "SHOW3", "_Show_03", 0, Loop, 1, true, Speed::Kept},
    {AnimType::WIN2, "WIN2", "_Won_01", C, Once, 1, false, Speed::Kept},
    {AnimType::IDLE2, "IDLE2", "_Idle_02", C, Once, 1, true, Speed::Kept},
    {AnimType::COLLECT_1, "COLLECT_1", "_Collect_01", C, Loop, 1, true, Speed::Kept},
    {AnimType::RUN1, "RUN1", "_Run_01", 0, Loop, 1, true, Speed::Kept},
    {AnimType::RUN2, "RUN2", "_Run_02", 0, Loop, 1, true, Speed::Kept},
    {AnimType::RUN3, "RUN3", "_Run_03", 0, Loop, 1, true, Speed::Kept},
    {AnimType::FALLDOWN1, "FALLDOWN1", "_Fall_01", 0.24f, Once, 1, true, Speed::Kept},
    {AnimType::SLIDE1, "SLIDE1", "_Slide_01", 0, Once, 1, true, Speed::Kept},
    {AnimType::NONE, "NONE", nullptr, C, Loop, 1, true, Speed::Kept},
};

// The search goes on from the place of the erased text, not behind it, so a match formed by the
// joined ends is found if it starts there. An empty pattern would match forever, hence the early
// return.
void ReplaceAll(std::string& text, const std::string& what) {
    if (what.empty()) return;
    for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at)) text.erase(at, what.size());
}

// A clip time folded into one loop of the clip; a clip without length has only time 0.
float FoldTime(float t, float length) {
    // Written as a negated comparison so that a NaN length also ends here.
    if (!(length > 0) || !std::isfinite(t)) return 0;
    float folded = std::fmod(t, length);
    // fmod keeps the sign of t: with length 2, a time of -0.5 gives -0.5 and becomes 1.5.
    if (folded < 0) folded += length;
    // An exact multiple reads as the clip's end, as the subtracting loop leaves it.
    if (folded == 0 && t > 0) return length;
    return folded;
}

// AnimNames returns a reference, so a kind without a list needs an object that outlives the call.
const std::vector<std::string> kNoNames;

}  // namespace

// Indexing by kind works only while the table's rows stand in the order of AnimType. A new kind
// needs its row at the same position and both counts raised: a missing row would still compile,
// but would leave an entry with a null name at the end.
const AnimTypeRow* AnimationCtrl::Row(int kind) {
    if (kind < 0 || kind >= kKindCount) return nullptr;
    return &kRows[kind];
}

std::string AnimationCtrl::KindName(int kind) {
    const AnimTypeRow* row = Row(kind);
    return row ? row->name : std::to_string(kind);
}

// The match is exact and case-sensitive, and the first row with the name wins.
std::optional<AnimType> AnimationCtrl::KindByName(const std::string& name) {
    for (const auto& row : kRows)
        if (name == row.name) return row.type;
    return std::nullopt;
}

AnimationCtrl::AnimationCtrl(VantaActorCtrl* owner) : m_Owner(owner) {
    // Stops before NONE, whose null suffix cannot be turned into a std::string.
    for (int i = 0; i < kClipKindCount; ++i) m_AnimSuffix.emplace_back(kRows[i].suffix);
    if (owner) m_kAnimation = owner->gameObject()->GetComponent<engine::Animation>();
}

// Reads the model's prefix back from its first clip and then fills the list of every kind but
// NONE. For example "Ani_Bear_Red_Idle_01" loses "Ani_" and "_Idle_01", and the cut at the last
// underscore drops "_Red", leaving "Bear". If the model has no clips, the lists stay as they were.
void AnimationCtrl::SetAnimNames() {
    engine::Animation* player = m_kAnimation.get();
    if (!player) return;
    if (player->GetClipCount() == 0) {
        engine::Debug::LogError("[AnimationCtrl]no clip on the model: " + m_Owner->objectName());
        return;
    }
    std::string name = player->GetStateAt(0)->name();
    ReplaceAll(name, "Ani_");
    // The suffixes go before the underscore cut; otherwise the cut would take only the "_01" off
    // "Bear_Idle_01".
    for (const auto& suffix : m_AnimSuffix) ReplaceAll(name, suffix);
    if (size_t cut = name.rfind('_'); cut != std::string::npos) name.erase(cut);
    if (size_t slash = name.rfind('/'); slash != std::string::npos) name = name.substr(slash + 1);
    m_sModelName = name;
    for (int kind = 0; kind < kClipKindCount; ++kind) SetAnimName(static_cast<AnimType>(kind), "");
}

// Replaces the kind's list with exactly one name. With prefix "Bear", kind WALK and variant "Red"
// it tries "Ani_Bear_Red_Run_01"; if the player has no such state, the list gets
// "Ani_Bear_Idle_01". The fallback name is not checked here, so a model lacking that clip too is
// reported only when the kind is played.
void AnimationCtrl::SetAnimName(AnimType kind, const std::string& variant) {
    const int k = static_cast<int>(kind);
    if (k < 0 || k >= kClipKindCount) return;  // NONE borrows IDLE's list
    auto& list = m_AnimNames[kind];
    list.clear();
    const std::string prefix = "Ani_" + m_sModelName;
    std::string name = variant.empty() ? prefix + m_AnimSuffix[k] : prefix + "_" + variant + m_AnimSuffix[k];
    engine::Animation* player = m_kAnimation.get();
    if (player && player->GetState(name)) {
        list.push_back(name);
    } else {
        // A missing birth falls back to the first skill, any other kind to idle.
        list.push_back(kind == AnimType::BORN ? prefix + "_Skill_01" : prefix + "_Idle_01");
    }
}

// The reference stays good until SetAnimName rewrites that kind's list, so callers should not keep
// it.
const std::vector<std::string>& AnimationCtrl::AnimNames(AnimType kind) const {
    if (kind == AnimType::NONE) kind = AnimType::IDLE;
    auto it = m_AnimNames.find(kind);
    return it == m_AnimNames.end() ? kNoNames : it->second;
}

std::string AnimationCtrl::FirstName(AnimType kind) const {
    const auto& list = AnimNames(kind);
    return list.empty() ? std::string() : list.front();
}

// A kind outside the table is logged and plays nothing. The result 0 is also the index of a list's
// first clip, so it does not tell success from failure.
int AnimationCtrl::CallAnim(int kind, float fadeTime, int wrapMode, float speed, bool /*flag*/) {
    engine::Animation* player = m_kAnimation.get();
    if (!player) return 0;
    const AnimTypeRow* row = Row(kind);
    if (!row) {
        engine::Debug::LogError("Out of range!" + KindName(kind));
        return 0;
    }
    // Death clears the clips that are running, on all layers, before its own clip starts with a
    // fade of 0.
    if (row->type == AnimType::DIE) player->Stop();
    return PlayClip(*row, AnimNames(row->type), fadeTime, wrapMode, speed);
}

// Applies the row to the chosen clip's state and starts it. CallAnim(AnimType::ATTACK), for
// example, arrives with fade 0.12, wrap 0 and speed 1: the row leaves all three to the caller,
// wrap 0 is read as Once, and the clip plays on layer 1.
int AnimationCtrl::PlayClip(const AnimTypeRow& row, const std::vector<std::string>& list, float fade, int wrap,
                            float speed) {
    if (list.empty()) {
        engine::Debug::LogError(std::string("[AnimationCtrl]no clip for ") + row.name);
        return 0;
    }
    // The result is used as an index at once, so this relies on Random leaving out its upper
    // bound.
    const int index = Util::Random(0, static_cast<int32_t>(list.size()));
    const std::string& name = list[static_cast<size_t>(index)];
    // Set before the state is looked up, so CurAnimName names the clip last asked for, even if it
    // turned out to be missing.
    m_sCurAnimName = name;
    engine::Animation* player = m_kAnimation.get();
    engine::AnimationState* state = player->GetState(name);
    if (!state) {
        engine::Debug::LogError("no this anim:" + name);
        return index;
    }
    int mode = row.wrap;
    if (mode == AnimTypeRow::kCallerWrap) mode = wrap == 0 ? 1 : wrap;
    // Wrap mode and layer belong to the clip's state, not to the kind. Kinds that share a clip,
    // such as IDLE and STUN or WALK and RUN1, overwrite each other's settings, and the last one
    // played wins.
    state->wrapMode = static_cast<engine::WrapMode>(mode);
    state->layer = row.layer;
    if (row.resetTime) state->SetTime(0);
    // A row with a fade of its own ignores the caller's: FALLDOWN1 takes 0.24 seconds whatever is
    // passed.
    float crossFade = row.fade == AnimTypeRow::kCallerFade ? fade : row.fade;
    // Speed::Kept matches neither branch, so the state keeps the speed it last had, for instance
    // from SetAnimSpeed.
    if (row.speed == AnimTypeRow::Speed::Caller) {
        state->SetSpeed(speed);
    } else if (row.speed == AnimTypeRow::Speed::One) {
        // Clears a speed left on the state, such as the 0.75 that PlayGetHeroAnim gives the birth
        // clip.
        state->SetSpeed(1);
        state->SetTime(0);
        crossFade = 0;
    }
    player->CrossFade(name, crossFade);
    return index;
}

// Bypasses the kind's row: wrap mode, layer, speed and fade all come from the caller. The start is
// a fraction of the clip, so 0.5 on a clip of 2 seconds begins at 1 second.
void AnimationCtrl::CallAnimWithTime(AnimType kind, float fadeTime, int wrapMode, int layer, float speed,
                                     float normalizedTime) {
    engine::Animation* player = m_kAnimation.get();
    if (!player) return;
    const auto& list = AnimNames(kind);
    if (list.empty()) {
        engine::Debug::LogError("[CallAnimWithTime]error: no clip for " + KindName(static_cast<int>(kind)));
        return;
    }
    const std::string& name = list[static_cast<size_t>(Util::Random(0, static_cast<int32_t>(list.size())))];
    m_sCurAnimName = name;
    engine::AnimationState* state = player->GetState(name);
    if (!state) {
        engine::Debug::LogError("[CallAnimWithTime]error:" + name);
        return;
    }
    state->wrapMode = static_cast<engine::WrapMode>(wrapMode);
    state->layer = layer;
    state->SetTime(state->length() * normalizedTime);
    state->SetSpeed(speed);
    player->CrossFade(name, fadeTime);
}

// SetAnimName lists the idle clip for a model without a special idle. If that clip exists the
// first branch still runs and plays it with SPE_IDLE's row, on layer 1 and from the start.
void AnimationCtrl::PlaySpeIdle() {
    engine::Animation* player = m_kAnimation.get();
    if (player && player->GetState(FirstName(AnimType::SPE_IDLE)))
        CallAnim(static_cast<int>(AnimType::SPE_IDLE), 0, 0, 1, true);
    else
        CallAnim(AnimType::IDLE);
}

// Plays the tail of the birth clip and queues the special idle behind it. The last 0.8 seconds at
// speed 0.75 take about 1.07 seconds. Either part is left out if its clip is missing.
void AnimationCtrl::PlayGetHeroAnim() {
    engine::Animation* player = m_kAnimation.get();
    if (!player) return;
    const std::string born = FirstName(AnimType::BORN);
    if (engine::AnimationState* state = player->GetState(born)) {
        // Stopping rewinds, so the start point is set after it.
        player->Stop();
        state->SetTime(state->length() - 0.8f);
        state->SetSpeed(0.75f);
        player->CrossFade(born, 0.3f);
    }
    const std::string idle = FirstName(AnimType::SPE_IDLE);
    if (engine::AnimationState* state = player->GetState(idle)) {
        player->Stop(idle);
        state->wrapMode = engine::WrapMode::Loop;
        state->layer = 0;
        state->SetTime(0);
        player->Rewind(idle);
        // CompleteOthers holds the idle back until the clips already playing have ended, so the
        // birth clip is not cut short.
        player->CrossFadeQueued(idle, 0.3f, engine::QueueMode::CompleteOthers, engine::PlayMode::StopAll);
    }
}

void AnimationCtrl::Stop() {
    if (engine::Animation* player = m_kAnimation.get()) player->Stop();
}

// Also does nothing for STUN and NONE, which use the idle clip by design; only a call with IDLE
// itself stops that clip.
void AnimationCtrl::Stop(AnimType kind) {
    engine::Animation* player = m_kAnimation.get();
    if (!player) return;
    const std::string name = FirstName(kind);
    // A kind that fell back to the idle clip must not stop idle.
    if (!name.empty() && (kind == AnimType::IDLE || name != FirstName(AnimType::IDLE))) player->Stop(name);
}

// The result says whether the kind has clip names, not whether a state was changed; names without
// a state are logged and passed over.
bool AnimationCtrl::SetAnimSpeed(AnimType kind, float speed) {
    const auto& list = AnimNames(kind);
    engine::Animation* player = m_kAnimation.get();
    for (const auto& name : list) {
        engine::AnimationState* state = player ? player->GetState(name) : nullptr;
        if (state)
            state->SetSpeed(speed);
        else
            engine::Debug::LogError("m_kAnimation[sAnimNames[i]] != null" + name);
    }
    return !list.empty();
}

std::string AnimationCtrl::SingleClip(AnimType kind) const {
    const auto& list = AnimNames(kind);
    if (list.size() > 1) engine::Debug::LogError("Can't use GetAnimLength on random anime");
    return list.empty() ? std::string() : list.front();
}

float AnimationCtrl::GetAnimLength(AnimType kind) {
    engine::Animation* player = m_kAnimation.get();
    if (!player) return 0;
    engine::AnimationState* state = player->GetState(SingleClip(kind));
    return state ? state->length() : 0;
}

// Clip seconds left in the current loop, without regard to the state's speed. With length 2, a
// time of 5 folds to 1 and leaves 1, while a time of 4 folds to 2 and leaves 0.
float AnimationCtrl::GetRemainLength(AnimType kind) {
    engine::Animation* player = m_kAnimation.get();
    if (!player) return 0;
    engine::AnimationState* state = player->GetState(SingleClip(kind));
    if (!state) return 0;
    const float length = state->length();
    if (!(length > 0)) return 0;
    return length - FoldTime(state->time(), length);
}

// Poses the target directly from the clip without starting it on the player. Times past the end
// wrap round: 5 on a clip of 2 seconds samples at 1.
void AnimationCtrl::Sample(engine::GameObject* target, AnimType kind, float time) {
    const std::string name = FirstName(kind);
    if (name.empty() || !target) return;
    engine::Animation* player = m_kAnimation.get();
    engine::AnimationState* state = player ? player->GetState(name) : nullptr;
    if (!state || !state->clip()) {
        engine::Debug::LogError("[AnimationCtrl.Sample]no this anim:" + name);
        return;
    }
    state->clip()->SampleAnimation(target, FoldTime(time, state->length()));
}

// Pauses by setting the states' speeds to 0 and keeping the old values by clip name. Repeating the
// current setting returns early; a second pause would otherwise find speeds of 0.
void AnimationCtrl::Pause(bool pause) {
    engine::Animation* player = m_kAnimation.get();
    if (!player || pause == m_bPause) return;
    m_bPause = pause;
    if (pause) {
        for (const auto& state : player->states()) {
            if (m_PauseSpeeds.count(state->name())) continue;
            m_PauseSpeeds[state->name()] = state->speed();
            state->SetSpeed(0);
        }
        return;
    }
    // A speed set on a recorded clip during the pause is overwritten here by the one from before
    // it. Clips that have gone since are skipped.
    for (const auto& [name, speed] : m_PauseSpeeds)
        if (engine::AnimationState* state = player->GetState(name)) state->SetSpeed(speed);
    m_PauseSpeeds.clear();
}

// Compares by clip name, so kinds that share a clip cannot be told apart: while WALK plays, RUN1
// also reads as playing.
bool AnimationCtrl::IsPlayingAnim(AnimType kind) {
    engine::Animation* player = m_kAnimation.get();
    if (!player) return false;
    const std::string name = SingleClip(kind);
    return !name.empty() && player->IsPlaying(name);
}

bool AnimationCtrl::IsPlaying() const {
    engine::Animation* player = m_kAnimation.get();
    return player && player->isPlaying();
}

}  // namespace qv

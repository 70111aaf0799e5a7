// AnimationCtrl turns an animation kind into the play of one named clip on a model's clip
// player, with the wrap mode, layer, time reset, cross-fade and speed of that kind. Clip names
// are "Ani_" + model prefix + kind suffix; the prefix is read back from the model's first clip.
// One per actor control, created at the actor's first Initialize. Main thread only.
#pragma once

#include <map>
#include <optional>
#include <string>
#include <vector>

#include "engine/animation/Animation.h"
#include "engine/core/Ref.h"
#include "engine/lua/LuaObjects.h"

namespace engine {
class GameObject;
}

namespace qv {

class VantaActorCtrl;

enum class AnimType : int {
    IDLE = 0, SPE_IDLE, BORN, WALK, DASH, DASH_BACK, ATTACK, PREPARE,
    SKILL1, SKILL2, SKILL3, SKILL4, SKILL5, SKILL6, SKILL7, SKILL8, SKILL9, SKILL10,
    STUN, HURT, WIN1, DIE, ATTACK_SPE, WAVE, EVOL, DRAWCARD_JUMP1, ATTACK2, SHOW1, SHOW2, SHOW3,
    WIN2, IDLE2, COLLECT_1, RUN1, RUN2, RUN3, FALLDOWN1, SLIDE1, NONE
};

// How a kind plays: the one table every dispatch reads.
struct AnimTypeRow {
    enum class Speed { Kept, Caller, One };
    static constexpr float kCallerFade = -1;
    // Wrap mode the caller passes, with Default read as Once.
    static constexpr int kCallerWrap = -1;

    AnimType type;
    const char* name;
    const char* suffix;  // null for NONE, which plays the clips of IDLE
    float fade;          // seconds, or kCallerFade
    int wrap;            // an engine wrap mode, or kCallerWrap
    int layer;
    bool resetTime;
    Speed speed;
};

class AnimationCtrl : public engine::lua::Referenced {
public:
    static constexpr int kKindCount = 39;
    static constexpr int kClipKindCount = 38;  // every kind but NONE has a clip list

    // The kind's row; null outside 0..38.
    static const AnimTypeRow* Row(int kind);
    // The kind's script name, or its number when it has none.
    static std::string KindName(int kind);
    static std::optional<AnimType> KindByName(const std::string& name);

    explicit AnimationCtrl(VantaActorCtrl* owner);

    void SetAnimNames();
    void SetAnimName(AnimType kind, const std::string& variant);

    int CallAnim(AnimType kind) { return CallAnim(static_cast<int>(kind), m_fFadeTime, 0, 1.0f, true); }
    int CallAnim(AnimType kind, bool flag) { return CallAnim(static_cast<int>(kind), m_fFadeTime, 0, 1.0f, flag); }
    int CallAnim(AnimType kind, float fadeTime, int wrapMode, bool flag) {
        return CallAnim(static_cast<int>(kind), fadeTime, wrapMode, 1.0f, flag);
    }
    // The index of the clip chosen in the kind's list; 0 when nothing played. `flag` has no effect.
    int CallAnim(int kind, float fadeTime, int wrapMode, float speed, bool flag);
    void CallAnimWithTime(AnimType kind, float fadeTime, int wrapMode, int layer, float speed, float normalizedTime);
    void PlaySpeIdle();
    void PlayGetHeroAnim();

    void Stop();
    void Stop(AnimType kind);
    bool SetAnimSpeed(AnimType kind, float speed);
    float GetAnimLength(AnimType kind);
    float GetRemainLength(AnimType kind);
    void Sample(engine::GameObject* target, AnimType kind, float time);
    void Pause(bool pause);
    bool IsPlayingAnim(AnimType kind);
    bool IsPlaying() const;

    // The kind's clip names (NONE reads IDLE's).
    const std::vector<std::string>& AnimNames(AnimType kind) const;
    // The kind's first clip name, "" when it has none.
    std::string FirstName(AnimType kind) const;
    engine::Animation* Player() const { return m_kAnimation.get(); }
    const std::string& ModelName() const { return m_sModelName; }
    const std::string& CurAnimName() const { return m_sCurAnimName; }
    bool IsPaused() const { return m_bPause; }

    float m_fFadeTime = 0.12f;

private:
    int PlayClip(const AnimTypeRow& row, const std::vector<std::string>& list, float fade, int wrap, float speed);
    // The kind's first clip, after the random-list warning of the length queries.
    std::string SingleClip(AnimType kind) const;

    std::vector<std::string> m_AnimSuffix;
    std::map<AnimType, std::vector<std::string>> m_AnimNames;
    VantaActorCtrl* m_Owner;
    engine::Ref<engine::Animation> m_kAnimation;
    std::string m_sModelName;
    std::string m_sCurAnimName;
    std::map<std::string, float> m_PauseSpeeds;
    bool m_bPause = false;
};

}  // namespace qv

/*
 * Plays a hold, flight and highlight sequence on one interface element and then puts it back.
 * PlayEffect starts a coroutine for the hold, which hands over to FlyStep; that chains one tween
 * per sampled point, and the last one starts the highlight timer that leads to Finish. The
 * generation number ties these delayed callbacks to their play, while m_bStopped tells them that
 * OnDisable interrupted it. The start position and the path are taken at the first enable and
 * reused by later plays.
 */
#include "render/EffectPlayer.h"

#include <nlohmann/json.hpp>

#include "engine/animation/Animator.h"
#include "engine/core/GameObject.h"
#include "engine/core/Serialization.h"
#include "engine/core/Task.h"
#include "engine/core/Transform.h"
#include "engine/tween/Tween.h"
#include "render/DelayTimeRemove.h"

namespace qv {
namespace {

// Accepts a null object and leaves one alone that already has the wanted state, so optional
// effects need no checks at the call sites.
void Show(engine::GameObject* object, bool show) {
    if (object && object->activeSelf() != show) object->SetActive(show);
}

// The callback holds a raw pointer to the player, so the Ref has to be tested after the wait and
// before the call; the player may have been destroyed meanwhile.
engine::Task HoldThenFly(engine::Ref<EffectPlayer> self, float delay, std::function<void()> fly) {
    co_await engine::WaitForSeconds{delay};
    if (self) fly();
}

}  // namespace

void EffectPlayer::OnEnable() {
    // Later enables must not sample again: the element could be away from its start, and the
    // stored start and curve would shift with it.
    if (m_Started) return;
    m_Started = true;
    m_StartPos = transform()->position();
    SamplePath();
    ResetEffects();
}

void EffectPlayer::SamplePath() {
    m_PathPoints.clear();
    const glm::vec3 p0 = m_StartPos;
    // A missing control or target point falls back to the start, so with neither set the whole
    // path stays in place.
    const glm::vec3 p1 = intervalTrans ? intervalTrans->position() : p0;
    const glm::vec3 p2 = toTrans ? toTrans->position() : p0;
    // Starts at 1 because the element already stands at p0. Point 10 has t = 0.5 and weights 0.25,
    // 0.5 and 0.25; point 20 has t = 1 and is exactly p2.
    for (int i = 1; i <= kPathPoints; ++i) {
        const float t = static_cast<float>(i) / static_cast<float>(kPathPoints);
        const float u = 1.0f - t;
        m_PathPoints.push_back(u * u * p0 + 2.0f * u * t * p1 + t * t * p2);
    }
}

engine::GameObject* EffectPlayer::Icon() const {
    engine::Transform* icon = transform()->Find("Image_Icon");
    return icon ? icon->gameObject() : nullptr;
}

void EffectPlayer::HideHold() {
    if (auto* animator = gameObject()->GetComponent<engine::Animator>(); animator && animator->enabled())
        animator->SetEnabled(false);
    Show(holdEffect.get(), false);
}

void EffectPlayer::ResetEffects() {
    if (holdEffect && holdEffect->activeSelf()) HideHold();
    Show(moveEffect.get(), false);
    Show(highlightEffect.get(), false);
}

void EffectPlayer::PlayEffect(float, float, float, float playTime, float delayTime, float fHighlightTime) {
    // A play still running is cancelled: its wait and its tween steps see a newer generation.
    const int generation = ++m_Generation;
    engine::Tweens::Kill(transform());
    m_bStopped = false;
    m_fHighlightTime = fHighlightTime;
    ResetEffects();
    // Activation comes before the hold effect and icon are shown, because a first OnEnable calls
    // ResetEffects and would hide the hold effect again.
    gameObject()->SetActive(true);
    m_bFinished = false;
    if (auto* animator = gameObject()->GetComponent<engine::Animator>()) animator->SetEnabled(true);
    Show(holdEffect.get(), true);
    Show(Icon(), true);
    engine::Ref<EffectPlayer> self(this);
    StartCoroutine(HoldThenFly(self, delayTime, [this, generation, playTime] {
        // Both tests are needed: OnDisable sets m_bStopped without changing the generation, and a
        // new play clears m_bStopped but raises the generation.
        if (m_bStopped || generation != m_Generation) return;
        HideHold();
        Show(Icon(), false);
        Show(moveEffect.get(), true);
        // Each point gets an equal share of the time: 2 seconds over 20 points is 0.1 per step. An
        // empty path counts as one step, which FlyStep aims at the start position.
        const size_t count = m_PathPoints.empty() ? 1 : m_PathPoints.size();
        FlyStep(0, playTime / static_cast<float>(count), generation);
    }));
}

// Moves to one point and, on completion, calls itself for the next. The completion works through
// the Ref, so a player that has gone or has begun a newer play ends the chain.
void EffectPlayer::FlyStep(size_t index, float stepTime, int generation) {
    const glm::vec3 to = index < m_PathPoints.size() ? m_PathPoints[index] : m_StartPos;
    engine::Ref<EffectPlayer> self(this);
    engine::Tweens::Move(transform(), to, stepTime)
        ->SetEase(engine::Ease::Linear)
        .OnComplete([self, index, stepTime, generation] {
            EffectPlayer* player = self.get();
            if (!player || generation != player->m_Generation) return;
            if (player->m_bStopped) {
                if (player->m_StartPos != glm::vec3(0)) player->transform()->SetPosition(player->m_StartPos);
                return;
            }
            if (index + 1 < player->m_PathPoints.size()) {
                player->FlyStep(index + 1, stepTime, generation);
                return;
            }
            Show(player->moveEffect.get(), false);
            engine::GameObject* highlight = player->highlightEffect.get();
            Show(highlight, true);
            auto* remover = highlight ? highlight->GetComponent<DelayTimeRemove>() : nullptr;
            if (!remover) {
                // Without its timer the highlight would never end: finish at once.
                player->Finish(generation);
                return;
            }
            remover->SetDelayCallBack(player->m_fHighlightTime, [self, generation] {
                if (EffectPlayer* p = self.get()) p->Finish(generation);
            });
        });
}

void EffectPlayer::Finish(int generation) {
    if (generation != m_Generation) return;
    Show(highlightEffect.get(), false);
    // Must be set before the object is deactivated: OnDisable returns early on it and so does not
    // take a normal end for an interruption.
    m_bFinished = true;
    gameObject()->SetActive(false);
    transform()->SetPosition(m_StartPos);
}

void EffectPlayer::OnDisable() {
    if (m_bFinished) return;
    m_bStopped = true;
    ResetEffects();
    // When a parent was switched off, the element's own active flag is still set; clearing it
    // keeps the element hidden when the parent comes back.
    if (gameObject()->activeSelf()) gameObject()->SetActive(false);
    if (m_StartPos != glm::vec3(0)) transform()->SetPosition(m_StartPos);
}

void EffectPlayer::Serialize(nlohmann::json& out, engine::SerializeWriter& w) const {
    if (holdEffect) out["holdEffect"] = w.WriteRef(holdEffect.get());
    if (moveEffect) out["moveEffect"] = w.WriteRef(moveEffect.get());
    if (highlightEffect) out["highlightEffect"] = w.WriteRef(highlightEffect.get());
    if (intervalTrans) out["intervalTrans"] = w.WriteRef(intervalTrans.get());
    if (toTrans) out["toTrans"] = w.WriteRef(toTrans.get());
}

// A key that yields no object leaves the present reference untouched, matching Serialize, which
// omits null references.
void EffectPlayer::Deserialize(const nlohmann::json& in, engine::SerializeReader& r) {
    if (auto* o = r.ReadRef<engine::GameObject>(in, "holdEffect")) holdEffect = o;
    if (auto* o = r.ReadRef<engine::GameObject>(in, "moveEffect")) moveEffect = o;
    if (auto* o = r.ReadRef<engine::GameObject>(in, "highlightEffect")) highlightEffect = o;
    if (auto* t = r.ReadRef<engine::Transform>(in, "intervalTrans")) intervalTrans = t;
    if (auto* t = r.ReadRef<engine::Transform>(in, "toTrans")) toTrans = t;
}

}  // namespace qv

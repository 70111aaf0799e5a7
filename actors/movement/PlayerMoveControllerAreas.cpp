// The mover's body, event areas and bubbles: what PlayerMoveController does besides walking.
#include <cmath>

#include "actors/DollControl.h"
#include "actors/movement/PlayerMoveController.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "widgets/BubbleInfo.h"

namespace qv {

namespace {

// Handing back a component that is already there keeps repeated calls from stacking a second one
// on the object.
template <class T>
T* GetOrAdd(engine::GameObject* object) {
    T* c = object->GetComponent<T>();
    return c ? c : object->AddComponent<T>();
}

// Null for a collider on a root object. The callers differ on that case: Excluded lets the
// collider through, OnTriggerStay ignores it and OnTriggerExit still reports it.
engine::GameObject* ParentOf(engine::Collider* c) {
    engine::Transform* parent = c->transform()->parent();
    return parent ? parent->gameObject() : nullptr;
}

}  // namespace

// Passing false only lowers the two flags; a rigidbody or capsule added earlier stays, and the
// trigger handlers go by m_bIsOwnPlayer instead.
void PlayerMoveController::SetIsOwePlayer(bool own) {
    m_bIsOwnPlayer = own;
    m_bStopByWarp = own;
    if (!own) return;
    auto* body = GetOrAdd<engine::Rigidbody>(gameObject());
    // With gravity off and every axis frozen, the physics step does not move the object, so its
    // position is left to other code.
    body->useGravity = false;
    body->constraints = engine::RigidbodyConstraints::FreezeAll;
    auto* capsule = GetOrAdd<engine::CapsuleCollider>(gameObject());
    capsule->radius = 0.5f;
    capsule->height = 1.7f;
    // Half the height as centre puts the capsule's foot at the object's origin: 1.7 gives a centre
    // at 0.85 and a span from 0 to 1.7.
    capsule->center = glm::vec3(0, capsule->height * 0.5f, 0);
    capsule->isTrigger = true;
}

// Replaces the default height and centre with those of the model's box; the radius is left alone.
// It needs the model object, so a call before that exists changes nothing.
void PlayerMoveController::UpdateCapsuleCollider() {
    DollControl* doll = m_PlayerDoll.get();
    if (!m_bIsOwnPlayer || !doll || !doll->ModelObj()) return;
    auto* box = doll->ModelObj()->GetComponentInChildren<engine::BoxCollider>(true);
    auto* capsule = gameObject()->GetComponent<engine::CapsuleCollider>();
    if (!box || !capsule) return;
    capsule->height = box->size.y;
    capsule->center = box->center;
}

// True when the collider hangs directly under the mover's own model or its pet's model, so neither
// is taken for an area. Only the immediate parent is compared; a collider nested deeper does not
// match.
bool PlayerMoveController::Excluded(engine::Collider* other) const {
    engine::GameObject* parent = ParentOf(other);
    if (!parent) return false;
    DollControl* own = m_PlayerDoll.get();
    if (own && own->ModelObj() == parent) return true;
    PlayerMoveController* pet = PetMoveCtrl.get();
    DollControl* petDoll = pet ? pet->m_PlayerDoll.get() : nullptr;
    return petDoll && petDoll->ModelObj() == parent;
}

void PlayerMoveController::OnTriggerEnter(engine::Collider* other) {
    if (!other || Excluded(other)) return;
    if (m_bIsOwnPlayer && EnterAreaFunc) EnterAreaFunc(other);
}

// Called repeatedly while the contact lasts, so the two flags cut the stream down to one
// StayAreaFunc call each time the mover changes side. Only colliders whose parent is named
// kEventRootNode count.
void PlayerMoveController::OnTriggerStay(engine::Collider* other) {
    if (!m_bIsOwnPlayer || !other) return;
    engine::GameObject* parent = ParentOf(other);
    if (!parent || Excluded(other) || parent->name() != kEventRootNode) return;
    const glm::vec3 forward = other->transform()->forward();
    const glm::vec3 toMover = transform()->position() - other->transform()->position();
    // Standing on the area's own point counts as the front.
    float angle = 0;
    const float lengths = glm::length(forward) * glm::length(toMover);
    // The angle between the area's forward and the direction to the mover: forward (0,0,1) and
    // offset (1,0,1) give 1 / 1.414 = 0.707, so 45 degrees. Rounding can push the ratio just past
    // 1, where acos yields NaN and the comparison below would pick the back; the clamp prevents
    // that.
    if (lengths > 1e-6f) angle = glm::degrees(std::acos(glm::clamp(glm::dot(forward, toMover) / lengths, -1.0f, 1.0f)));
    if (angle <= ForwardHalfAngle) {
        // Lowering the opposite flag lets a later step back across the boundary be reported again.
        m_bAreaBackNotified = false;
        if (!m_bAreaFrontNotified && StayAreaFunc) {
            // Raised only when a callback exists, so one assigned while the mover is already
            // inside still hears the current side.
            m_bAreaFrontNotified = true;
            StayAreaFunc(other, true);
        }
    } else {
        m_bAreaFrontNotified = false;
        if (!m_bAreaBackNotified && StayAreaFunc) {
            m_bAreaBackNotified = true;
            StayAreaFunc(other, false);
        }
    }
}

void PlayerMoveController::OnTriggerExit(engine::Collider* other) {
    if (!m_bIsOwnPlayer) return;
    if (!other) {
        // A side that can no longer be named: whatever area it was, the next one starts afresh.
        m_bAreaFrontNotified = false;
        m_bAreaBackNotified = false;
        return;
    }
    // A collider without a parent skips the exclusion and the flag reset but still reaches
    // ExitAreaFunc.
    if (engine::GameObject* parent = ParentOf(other)) {
        if (Excluded(other)) return;
        if (parent->name() == kEventRootNode) {
            m_bAreaFrontNotified = false;
            m_bAreaBackNotified = false;
        }
    }
    if (ExitAreaFunc) ExitAreaFunc(other);
}

// The bubble is built on the first call. Later calls change only the text, so their followHeadMark
// and view limits have no effect.
void PlayerMoveController::SetPlayerName(const std::string& name, bool followHeadMark, float viewLength,
                                         float viewBound) {
    if (!m_BubblePlayerName) {
        auto* bubble = gameObject()->AddComponent<BubbleInfo>();
        bubble->SetText("名字", "");
        bubble->EBubbleType = BubbbleTypeEnum::BUBBLE_PLAYERNAME;
        // HPOffsetY counts hundredths: 180 gives 1.8, then multiplied by the mover's vertical
        // scale. Without a doll the height is 1.
        const float height = m_PlayerDoll ? static_cast<float>(m_PlayerDoll->HPOffsetY) / 100.0f : 1.0f;
        bubble->UIOffset = glm::vec3(0, height * transform()->localScale().y, 0);
        bubble->RotateSameCamera = true;
        if (followHeadMark) bubble->SetTransToHeadMarkPos(true);
        bubble->CheckCameraCanViewLength = viewLength;
        bubble->CheckCameraCanViewBound = viewBound;
        m_BubblePlayerName = bubble;
    }
    m_BubblePlayerName->SetText(name, "");
}

void PlayerMoveController::SetPlayerHeadWord(const std::string& text, float duration, bool rotateSameCamera,
                                             bool lowered, float viewLength, float viewBound) {
    if (!m_BubbleHeadWord) {
        auto* bubble = gameObject()->AddComponent<BubbleInfo>();
        bubble->SetText("", "");
        bubble->EBubbleType = BubbbleTypeEnum::BUBBLE_WORD;
        if (DollControl* doll = m_PlayerDoll.get()) {
            const float height = static_cast<float>(doll->HPOffsetY) / 100.0f * transform()->localScale().y;
            // Lowering takes off one whole unit after scaling: an offset of 180 at scale 1 ends at
            // 0.8.
            bubble->UIOffset = glm::vec3(0, (lowered ? -1.0f : 0.0f) + height, 0);
        }
        bubble->RotateSameCamera = rotateSameCamera;
        bubble->SetTransToHeadMarkPos(true);
        bubble->CheckCameraCanViewLength = viewLength;
        bubble->CheckCameraCanViewBound = viewBound;
        m_BubbleHeadWord = bubble;
    }
    m_BubbleHeadWord->SetText(text, "");
    if (duration <= 0) return;
    // The earlier timer must go first, or its timeout would remove the new text too soon.
    if (m_HeadWordTimer) m_TimerMgr.Clear(m_HeadWordTimer);
    engine::Ref<PlayerMoveController> self(this);
    m_HeadWordTimer = m_TimerMgr.Wait(duration, [self] {
        if (self) self->OnHeadWordTimeout();
    });
}

// Releases the bubble's interface part before destroying the component. Clearing the reference
// makes the next SetPlayerHeadWord build a fresh bubble with its own settings.
void PlayerMoveController::OnHeadWordTimeout() {
    if (BubbleInfo* bubble = m_BubbleHeadWord.get()) {
        bubble->Release3DUI(false);
        engine::Object::Destroy(bubble);
    }
    m_BubbleHeadWord = nullptr;
    if (m_HeadWordTimer) m_TimerMgr.Clear(m_HeadWordTimer);
    m_HeadWordTimer.reset();
}

// Shows or hides the model and both bubbles together; until the model object exists the call
// leaves the bubbles as they are.
void PlayerMoveController::SetShowState(bool show) {
    DollControl* doll = m_PlayerDoll.get();
    if (!doll || !doll->ModelObj()) return;
    doll->ModelObj()->SetActive(show);
    if (m_BubblePlayerName) m_BubblePlayerName->Set3DUIShowState(show);
    if (m_BubbleHeadWord) m_BubbleHeadWord->Set3DUIShowState(show);
}

}  // namespace qv

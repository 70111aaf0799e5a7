/*
 * Supports scripted tutorials: it lays a proxy rect over a target element, cuts the mask's hole
 * there, keeps an arrow beside it, and offers scripts object search, delays, event forwarding and
 * click detection. SetTarget does a full fit and repeats it each second, while Update only moves
 * the proxy and arrow during a follow. The arrow is computed from the proxy, so the fit has to
 * come first. TutorialLookAt is separate and turns its own object toward a named one about the
 * vertical axis.
 */
#include "cinematics/TutorialHelper.h"

#include <algorithm>

#include "cinematics/TutorialLinks.h"
#include "engine/core/Bounds.h"
#include "engine/core/GameObject.h"
#include "engine/core/Mathf.h"
#include "engine/core/Serialization.h"
#include "engine/core/Transform.h"
#include "engine/graphics/Camera.h"
#include "engine/input/Input.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/RectTransformUtility.h"
#include "ui/EventForward.h"
#include "ui/HollowOutMask.h"
#include "ui/UIManager.h"

namespace qv {
namespace {

// The first object of that name, active or not (active ones first, as a plain find).
engine::GameObject* FindAnyByName(const std::string& name) {
    if (engine::GameObject* active = engine::GameObject::Find(name)) return active;
    // Reached only when the plain find has no match; objects already waiting for destruction are
    // passed over, as they would be gone shortly after being reported.
    for (engine::GameObject* object : engine::GameObject::AllObjects()) {
        if (object->name() == name && !object->IsDestroyPending()) return object;
    }
    return nullptr;
}

}  // namespace

// ---- TutorialHelper

void TutorialHelper::Deserialize(const nlohmann::json& in, engine::SerializeReader& reader) {
    engine::Component::Deserialize(in, reader);
    if (auto* r = reader.ReadRef<engine::RectTransform>(in, "m_transProxy")) m_transProxy = r;
    if (auto* r = reader.ReadRef<engine::RectTransform>(in, "m_transBlock")) m_transBlock = r;
    if (auto* m = reader.ReadRef<HollowOutMask>(in, "m_hollowMask")) m_hollowMask = m;
    if (auto* f = reader.ReadRef<EventForward>(in, "m_forward")) m_forward = f;
    if (auto* t = reader.ReadRef<engine::Transform>(in, "m_arrowParent")) m_arrowParent = t;
    m_arrowOffset = reader.ReadVec2(in, "m_arrowOffset", m_arrowOffset);
}

void TutorialHelper::SetTarget(engine::RectTransform* target, bool holeEvent) {
    // A null target changes nothing: the earlier target and its refresh loop go on.
    if (!target) return;
    m_target = target;
    // Decides which fit is used and is read only here, so a target moved under another root needs
    // a new SetTarget.
    m_isSameRoot = target->transform()->root() == transform()->root();
    RefreshTarget(true);
    if (HollowOutMask* mask = m_hollowMask.get()) mask->IsHollowEvent = holeEvent;
    // Without this each new target would add one more endless loop.
    if (m_hasRepeat) StopCoroutine(m_repeat);
    m_repeat = StartCoroutine(RepeatFit());
    m_hasRepeat = true;
}

// Picks up size changes, which Update leaves out, and covers targets the arrow does not follow.
// Once ReleaseFollow clears the target, the loop keeps waking but RefreshTarget returns at once.
engine::Task TutorialHelper::RepeatFit() {
    while (true) {
        co_await engine::WaitForSeconds{1.0f};
        RefreshTarget(true);
    }
}

void TutorialHelper::RefreshTarget(bool full) {
    if (!m_target) return;
    if (m_isSameRoot)
        FitToSameRootTarget(full);
    else
        FitToProjectedTarget(full);
}

void TutorialHelper::FitToSameRootTarget(bool full) {
    engine::RectTransform* target = m_target.get();
    // Measured in this object's space and written below as local positions, which match for rects
    // placed directly under this object.
    const engine::Bounds bounds =
        engine::RectTransformUtility::CalculateRelativeRectTransformBounds(transform(), target->transform());
    const glm::vec3 centre = bounds.center;
    const glm::vec3 size = bounds.size();
    for (engine::RectTransform* rect : {m_transProxy.get(), m_transBlock.get()}) {
        if (!rect) continue;
        rect->SetLocalPosition(centre);
        if (full) {
            rect->SetSizeWithCurrentAnchors(engine::RectTransform::Axis::Horizontal, size.x);
            rect->SetSizeWithCurrentAnchors(engine::RectTransform::Axis::Vertical, size.y);
        }
    }
    if (full) {
        // The mask gets the proxy rather than the target, so the hole has the rect just fitted.
        if (HollowOutMask* mask = m_hollowMask.get()) mask->SetTarget(m_transProxy.get());
    }
}

// Handles a target under another root, such as an object in the scene: two opposite corners go
// through the main camera to screen points, then through the UI camera into this rect's space. If
// a camera or rect that it needs is missing, the proxy keeps its last place.
void TutorialHelper::FitToProjectedTarget(bool full) {
    engine::Camera* main = engine::Camera::main();
    engine::RectTransform* target = m_target.get();
    engine::RectTransform* proxy = m_transProxy.get();
    auto* self = dynamic_cast<engine::RectTransform*>(transform());
    if (!main || !target || !proxy || !self) return;
    const engine::Rect own = target->rect();
    const glm::vec3 a = main->WorldToScreenPoint(target->TransformPoint(glm::vec3(own.xMin(), own.yMin(), 0)));
    const glm::vec3 b = main->WorldToScreenPoint(target->TransformPoint(glm::vec3(own.xMax(), own.yMax(), 0)));
    // A turned target can swap its corners on screen. Points (300, 80) and (100, 200) become hi
    // (300, 200) and lo (100, 80), so the size below does not turn negative.
    const glm::vec2 hi(std::max(a.x, b.x), std::max(a.y, b.y));
    const glm::vec2 lo(std::min(a.x, b.x), std::min(a.y, b.y));
    UIManager* ui = UIManager::GetInst();
    engine::Camera* uiCamera = ui ? ui->UICamera() : nullptr;
    glm::vec2 max(0.0f);
    glm::vec2 min(0.0f);
    engine::RectTransformUtility::ScreenPointToLocalPointInRectangle(self, hi, uiCamera, max);
    engine::RectTransformUtility::ScreenPointToLocalPointInRectangle(self, lo, uiCamera, min);
    // With max (150, 100) and min (50, 40) the proxy goes to (100, 70) and, on a full fit,
    // measures 100 by 60.
    proxy->SetLocalPosition(glm::vec3((max + min) * 0.5f, 0.0f));
    if (full) {
        proxy->SetSizeWithCurrentAnchors(engine::RectTransform::Axis::Horizontal, max.x - min.x);
        proxy->SetSizeWithCurrentAnchors(engine::RectTransform::Axis::Vertical, max.y - min.y);
        if (HollowOutMask* mask = m_hollowMask.get()) mask->SetTarget(proxy);
    }
}

// Steps from the proxy's position by half its size plus the arrow offset, along the axes the side
// names. A proxy at (100, 50) of 80 by 40 with offset (10, 5) gives (150, 75) for RightTop. The
// position is taken as the centre, which holds for a pivot in the middle.
glm::vec3 TutorialHelper::GetArrowPosition(ElementSide side) const {
    engine::RectTransform* proxy = m_transProxy.get();
    if (!proxy) return glm::vec3(0.0f);
    const glm::vec3 centre = proxy->localPosition();
    const engine::Rect rect = proxy->rect();
    const float ex = rect.width * 0.5f;
    const float ey = rect.height * 0.5f;
    const float ox = m_arrowOffset.x;
    const float oy = m_arrowOffset.y;
    glm::vec2 offset(0.0f);
    switch (side) {
        case ElementSide::Top: offset = {0, ey + oy}; break;
        case ElementSide::RightTop: offset = {ex + ox, ey + oy}; break;
        case ElementSide::Right: offset = {ex + ox, 0}; break;
        case ElementSide::RightBottom: offset = {ex + ox, -ey - oy}; break;
        case ElementSide::Bottom: offset = {0, -ey - oy}; break;
        case ElementSide::LeftBottom: offset = {-ex - ox, -ey - oy}; break;
        case ElementSide::Left: offset = {-ex - ox, 0}; break;
        case ElementSide::LeftTop: offset = {-ex - ox, ey + oy}; break;
    }
    return glm::vec3(centre.x + offset.x, centre.y + offset.y, 0.0f);
}

void TutorialHelper::ArrowFollow(ElementSide side) {
    if (!m_transProxy) {
        // With no proxy there is nothing to point at, so the arrow goes back to its origin and the
        // target is dropped too.
        ReleaseFollow();
        return;
    }
    m_arrowSide = side;
    m_isFollowing = true;
    // Placed at once, so the arrow does not stand at its old spot until the next Update.
    if (engine::Transform* arrow = m_arrowParent.get()) arrow->SetLocalPosition(GetArrowPosition(side));
}

void TutorialHelper::ReleaseFollow() {
    if (engine::Transform* arrow = m_arrowParent.get()) arrow->SetLocalPosition(glm::vec3(0.0f));
    m_isFollowing = false;
    // Also idles the one-second refresh, which returns when there is no target.
    m_target = nullptr;
}

// A call without arguments tells the script that the search gave no object.
void TutorialHelper::CallFind(engine::GameObject* found) {
    if (!FindAction.IsAlive()) return;
    if (found)
        FindAction.Call({engine::lua::LuaValue(static_cast<engine::Object*>(found))});
    else
        FindAction.Call();
}

void TutorialHelper::FindGameObject(const std::string& name, float waitTime, float timeOut, bool ignoreActive) {
    // Stored before the check, so even a call that starts no search changes the name that running
    // searches poll for.
    m_findName = name;
    if (!FindAction.IsAlive() || name.empty()) return;
    StartCoroutine(SearchTask(waitTime, timeOut, ignoreActive));
}

// Polls until the object exists and is active, or merely exists with ignoreActive, then waits out
// loading and waitTime before reporting. A timeout reports no object.
engine::Task TutorialHelper::SearchTask(float waitTime, float timeOut, bool ignoreActive) {
    // Puts the callback in a later frame, so it does not run inside FindGameObject.
    co_await engine::NextFrame{};
    // Zero or less means the search has no time limit.
    const bool timed = timeOut > 0;
    float remaining = timeOut;
    engine::Ref<engine::GameObject> found;
    while (!found) {
        if (TutorialLinks::IsInLoading()) {
            // Time spent loading is not taken off the timeout.
            co_await engine::WaitForSeconds{kPollSeconds};
            continue;
        }
        // Searches share the name: a later FindGameObject changes what an earlier one polls for.
        engine::GameObject* candidate = FindAnyByName(m_findName);
        if (candidate && (ignoreActive || candidate->activeInHierarchy())) {
            found = candidate;
            break;
        }
        // Tells an object destroyed during the waits from one that is only inactive, which the raw
        // pointer cannot do.
        engine::Ref<engine::GameObject> watched(candidate);
        while (true) {
            co_await engine::WaitForSeconds{kPollSeconds};
            if (timed) {
                remaining -= kPollSeconds;
                if (remaining <= 0) {
                    CallFind(nullptr);
                    co_return;
                }
            }
            // Not there yet: poll by name again. Found but inactive: watch that same object
            // (back to polling by name should it be destroyed meanwhile).
            if (!candidate || !watched) break;
            if (watched->activeInHierarchy()) {
                found = watched;
                break;
            }
        }
    }
    while (TutorialLinks::IsInLoading()) co_await engine::WaitForSeconds{kPollSeconds};
    if (waitTime > 0) co_await engine::WaitForSeconds{waitTime};
    // The object may be destroyed during the waits above; the handle then gives null and the
    // script is called as if nothing was found.
    CallFind(found.get());
}

void TutorialHelper::Wait(float seconds, engine::lua::LuaFunction function) {
    // A plain function keeps its arguments in the coroutine frame. A capturing lambda would leave
    // its captures in a closure that may be gone when the wait ends.
    struct Waiter {
        static engine::Task Run(float s, engine::lua::LuaFunction f) {
            co_await engine::WaitForSeconds{s};
            if (f.IsAlive()) {
                f.Call();
                // The function was handed over to this wait and is used once, so it is released
                // after the call.
                f.Dispose();
            }
        }
    };
    StartCoroutine(Waiter::Run(seconds, std::move(function)));
}

void TutorialHelper::ForwardEvent(engine::GameObject* object) {
    EventForward* forward = m_forward.get();
    if (!object || !forward) return;
    // There is one target and one action, so a later call replaces the object forwarded to before.
    forward->Target = object;
    // Handles instead of raw pointers, since either component may be destroyed before the event
    // comes.
    engine::Ref<TutorialHelper> self(this);
    engine::Ref<EventForward> held(forward);
    forward->SuccessAction = [self, held] {
        if (EventForward* f = held.get()) f->SuccessAction = nullptr;
        if (TutorialHelper* helper = self.get()) {
            if (helper->EventAction.IsAlive()) helper->EventAction.Call();
        }
    };
}

void TutorialHelper::CoypBatch(const std::vector<std::string>* names, engine::Transform* parent) {
    if (!names) return;
    for (const std::string& name : *names) {
        engine::GameObject* source = engine::GameObject::Find(name);
        // A name that is not found is skipped and the rest are still copied.
        if (!source) continue;
        engine::GameObject* copy = engine::Object::Instantiate(source);
        if (!copy) continue;
        engine::Transform* t = copy->transform();
        t->SetParent(parent, true);
        // World position and rotation are set after the parenting, so the copy lies on its source
        // whatever the parent's pose. The scale below is local, so the new parent's scale still
        // multiplies it.
        t->SetPosition(source->transform()->position());
        t->SetRotation(source->transform()->rotation());
        t->SetLocalScale(source->transform()->localScale());
    }
}

void TutorialHelper::Update() {
    if (m_isFollowing && m_target) {
        // Moves the proxy without resizing it, and comes before the arrow, which reads the proxy's
        // position.
        RefreshTarget(false);
        if (engine::Transform* arrow = m_arrowParent.get()) arrow->SetLocalPosition(GetArrowPosition(m_arrowSide));
    }
    if (!AnyClickAction.IsAlive()) return;
    // A click is a press followed by a release: a release counts only after a press was recorded
    // here while the callback was set.
    if (!m_isPointerDown) {
        if (engine::Input::GetMouseButtonDown(0)) m_isPointerDown = true;
        return;
    }
    if (engine::Input::GetMouseButtonUp(0)) {
        // Reset before the script runs, so the next click starts from a new press whatever the
        // callback does.
        m_isPointerDown = false;
        AnyClickAction.Call();
    }
}

void TutorialHelper::OnDestroy() {
    // Searches and event actions that end later check IsAlive and find an empty function.
    FindAction = engine::lua::LuaFunction();
    AnyClickAction = engine::lua::LuaFunction();
    EventAction = engine::lua::LuaFunction();
}

// ---- TutorialLookAt

void TutorialLookAt::LookAt(const std::string& name) {
    if (name.empty()) return;
    engine::GameObject* object = engine::GameObject::Find(name);
    // An unknown name leaves the current target in place.
    if (!object) return;
    Target = object->transform();
    m_isLooking = true;
}

void TutorialLookAt::StopLookAt() {
    Target = nullptr;
    m_isLooking = false;
}

void TutorialLookAt::ResetTransform() {
    transform()->SetLocalPosition(glm::vec3(0.0f));
    // The quaternion constructor takes w first, so this is no rotation.
    transform()->SetLocalRotation(glm::quat(1, 0, 0, 0));
    transform()->SetLocalScale(glm::vec3(1.0f));
}

void TutorialLookAt::Update() {
    if (!m_isLooking) return;
    engine::Transform* target = Target.get();
    // When the target is destroyed the object keeps its last direction.
    if (!target) return;
    transform()->LookAt(target->position());
    const float yaw = transform()->localEulerAngles().y;
    // Keeps only the turn about the vertical axis: local angles (30, 45, 0) become (0, 45, 0), so
    // a higher or lower target does not tilt the object.
    transform()->SetLocalEulerAngles(glm::vec3(0.0f, yaw, 0.0f));
}

}  // namespace qv

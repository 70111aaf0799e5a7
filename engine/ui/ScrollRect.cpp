/*
 * Turns pointer drags, wheel input and scrollbar values into movement of a content rectangle,
 * working on two boxes held in the viewport's local space. Input handlers move the content at once
 * through SetContentAnchoredPosition, while LateUpdate adds the spring, inertia and clamping and
 * then reports changes to the scrollbars and listeners. CalculateOffset and the normalized
 * positions read the cached boxes, so UpdateBounds has to run after anything that moves the
 * content or resizes the view. Scrollbars are linked both ways: their events call
 * SetNormalizedPosition, and UpdateScrollbars writes the resulting size and value back.
 */
#include "engine/ui/ScrollRect.h"

#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Mathf.h"
#include "engine/core/Serialization.h"
#include "engine/core/Time.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/RectTransformUtility.h"
#include "engine/ui/Scrollbar.h"

namespace engine {

// The listeners capture `this`, so they must be removed before the object goes away; a scrollbar
// that outlives it would otherwise call into freed memory.
ScrollRect::~ScrollRect() {
    UnhookScrollbar(horizontalScrollbar_.get(), horizontalHandle_);
    UnhookScrollbar(verticalScrollbar_.get(), verticalHandle_);
}

// Falls back to the component's own transform, and yields null when that is not a RectTransform,
// so callers have to check.
RectTransform* ScrollRect::viewRect() const {
    if (RectTransform* v = viewport.get()) return v;
    return dynamic_cast<RectTransform*>(transform());
}

// A nonzero handle means a listener is attached. Returning early in that case keeps a repeated
// call from adding a second listener whose handle would be lost.
void ScrollRect::HookScrollbar(Scrollbar* s, int axis, int& handle) {
    if (!s || handle) return;
    handle = s->onValueChanged.AddListener([this, axis](float v) { SetNormalizedPosition(v, axis); });
}

// The handle is cleared even when the scrollbar is null, so a later HookScrollbar is not blocked
// by a stale value.
void ScrollRect::UnhookScrollbar(Scrollbar* s, int& handle) {
    if (s && handle) s->onValueChanged.RemoveListener(handle);
    handle = 0;
}

// The old scrollbar is unhooked before the reference changes, because the handle belongs to it.
// While the component is inactive only the reference is stored, and OnEnable attaches the
// listener.
void ScrollRect::SetHorizontalScrollbar(Scrollbar* s) {
    UnhookScrollbar(horizontalScrollbar_.get(), horizontalHandle_);
    horizontalScrollbar_ = s;
    if (isActiveAndEnabled()) HookScrollbar(s, 0, horizontalHandle_);
}

void ScrollRect::SetVerticalScrollbar(Scrollbar* s) {
    UnhookScrollbar(verticalScrollbar_.get(), verticalHandle_);
    verticalScrollbar_ = s;
    if (isActiveAndEnabled()) HookScrollbar(s, 1, verticalHandle_);
}

void ScrollRect::OnEnable() {
    HookScrollbar(horizontalScrollbar_.get(), 0, horizontalHandle_);
    HookScrollbar(verticalScrollbar_.get(), 1, verticalHandle_);
}

// Dropping the drag and the velocity here keeps the content from resuming an old motion when the
// component is enabled again.
void ScrollRect::OnDisable() {
    UnhookScrollbar(horizontalScrollbar_.get(), horizontalHandle_);
    UnhookScrollbar(verticalScrollbar_.get(), verticalHandle_);
    dragging_ = false;
    scrolling_ = false;
    velocity_ = glm::vec2(0.0f);
}

// Converts the four world corners into the viewport's local space and takes their extremes, so a
// rotated or scaled content still gets an axis-aligned box there. The huge inverted start values
// are replaced by the first corner.
ScrollRect::Bounds ScrollRect::GetContentBounds() const {
    RectTransform* c = content.get();
    RectTransform* v = viewRect();
    if (!c || !v) return Bounds();
    Bounds b{glm::vec2(1e30f), glm::vec2(-1e30f)};
    for (const glm::vec3& corner : c->GetWorldCorners()) {
        glm::vec2 p(v->InverseTransformPoint(corner));
        b.min = glm::min(b.min, p);
        b.max = glm::max(b.max, p);
    }
    return b;
}

// Refreshes both cached boxes. Without a view they keep their former values; without content the
// content box becomes empty at the origin.
void ScrollRect::UpdateBounds() {
    RectTransform* v = viewRect();
    if (!v) return;
    Rect vr = v->rect();
    viewBounds_ = Bounds{vr.min(), vr.max()};
    RectTransform* c = content.get();
    if (!c) {
        contentBounds_ = Bounds();
        return;
    }
    contentBounds_ = GetContentBounds();
    // Content smaller than the view is treated as filling it, placed by its pivot.
    glm::vec2 size = contentBounds_.size(), center = contentBounds_.center();
    glm::vec2 pivot = c->pivot();
    glm::vec2 excess = viewBounds_.size() - size;
    // The padding grows away from the pivot, so the edge at the pivot stays put. With a view 100
    // wide and content at 0..60 with pivot 0, the excess is 40, the center moves from 30 to 50 and
    // the box becomes 0..100. CalculateOffset then sees no gap for content that is merely small.
    for (int a = 0; a < 2; ++a) {
        if (excess[a] > 0) {
            center[a] -= excess[a] * (pivot[a] - 0.5f);
            size[a] = viewBounds_.size()[a];
        }
    }
    contentBounds_ = Bounds{center - size * 0.5f, center + size * 0.5f};
}

glm::vec2 ScrollRect::CalculateOffset(glm::vec2 delta) const {
    glm::vec2 offset(0.0f);
    if (movementType == MovementType::Unrestricted) return offset;
    glm::vec2 mn = contentBounds_.min + delta, mx = contentBounds_.max + delta;
    if (horizontal) {
        float maxOffset = viewBounds_.max.x - mx.x;
        float minOffset = viewBounds_.min.x - mn.x;
        if (minOffset < -0.001f)
            offset.x = minOffset;
        else if (maxOffset > 0.001f)
            offset.x = maxOffset;
    }
    if (vertical) {
        float maxOffset = viewBounds_.max.y - mx.y;
        float minOffset = viewBounds_.min.y - mn.y;
        if (maxOffset > 0.001f)
            offset.y = maxOffset;
        else if (minOffset < -0.001f)
            offset.y = minOffset;
    }
    return offset;
}

// Maps an overshoot to the smaller distance that is actually shown; it rises with the overshoot
// but stays below viewSize. With a view of 100, an overshoot of 100 gives (1 - 1 / 1.55) * 100,
// about 35.5. A zero view size returns early to avoid dividing by zero.
float ScrollRect::RubberDelta(float over, float viewSize) {
    if (viewSize == 0) return 0;
    float sign = over < 0 ? -1.0f : 1.0f;
    return (1 - (1 / ((std::fabs(over) * 0.55f / viewSize) + 1))) * viewSize * sign;
}

// A disabled axis keeps its current coordinate whatever the caller asks for. The boxes are
// refreshed only after a real move, so callers can go on using them straight away.
void ScrollRect::SetContentAnchoredPosition(glm::vec2 position) {
    RectTransform* c = content.get();
    if (!c) return;
    glm::vec2 current = c->anchoredPosition();
    if (!horizontal) position.x = current.x;
    if (!vertical) position.y = current.y;
    if (position != current) {
        c->SetAnchoredPosition(position);
        UpdateBounds();
    }
}

// Pressing the content stops a glide even if no drag follows.
void ScrollRect::OnInitializePotentialDrag(PointerEventData& e) {
    if (e.button != PointerEventData::InputButton::Left) return;
    velocity_ = glm::vec2(0.0f);
}

// Records the cursor in the view's local space together with the content's position; OnDrag
// measures from this pair. UpdateBounds comes first so the boxes match the layout at the start of
// the drag.
void ScrollRect::OnBeginDrag(PointerEventData& e) {
    if (e.button != PointerEventData::InputButton::Left || !isActiveAndEnabled() || !content) return;
    UpdateBounds();
    pointerStartLocalCursor_ = glm::vec2(0.0f);
    RectTransformUtility::ScreenPointToLocalPointInRectangle(viewRect(), e.position, e.pressEventCamera(),
                                                             pointerStartLocalCursor_);
    contentStartPosition_ = content->anchoredPosition();
    dragging_ = true;
}

void ScrollRect::OnDrag(PointerEventData& e) {
    if (!dragging_ || e.button != PointerEventData::InputButton::Left || !isActiveAndEnabled() || !content) return;
    glm::vec2 local;
    if (!RectTransformUtility::ScreenPointToLocalPointInRectangle(viewRect(), e.position, e.pressEventCamera(), local))
        return;
    UpdateBounds();
    // The position is derived from the start of the drag rather than from the last event, so
    // errors do not add up and the rubber effect applies to the full overshoot.
    glm::vec2 position = contentStartPosition_ + (local - pointerStartLocalCursor_);
    // Past the edges an elastic content follows the finger less and less.
    glm::vec2 offset = CalculateOffset(position - content->anchoredPosition());
    // The offset first brings the content back to the edge, then the elastic case gives part of
    // the overshoot back. Dragged 100 past the left edge of a 100 wide view, offset.x is -100 and
    // RubberDelta is about -35.5, so the content rests 35.5 past the edge.
    position += offset;
    if (movementType == MovementType::Elastic) {
        if (offset.x != 0) position.x -= RubberDelta(offset.x, viewBounds_.size().x);
        if (offset.y != 0) position.y -= RubberDelta(offset.y, viewBounds_.size().y);
    }
    SetContentAnchoredPosition(position);
}

// The velocity is left as LateUpdate last sampled it, which is what starts the inertia after
// release.
void ScrollRect::OnEndDrag(PointerEventData& e) {
    if (e.button != PointerEventData::InputButton::Left) return;
    dragging_ = false;
}

void ScrollRect::OnScroll(PointerEventData& e) {
    if (!isActiveAndEnabled() || !content) return;
    UpdateBounds();
    glm::vec2 delta = e.scrollDelta;
    // Wheel down is positive, while up is positive for the content.
    delta.y *= -1;
    // With a single axis enabled, the stronger wheel component drives it, so a vertical wheel also
    // scrolls a horizontal list.
    if (vertical && !horizontal) {
        if (std::fabs(delta.x) > std::fabs(delta.y)) delta.y = delta.x;
        delta.x = 0;
    }
    if (horizontal && !vertical) {
        if (std::fabs(delta.y) > std::fabs(delta.x)) delta.x = delta.y;
        delta.y = 0;
    }
    // Lasts until the end of the next LateUpdate and triples the spring's smooth time there, so
    // the spring does not fight the wheel as hard.
    if (e.IsScrolling()) scrolling_ = true;
    glm::vec2 position = content->anchoredPosition() + delta * scrollSensitivity;
    if (movementType == MovementType::Clamped) position += CalculateOffset(position - content->anchoredPosition());
    SetContentAnchoredPosition(position);
    UpdateBounds();
}

// Steps the free motion, samples the drag velocity, then publishes changes. The order matters: the
// scrollbars and the event must see the position after this frame's step. A zero time step skips
// both motion blocks, which also protects the division by dt.
void ScrollRect::LateUpdate() {
    RectTransform* c = content.get();
    if (!c) return;
    UpdateBounds();
    float dt = Time::unscaledDeltaTime;
    glm::vec2 offset = CalculateOffset(glm::vec2(0.0f));
    if (dt > 0 && !dragging_ && (offset != glm::vec2(0.0f) || velocity_ != glm::vec2(0.0f))) {
        glm::vec2 position = c->anchoredPosition();
        for (int a = 0; a < 2; ++a) {
            // The spring acts per axis and only outside the bounds; SmoothDamp reads and updates
            // `speed`, so the velocity carries over from inertia into the spring. Speeds below 1
            // snap to 0 so the motion comes to an end.
            if (movementType == MovementType::Elastic && offset[a] != 0) {
                float speed = velocity_[a];
                float smoothTime = scrolling_ ? elasticity * 3.0f : elasticity;
                position[a] = Mathf::SmoothDamp(c->anchoredPosition()[a], c->anchoredPosition()[a] + offset[a], speed,
                                                smoothTime, Mathf::Infinity, dt);
                if (std::fabs(speed) < 1) speed = 0;
                velocity_[a] = speed;
            } else if (inertia) {
                // Raising the rate to dt makes the decay independent of the frame rate: at 0.135,
                // a speed of 1000 falls to 135 after one second, however many frames that took.
                velocity_[a] *= std::pow(decelerationRate, dt);
                if (std::fabs(velocity_[a]) < 1) velocity_[a] = 0;
                position[a] += velocity_[a] * dt;
            } else {
                velocity_[a] = 0;
            }
        }
        if (movementType == MovementType::Clamped) {
            offset = CalculateOffset(position - c->anchoredPosition());
            position += offset;
        }
        SetContentAnchoredPosition(position);
    }
    if (dt > 0 && dragging_ && inertia) {
        // Blends toward the measured speed instead of taking it directly, which smooths uneven
        // pointer input. At dt = 0.02 the weight is 0.2; from 0.1 upward it is capped at 1.
        glm::vec2 newVelocity = (c->anchoredPosition() - prevPosition_) / dt;
        velocity_ = velocity_ + (newVelocity - velocity_) * std::min(1.0f, dt * 10);
    }
    // The first pass only records a baseline and sets the scrollbars, without raising the event.
    // The previous values are stored before Invoke, so a listener that moves the content is
    // noticed on the next frame.
    if (!hasPrev_ || !(viewBounds_ == prevViewBounds_) || !(contentBounds_ == prevContentBounds_) ||
        c->anchoredPosition() != prevPosition_) {
        UpdateScrollbars(offset);
        bool first = !hasPrev_;
        UpdatePrevData();
        if (!first) onValueChanged.Invoke(normalizedPosition());
    }
    scrolling_ = false;
}

void ScrollRect::UpdatePrevData() {
    prevPosition_ = content ? content->anchoredPosition() : glm::vec2(0.0f);
    prevViewBounds_ = viewBounds_;
    prevContentBounds_ = contentBounds_;
    hasPrev_ = true;
}

// The overshoot is taken off the visible length, so the handle shrinks while the content is pulled
// past an edge: view 100, content 400 and offset 20 give 0.2 instead of 0.25. Empty content fills
// the track.
void ScrollRect::UpdateScrollbars(glm::vec2 offset) {
    if (Scrollbar* h = horizontalScrollbar_.get()) {
        float cs = contentBounds_.size().x;
        h->SetSize(cs > 0 ? std::clamp((viewBounds_.size().x - std::fabs(offset.x)) / cs, 0.0f, 1.0f) : 1.0f);
        h->SetValue(horizontalNormalizedPosition());
    }
    if (Scrollbar* v = verticalScrollbar_.get()) {
        float cs = contentBounds_.size().y;
        v->SetSize(cs > 0 ? std::clamp((viewBounds_.size().y - std::fabs(offset.y)) / cs, 0.0f, 1.0f) : 1.0f);
        v->SetValue(verticalNormalizedPosition());
    }
}

// Divides the hidden length before the view by the total hidden length: view 0..100 and content
// -75..225 give 75 / 200 = 0.375. When nothing can scroll the division is avoided and the result
// is 0 or 1.
float ScrollRect::horizontalNormalizedPosition() {
    UpdateBounds();
    float cs = contentBounds_.size().x, vs = viewBounds_.size().x;
    if (cs <= vs || Mathf::Approximately(cs, vs)) return viewBounds_.min.x > contentBounds_.min.x ? 1.0f : 0.0f;
    return (viewBounds_.min.x - contentBounds_.min.x) / (cs - vs);
}

float ScrollRect::verticalNormalizedPosition() {
    UpdateBounds();
    float cs = contentBounds_.size().y, vs = viewBounds_.size().y;
    if (cs <= vs || Mathf::Approximately(cs, vs)) return viewBounds_.min.y > contentBounds_.min.y ? 1.0f : 0.0f;
    return (viewBounds_.min.y - contentBounds_.min.y) / (cs - vs);
}

glm::vec2 ScrollRect::normalizedPosition() { return {horizontalNormalizedPosition(), verticalNormalizedPosition()}; }

void ScrollRect::SetNormalizedPosition(glm::vec2 v) {
    SetNormalizedPosition(v.x, 0);
    SetNormalizedPosition(v.y, 1);
}

// Inverse of the normalized getters: for view 0..100, content size 300 and value 0.375 the
// content's minimum goes to -75. The value is not clamped, and the horizontal and vertical
// switches are not consulted.
void ScrollRect::SetNormalizedPosition(float value, int axis) {
    RectTransform* c = content.get();
    if (!c) return;
    UpdateBounds();
    float hiddenLength = contentBounds_.size()[axis] - viewBounds_.size()[axis];
    float contentMin = viewBounds_.min[axis] - value * hiddenLength;
    glm::vec3 local = c->localPosition();
    float target = local[axis] + contentMin - contentBounds_.min[axis];
    // UpdateScrollbars can raise a scrollbar event that leads back here; the tolerance lets such
    // an echo of the current position pass without clearing the velocity.
    if (std::fabs(local[axis] - target) > 0.01f) {
        local[axis] = target;
        c->SetLocalPosition(local);
        velocity_[axis] = 0;
        UpdateBounds();
    }
}

void ScrollRect::Serialize(nlohmann::json& out, SerializeWriter& w) const {
    out["onValueChanged"] = PersistentCalls::Write(onValueChanged.persistentCalls(), w);
    out["content"] = w.WriteRef(content.get());
    out["viewport"] = w.WriteRef(viewport.get());
    out["horizontal"] = horizontal;
    out["vertical"] = vertical;
    out["movementType"] = static_cast<int>(movementType);
    out["elasticity"] = elasticity;
    out["inertia"] = inertia;
    out["decelerationRate"] = decelerationRate;
    out["scrollSensitivity"] = scrollSensitivity;
    out["horizontalScrollbar"] = w.WriteRef(horizontalScrollbar_.get());
    out["verticalScrollbar"] = w.WriteRef(verticalScrollbar_.get());
}

// Fields pass their current value as the fallback, and references are touched only when their key
// exists, so partial data leaves the rest as it was.
void ScrollRect::Deserialize(const nlohmann::json& in, SerializeReader& r) {
    if (auto it = in.find("onValueChanged"); it != in.end())
        onValueChanged.SetPersistentCalls(PersistentCalls::Read(*it, r));
    if (in.contains("content")) content = r.ReadRef<RectTransform>(in, "content");
    if (in.contains("viewport")) viewport = r.ReadRef<RectTransform>(in, "viewport");
    horizontal = r.Read(in, "horizontal", horizontal);
    vertical = r.Read(in, "vertical", vertical);
    movementType = static_cast<MovementType>(r.Read(in, "movementType", static_cast<int>(movementType)));
    elasticity = r.Read(in, "elasticity", elasticity);
    inertia = r.Read(in, "inertia", inertia);
    decelerationRate = r.Read(in, "decelerationRate", decelerationRate);
    scrollSensitivity = r.Read(in, "scrollSensitivity", scrollSensitivity);
    if (in.contains("horizontalScrollbar")) horizontalScrollbar_ = r.ReadRef<Scrollbar>(in, "horizontalScrollbar");
    if (in.contains("verticalScrollbar")) verticalScrollbar_ = r.ReadRef<Scrollbar>(in, "verticalScrollbar");
}

}  // namespace engine

/*
 * Adds tweens that move an object to another one, move it along a curve, size a scrollbar or shake
 * a transform. Each static Begin obtains the component through TweenComponent::Begin, fills in its
 * settings and calls FinishBeginIfInstant last. From then on OnTweenStep turns a progress factor
 * into a value and writes it to the scene. The curve tween also needs SetPath before its first
 * step.
 */
#include "ui/TweenAdditions.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Application.h"
#include "engine/core/Debug.h"
#include "engine/graphics/Camera.h"
#include "ui/PanelManager.h"
#include "ui/UIManager.h"

namespace qv {

// ---- translate

TweenObjectTranslate* TweenObjectTranslate::Begin(engine::GameObject* go, engine::GameObject* from,
                                                  engine::GameObject* to, float duration, float delay) {
    auto* t = TweenComponent::Begin<TweenObjectTranslate>(go, duration);
    if (!t) return nullptr;
    if (from) t->SetValue(from->transform()->position());
    t->from = from;
    // The start is fixed here: the position of `from`, or the object's own when `from` is null.
    // Later movement of `from` has no effect on this tween.
    t->startPosition = from ? from->transform()->position() : t->value();
    t->to = to;
    t->delay = delay;
    t->duration = duration;
    t->FinishBeginIfInstant();
    return t;
}

glm::vec3 TweenObjectTranslate::value() const { return transform()->position(); }
void TweenObjectTranslate::SetValue(const glm::vec3& v) { transform()->SetPosition(v); }

void TweenObjectTranslate::OnTweenStep(float factor, bool) {
    // The target's position is read at every step, so a moving target is followed. From x = 0
    // towards x = 10, factor 0.5 gives 5; if the target has moved to 20 by factor 0.75, the object
    // is at 15. Once the target is gone the object stays where it is.
    if (!to) return;
    SetValue(startPosition + (to->transform()->position() - startPosition) * factor);
}

TweenObjectTranslatePosToScreen* TweenObjectTranslatePosToScreen::Begin(engine::GameObject* go,
                                                                        engine::GameObject* from,
                                                                        engine::GameObject* to, float duration,
                                                                        float delay) {
    auto* t = TweenComponent::Begin<TweenObjectTranslatePosToScreen>(go, duration);
    if (!t) return nullptr;
    if (from) t->SetValue(from->transform()->position());
    t->duration = duration;
    t->from = from;
    t->to = to;
    t->delay = delay;
    t->FinishBeginIfInstant();
    return t;
}

// Both ends are read afresh at every step, unlike in TweenObjectTranslate. The step is skipped
// while the main camera or either end is missing.
void TweenObjectTranslatePosToScreen::OnTweenStep(float factor, bool) {
    engine::Camera* main = engine::Camera::main();
    if (!main || !from || !to) return;
    // Takes a point one unit above the target, projects it to the screen with the main camera and
    // back into the world with the UI camera, so that a UI object flies to where the 3D target
    // appears on screen.
    glm::vec3 s = main->WorldToScreenPoint(to->transform()->position() + glm::vec3(0, 1, 0));
    if (engine::Camera* ui = PanelManager::UICamera()) s = ui->ScreenToWorldPoint(s);
    const glm::vec3 p = from->transform()->position();
    SetValue(p + (s - p) * factor);
}

// ---- Bezier path

TweenBezierPath* TweenBezierPath::Begin(engine::GameObject* go, bool isUIRT, float duration, float delay) {
    auto* t = TweenComponent::Begin<TweenBezierPath>(go, duration);
    if (!t) return nullptr;
    // Called before `target` is assigned: on a component without a target this only stores the
    // value and does not report the path as missing.
    t->SetValue(0);
    t->fromFactor = 0;
    t->toFactor = 1;
    t->duration = duration;
    t->delay = delay;
    t->target = go->transform();
    t->isUIRT = isUIRT;
    t->FinishBeginIfInstant();
    return t;
}

void TweenBezierPath::Start() {
    // Without a target given by Begin or a caller, the component moves its own transform.
    if (!target) target = transform();
}

engine::RectTransform* TweenBezierPath::cachedRectTransform() {
    // The flag remembers a failed cast as well, so a plain transform is not cast again on each
    // step.
    if (!rectLooked_) {
        rect_ = dynamic_cast<engine::RectTransform*>(transform());
        rectLooked_ = true;
    }
    return rect_.get();
}

// The curve starts at p0 and ends at p2, while p1 only pulls it. At t = 0.5 the weights are 0.25,
// 0.5 and 0.25, so x values 0, 10, 0 give 5.
glm::vec3 TweenBezierPath::GetQuadraticPoint(float t, const glm::vec3& p0, const glm::vec3& p1, const glm::vec3& p2) {
    const float u = 1 - t;
    return u * u * p0 + 2 * u * t * p1 + t * t * p2;
}

// The curve runs from p0 to p3 with p1 and p2 as control points. At t = 0.5 the weights are 1/8,
// 3/8, 3/8 and 1/8.
glm::vec3 TweenBezierPath::GetCubicPoint(float t, const glm::vec3& p0, const glm::vec3& p1, const glm::vec3& p2,
                                         const glm::vec3& p3) {
    const float u = 1 - t;
    return u * u * u * p0 + 3 * u * u * t * p1 + 3 * t * t * u * p2 + t * t * t * p3;
}

// Needs at least three points, which SetValue checks first. Exactly four select the cubic curve;
// with another count the first three are used.
glm::vec3 TweenBezierPath::GetBezierPoint(float t) const {
    if (path.size() == 4) return GetCubicPoint(t, path[0], path[1], path[2], path[3]);
    return GetQuadraticPoint(t, path[0], path[1], path[2]);
}

void TweenBezierPath::SetValue(float t) {
    value_ = t;
    if (!target) return;
    if (path.size() < 3) {
        // A path must be set before the first step.
        if (!warned_) engine::Debug::LogError("[TweenBezierPath] " + gameObject()->name() + " has no path");
        warned_ = true;
        return;
    }
    const glm::vec3 point = GetBezierPoint(t);
    // isUIRT takes precedence over isWorld. In that mode the points are anchored positions and z
    // is dropped.
    if (isUIRT) {
        if (engine::RectTransform* rect = cachedRectTransform()) rect->SetAnchoredPosition(glm::vec2(point));
    } else if (isWorld) {
        target->SetPosition(point);
    } else {
        target->SetLocalPosition(point);
    }
}

// For UI elements the points are divided by the screen width scale: with a scale of 2, x = 300 is
// stored as 150. isUIRT must therefore be set before SetPath, as Begin does. The element also
// jumps to the first point at once and does not wait for the first step.
void TweenBezierPath::StorePath(std::vector<glm::vec3> points) {
    if (isUIRT) {
        float scale = UIManager::ScreenWidthScale();
        if (scale == 0) scale = 1;  // before the UI root's first frame
        for (glm::vec3& p : points) p /= scale;
        if (engine::RectTransform* rect = cachedRectTransform()) rect->SetAnchoredPosition(glm::vec2(points[0]));
    }
    path = std::move(points);
}

void TweenBezierPath::SetPath(const glm::vec3& p0, const glm::vec3& p1, const glm::vec3& p2) {
    StorePath({p0, p1, p2});
}

void TweenBezierPath::SetPath(const glm::vec3& p0, const glm::vec3& p1, const glm::vec3& p2, const glm::vec3& p3) {
    StorePath({p0, p1, p2, p3});
}

void TweenBezierPath::OnTweenStep(float factor, bool) {
    // The clamp keeps the curve parameter between its end points even if the factor or the two
    // limits go beyond 0 to 1.
    SetValue(std::clamp(fromFactor + (toFactor - fromFactor) * factor, 0.0f, 1.0f));
}

// ---- scrollbar size

TweenScrollbarSize* TweenScrollbarSize::Begin(engine::Scrollbar* scrollbar, float from, float to, float duration,
                                              float delay) {
    if (!scrollbar) return nullptr;
    auto* t = TweenComponent::Begin<TweenScrollbarSize>(scrollbar->gameObject(), duration);
    if (!t) return nullptr;
    t->value_ = from;
    t->delay = delay;
    t->from = from;
    t->to = to;
    t->FinishBeginIfInstant();
    return t;
}

// Looks the component up on every call, so a scrollbar added later is still found. A missing one
// is logged once and gives null.
engine::Scrollbar* TweenScrollbarSize::cacheScrollbar() {
    scrollbar_ = gameObject()->GetComponent<engine::Scrollbar>();
    if (!scrollbar_ && !warned_) {
        engine::Debug::LogError("'TweenScrollbarSize' can't find 'Scrollbar'");
        warned_ = true;
    }
    return scrollbar_.get();
}

void TweenScrollbarSize::SetScrollbarValue(float v) {
    // Wraps values past a full bar to their fraction, so 1.25 shows as 0.25 and one tween can fill
    // the bar several times. NeedCarry decides the exact 1: with it the bar restarts at 0, without
    // it the bar stays full.
    if ((NeedCarry && v >= 1) || (!NeedCarry && v > 1)) v -= std::floor(v);
    if (engine::Scrollbar* scrollbar = cacheScrollbar()) scrollbar->SetSize(v);
}

void TweenScrollbarSize::OnTweenStep(float factor, bool) { SetScrollbarValue(from + (to - from) * factor); }

// ---- shake

TweenShake* TweenShake::Begin(engine::GameObject* go, const glm::vec3& limit, float duration, float delay) {
    auto* t = TweenComponent::Begin<TweenShake>(go, duration);
    if (!t) return nullptr;
    t->limit = limit;
    t->duration = duration;
    t->delay = delay;
    t->FinishBeginIfInstant();
    return t;
}

// The rest pose is captured on first use, which ApplyShake makes before it writes anything. Every
// offset is added to this pose, so shakes do not add up and drift. The pose is not captured again
// later.
engine::Transform* TweenShake::target() {
    if (!target_) {
        target_ = transform();
        baseLocalPosition = target_->localPosition();
        basePosition = target_->position();
        baseLocalScale = target_->localScale();
        baseLocalEulerAngles = target_->localEulerAngles();
        baseEulerAngles = target_->eulerAngles();
    }
    return target_;
}

void TweenShake::SetValue(const glm::vec3& offset) {
    value_ = offset;
    ApplyShake();
}

void TweenShake::OnTweenStep(float factor, bool) {
    // The range shrinks as the tween proceeds: with a limit of 10, factor 0.75 allows offsets from
    // -2.5 to 2.5. At factor 1 the offset is zero and the shaken value is back at its base.
    const float a = 1 - factor;
    glm::vec3 offset;
    offset.x = engine::Random::Range(-a * limit.x, a * limit.x);
    offset.y = engine::Random::Range(-a * limit.y, a * limit.y);
    offset.z = engine::Random::Range(-a * limit.z, a * limit.z);
    SetValue(offset);
}

void TweenShake::ApplyShake() {
    engine::Transform* t = target();
    auto* rect = dynamic_cast<engine::RectTransform*>(t);
    // Only the property chosen by shakeType is written. Space matters for rotation and position;
    // scale is always local.
    switch (shakeType) {
        case eShake::Scale: t->SetLocalScale(baseLocalScale + value_); break;
        case eShake::Rotation:
            if (space == Space::Self) {
                t->SetLocalEulerAngles(baseLocalEulerAngles + value_);
            } else {
                t->SetEulerAngles(baseEulerAngles + value_);
            }
            break;
        case eShake::Position: {
            const bool self = space == Space::Self;
            const glm::vec3 p = (self ? baseLocalPosition : basePosition) + value_;
            if (!rect) {
                if (self) {
                    t->SetLocalPosition(p);
                } else {
                    t->SetPosition(p);
                }
            } else if (self) {
                rect->SetAnchoredPosition(glm::vec2(p));
            } else {
                rect->SetAnchoredPosition3D(p);
            }
            lastPosition = p;
            break;
        }
    }
}

}  // namespace qv

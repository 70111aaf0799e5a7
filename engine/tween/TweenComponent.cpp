/*
 * Advances component tweens along a factor between 0 and 1 and writes the eased result to a
 * transform, a shown colour or a recorded value. A concrete Begin finds or adds the component,
 * resets it, fills in `from` and `to`, and only then calls FinishBeginIfInstant, which may sample
 * them at once. After that Update spends the delay, moves the factor by the direction and passes
 * it to Sample, which eases it and reaches SetValue through OnTweenStep. Serialization stores the
 * settings and end values, not the running factor, direction or delay.
 */
#include "engine/tween/TweenComponent.h"

#include <algorithm>
#include <cmath>
#include <nlohmann/json.hpp>

#include "engine/core/ComponentRegistry.h"
#include "engine/core/Debug.h"
#include "engine/core/Serialization.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/tween/TweenColorBinding.h"

namespace engine {
namespace {

// Frame times summed in double: an end the decimal frame times reach must count as reached.
constexpr double kEndTolerance = 1e-5;

// These overloads let one pair of templates serve float, vec3 and vec4 values; a plain number
// needs no help from the writer.
nlohmann::json ToJson(float v, SerializeWriter&) { return v; }
nlohmann::json ToJson(const glm::vec3& v, SerializeWriter& w) { return w.Vec(v); }
nlohmann::json ToJson(const glm::vec4& v, SerializeWriter& w) { return w.Vec(v); }
float FromJson(const nlohmann::json& in, const char* key, float fallback, SerializeReader& r) {
    return r.Read(in, key, fallback);
}
glm::vec3 FromJson(const nlohmann::json& in, const char* key, const glm::vec3& fallback, SerializeReader& r) {
    return r.ReadVec3(in, key, fallback);
}
glm::vec4 FromJson(const nlohmann::json& in, const char* key, const glm::vec4& fallback, SerializeReader& r) {
    return r.ReadVec4(in, key, fallback);
}

template <class T>
void WriteFromTo(const TweenValue<T>& t, nlohmann::json& out, SerializeWriter& w) {
    out["from"] = ToJson(t.from, w);
    out["to"] = ToJson(t.to, w);
}

// The current ends are passed as fallbacks, so an absent key leaves that end as it was.
template <class T>
void ReadFromTo(TweenValue<T>& t, const nlohmann::json& in, SerializeReader& r) {
    t.from = FromJson(in, "from", t.from, r);
    t.to = FromJson(in, "to", t.to, r);
}

}  // namespace

// ---- TweenComponent ----

void TweenComponent::RegisterComponents() {
    ComponentRegistry::Register<TweenFloat>("TweenFloat");
    ComponentRegistry::Register<TweenPosition>("TweenPosition");
    ComponentRegistry::Register<TweenRotation>("TweenRotation");
    ComponentRegistry::Register<TweenScale>("TweenScale");
    ComponentRegistry::Register<TweenColor>("TweenColor");
    ComponentRegistry::Register<TweenAlpha>("TweenAlpha");
}

// The enums are stored as integers, so reordering their values would change what saved data means.
// A custom animationCurve is not written.
void TweenComponent::Serialize(nlohmann::json& out, SerializeWriter&) const {
    out["delay"] = delay;
    out["duration"] = duration;
    out["method"] = static_cast<int>(method);
    out["style"] = static_cast<int>(style);
    out["ignoreTimeScale"] = ignoreTimeScale;
}

void TweenComponent::Deserialize(const nlohmann::json& in, SerializeReader& r) {
    delay = r.Read(in, "delay", delay);
    duration = r.Read(in, "duration", duration);
    ignoreTimeScale = r.Read(in, "ignoreTimeScale", ignoreTimeScale);
    int m = r.Read(in, "method", static_cast<int>(method));
    // An out-of-range number is logged and the current easing kept, so a bad value never reaches
    // the cast. The check takes Linear and InOutBounce as the two ends of the enum; the style
    // check below does the same with Once and PingPong.
    if (m >= static_cast<int>(Ease::Linear) && m <= static_cast<int>(Ease::InOutBounce))
        method = static_cast<Ease>(m);
    else
        Debug::LogError("[Tween] unknown easing " + std::to_string(m) + " on " + objectName());
    int st = r.Read(in, "style", static_cast<int>(style));
    if (st >= static_cast<int>(TweenStyle::Once) && st <= static_cast<int>(TweenStyle::PingPong))
        style = static_cast<TweenStyle>(st);
    else
        Debug::LogError("[Tween] unknown style " + std::to_string(st) + " on " + objectName());
}

float TweenComponent::EasedValue(float f) const {
    return animationCurve ? animationCurve(f) : Easing::Evaluate(method, f);
}

void TweenComponent::Sample(float factor, bool isFinished) {
    float f = std::clamp(factor, 0.0f, 1.0f);
    OnTweenStep(EasedValue(f), isFinished);
}

// Samples at once, so the starting value shows during the delay too. The direction is kept: a
// reversed tween restarts from 1. It does not enable the component.
void TweenComponent::ResetToBeginning() {
    factor_ = direction_ > 0 ? 0.0 : 1.0;
    delayPending_ = true;
    Sample(static_cast<float>(factor_), false);
}

// The factor is left alone, so reversing at 0.3 runs back from 0.3, and a tween finished at 1 can
// be played back to 0.
void TweenComponent::Play(bool forward) {
    direction_ = forward ? 1 : -1;
    SetEnabled(true);
}

// Resets the run but not the delay, easing, curve or time scale choice, so a reused component
// keeps those from its earlier run.
void TweenComponent::PrepareBegin(float d) {
    style = TweenStyle::Once;
    duration = d;
    factor_ = 0;
    direction_ = 1;
    delayPending_ = true;
    delayLeft_ = 0;
    onFinished.Clear();
    SetEnabled(true);
}

// Needs `from` and `to` already set, because it samples the end immediately. The delay is skipped
// as well.
void TweenComponent::FinishBeginIfInstant() {
    if (duration > 0) return;
    factor_ = 1;
    Sample(1.0f, true);
    SetEnabled(false);
}

void TweenComponent::LogNullBegin() { Debug::LogError("[Tween] Begin needs an object"); }

void TweenComponent::Update() {
    double dt = ignoreTimeScale ? Time::unscaledDeltaTime : Time::deltaTime;
    // The delay is read on the first Update rather than in Begin, so a caller can still set it on
    // the tween Begin returned.
    if (delayPending_) {
        delayPending_ = false;
        delayLeft_ = std::max(0.0f, delay);
    }
    if (delayLeft_ > 0) {
        delayLeft_ -= dt;
        if (delayLeft_ > kEndTolerance) return;
        // Time left over from the delay goes into the tween: with 0.05 s of delay left and a 0.08
        // s frame, 0.03 s of play remains.
        dt = std::max(0.0, -delayLeft_);
        delayLeft_ = 0;
    }
    // Without a duration there is nothing to divide by, so the factor goes straight to its end. A
    // once-style tween then finishes in the switch below; the other styles hold that end every
    // frame and never turn round.
    if (duration <= 0) {
        factor_ = direction_ > 0 ? 1.0 : 0.0;
        if (style != TweenStyle::Once) {
            Sample(static_cast<float>(factor_), false);
            return;
        }
    } else {
        factor_ += direction_ * dt / duration;
    }
    // Converts the tolerance from seconds to factor units: for a 0.5 s tween, 1e-5 s becomes 2e-5.
    const double tol = duration > 0 ? kEndTolerance / duration : 0.0;
    switch (style) {
        case TweenStyle::Once:
            if (direction_ > 0 ? factor_ >= 1.0 - tol : factor_ <= tol) {
                factor_ = direction_ > 0 ? 1.0 : 0.0;
                Sample(static_cast<float>(factor_), true);
                // Disabled before the notice, so a listener may start the tween again.
                SetEnabled(false);
                onFinished.Invoke();
                // Leaving here skips the shared Sample below, which would send a second,
                // unfinished step, perhaps with a factor a listener has just reset.
                return;
            }
            break;
        case TweenStyle::Loop:
            // Drops whole passes and keeps the remainder: 1.25 becomes 0.25. A factor just short
            // of 1 counts as a full pass, and max stops the tiny negative remainder. Backwards,
            // -0.25 becomes 0.75.
            if (direction_ > 0 && factor_ >= 1.0 - tol) factor_ = std::max(0.0, factor_ - std::floor(factor_ + tol));
            if (direction_ < 0 && factor_ <= tol) factor_ = std::min(1.0, factor_ - std::floor(factor_ - tol));
            break;
        case TweenStyle::PingPong:
            if (direction_ > 0 && factor_ >= 1.0 - tol) {
                // Reflects the overshoot at the end, so 1.2 becomes 0.8 heading back. A result
                // within the tolerance of 1 is snapped to it, so the turning point is sampled
                // exactly. The lower end mirrors this: -0.2 becomes 0.2.
                factor_ = std::clamp(2.0 - factor_, 0.0, 1.0);
                if (factor_ > 1.0 - tol) factor_ = 1.0;
                direction_ = -1;
            } else if (direction_ < 0 && factor_ <= tol) {
                factor_ = std::clamp(-factor_, 0.0, 1.0);
                if (factor_ < tol) factor_ = 0.0;
                direction_ = 1;
            }
            break;
    }
    Sample(static_cast<float>(factor_), false);
}

// ---- concrete tweens ----

TweenFloat* TweenFloat::Begin(GameObject* go, float duration, float from, float to) {
    auto* t = TweenComponent::Begin<TweenFloat>(go, duration);
    if (!t) return nullptr;
    t->from = from;
    t->to = to;
    // Written directly rather than through SetValue, so value() reads `from` right away but
    // onValue listeners hear nothing until the first step.
    t->value_ = from;
    t->FinishBeginIfInstant();
    return t;
}

glm::vec3 TweenPosition::value() const { return worldSpace ? transform()->position() : transform()->localPosition(); }

void TweenPosition::SetValue(const glm::vec3& v) {
    if (worldSpace)
        transform()->SetPosition(v);
    else
        transform()->SetLocalPosition(v);
}

TweenPosition* TweenPosition::Begin(GameObject* go, float duration, glm::vec3 pos, bool worldSpace) {
    auto* t = TweenComponent::Begin<TweenPosition>(go, duration);
    if (!t) return nullptr;
    // Must come before value(), which uses the flag to choose the space that `from` is read in.
    t->worldSpace = worldSpace;
    t->from = t->value();
    t->to = pos;
    t->FinishBeginIfInstant();
    return t;
}

glm::vec3 TweenRotation::value() const { return transform()->localEulerAngles(); }

void TweenRotation::SetValue(const glm::vec3& v) { transform()->SetLocalEulerAngles(v); }

// Each angle is interpolated as a plain number, so 350 to 10 turns back through 340 degrees
// instead of forward through 20.
TweenRotation* TweenRotation::Begin(GameObject* go, float duration, glm::vec3 eulerTo) {
    auto* t = TweenComponent::Begin<TweenRotation>(go, duration);
    if (!t) return nullptr;
    t->from = t->value();
    t->to = eulerTo;
    t->FinishBeginIfInstant();
    return t;
}

glm::vec3 TweenScale::value() const { return transform()->localScale(); }

void TweenScale::SetValue(const glm::vec3& v) { transform()->SetLocalScale(v); }

TweenScale* TweenScale::Begin(GameObject* go, float duration, glm::vec3 scale) {
    auto* t = TweenComponent::Begin<TweenScale>(go, duration);
    if (!t) return nullptr;
    t->from = t->value();
    t->to = scale;
    t->FinishBeginIfInstant();
    return t;
}

Color TweenColor::value() const {
    // The recorded colour is the fallback when the binding cannot reach a shown one.
    Color c = value_;
    TweenColorBinding::Get(gameObject(), c);
    return c;
}

void TweenColor::SetValue(const Color& c) {
    value_ = c;
    TweenColorBinding::Set(gameObject(), c);
}

TweenColor* TweenColor::Begin(GameObject* go, float duration, Color color) {
    auto* t = TweenComponent::Begin<TweenColor>(go, duration);
    if (!t) return nullptr;
    t->from = t->value();
    t->to = color;
    t->FinishBeginIfInstant();
    return t;
}

float TweenAlpha::value() const {
    Color c(1.0f);
    c.a = value_;
    TweenColorBinding::Get(gameObject(), c);
    return c.a;
}

void TweenAlpha::SetValue(const float& a) {
    value_ = a;
    Color c(1.0f);
    // Reads the shown colour on every step, so changes others make to red, green or blue during
    // the fade survive. If it cannot be read, only the recorded alpha changes and the placeholder
    // white is not written.
    if (TweenColorBinding::Get(gameObject(), c)) {
        c.a = a;
        TweenColorBinding::Set(gameObject(), c);
    }
}

TweenAlpha* TweenAlpha::Begin(GameObject* go, float duration, float alpha) {
    auto* t = TweenComponent::Begin<TweenAlpha>(go, duration);
    if (!t) return nullptr;
    t->from = t->value();
    t->to = alpha;
    t->FinishBeginIfInstant();
    return t;
}

}  // namespace engine

namespace engine {

// The base call comes first in both directions, since the timing settings belong to
// TweenComponent. TweenPosition is written out by hand below because it also stores worldSpace.
#define QV_TWEEN_VALUE_SERIALIZATION(Class)                                 \
    void Class::Serialize(nlohmann::json& out, SerializeWriter& w) const {  \
        TweenComponent::Serialize(out, w);                                  \
        WriteFromTo(*this, out, w);                                         \
    }                                                                       \
    void Class::Deserialize(const nlohmann::json& in, SerializeReader& r) { \
        TweenComponent::Deserialize(in, r);                                 \
        ReadFromTo(*this, in, r);                                           \
    }

QV_TWEEN_VALUE_SERIALIZATION(TweenFloat)
QV_TWEEN_VALUE_SERIALIZATION(TweenRotation)
QV_TWEEN_VALUE_SERIALIZATION(TweenScale)
QV_TWEEN_VALUE_SERIALIZATION(TweenColor)
QV_TWEEN_VALUE_SERIALIZATION(TweenAlpha)

#undef QV_TWEEN_VALUE_SERIALIZATION

void TweenPosition::Serialize(nlohmann::json& out, SerializeWriter& w) const {
    TweenComponent::Serialize(out, w);
    WriteFromTo(*this, out, w);
    out["worldSpace"] = worldSpace;
}

void TweenPosition::Deserialize(const nlohmann::json& in, SerializeReader& r) {
    TweenComponent::Deserialize(in, r);
    ReadFromTo(*this, in, r);
    worldSpace = r.Read(in, "worldSpace", worldSpace);
}

}  // namespace engine

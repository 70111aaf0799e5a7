// Tweens that live on a game object as components: TweenComponent is the base (delay,
// duration, easing method or curve, style once/loop/ping-pong, scaled or unscaled time, finish
// notifications) and TweenValue<T> the generic value tween with `from`, `to` and a value; the
// concrete tweens move a transform's position, rotation or scale, or a shown colour or alpha.
// A derived tween defines only OnTweenStep, what one step does with the eased factor.
//
//   auto* fade = TweenAlpha::Begin(image, 0.3f, 0.0f);   // from the current alpha to 0
//   fade->onFinished.Add([] { ... });
//
// The tween advances in its component Update, from the first frame after Begin: the delay
// first, then the factor from 0 to 1 over `duration` seconds (1e-5 s tolerance at the ends).
// A once-style tween samples exactly 1 as finished on the frame its time is up, disables
// itself and then notifies onFinished once; loop and ping-pong styles never finish. The tween
// dies with its object. Main thread only.
#pragma once

#include <concepts>
#include <functional>
#include <glm/glm.hpp>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/graphics/Color.h"
#include "engine/input/MulticastEvent.h"
#include "engine/tween/Easing.h"
#include "engine/tween/Tween.h"

namespace engine {

enum class TweenStyle { Once, Loop, PingPong };

class TweenComponent : public Component {
public:
    float delay = 0;
    float duration = 1;
    Ease method = Ease::Linear;
    // When set, replaces `method`: time fraction to progress.
    std::function<float(float)> animationCurve;
    TweenStyle style = TweenStyle::Once;
    // UI tweens keep running while the game is paused (time scale 0) unless asked otherwise.
    bool ignoreTimeScale = true;
    // Finish notifications of once-style tweens.
    MulticastEvent<> onFinished;

    std::string TypeName() const override { return "TweenComponent"; }
    // Timing settings (delay, duration, method, style, ignoreTimeScale) for templates.
    void Serialize(nlohmann::json& out, SerializeWriter& writer) const override;
    void Deserialize(const nlohmann::json& in, SerializeReader& reader) override;

    // Makes the concrete tweens creatable by type name; run at runtime start.
    static void RegisterComponents();

    // Position in the current pass, 0..1 (before easing).
    float tweenFactor() const { return static_cast<float>(factor_); }
    bool playingForward() const { return direction_ > 0; }

    // Applies the eased factor as one step (OnTweenStep), without moving the tween's time.
    void Sample(float factor, bool isFinished);
    // Back to the start of the delay, at the beginning of the current direction.
    void ResetToBeginning();
    // Plays from the current factor toward 1 (forward) or 0, enabling the component.
    void Play(bool forward);
    void PlayForward() { Play(true); }
    void PlayReverse() { Play(false); }

    // The kit's generic start: the T on the object (added when missing), reset to the beginning
    // as a once-style tween of `duration` seconds, enabled. Finish listeners of an earlier run
    // are dropped. Null (logged) for a null object.
    template <class T>
    static T* Begin(GameObject* go, float duration) {
        if (!go) {
            LogNullBegin();
            return nullptr;
        }
        T* t = go->GetComponent<T>();
        if (!t) t = go->AddComponent<T>();
        t->PrepareBegin(duration);
        return t;
    }

protected:
    virtual void OnTweenStep(float factor, bool isFinished) = 0;
    void Update() override;
    // Ends a Begin: a duration of 0 or less jumps to the end at once and leaves the tween
    // disabled (finish listeners are not called: nothing ran).
    void FinishBeginIfInstant();

private:
    void PrepareBegin(float duration);
    static void LogNullBegin();
    float EasedValue(float f) const;

    double factor_ = 0;
    int direction_ = 1;
    double delayLeft_ = 0;
    bool delayPending_ = true;
};

template <class T>
concept TweenLerpable = requires(const T& a, const T& b, float f) {
    {T(a + (b - a) * f)};
};

// The generic value tween: from, to and a current value. The base value only records what a
// step writes; derived tweens read and write what they animate instead.
template <class T>
class TweenValue : public TweenComponent {
public:
    T from{};
    T to{};

    virtual T value() const { return value_; }
    virtual void SetValue(const T& v) { value_ = v; }

protected:
    void OnTweenStep(float factor, bool /*isFinished*/) override {
        if constexpr (TweenLerpable<T>) SetValue(TweenLerp(from, to, factor));
    }

    T value_{};
};

// A float that is only recorded (read `value()`), with a notice per step.
class TweenFloat : public TweenValue<float> {
public:
    MulticastEvent<float> onValue;
    std::string TypeName() const override { return "TweenFloat"; }
    void Serialize(nlohmann::json& out, SerializeWriter& writer) const override;
    void Deserialize(const nlohmann::json& in, SerializeReader& reader) override;
    void SetValue(const float& v) override {
        value_ = v;
        onValue.Invoke(v);
    }
    static TweenFloat* Begin(GameObject* go, float duration, float from, float to);
};

// The transform's position: local, or world with `worldSpace`.
class TweenPosition : public TweenValue<glm::vec3> {
public:
    bool worldSpace = false;
    std::string TypeName() const override { return "TweenPosition"; }
    void Serialize(nlohmann::json& out, SerializeWriter& writer) const override;
    void Deserialize(const nlohmann::json& in, SerializeReader& reader) override;
    glm::vec3 value() const override;
    void SetValue(const glm::vec3& v) override;
    // From the current position to `pos`.
    static TweenPosition* Begin(GameObject* go, float duration, glm::vec3 pos, bool worldSpace = false);
};

// The transform's local rotation, tweened through Euler angles in degrees (so 0 to 360 turns
// once round).
class TweenRotation : public TweenValue<glm::vec3> {
public:
    std::string TypeName() const override { return "TweenRotation"; }
    void Serialize(nlohmann::json& out, SerializeWriter& writer) const override;
    void Deserialize(const nlohmann::json& in, SerializeReader& reader) override;
    glm::vec3 value() const override;
    void SetValue(const glm::vec3& v) override;
    static TweenRotation* Begin(GameObject* go, float duration, glm::vec3 eulerTo);
};

// The transform's local scale.
class TweenScale : public TweenValue<glm::vec3> {
public:
    std::string TypeName() const override { return "TweenScale"; }
    void Serialize(nlohmann::json& out, SerializeWriter& writer) const override;
    void Deserialize(const nlohmann::json& in, SerializeReader& reader) override;
    glm::vec3 value() const override;
    void SetValue(const glm::vec3& v) override;
    static TweenScale* Begin(GameObject* go, float duration, glm::vec3 scale);
};

// The colour the object shows (TweenColorBinding); recorded only where nothing is shown.
class TweenColor : public TweenValue<Color> {
public:
    TweenColor() { value_ = Colors::white; }
    std::string TypeName() const override { return "TweenColor"; }
    void Serialize(nlohmann::json& out, SerializeWriter& writer) const override;
    void Deserialize(const nlohmann::json& in, SerializeReader& reader) override;
    Color value() const override;
    void SetValue(const Color& c) override;
    static TweenColor* Begin(GameObject* go, float duration, Color color);
};

// The alpha of the colour the object shows, the other channels kept.
class TweenAlpha : public TweenValue<float> {
public:
    TweenAlpha() { value_ = 1.0f; }
    std::string TypeName() const override { return "TweenAlpha"; }
    void Serialize(nlohmann::json& out, SerializeWriter& writer) const override;
    void Deserialize(const nlohmann::json& in, SerializeReader& reader) override;
    float value() const override;
    void SetValue(const float& a) override;
    static TweenAlpha* Begin(GameObject* go, float duration, float alpha);
};

}  // namespace engine

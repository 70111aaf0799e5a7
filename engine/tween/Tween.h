// The tween kit's free tweens: values, positions, rotations, scales, colours and alphas with a
// delay, a duration, an easing curve, loops (restart, ping-pong, incremental), scaled or
// unscaled time and callbacks; kill by target or id, sequences and delayed calls.
//
//   Tweens::Move(t, {0, 5, 0}, 1.0f)->SetEase(Ease::Linear).OnComplete([] { ... });
//
// Tweens are owned by the kit, so they outlive the code and the tasks that started them. The kit
// steps them once per frame in the input phase, before Update; a tween made during a frame takes
// its first step in the next one. A tween reads its start value when it starts (after its
// delay). On the frame its time reaches the end (within 1e-5 s, so frame times that add up to
// the duration in decimal also do in binary) it is set to its end value exactly and OnComplete
// runs, once. A tween whose target has been destroyed is dropped without callbacks. Main thread
// only; the kit's tweens are dropped with the runtime session.
#pragma once

#include <functional>
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>
#include <memory>
#include <string>
#include <type_traits>
#include <vector>

#include "engine/core/Object.h"
#include "engine/graphics/Color.h"
#include "engine/tween/Easing.h"

namespace engine {

class GameObject;
class Transform;

enum class LoopType { Restart, PingPong, Incremental };

// Interpolation that lands exactly on both ends (a + (b - a) * 1 need not equal b in floats).
template <class T>
T TweenLerp(const T& a, const T& b, float f) {
    if (f == 0.0f) return a;
    if (f == 1.0f) return b;
    if constexpr (std::is_same_v<T, glm::quat>)
        return glm::slerp(a, b, f);
    else
        return T(a + (b - a) * f);
}

class Tween {
public:
    using Callback = std::function<void()>;
    virtual ~Tween() = default;

    Tween& SetDelay(float seconds) {
        delay_ = seconds > 0 ? seconds : 0;
        return *this;
    }
    Tween& SetEase(Ease ease) {
        ease_ = ease;
        curve_ = nullptr;
        return *this;
    }
    // A custom curve from time fraction to progress.
    Tween& SetEase(std::function<float(float)> curve) {
        curve_ = std::move(curve);
        return *this;
    }
    // loops < 0 repeats forever; 0 is taken as 1.
    Tween& SetLoops(int loops, LoopType type = LoopType::Restart) {
        loops_ = loops == 0 ? 1 : (loops < 0 ? -1 : loops);
        loopType_ = type;
        return *this;
    }
    // true: the tween runs on unscaled time and ignores Time::timeScale.
    Tween& SetIgnoreTimeScale(bool ignoreTimeScale) {
        ignoreTimeScale_ = ignoreTimeScale;
        return *this;
    }
    // The object the tween animates: once it is destroyed the tween is dropped.
    Tween& SetTarget(Object* target);
    Tween& SetId(std::string id) {
        id_ = std::move(id);
        return *this;
    }
    // Without auto-kill a finished tween stays (at its end) until killed.
    Tween& SetAutoKill(bool autoKill) {
        autoKill_ = autoKill;
        return *this;
    }
    Tween& OnStart(Callback cb) {
        onStart_ = std::move(cb);
        return *this;
    }
    Tween& OnUpdate(Callback cb) {
        onUpdate_ = std::move(cb);
        return *this;
    }
    Tween& OnStepComplete(Callback cb) {
        onStepComplete_ = std::move(cb);
        return *this;
    }
    Tween& OnComplete(Callback cb) {
        onComplete_ = std::move(cb);
        return *this;
    }
    Tween& OnKill(Callback cb) {
        onKill_ = std::move(cb);
        return *this;
    }

    // Stops the tween for good; with `complete` it first jumps to its end (callbacks included).
    void Kill(bool complete = false);
    void Pause() { playing_ = false; }
    void Play() { playing_ = true; }
    // Back to the start of its delay, playing.
    void Restart();
    // Jumps to the end (the end of the current loop for endless loops).
    void Complete();

    bool IsActive() const { return active_; }
    bool IsPlaying() const { return active_ && playing_; }
    bool IsComplete() const { return complete_; }
    bool ignoreTimeScale() const { return ignoreTimeScale_; }
    float delay() const { return delay_; }
    // Seconds of play after the delay; infinite for endless loops.
    double Duration(bool includeLoops = true) const;
    double Elapsed(bool includeLoops = true) const;
    int CompletedLoops() const { return completedLoops_; }
    int Loops() const { return loops_; }
    LoopType loopType() const { return loopType_; }
    Object* target() const { return targetHandle_ ? targetHandle_->object : nullptr; }
    // True when it had a target and that target is gone.
    bool TargetLost() const { return targetHandle_ && !targetHandle_->object; }
    const std::string& id() const { return id_; }

protected:
    explicit Tween(double duration);
    // Reads the start values (first frame after the delay).
    virtual void Startup() {}
    // Applies an eased progress in `loop` (incremental loops shift by the loop index).
    virtual void Apply(float eased, int loop) = 0;

    double duration_;

private:
    friend class Tweens;
    friend class Sequence;

    // Advances by dt seconds; false once the tween is no longer active.
    bool Step(double dt);
    // Seeks to a position (after the delay, loops included), running the callbacks it crosses.
    void GotoPosition(double position);
    void EnsureStarted();
    // Ends every loop before `loop` that has not ended yet.
    void FinishLoopsBefore(int loop);
    float Eased(float t) const;
    bool Backwards(int loop) const { return loopType_ == LoopType::PingPong && (loop % 2) == 1; }

    float delay_ = 0;
    Ease ease_;
    std::function<float(float)> curve_;
    int loops_ = 1;
    LoopType loopType_ = LoopType::Restart;
    bool ignoreTimeScale_ = false;
    bool autoKill_ = true;
    std::shared_ptr<ObjectHandle> targetHandle_;
    std::string id_;
    Callback onStart_, onUpdate_, onStepComplete_, onComplete_, onKill_;

    bool active_ = true;
    bool playing_ = true;
    bool started_ = false;
    bool complete_ = false;
    bool inSequence_ = false;
    double delayElapsed_ = 0;
    double position_ = 0;
    int completedLoops_ = 0;
};

using TweenPtr = std::shared_ptr<Tween>;

// A tween of a value of type T read and written through a getter and a setter.
template <class T>
class Tweener : public Tween {
public:
    using Getter = std::function<T()>;
    using Setter = std::function<void(const T&)>;

    Tweener(Getter g, Setter s, T end, double duration)
        : Tween(duration), getter_(std::move(g)), setter_(std::move(s)), end_(end) {}

    // Tweens from `from` to the current value instead; the value jumps to `from` at once.
    Tweener& From(T from) {
        isFrom_ = true;
        start_ = from;
        end_ = getter_();
        setter_(from);
        return *this;
    }
    // Starts from `start` instead of the value read at startup.
    Tweener& SetStartValue(T start) {
        hasStart_ = true;
        start_ = start;
        return *this;
    }
    void ChangeEndValue(T end) { end_ = end; }
    const T& endValue() const { return end_; }
    const T& startValue() const { return start_; }

protected:
    void Startup() override {
        if (!isFrom_ && !hasStart_) start_ = getter_();
    }
    void Apply(float eased, int loop) override {
        if constexpr (std::is_same_v<T, glm::quat>) {
            setter_(TweenLerp(start_, end_, eased));
        } else {
            T off = loop > 0 && loopType() == LoopType::Incremental ? T((end_ - start_) * static_cast<float>(loop))
                                                                    : T(end_ - end_);
            if (eased == 0.0f)
                setter_(T(start_ + off));
            else if (eased == 1.0f)
                setter_(T(end_ + off));
            else
                setter_(TweenLerp(T(start_ + off), T(end_ + off), eased));
        }
    }

private:
    Getter getter_;
    Setter setter_;
    T start_{};
    T end_;
    bool isFrom_ = false;
    bool hasStart_ = false;
};

// Tweens and callbacks placed on a timeline and played as one tween (linear time by default).
// The sequence owns its children: the kit no longer steps them on their own.
class Sequence : public Tween {
public:
    Sequence();
    Sequence& Append(const TweenPtr& t);
    // Starts at the same time as the last appended, joined or inserted tween.
    Sequence& Join(const TweenPtr& t);
    Sequence& Insert(float atPosition, const TweenPtr& t);
    Sequence& AppendInterval(float seconds);
    Sequence& AppendCallback(Callback cb);
    Sequence& InsertCallback(float atPosition, Callback cb);

protected:
    void Apply(float eased, int loop) override;

private:
    struct Item {
        double start;
        TweenPtr tween;
        Callback callback;
        bool fired = false;
    };
    void Add(double start, const TweenPtr& t);
    void SeekTo(double localTime, int loop);

    std::vector<Item> items_;
    double lastStart_ = 0;
    int lastLoop_ = 0;
};

using SequencePtr = std::shared_ptr<Sequence>;

class Tweens {
public:
    // The easing of tweens made from now on (OutQuad; the application picks its own at start-up;
    // back to OutQuad with every new runtime session).
    static Ease defaultEase;

    template <class T>
    static std::shared_ptr<Tweener<T>> To(typename Tweener<T>::Getter g, typename Tweener<T>::Setter s, T end,
                                          float duration) {
        auto t = std::make_shared<Tweener<T>>(std::move(g), std::move(s), end, duration);
        Register(t);
        return t;
    }
    // A value from `from` to `to` given to `onValue` every frame.
    static std::shared_ptr<Tweener<float>> Value(float from, float to, float duration,
                                                 std::function<void(float)> onValue);

    // Transform tweens; the transform is the target. A null transform gives null (logged).
    static std::shared_ptr<Tweener<glm::vec3>> Move(Transform* t, glm::vec3 to, float duration);
    static std::shared_ptr<Tweener<glm::vec3>> LocalMove(Transform* t, glm::vec3 to, float duration);
    static std::shared_ptr<Tweener<glm::quat>> Rotate(Transform* t, glm::vec3 eulerTo, float duration);
    static std::shared_ptr<Tweener<glm::quat>> RotateTo(Transform* t, glm::quat to, float duration);
    static std::shared_ptr<Tweener<glm::quat>> LocalRotate(Transform* t, glm::vec3 eulerTo, float duration);
    static std::shared_ptr<Tweener<glm::vec3>> Scale(Transform* t, glm::vec3 to, float duration);
    static std::shared_ptr<Tweener<glm::vec3>> Scale(Transform* t, float to, float duration) {
        return Scale(t, glm::vec3(to), duration);
    }
    // Colour and alpha of what the object shows (TweenColorBinding); the object is the target.
    static std::shared_ptr<Tweener<Color>> ColorTo(GameObject* go, Color to, float duration);
    static std::shared_ptr<Tweener<float>> Fade(GameObject* go, float alpha, float duration);

    // Calls `cb` after `delay` seconds (scaled game time unless ignoreTimeScale).
    static TweenPtr DelayedCall(float delay, Tween::Callback cb, bool ignoreTimeScale = false);
    static SequencePtr NewSequence();

    // Kills every tween of the target (for a game object also those of its components);
    // returns how many.
    static int Kill(const Object* target, bool complete = false);
    static int KillById(const std::string& id, bool complete = false);
    static int KillAll(bool complete = false);
    static int TotalActiveTweens();
    static std::vector<TweenPtr> TweensOfTarget(const Object* target);

    // One step of every tween (the kit's frame hook, installed with the first tween).
    static void Update();
    static void Register(const TweenPtr& t);
};

}  // namespace engine

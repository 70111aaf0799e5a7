// The gesture kit: recognisers fed every frame with the latched touches (Input::Update runs it
// right after the latch). Distances given in centimetres become screen pixels through
// GestureKit::screenPixelsPerCm() (Screen::dpi / 2.54); durations are measured on the touches'
// unscaled times. Every recogniser reports the mean location of the touches it tracks, its
// start point, whether that location lies over the UI and the UI object under it; the answer
// comes from a hit test the UI layer installs with GestureKit::SetUIHitTest (without one
// nothing is over the UI). Reports are multicast events: onRecognized and
// onComplete. Recognisers are shared objects; the kit holds the registered ones and
// feeds them in registration order. Main thread only; the kit is emptied with the runtime.
#pragma once

#include <functional>
#include <glm/glm.hpp>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "engine/core/Rect.h"
#include "engine/input/Input.h"
#include "engine/input/MulticastEvent.h"

namespace engine {

class GameObject;

enum class GestureState { Possible, Began, Failed, Recognized, Continuing };

class GestureRecognizer {
public:
    virtual ~GestureRecognizer() = default;

    // A disabled recogniser forgets what it tracked and sees no touches until enabled again.
    bool enabled = true;
    // Touches that begin outside the area (screen pixels) are ignored; none = whole screen.
    std::optional<Rect> area;
    // A resting finger counts as moving: movement reports keep coming while it holds still.
    bool restingCountsAsMoving = false;

    GestureState state() const { return state_; }
    // Mean position of the tracked touches (the last known one once they have ended).
    glm::vec2 touchLocation() const;
    glm::vec2 startLocation() const { return startLocation_; }
    int touchCount() const { return static_cast<int>(tracking_.size()); }

    // Whether touchLocation() lies over a UI element, and the interactive UI object under it
    // (null over a plain graphic). Elements of the UI modules on the kit's exclusion list do
    // not count.
    bool IsOverUI() const;
    GameObject* UIObjectUnder() const;

    // Feeds one frame of touches (GestureKit::Update calls it).
    virtual void ProcessFrame(const std::vector<Touch>& touches);
    // Back to Possible, tracking nothing.
    virtual void Reset();

protected:
    virtual void TouchesBegan(const std::vector<Touch>& touches) = 0;
    virtual void TouchesMoved(const std::vector<Touch>& touches) = 0;
    virtual void TouchesEnded(const std::vector<Touch>& touches) = 0;
    // Once per frame after the touches (timed recognisers).
    virtual void FrameTick() {}
    virtual void FireRecognized() = 0;
    virtual void FireComplete() = 0;

    // Recognized states fire the recognised event.
    void SetState(GestureState s);
    bool IsTracking(int fingerId) const;
    void Track(const Touch& t);
    void Untrack(int fingerId);
    void UntrackAll(const std::vector<Touch>& touches);
    // True while disabled: the recogniser then forgets what it tracked and skips the frame.
    bool SkipWhileDisabled();
    void UpdateTracked(const Touch& t);
    static float CmToPixels(float cm);

    std::vector<Touch> tracking_;
    glm::vec2 startLocation_{0.0f};
    glm::vec2 lastLocation_{0.0f};

private:
    GestureState state_ = GestureState::Possible;
};

// Typed events for a recogniser class.
template <class Self>
class GestureRecognizerOf : public GestureRecognizer {
public:
    MulticastEvent<Self&> onRecognized;
    MulticastEvent<Self&> onComplete;

protected:
    void FireRecognized() override { onRecognized.Invoke(static_cast<Self&>(*this)); }
    void FireComplete() override { onComplete.Invoke(static_cast<Self&>(*this)); }
};

// touchesRequired touches that are released at most maxDuration seconds after they were
// all down, their mean location never farther than maxMoveCm from where it was then.
// With tapsRequired > 1 each further tap must begin at most maxDuration after the
// previous one ended. Recognised on the release of the last required tap.
class TapRecognizer : public GestureRecognizerOf<TapRecognizer> {
public:
    explicit TapRecognizer(float maxDurationSeconds = 0.5f, float maxMoveCentimetres = 1.0f)
        : maxDuration(maxDurationSeconds), maxMoveCm(maxMoveCentimetres) {}
    float maxDuration;
    float maxMoveCm;
    int tapsRequired = 1;
    int touchesRequired = 1;

    void Reset() override;

protected:
    void TouchesBegan(const std::vector<Touch>& touches) override;
    void TouchesMoved(const std::vector<Touch>& touches) override;
    void TouchesEnded(const std::vector<Touch>& touches) override;

private:
    bool TooFar() const;

    bool allTouchesDown_ = false;
    double downTime_ = 0;
    double lastTapEnd_ = 0;
    int taps_ = 0;
};

// minTouches to maxTouches touches whose mean location moves at least
// minDistanceCm from its start point; from then every movement is reported with
// delta, the movement in pixels since the previous report (the first report carries
// the whole movement from the start point). A finger joining or leaving moves the mean without
// counting as movement. Complete, with endPoint, when fewer than the minimum touches remain.
class PanRecognizer : public GestureRecognizerOf<PanRecognizer> {
public:
    explicit PanRecognizer(float minDistanceCentimetres = 0.5f) : minDistanceCm(minDistanceCentimetres) {}
    float minDistanceCm;
    int minTouches = 1;
    int maxTouches = 2;
    glm::vec2 delta{0.0f};
    glm::vec2 deltaCm{0.0f};
    glm::vec2 startPoint{0.0f};
    glm::vec2 endPoint{0.0f};

    void Reset() override;

protected:
    void TouchesBegan(const std::vector<Touch>& touches) override;
    void TouchesMoved(const std::vector<Touch>& touches) override;
    void TouchesEnded(const std::vector<Touch>& touches) override;

private:
    glm::vec2 previous_{0.0f};
};

// One touch held at least minDuration seconds (unscaled) without its location moving
// farther than maxMoveCm: recognised once then; complete when it ends afterwards.
class LongPressRecognizer : public GestureRecognizerOf<LongPressRecognizer> {
public:
    explicit LongPressRecognizer(float minDurationSeconds = 0.5f, float maxMoveCentimetres = 1.0f)
        : minDuration(minDurationSeconds), maxMoveCm(maxMoveCentimetres) {}
    float minDuration;
    float maxMoveCm;

protected:
    void TouchesBegan(const std::vector<Touch>& touches) override;
    void TouchesMoved(const std::vector<Touch>& touches) override;
    void TouchesEnded(const std::vector<Touch>& touches) override;
    void FrameTick() override;

private:
    double downTime_ = 0;
};

// The first touch that begins inside its area: recognised when it begins and on every movement,
// with `value` its position in the area from (-1, -1) to (1, 1); complete when it ends.
class TouchPadRecognizer : public GestureRecognizerOf<TouchPadRecognizer> {
public:
    explicit TouchPadRecognizer(Rect frame) { area = frame; }
    glm::vec2 value{0.0f};

    void Reset() override;

protected:
    void TouchesBegan(const std::vector<Touch>& touches) override;
    void TouchesMoved(const std::vector<Touch>& touches) override;
    void TouchesEnded(const std::vector<Touch>& touches) override;

private:
    void UpdateValue();
};

// Touches inside its frame, wherever they began: the recognised event means "a touch entered"
// (the first touch came into the frame, by beginning or by moving there), the complete event
// "the touches left" (the last touch inside moved out or ended). touchLocation() is the mean of
// the touches inside.
class AnyTouchRecognizer : public GestureRecognizerOf<AnyTouchRecognizer> {
public:
    explicit AnyTouchRecognizer(Rect frame) : frame(frame) {}
    Rect frame;

    void ProcessFrame(const std::vector<Touch>& touches) override;

protected:
    void TouchesBegan(const std::vector<Touch>&) override {}
    void TouchesMoved(const std::vector<Touch>&) override {}
    void TouchesEnded(const std::vector<Touch>&) override {}
};

// What the UI layer reports for a screen point: the topmost UI object hit (null: not over the
// UI), the object of the UI module (ray caster) that found it, and the interactive control (a
// click or pointer handler) at or above the hit, or null.
struct UIHit {
    GameObject* hit = nullptr;
    GameObject* module = nullptr;
    GameObject* interactive = nullptr;
};

class GestureKit {
public:
    // Registers a recogniser (once; it starts fresh). Recognisers added or removed while the
    // kit dispatches take part from the next frame; a removed one sees no more touches at once.
    static void AddRecognizer(std::shared_ptr<GestureRecognizer> recognizer);
    static void RemoveRecognizer(const std::shared_ptr<GestureRecognizer>& recognizer);
    static void RemoveAllRecognizers();
    static bool Contains(const GestureRecognizer* recognizer);
    static int recognizerCount();
    static float screenPixelsPerCm();

    // The names of UI modules (the objects of the UI ray casters) whose elements do not count
    // as over the UI. One list for every recogniser; each name once.
    static void AddExcludedUIModule(const std::string& name);
    static bool IsExcludedUIModule(const std::string& name);

    // The UI layer's hit test, installed once for the process (not reset with the runtime);
    // an empty function removes it.
    static void SetUIHitTest(std::function<UIHit(glm::vec2)> test);
    static std::function<UIHit(glm::vec2)> uiHitTest();
    // The hit at a screen point with the exclusion list applied (empty when excluded).
    static UIHit HitTestUI(glm::vec2 screenPoint);

    // Feeds this frame's touches to the registered recognisers.
    static void Update();
};

}  // namespace engine

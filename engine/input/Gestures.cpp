/*
 * Turns the touches of a frame into gestures. GestureKit::Update passes one snapshot of them to
 * the registered recognizers; the base ProcessFrame drops vanished touches, sorts the rest by
 * phase and calls the began, moved and ended handlers and then FrameTick. AnyTouchRecognizer
 * replaces that whole step with its own. Subclasses choose which touches to track and change state
 * through SetState, which fires the recognized callback, while completion is fired separately.
 * Recognizers and excluded module names live in a session slot.
 */
#include "engine/input/Gestures.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Application.h"
#include "engine/core/GameObject.h"
#include "engine/core/SessionSlot.h"
#include "engine/core/Time.h"

namespace engine {
namespace {

struct KitState {
    std::vector<std::shared_ptr<GestureRecognizer>> recognizers;
    std::set<std::string> excludedModules;
};

KitState& K() {
    auto& slot = SessionSlot<std::unique_ptr<KitState>>();
    if (!slot) slot = std::make_unique<KitState>();
    return *slot;
}

// The UI layer installs its hit test once; it is code, not session state, so it outlives resets.
std::function<UIHit(glm::vec2)>& UIHitTestHook() {
    static auto* hook = new std::function<UIHit(glm::vec2)>();
    return *hook;
}

// Touch times are sums of frame times: a hold the decimal frame times put exactly on a limit
// must count as on it.
constexpr double kTimeTolerance = 1e-5;

// Used when the screen reports no density: the baseline density of phone screens.
constexpr float kFallbackDpi = 160.0f;

}  // namespace

// ---- GestureRecognizer ----

glm::vec2 GestureRecognizer::touchLocation() const {
    // With nothing tracked this gives the last known place, so handlers that run after the final
    // lift can still ask. Otherwise it is the mean: touches at (100, 200) and (300, 400) give
    // (200, 300).
    if (tracking_.empty()) return lastLocation_;
    glm::vec2 sum(0.0f);
    for (auto& t : tracking_) sum += t.position;
    return sum / static_cast<float>(tracking_.size());
}

bool GestureRecognizer::IsOverUI() const { return GestureKit::HitTestUI(touchLocation()).hit != nullptr; }

GameObject* GestureRecognizer::UIObjectUnder() const { return GestureKit::HitTestUI(touchLocation()).interactive; }

void GestureRecognizer::SetState(GestureState s) {
    // Stored before firing, so a handler reads the new state. Setting Continuing again fires
    // again, which is how a pan reports each move.
    state_ = s;
    if (s == GestureState::Recognized || s == GestureState::Continuing) FireRecognized();
}

bool GestureRecognizer::IsTracking(int id) const {
    return std::any_of(tracking_.begin(), tracking_.end(), [id](const Touch& t) { return t.fingerId == id; });
}

void GestureRecognizer::Track(const Touch& t) {
    // A touch already tracked is neither added twice nor refreshed; UpdateTracked does the
    // refreshing.
    if (!IsTracking(t.fingerId)) tracking_.push_back(t);
    lastLocation_ = touchLocation();
}

void GestureRecognizer::Untrack(int id) {
    // Taken before the erase, so the leaving finger still counts: with fingers at x 100 and 300 it
    // records 200, while touchLocation() gives 100 once the second is gone.
    lastLocation_ = touchLocation();
    std::erase_if(tracking_, [id](const Touch& t) { return t.fingerId == id; });
}

void GestureRecognizer::UntrackAll(const std::vector<Touch>& touches) {
    for (const Touch& t : touches) Untrack(t.fingerId);
}

bool GestureRecognizer::SkipWhileDisabled() {
    if (enabled) return false;
    // Switching a recognizer off in mid-gesture drops the gesture without firing completion.
    if (!tracking_.empty() || state_ != GestureState::Possible) Reset();
    return true;
}

void GestureRecognizer::UpdateTracked(const Touch& t) {
    for (auto& mine : tracking_)
        if (mine.fingerId == t.fingerId) mine = t;
    lastLocation_ = touchLocation();
}

float GestureRecognizer::CmToPixels(float cm) { return cm * GestureKit::screenPixelsPerCm(); }

// Leaves lastLocation_ alone, because several recognizers reset first and fire completion
// afterwards.
void GestureRecognizer::Reset() {
    tracking_.clear();
    state_ = GestureState::Possible;
}

void GestureRecognizer::ProcessFrame(const std::vector<Touch>& touches) {
    if (SkipWhileDisabled()) return;
    // A tracked touch that vanished without an end (input reset) must not pin the gesture.
    size_t before = tracking_.size();
    std::erase_if(tracking_, [&](const Touch& mine) {
        return std::none_of(touches.begin(), touches.end(),
                            [&](const Touch& t) { return t.fingerId == mine.fingerId; });
    });
    if (before != tracking_.size() && tracking_.empty()) Reset();

    std::vector<Touch> began, moved, ended;
    for (const Touch& t : touches) {
        switch (t.phase) {
            case TouchPhase::Began:
                // The area filters only where a touch starts; once tracked, it is followed outside
                // the area too.
                if (!area || area->Contains(t.position)) began.push_back(t);
                break;
            case TouchPhase::Moved:
                if (IsTracking(t.fingerId)) moved.push_back(t);
                break;
            case TouchPhase::Stationary:
                if (IsTracking(t.fingerId)) {
                    // Either the resting touch reaches TouchesMoved each frame, or only its stored
                    // copy is refreshed.
                    if (restingCountsAsMoving)
                        moved.push_back(t);
                    else
                        UpdateTracked(t);
                }
                break;
            case TouchPhase::Ended:
            case TouchPhase::Canceled:
                if (IsTracking(t.fingerId)) ended.push_back(t);
                break;
        }
    }
    if (!began.empty()) TouchesBegan(began);
    if (!moved.empty()) {
        // Every stored copy is updated before the handler runs, so the mean it reads belongs to
        // one frame and not to half-moved fingers.
        for (auto& t : moved) UpdateTracked(t);
        TouchesMoved(moved);
    }
    if (!ended.empty()) {
        // Ended touches are still tracked, at their final position, when the handler runs; the
        // handler has to untrack them itself.
        for (auto& t : ended) UpdateTracked(t);
        TouchesEnded(ended);
    }
    // Runs even when no touch changed, so a long press can ripen under a resting finger.
    FrameTick();
}

// ---- TapRecognizer ----

void TapRecognizer::Reset() {
    // The tap count and the time of the last tap are kept, since this also runs between the taps
    // of a double tap.
    GestureRecognizer::Reset();
    allTouchesDown_ = false;
}

bool TapRecognizer::TooFar() const { return glm::distance(touchLocation(), startLocation_) > CmToPixels(maxMoveCm); }

void TapRecognizer::TouchesBegan(const std::vector<Touch>& touches) {
    if (state() != GestureState::Possible || allTouchesDown_) return;
    for (const Touch& t : touches) {
        if (touchCount() >= touchesRequired) break;
        Track(t);
    }
    // With two touches required, the first finger is only tracked; timing and start place are set
    // when the second arrives.
    if (touchCount() < touchesRequired) return;
    allTouchesDown_ = true;
    downTime_ = 0;
    for (auto& t : tracking_) downTime_ = std::max(downTime_, t.time);
    startLocation_ = touchLocation();
    // A further tap must follow the previous one closely, or the count starts again.
    if (taps_ > 0 && downTime_ - lastTapEnd_ > maxDuration + kTimeTolerance) taps_ = 0;
}

void TapRecognizer::TouchesMoved(const std::vector<Touch>&) {
    if (state() == GestureState::Possible && allTouchesDown_ && TooFar()) {
        taps_ = 0;
        SetState(GestureState::Failed);
    }
}

void TapRecognizer::TouchesEnded(const std::vector<Touch>& touches) {
    // The tap is decided with its first released touch; the others only need to go.
    if (state() == GestureState::Possible && allTouchesDown_) {
        // Cleared first, so fingers of the same tap that lift in later frames do not decide it
        // again.
        allTouchesDown_ = false;
        double upTime = touches.front().time;
        for (auto& t : touches) upTime = std::max(upTime, t.time);
        if (upTime - downTime_ <= maxDuration + kTimeTolerance && !TooFar()) {
            ++taps_;
            lastTapEnd_ = upTime;
            // With two taps required, the first only raises the count to 1; the state stays
            // Possible and the reset below readies it for the second.
            if (taps_ >= tapsRequired) {
                taps_ = 0;
                SetState(GestureState::Recognized);
            }
        } else {
            taps_ = 0;
            SetState(GestureState::Failed);
        }
    }
    UntrackAll(touches);
    // Until the last finger lifts, a recognized or failed state remains and keeps TouchesBegan
    // from starting a new tap.
    if (touchCount() == 0) Reset();
}

// ---- PanRecognizer ----

void PanRecognizer::Reset() {
    GestureRecognizer::Reset();
    delta = deltaCm = glm::vec2(0.0f);
}

void PanRecognizer::TouchesBegan(const std::vector<Touch>& touches) {
    if (state() == GestureState::Failed) return;
    int before = touchCount();
    for (const Touch& t : touches) {
        if (touchCount() >= maxTouches) break;
        Track(t);
    }
    // When no finger was added, because maxTouches was reached, the start point must not move.
    if (touchCount() == before || touchCount() < minTouches) return;
    glm::vec2 mean = touchLocation();
    if (state() == GestureState::Possible) {
        startPoint = startLocation_ = mean;
        SetState(GestureState::Began);
    } else if (state() == GestureState::Began) {
        // A joining finger moves the mean; the distance counts from the new mean.
        startPoint = startLocation_ = mean;
    }
    // A finger joining at x 300 beside one at 100 shifts the mean to 200; storing that keeps the
    // jump out of the next delta.
    previous_ = mean;
}

void PanRecognizer::TouchesMoved(const std::vector<Touch>&) {
    if (touchCount() < minTouches) return;
    glm::vec2 current = touchLocation();
    if (state() == GestureState::Began) {
        if (glm::distance(current, startPoint) < CmToPixels(minDistanceCm)) return;
        // The first delta covers the whole way from the start, so the threshold swallows nothing:
        // from 100 to 125 with a 20 pixel limit reports 25, and a further step to 130 reports 5.
        delta = current - startPoint;
    } else if (state() == GestureState::Continuing) {
        delta = current - previous_;
    } else {
        return;
    }
    deltaCm = delta / GestureKit::screenPixelsPerCm();
    previous_ = current;
    SetState(GestureState::Continuing);
}

void PanRecognizer::TouchesEnded(const std::vector<Touch>& touches) {
    // Read before untracking, so the lifting fingers are part of the end point.
    endPoint = touchLocation();
    UntrackAll(touches);
    if (touchCount() >= minTouches) {
        previous_ = touchLocation();  // a leaving finger is no movement
        if (state() == GestureState::Began) startPoint = startLocation_ = previous_;
        return;
    }
    // Must be read before Reset or Failed overwrites the state. Since the state is no longer
    // Continuing afterwards, fingers that lift later do not fire completion a second time.
    bool recognized = state() == GestureState::Continuing;
    if (touchCount() == 0)
        Reset();
    else
        SetState(GestureState::Failed);  // the rest must lift before a new pan
    if (recognized) FireComplete();
}

// ---- LongPressRecognizer ----

void LongPressRecognizer::TouchesBegan(const std::vector<Touch>& touches) {
    // Only one finger is followed; others that land during the press are ignored.
    if (state() != GestureState::Possible || touchCount() > 0) return;
    Track(touches.front());
    startLocation_ = touchLocation();
    downTime_ = touches.front().time;
    SetState(GestureState::Began);
}

void LongPressRecognizer::TouchesMoved(const std::vector<Touch>&) {
    // Movement fails the press only while it is still waiting; once recognized, the finger may
    // wander.
    if (state() == GestureState::Began && glm::distance(touchLocation(), startLocation_) > CmToPixels(maxMoveCm)) {
        SetState(GestureState::Failed);
    }
}

void LongPressRecognizer::TouchesEnded(const std::vector<Touch>& touches) {
    bool recognized = state() == GestureState::Continuing;
    UntrackAll(touches);
    if (touchCount() > 0) return;
    Reset();
    if (recognized) FireComplete();
}

void LongPressRecognizer::FrameTick() {
    // With a minDuration of 0.5, a press at 3.0 is recognized in the first frame that reaches 3.5.
    // The state then leaves Began, so this fires once per press.
    if (state() == GestureState::Began && Time::unscaledTimeAsDouble - downTime_ >= minDuration - kTimeTolerance)
        SetState(GestureState::Continuing);
}

// ---- TouchPadRecognizer ----

void TouchPadRecognizer::Reset() {
    GestureRecognizer::Reset();
    value = glm::vec2(0.0f);
}

void TouchPadRecognizer::UpdateValue() {
    // Without an area the whole screen is the pad.
    Rect f = area.value_or(Rect(0, 0, static_cast<float>(Screen::width), static_cast<float>(Screen::height)));
    glm::vec2 n = f.PointToNormalized(touchLocation());
    // Maps 0..1 to -1..1 on each axis: 0.5 is the centre and gives 0, 0.75 gives 0.5. The clamp
    // holds the range when the finger leaves the pad.
    value = glm::clamp(n * 2.0f - 1.0f, glm::vec2(-1.0f), glm::vec2(1.0f));
}

void TouchPadRecognizer::TouchesBegan(const std::vector<Touch>& touches) {
    if (touchCount() > 0) return;
    Track(touches.front());
    startLocation_ = touchLocation();
    UpdateValue();
    SetState(GestureState::Continuing);
}

void TouchPadRecognizer::TouchesMoved(const std::vector<Touch>&) {
    UpdateValue();
    SetState(GestureState::Continuing);
}

void TouchPadRecognizer::TouchesEnded(const std::vector<Touch>& touches) {
    UntrackAll(touches);
    if (touchCount() > 0) return;
    // Zeroes value first, so a completion handler finds the pad back at its centre.
    Reset();
    FireComplete();
}

// ---- AnyTouchRecognizer ----

void AnyTouchRecognizer::ProcessFrame(const std::vector<Touch>& touches) {
    if (SkipWhileDisabled()) return;
    bool wasInside = !tracking_.empty();
    std::vector<Touch> inside;
    // Only position and liveness matter, so a finger that slides into the frame counts like one
    // put down there.
    for (const Touch& t : touches) {
        bool live = t.phase != TouchPhase::Ended && t.phase != TouchPhase::Canceled;
        if (live && frame.Contains(t.position)) inside.push_back(t);
    }
    if (!inside.empty()) {
        tracking_ = std::move(inside);
        lastLocation_ = touchLocation();
        // Fires on the change from no touch inside to some; later frames only refresh the tracked
        // touches and location.
        if (!wasInside) {
            startLocation_ = lastLocation_;
            SetState(GestureState::Continuing);
        }
        return;
    }
    if (!wasInside) return;
    // The last touches inside left or ended: report where they were last seen.
    for (auto& mine : tracking_) {
        // A position still within the frame replaces the stored one; a finger that slid out keeps
        // its last place inside.
        for (const Touch& t : touches)
            if (t.fingerId == mine.fingerId && frame.Contains(t.position)) mine = t;
    }
    lastLocation_ = touchLocation();
    Reset();
    FireComplete();
}

// ---- GestureKit ----

void GestureKit::AddRecognizer(std::shared_ptr<GestureRecognizer> r) {
    // A second entry would process the same touches twice in a frame, so duplicates are ignored,
    // as is null.
    if (!r || Contains(r.get())) return;
    r->Reset();
    K().recognizers.push_back(std::move(r));
}

void GestureKit::RemoveRecognizer(const std::shared_ptr<GestureRecognizer>& r) { std::erase(K().recognizers, r); }

void GestureKit::RemoveAllRecognizers() { K().recognizers.clear(); }

bool GestureKit::Contains(const GestureRecognizer* r) {
    auto& list = K().recognizers;
    return std::any_of(list.begin(), list.end(), [r](auto& p) { return p.get() == r; });
}

int GestureKit::recognizerCount() { return static_cast<int>(K().recognizers.size()); }

float GestureKit::screenPixelsPerCm() {
    // A zero, negative or non-finite density falls back, which also keeps the pan's division by
    // this value valid. At 160 dpi a centimetre is about 63 pixels.
    float dpi = std::isfinite(Screen::dpi) && Screen::dpi > 0 ? Screen::dpi : kFallbackDpi;
    return dpi / 2.54f;
}

void GestureKit::AddExcludedUIModule(const std::string& name) { K().excludedModules.insert(name); }

bool GestureKit::IsExcludedUIModule(const std::string& name) { return K().excludedModules.count(name) > 0; }

void GestureKit::SetUIHitTest(std::function<UIHit(glm::vec2)> test) { UIHitTestHook() = std::move(test); }

std::function<UIHit(glm::vec2)> GestureKit::uiHitTest() { return UIHitTestHook(); }

UIHit GestureKit::HitTestUI(glm::vec2 p) {
    auto& test = UIHitTestHook();
    if (!test) return {};
    UIHit h = test(p);
    auto& k = K();
    if (!h.hit) return {};
    if (!k.excludedModules.empty()) {
        if (h.module) {
            // A hit on an excluded module is reported as no hit at all, so gestures treat the spot
            // as free of UI.
            if (k.excludedModules.count(h.module->name())) return {};
        } else {
            // Without a named module the hit's ancestors stand for it.
            for (GameObject* g = h.hit; g; g = g->ParentObject())
                if (k.excludedModules.count(g->name())) return {};
        }
    }
    return h;
}

void GestureKit::Update() {
    // Copy: a handler may add or remove recognisers (or drop the last reference to one).
    auto list = K().recognizers;
    const std::vector<Touch> touches = Input::touches();
    for (auto& r : list) {
        // A recognizer that an earlier handler removed in this frame is skipped, and one added now
        // waits for the next frame.
        if (Contains(r.get())) r->ProcessFrame(touches);
    }
}

}  // namespace engine

/*
 * Turns elapsed time into eased values on objects, once per frame in the Input phase. Update calls
 * Step on each listed tween; Step uses up the delay, starts the tween and moves it with
 * GotoPosition, which closes the loops crossed and calls Apply. A Sequence is a tween whose Apply
 * seeks its children along a timeline, so children leave the kit's lists and are not stepped
 * themselves. Callbacks may kill, create or regroup tweens in mid-pass, so passes walk copies of
 * the lists and check the flags again after calling out.
 */
#include "engine/tween/Tween.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/core/Component.h"
#include "engine/core/Debug.h"
#include "engine/core/GameObject.h"
#include "engine/core/RuntimeHooks.h"
#include "engine/core/SessionSlot.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/tween/TweenColorBinding.h"

namespace engine {
namespace {

// Frame times are floats summed in double: an end that the decimal frame times reach exactly
// must count as reached even when the binary sum falls a hair short.
constexpr double kEndTolerance = 1e-5;

struct KitState {
    // Shared ownership: a running tween lives on even if its creator drops the handle.
    std::vector<TweenPtr> active;
    std::vector<TweenPtr> added;  // made during a pass: stepped from the next one
    bool updating = false;
    bool hookInstalled = false;
};

// The default easing is a setting of the session: a new session starts from the kit's own.
struct DefaultEaseReset {
    void reset() { Tweens::defaultEase = Ease::OutQuad; }
};

KitState& K() {
    SessionSlot<DefaultEaseReset>();
    auto& slot = SessionSlot<std::unique_ptr<KitState>>();
    if (!slot) slot = std::make_unique<KitState>();
    return *slot;
}

// True means the transform is missing and the factory returns null, so a caller must check before
// chaining setters.
bool NullTransform(const Transform* t, const char* what) {
    if (t) return false;
    Debug::LogError(std::string("[Tween] ") + what + " needs a transform");
    return true;
}

// Whether a tween animates the object: its target is the object or, for a game object, one of
// its components.
bool TargetsObject(const Tween& t, const Object* target) {
    Object* mine = t.target();
    if (!mine || !target) return false;
    if (mine == target) return true;
    // Works one way. Killing by game object reaches both a Move (target: its transform) and a Fade
    // (target: the object), but killing by the transform reaches just the Move.
    auto* c = dynamic_cast<Component*>(mine);
    return c && c->gameObject() == target;
}

}  // namespace

// Read when a tween is constructed, so a change affects later tweens and not existing ones.
Ease Tweens::defaultEase = Ease::OutQuad;

// ---- Tween ----

Tween::Tween(double duration) : duration_(duration > 0 ? duration : 0), ease_(Tweens::defaultEase) {}

Tween& Tween::SetTarget(Object* target) {
    targetHandle_ = target ? target->handle() : nullptr;
    return *this;
}

// With loops, 3 loops of 0.5 s give 1.5; a negative loop count means endless and gives infinity.
double Tween::Duration(bool includeLoops) const {
    if (!includeLoops) return duration_;
    if (loops_ < 0) return std::numeric_limits<double>::infinity();
    return duration_ * loops_;
}

// Without loops this is the time inside the current one: duration 2 at position 5 with 2 loops
// closed gives 1.
double Tween::Elapsed(bool includeLoops) const {
    if (includeLoops || duration_ <= 0) return position_;
    return position_ - duration_ * completedLoops_;
}

// A custom curve wins over the ease. Loop ends bypass both: FinishLoopsBefore applies exactly 0 or
// 1 whatever the curve returns there.
float Tween::Eased(float t) const { return curve_ ? curve_(t) : Easing::Evaluate(ease_, t); }

void Tween::EnsureStarted() {
    if (started_) return;
    // Set first, so that a start callback which seeks or completes the tween does not start it
    // again.
    started_ = true;
    Startup();
    if (onStart_) onStart_();
}

// Takes the total time over all loops, without the delay. The tween must have been started.
void Tween::GotoPosition(double p) {
    if (TargetLost()) {
        active_ = false;
        return;
    }
    position_ = std::max(0.0, p);
    const double full = Duration(true);
    if (loops_ >= 0 && position_ >= full - kEndTolerance) {
        // Applies the closing value of the last loop; the position then snaps to the exact end.
        // Seeking to the end again repeats onUpdate but not onComplete.
        FinishLoopsBefore(loops_);
        position_ = full;
        if (onUpdate_) onUpdate_();
        if (!complete_) {
            complete_ = true;
            if (onComplete_) onComplete_();
        }
        return;
    }
    if (duration_ <= 0) {  // an endless loop of nothing: sits at its end
        Apply(1.0f, completedLoops_);
        if (onUpdate_) onUpdate_();
        return;
    }
    // With duration 1, position 2.25 is loop 2 at 0.25. Position 2.999995 already counts as loop
    // 3, which would make the local time slightly negative, hence the clamp to 0.
    int loop = static_cast<int>(std::floor((position_ + kEndTolerance) / duration_));
    double local = std::max(0.0, position_ - loop * duration_);
    FinishLoopsBefore(loop);
    float frac = static_cast<float>(std::min(1.0, local / duration_));
    // The fraction is flipped before easing, so a backwards loop retraces the same curve: a
    // quarter of the way in, it shows the value for 0.75.
    Apply(Eased(Backwards(loop) ? 1.0f - frac : frac), loop);
    if (onUpdate_) onUpdate_();
}

void Tween::FinishLoopsBefore(int loop) {
    // Each loop crossed ends on its own end value first, so a sequence runs the rest of its
    // timeline before it replays.
    for (int i = completedLoops_; i < loop && active_; ++i) {
        Apply(Backwards(i) ? 0.0f : 1.0f, i);
        // Counted before the callback, so a seek made from there does not close this loop again.
        completedLoops_ = i + 1;
        if (onStepComplete_) onStepComplete_();
    }
}

// Returns whether the tween is still alive. Paused tweens stay alive, and so do completed ones
// without auto-kill, which lets them be restarted.
bool Tween::Step(double dt) {
    if (!active_) return false;
    if (TargetLost()) {
        active_ = false;  // the target is gone: dropped without callbacks
        return false;
    }
    if (!playing_ || complete_) return true;
    if (delayElapsed_ < delay_ - kEndTolerance) {
        delayElapsed_ += dt;
        if (delayElapsed_ < delay_ - kEndTolerance) return true;
        // The part of the frame beyond the delay goes to the tween: with delay 0.5, 0.4 elapsed
        // and dt 0.25, it moves by 0.15.
        dt = std::max(0.0, delayElapsed_ - delay_);
        delayElapsed_ = delay_;
    }
    EnsureStarted();
    // The start callback may have killed it.
    if (!active_) return false;
    GotoPosition(position_ + dt);
    if (complete_ && autoKill_ && active_) Kill(false);
    return active_;
}

// Complete() may itself kill an auto-killing tween, so active_ is checked again and onKill runs
// once. The flag is cleared before that callback, which makes a nested Kill do nothing.
void Tween::Kill(bool complete) {
    if (!active_) return;
    if (complete && !complete_ && !TargetLost()) Complete();
    if (!active_) return;
    active_ = false;
    if (onKill_) onKill_();
}

// A killed tween cannot be restarted. The delay runs again, but Startup does not; a tween that had
// started jumps back to its beginning at once.
void Tween::Restart() {
    if (!active_) return;
    delayElapsed_ = 0;
    position_ = 0;
    completedLoops_ = 0;
    complete_ = false;
    playing_ = true;
    if (started_) GotoPosition(0);
}

void Tween::Complete() {
    if (!active_ || complete_) return;
    if (TargetLost()) {
        active_ = false;
        return;
    }
    EnsureStarted();
    // Completing skips whatever is left of the delay.
    delayElapsed_ = delay_;
    if (loops_ < 0) {
        // Endless: the end of the current loop, and on from there.
        int loop = completedLoops_;
        // With duration 2 and 3 loops closed, this shows the end of loop 3 and leaves the position
        // at 8.
        Apply(Backwards(loop) ? 0.0f : 1.0f, loop);
        if (onStepComplete_) onStepComplete_();
        completedLoops_ = loop + 1;
        position_ = duration_ * completedLoops_;
        return;
    }
    GotoPosition(Duration(true));
    // A child stays alive for its sequence, which may seek it again.
    if (autoKill_ && !inSequence_) Kill(false);
}

// ---- Sequence ----

Sequence::Sequence() : Tween(0) { SetEase(Ease::Linear); }

// The child leaves both lists, or it would be driven twice a frame. Its delay and length are read
// now, so changing them afterwards does not stretch the sequence: start 1, delay 0.5 and length 2
// make it at least 3.5 long. An endless child counts as one loop.
void Sequence::Add(double start, const TweenPtr& t) {
    if (!t || t.get() == this) return;
    t->inSequence_ = true;
    std::erase(K().active, t);
    std::erase(K().added, t);
    items_.push_back({start, t, nullptr});
    lastStart_ = start;
    double length = t->Loops() < 0 ? t->Duration(false) : t->Duration(true);
    duration_ = std::max(duration_, start + t->delay() + length);
}

Sequence& Sequence::Append(const TweenPtr& t) {
    Add(duration_, t);
    return *this;
}

// Starts with the tween added last: after appending A (1 s) and B (2 s), a joined C starts at 1.
// Callbacks and intervals do not move that point.
Sequence& Sequence::Join(const TweenPtr& t) {
    Add(lastStart_, t);
    return *this;
}

Sequence& Sequence::Insert(float at, const TweenPtr& t) {
    Add(std::max(0.0f, at), t);
    return *this;
}

// Adds no item; the longer duration pushes back the next Append, or holds the sequence open at its
// end.
Sequence& Sequence::AppendInterval(float s) {
    if (s > 0) duration_ += s;
    return *this;
}

Sequence& Sequence::AppendCallback(Callback cb) {
    items_.push_back({duration_, nullptr, std::move(cb)});
    return *this;
}

Sequence& Sequence::InsertCallback(float at, Callback cb) {
    double start = std::max(0.0f, at);
    items_.push_back({start, nullptr, std::move(cb)});
    duration_ = std::max(duration_, start);
    return *this;
}

void Sequence::SeekTo(double time, int loop) {
    if (loop != lastLoop_) {  // a new loop replays the timeline from its start
        lastLoop_ = loop;
        for (auto& it : items_) {
            it.fired = false;
            // Cleared so that the skip of finished children below does not apply in the new loop.
            if (it.tween) it.tween->complete_ = false;
        }
    }
    // Children in insertion order, so later ones win on a shared property. A callback may kill
    // the sequence: stop there.
    for (size_t i = 0; i < items_.size() && IsActive(); ++i) {
        Item& it = items_[i];
        if (it.callback) {
            if (!it.fired && time >= it.start - kEndTolerance) {
                // Marked before the call, so a nested seek does not run it twice.
                it.fired = true;
                // Copied because the callback may add items and reallocate the list, which would
                // destroy the function while it runs.
                Callback cb = it.callback;
                cb();
            }
            continue;
        }
        TweenPtr c = it.tween;
        if (!c->active_ || c->TargetLost()) continue;
        // The child's own time: at 3, a child with start 1 and delay 0.5 is at 1.5.
        double cp = time - it.start - c->delay();
        // A child not yet reached is not started, so its Startup runs after earlier children have
        // done their part.
        if (cp < -kEndTolerance) continue;
        c->EnsureStarted();
        double full = c->Loops() < 0 ? c->Duration(false) : c->Duration(true);
        // A finished child is left alone, so it does not write its end value again and override
        // others each frame.
        if (c->complete_ && cp >= full) continue;
        c->GotoPosition(std::clamp(cp, 0.0, full));
    }
}

void Sequence::Apply(float eased, int loop) {
    SeekTo(eased == 1.0f ? duration_ : static_cast<double>(eased) * duration_, loop);
}

// ---- Tweens ----

void Tweens::Register(const TweenPtr& t) {
    auto& k = K();
    // The flag lives in the kit, so a new kit installs its own hook.
    if (!k.hookInstalled) {
        k.hookInstalled = true;
        RuntimeHooks::AddHook(FramePhase::Input, [] { Tweens::Update(); });
    }
    if (k.updating)
        k.added.push_back(t);
    else
        k.active.push_back(t);
}

// Getter and setter share the holder, which lives as long as their closures. No target is set, so
// Kill by target does not find this tween.
std::shared_ptr<Tweener<float>> Tweens::Value(float from, float to, float duration,
                                              std::function<void(float)> onValue) {
    auto holder = std::make_shared<float>(from);
    auto t = To<float>([holder] { return *holder; },
                       [holder, onValue](const float& v) {
                           *holder = v;
                           if (onValue) onValue(v);
                       },
                       to, duration);
    t->SetStartValue(from);
    return t;
}

std::shared_ptr<Tweener<glm::vec3>> Tweens::Move(Transform* tr, glm::vec3 to, float d) {
    if (NullTransform(tr, "Move")) return nullptr;
    // The closures hold a bare pointer. The target set below is what lets Step and GotoPosition
    // drop the tween before using a destroyed transform, so it must stay this transform; the other
    // factories rely on the same rule.
    auto t = To<glm::vec3>([tr] { return tr->position(); }, [tr](const glm::vec3& v) { tr->SetPosition(v); }, to, d);
    t->SetTarget(tr);
    return t;
}

std::shared_ptr<Tweener<glm::vec3>> Tweens::LocalMove(Transform* tr, glm::vec3 to, float d) {
    if (NullTransform(tr, "LocalMove")) return nullptr;
    auto t = To<glm::vec3>([tr] { return tr->localPosition(); }, [tr](const glm::vec3& v) { tr->SetLocalPosition(v); },
                           to, d);
    t->SetTarget(tr);
    return t;
}

std::shared_ptr<Tweener<glm::quat>> Tweens::Rotate(Transform* tr, glm::vec3 euler, float d) {
    return RotateTo(tr, Transform::FromEuler(euler), d);
}

// The target is normalized because a caller's quaternion may have any length, while a rotation
// needs unit length.
std::shared_ptr<Tweener<glm::quat>> Tweens::RotateTo(Transform* tr, glm::quat to, float d) {
    if (NullTransform(tr, "Rotate")) return nullptr;
    auto t = To<glm::quat>([tr] { return tr->rotation(); }, [tr](const glm::quat& q) { tr->SetRotation(q); },
                           glm::normalize(to), d);
    t->SetTarget(tr);
    return t;
}

std::shared_ptr<Tweener<glm::quat>> Tweens::LocalRotate(Transform* tr, glm::vec3 euler, float d) {
    if (NullTransform(tr, "LocalRotate")) return nullptr;
    auto t = To<glm::quat>([tr] { return tr->localRotation(); }, [tr](const glm::quat& q) { tr->SetLocalRotation(q); },
                           Transform::FromEuler(euler), d);
    t->SetTarget(tr);
    return t;
}

std::shared_ptr<Tweener<glm::vec3>> Tweens::Scale(Transform* tr, glm::vec3 to, float d) {
    if (NullTransform(tr, "Scale")) return nullptr;
    auto t =
        To<glm::vec3>([tr] { return tr->localScale(); }, [tr](const glm::vec3& v) { tr->SetLocalScale(v); }, to, d);
    t->SetTarget(tr);
    return t;
}

std::shared_ptr<Tweener<Color>> Tweens::ColorTo(GameObject* go, Color to, float d) {
    if (!go) {
        Debug::LogError("[Tween] ColorTo needs an object");
        return nullptr;
    }
    // The colour shown when the UI reaches it; otherwise the tween's own record.
    auto recorded = std::make_shared<Color>(Colors::white);
    TweenColorBinding::Get(go, *recorded);
    auto t = To<Color>(
        [go, recorded] {
            // Read again here, since the colour may have changed after creation, for instance
            // during a delay.
            TweenColorBinding::Get(go, *recorded);
            return *recorded;
        },
        [go, recorded](const Color& c) {
            *recorded = c;
            TweenColorBinding::Set(go, c);
        },
        to, d);
    t->SetTarget(go);
    return t;
}

std::shared_ptr<Tweener<float>> Tweens::Fade(GameObject* go, float alpha, float d) {
    if (!go) {
        Debug::LogError("[Tween] Fade needs an object");
        return nullptr;
    }
    auto recorded = std::make_shared<Color>(Colors::white);
    TweenColorBinding::Get(go, *recorded);
    auto t = To<float>(
        [go, recorded] {
            TweenColorBinding::Get(go, *recorded);
            return recorded->a;
        },
        [go, recorded](const float& a) {
            // Fetched before each write, so that a colour tween running on the same object keeps
            // its red, green and blue; this one changes alpha.
            TweenColorBinding::Get(go, *recorded);
            recorded->a = a;
            TweenColorBinding::Set(go, *recorded);
        },
        alpha, d);
    t->SetTarget(go);
    return t;
}

// A tween of zero length that completes in the step where its delay runs out: delay 0.5 at 0.2 s
// per frame calls back in the third step. Killing it with complete set calls back at once.
TweenPtr Tweens::DelayedCall(float delay, Tween::Callback cb, bool ignoreTimeScale) {
    auto t = Value(0, 1, 0, nullptr);
    t->SetDelay(delay).SetIgnoreTimeScale(ignoreTimeScale).SetEase(Ease::Linear).OnComplete(std::move(cb));
    return t;
}

// Listed while still empty, with duration 0. Fill it before the next Update, as an empty running
// sequence completes on its first step.
SequencePtr Tweens::NewSequence() {
    auto s = std::make_shared<Sequence>();
    Register(s);
    return s;
}

namespace {

// Works on a copy because kill callbacks may change the lists, and checks IsActive again since one
// kill can end another tween. Children of sequences are in neither list, so they are not matched
// here.
template <class Pred>
int KillWhere(Pred pred, bool complete) {
    int n = 0;
    auto list = K().active;
    list.insert(list.end(), K().added.begin(), K().added.end());
    for (auto& t : list) {
        if (t->IsActive() && pred(*t)) {
            t->Kill(complete);
            ++n;
        }
    }
    return n;
}

}  // namespace

int Tweens::Kill(const Object* target, bool complete) {
    // A null target kills nothing, rather than the tweens without a target.
    if (!target) return 0;
    return KillWhere([target](const Tween& t) { return TargetsObject(t, target); }, complete);
}

int Tweens::KillById(const std::string& id, bool complete) {
    return KillWhere([&id](const Tween& t) { return t.id() == id; }, complete);
}

int Tweens::KillAll(bool complete) {
    return KillWhere([](const Tween&) { return true; }, complete);
}

int Tweens::TotalActiveTweens() {
    int n = 0;
    for (auto* list : {&K().active, &K().added})
        for (auto& t : *list) n += t->IsActive() && !t->TargetLost();
    return n;
}

std::vector<TweenPtr> Tweens::TweensOfTarget(const Object* target) {
    std::vector<TweenPtr> out;
    for (auto* list : {&K().active, &K().added})
        for (auto& t : *list)
            if (t->IsActive() && TargetsObject(*t, target)) out.push_back(t);
    return out;
}

void Tweens::Update() {
    K().updating = true;
    // The copy allows callbacks to change the list and keeps its tweens alive through the pass.
    auto list = K().active;
    for (auto& t : list) {
        // A callback earlier in this pass may have put it into a sequence, which plays it now.
        if (!t->inSequence_) t->Step(t->ignoreTimeScale() ? Time::unscaledDeltaTime : Time::deltaTime);
    }
    // Looked up again: a callback may have reset the runtime and with it the kit.
    auto& k = K();
    k.updating = false;
    // Tweens that ended or joined a sequence are dropped here, after the pass. Those created
    // during it move over next, unless they were killed or put into a sequence already.
    std::erase_if(k.active, [](const TweenPtr& t) { return !t->IsActive() || t->inSequence_; });
    for (auto& t : k.added)
        if (t->IsActive() && !t->inSequence_) k.active.push_back(t);
    k.added.clear();
}

}  // namespace engine

/*
 * Plays a queue of finger taps, one after another, through the engine's touch input. Update
 * presses at the point TapPoint approves and keeps it in down_; the following call lifts the
 * finger there and decides whether the tap counted. next_ marks the current tap and moves on only
 * when that tap succeeded or failed for good, so a waiting tap holds back those behind it. Finish
 * must come after the last Update: it turns whatever is left in the queue into failures.
 */
#include "app/HeadlessTaps.h"

#include <cmath>
#include <cstdlib>

#include "engine/core/Debug.h"
#include "engine/core/GameObject.h"
#include "engine/input/Input.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/RectTransformUtility.h"
#include "ui/PanelManager.h"

namespace qvdemo {
namespace {

// The command line's finger, apart from the demo driver's (0) and the tours' (1).
constexpr int kFinger = 2;

// "Root/Child/Name": where an object stands, for the log.
std::string PathOf(engine::GameObject* go) {
    std::string path = go->name();
    for (engine::Transform* t = go->transform()->parent(); t; t = t->parent())
        path = t->gameObject()->name() + "/" + path;
    return path;
}

// For log text only: the touch itself uses the unrounded point.
std::string Point(glm::vec2 p) {
    return "(" + std::to_string(std::lround(p.x)) + ", " + std::to_string(std::lround(p.y)) + ")";
}

}  // namespace

std::optional<glm::vec2> TapPoint(engine::GameObject* target, std::string* why) {
    // Returning nullopt from here lets each refusal below store its reason and leave in one
    // statement.
    auto say = [why](std::string text) {
        if (why) *why = std::move(text);
        return std::nullopt;
    };
    if (!target || !target->activeInHierarchy()) return say("no active object of that name");
    auto* rect = dynamic_cast<engine::RectTransform*>(target->transform());
    if (!rect) return say(PathOf(target) + " is no interface object (it has no RectTransform)");
    auto corners = rect->GetWorldCorners();
    // Corners 0 and 2 are diagonal, so their average is the centre even of a rotated rectangle:
    // (100, 40) and (300, 120) give (200, 80).
    const glm::vec3 mid = (corners[0] + corners[2]) * 0.5f;
    const glm::vec2 point = engine::RectTransformUtility::WorldToScreenPoint(qv::PanelManager::UICamera(), mid);
    // Only once nothing lies over it (a screen switch, another panel): a person waits for that too.
    engine::GameObject* top = engine::EventSystem::RaycastUI(point);
    if (!top) return say(PathOf(target) + " takes no taps at " + Point(point) + " (nothing there receives rays)");
    // A hit on a descendant counts too, such as the label on a button.
    if (!top->transform()->IsChildOf(target->transform()))
        return say(PathOf(target) + " lies under " + PathOf(top) + " at " + Point(point));
    return point;
}

bool HeadlessTaps::Parse(const std::string& text, Tap& out) {
    out = Tap{text, 0};
    // The last '@' splits, so "A@B@5" is path "A@B" on frame 5, while "A@B" alone is refused
    // because "B" is no number.
    const size_t at = text.rfind('@');
    if (at != std::string::npos) {
        const std::string frame = text.substr(at + 1);
        char* end = nullptr;
        const long n = std::strtol(frame.c_str(), &end, 10);
        // The upper bound also rejects the clamped result of an overflowing strtol and keeps the
        // cast to int in range.
        if (frame.empty() || *end != '\0' || n <= 0 || n > 100000000) return false;
        out.path = text.substr(0, at);
        out.frame = static_cast<int>(n);
    }
    return !out.path.empty();
}

std::string HeadlessTaps::Name(const Tap& tap) {
    return tap.frame > 0 ? tap.path + "@" + std::to_string(tap.frame) : tap.path;
}

void HeadlessTaps::Update(int frame) {
    if (next_ >= taps_.size()) return;
    const Tap& tap = taps_[next_];
    if (down_) {
        // Lifted where it went down. Something that came over the object meanwhile (a panel
        // opened on that frame) takes the finger's lift instead, and no click is made.
        const glm::vec2 point = *down_;
        engine::Input::EndTouch(kFinger, point);
        down_.reset();
        // Looked up again by path, since the object may have been destroyed since the press.
        engine::GameObject* target = engine::GameObject::Find(tap.path);
        engine::GameObject* top = engine::EventSystem::RaycastUI(point);
        if (target && top && top->transform()->IsChildOf(target->transform())) {
            ++next_;
            return;
        }
        why_ = (top ? PathOf(top) : std::string("nothing")) + " came over it before the finger was lifted";
        // next_ stays put and down_ is already empty, so the next call starts this tap afresh.
        if (tap.frame == 0) {
            engine::Debug::LogWarning("[qvclient] tap " + Name(tap) + ": " + why_ + "; tapping again");
            return;
        }
        engine::Debug::LogError("[qvclient] tap " + Name(tap) + ": no click: " + why_);
        failed_ = true;
        ++next_;
        return;
    }
    // FRAME is the earliest frame: a press and its lift take two calls, so with two taps at @10
    // the first goes down on 10 and lifts on 11, and the second is tried on 12.
    if (tap.frame > frame) return;
    engine::GameObject* target = engine::GameObject::Find(tap.path);
    std::optional<glm::vec2> point = TapPoint(target, &why_);
    if (!point) {
        if (tap.frame == 0) return;  // waits for it
        engine::Debug::LogError("[qvclient] tap " + Name(tap) + ": not made on frame " + std::to_string(frame) + ": " +
                                why_);
        failed_ = true;
        ++next_;
        return;
    }
    engine::Debug::Log("[qvclient] tap " + Name(tap) + ": tapped " + PathOf(target) + " at " + Point(*point) +
                       " on frame " + std::to_string(frame));
    engine::Input::BeginTouch(kFinger, *point);
    down_ = point;
    why_.clear();
}

bool HeadlessTaps::Finish(int frame) {
    // A finger still down here is lifted, but its tap was never confirmed, so the loop below
    // reports it as not made.
    if (down_) engine::Input::EndTouch(kFinger, *down_);
    down_.reset();
    for (size_t i = next_; i < taps_.size(); ++i) {
        const bool waiting = i == next_ && !why_.empty();
        engine::Debug::LogError("[qvclient] tap " + Name(taps_[i]) + ": not made by the end of the run (frame " +
                                std::to_string(frame) + ")" + (waiting ? ": " + why_ : ""));
        failed_ = true;
    }
    // Emptying the queue makes later Update calls do nothing and keeps a second Finish from
    // logging the same taps again.
    next_ = taps_.size();
    return !failed_;
}

}  // namespace qvdemo

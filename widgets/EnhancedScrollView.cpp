/*
 * Turns a ring of scene objects by handing world poses and material colours from item to item,
 * while the list and its neighbour links stay fixed. InitScroll resolves the names, links the ring
 * and sets ready_, without which StartSliding refuses. The recognizers made in OnEnable call the
 * gesture handlers; a finished pan leads to StartSliding, which starts the items' tweens, and
 * Update times the slide and reports its end. Since items change places but not list positions,
 * the centre is found anew by camera distance whenever it is needed.
 */
#include "widgets/EnhancedScrollView.h"

#include <algorithm>
#include <cstdlib>
#include <limits>

#include "engine/assets/Material.h"
#include "engine/core/GameObject.h"
#include "engine/core/Serialization.h"
#include "engine/core/Time.h"
#include "engine/graphics/Camera.h"
#include "engine/graphics/Renderer.h"
#include "engine/input/Gestures.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "engine/tween/Tween.h"
#include "frame/DelayLuaFun.h"
#include "geometry/RayHitComparer.h"

namespace qv {
namespace {

constexpr const char* kColor = "_Color";

// Colour and grey changes go to the shared material, so other renderers using the same material
// change with it. Null for a null object, or one without a renderer.
std::shared_ptr<engine::Material> SharedMaterialOf(engine::GameObject* go) {
    auto* renderer = go ? go->GetComponent<engine::Renderer>() : nullptr;
    return renderer ? renderer->sharedMaterial() : nullptr;
}

}  // namespace

ScrollViewItem::Pose ScrollViewItem::PoseOf(engine::GameObject* go) {
    Pose p;
    if (!go) return p;
    p.position = go->transform()->position();
    p.rotation = go->transform()->rotation();
    if (auto m = SharedMaterialOf(go)) {
        p.color = m->GetColor(kColor);
        p.hasColor = true;
    }
    return p;
}

// A pose taken from an object without a material has hasColor false; painting its zero colour
// would turn the target transparent black.
void ScrollViewItem::ApplyPose(engine::GameObject* go, const Pose& p) {
    if (!go) return;
    go->transform()->SetPositionAndRotation(p.position, p.rotation);
    if (auto m = SharedMaterialOf(go); m && p.hasColor) m->SetColor(kColor, p.color);
}

// The goal is a snapshot of the neighbour's pose, because the neighbour leaves that place during
// the same slide. With A, B, C at poses 0, 1, 2, a Right slide sends A to 1, B to 2 and C to 0;
// the next one reads B again and sends A to 2.
void ScrollViewItem::StartMove(SlideType type) {
    // A second request during a move is dropped, so target_ and targetPose_ keep matching the
    // running tweens.
    if (moving_) return;
    if (type == SlideType::Right) target_ = neighbor.right;
    if (type == SlideType::Left) target_ = neighbor.left;
    // Up and Down reuse the previous target; before any there is nothing to move to.
    if (!target_) return;
    targetPose_ = PoseOf(target_.get());
    moving_ = true;
    engine::Transform* t = transform();
    engine::Tweens::Move(t, targetPose_.position, kMoveSeconds)->SetEase(engine::Ease::Linear);
    engine::Tweens::RotateTo(t, targetPose_.rotation, kMoveSeconds)->SetEase(engine::Ease::Linear);
    engine::Ref<ScrollViewItem> self(this);
    std::shared_ptr<engine::Material> material = SharedMaterialOf(gameObject());
    if (!material || !targetPose_.hasColor) {
        // Without a colour to move the position and rotation tweens set the pace alone.
        engine::Tweens::DelayedCall(kMoveSeconds, [self] {
            if (self) self->moving_ = false;
        });
        return;
    }
    // The tween holds the material weakly, so it doesn't keep it alive; once the material is gone,
    // the getter yields zero and the setter does nothing.
    std::weak_ptr<engine::Material> weak = material;
    engine::Tweens::To<glm::vec4>(
        [weak] {
            auto m = weak.lock();
            return m ? m->GetColor(kColor) : glm::vec4(0.0f);
        },
        [weak](const glm::vec4& c) {
            if (auto m = weak.lock()) m->SetColor(kColor, c);
        },
        targetPose_.color, kMoveSeconds)
        ->SetEase(engine::Ease::Linear)
        .SetTarget(this)
        .OnComplete([self] {
            if (self) self->moving_ = false;
        });
}

// Items are looked up again only when the count, an entry or a name differs from the current list.
// Neighbours are relinked either way, and ready_ stays false until this is done, so a failed
// lookup leaves sliding off.
bool EnhancedScrollView::InitScroll(const std::vector<std::string>& names, int32_t index, std::string* error) {
    ready_ = false;
    bool same = scrollViewItems.size() == names.size();
    for (size_t i = 0; same && i < names.size(); ++i)
        same = scrollViewItems[i] && scrollViewItems[i]->gameObject()->name() == names[i];
    if (!same) {
        scrollViewItems.clear();
        for (const std::string& name : names) {
            engine::Transform* found = transform()->Find(name);
            if (!found) {
                if (error) *error = "EnhancedScrollView.InitScroll: no object named " + name;
                return false;
            }
            auto* item = found->gameObject()->GetComponent<ScrollViewItem>();
            if (!item) item = found->gameObject()->AddComponent<ScrollViewItem>();
            scrollViewItems.emplace_back(item);
        }
    }
    const size_t n = scrollViewItems.size();
    for (size_t i = 0; i < n; ++i) {
        if (!scrollViewItems[i]) continue;
        // The ends wrap round: with 5 items, item 0 has item 4 on its left and item 4 has item 0
        // on its right. A single item is its own neighbour on both sides.
        ScrollViewItem* prev = scrollViewItems[i == 0 ? n - 1 : i - 1].get();
        ScrollViewItem* next = scrollViewItems[i + 1 == n ? 0 : i + 1].get();
        scrollViewItems[i]->neighbor.left = prev ? prev->gameObject() : nullptr;
        scrollViewItems[i]->neighbor.right = next ? next->gameObject() : nullptr;
    }
    ready_ = true;
    JumpTo(index);
    return true;
}

// Also refreshes centerIndex, which callers read right after the call; it is -1 with no main
// camera or no items. At equal distances the lower index wins.
engine::GameObject* EnhancedScrollView::GetCenterObj() {
    centerIndex = -1;
    engine::Camera* camera = engine::Camera::main();
    if (!camera) return nullptr;
    const glm::vec3 eye = camera->transform()->position();
    float best = std::numeric_limits<float>::infinity();
    for (size_t i = 0; i < scrollViewItems.size(); ++i) {
        if (!scrollViewItems[i]) continue;
        const float d = glm::distance(scrollViewItems[i]->transform()->position(), eye);
        if (d < best) {
            best = d;
            centerIndex = static_cast<int32_t>(i);
        }
    }
    return centerIndex >= 0 ? scrollViewItems[static_cast<size_t>(centerIndex)]->gameObject() : nullptr;
}

// Brings item j to the centre at once by rotating the poses round the ring. With 5 items, item 3
// in the centre and j = 1, the shift is 2: item 1 takes item 3's pose, and item 4 takes that of 6
// - 5 = 1.
void EnhancedScrollView::JumpTo(int32_t j) {
    if (!GetCenterObj()) return;
    const int32_t n = static_cast<int32_t>(scrollViewItems.size());
    const int32_t d = centerIndex - j, a = std::abs(d);
    std::vector<ScrollViewItem::Pose> poses;
    for (int32_t i = 0; i < n; ++i) {
        int32_t s;
        if (d <= 0) {
            s = i - a;
            // Wraps below zero: with 5 items, the centre at 1 and j = 3, item 0 takes the pose of
            // 5 + 0 - 2 = 3.
            if (s < 0) s = n + i - a;
        } else {
            s = i + a;
            if (s > n - 1) s -= n;
        }
        // Only an index outside the ring leaves a source outside it: then nothing moves.
        if (s < 0 || s > n - 1 || !scrollViewItems[static_cast<size_t>(s)]) return;
        poses.push_back(ScrollViewItem::PoseOf(scrollViewItems[static_cast<size_t>(s)]->gameObject()));
    }
    // Poses are applied only after the whole list has been read; writing earlier would overwrite
    // poses that later items still need.
    for (int32_t i = 0; i < n; ++i)
        if (scrollViewItems[static_cast<size_t>(i)])
            ScrollViewItem::ApplyPose(scrollViewItems[static_cast<size_t>(i)]->gameObject(),
                                      poses[static_cast<size_t>(i)]);
}

void EnhancedScrollView::StartSliding(SlideType type) {
    if (!ready_ || sliding_) return;
    slideTime_ = 0;
    if (CenterFunc) {
        engine::GameObject* centre = GetCenterObj();
        // The callback runs from a copy, so it may replace or clear CenterFunc without destroying
        // the function being executed.
        const CenterCallback copy = CenterFunc;
        copy(centre, false, centerIndex);
    }
    // Every item reads its target's pose before any of them has moved.
    for (size_t i = 0; i < scrollViewItems.size(); ++i)
        if (scrollViewItems[i]) scrollViewItems[i]->StartMove(type);
    sliding_ = true;
}

void EnhancedScrollView::Update() {
    if (!sliding_) return;
    slideTime_ += engine::Time::unscaledDeltaTime;
    // The slide's end is timed here by playTime, apart from the items' own kMoveSeconds tweens.
    // Unscaled time keeps it running while the game's time scale is 0.
    if (slideTime_ <= playTime) return;
    // Cleared before the callback, so that the callback can itself start the next slide.
    sliding_ = false;
    if (CenterFunc) {
        engine::GameObject* centre = GetCenterObj();
        const CenterCallback copy = CenterFunc;
        copy(centre, true, centerIndex);
    }
}

// Any state but 1 clears the grey. An object without a material still gives true: the result tells
// only whether the name was found.
bool EnhancedScrollView::SetPageGrayState(const std::string& name, int32_t state) {
    engine::Transform* found = transform()->Find(name);
    if (!found) return false;
    if (auto m = SharedMaterialOf(found->gameObject())) m->SetFloat("_Gray", state == 1 ? 1.0f : 0.0f);
    return true;
}

void EnhancedScrollView::SetColliders(bool on) {
    for (const auto& item : scrollViewItems)
        if (item)
            if (auto* collider = item->gameObject()->GetComponent<engine::Collider>()) collider->SetEnabled(on);
}

void EnhancedScrollView::OnTap(glm::vec2 screenPoint, bool overUI) {
    if (DelayLuaFun::IsInCountDown()) return;
    // Marked before the tests below, so a tap rejected for being over UI or during a pan counts
    // for the throttle too.
    DelayLuaFun::SetNow();
    if (overUI || panning_) return;
    engine::Camera* camera = engine::Camera::main();
    if (!camera) return;
    std::vector<engine::RaycastHit> hits =
        engine::Physics::RaycastAll(camera->ScreenPointToRay(glm::vec3(screenPoint, 0)), kRayLength);
    if (hits.empty()) return;
    std::sort(hits.begin(), hits.end(), RayHitComparer::Comparer);
    engine::GameObject* centre = GetCenterObj();
    if (!centre || !hits.front().transform) return;
    // Only the nearest hit counts: a collider in front of the centre item blocks the click. The
    // match is by name, not by object.
    if (hits.front().transform->gameObject()->name() == centre->name() && ClickFunc) {
        const ClickCallback copy = ClickFunc;
        copy(centre);
    }
}

void EnhancedScrollView::OnPan() { panning_ = true; }

void EnhancedScrollView::OnPanComplete(glm::vec2 start, glm::vec2 end, bool overUI) {
    panning_ = false;
    if (overUI) return;
    // Only the horizontal direction matters: from x 100 to 140 slides Right, while an equal x
    // slides Left.
    StartSliding(end.x > start.x ? SlideType::Right : SlideType::Left);
}

void EnhancedScrollView::OnEnable() {
    panning_ = false;
    // The handlers hold a checked reference, so a report arriving after the component is gone does
    // nothing.
    engine::Ref<EnhancedScrollView> self(this);
    if (!tap_) {
        tap_ = std::make_shared<engine::TapRecognizer>(kTapSeconds, kTapCentimetres);
        tap_->onRecognized.Add([self](engine::TapRecognizer& g) {
            if (self) self->OnTap(g.touchLocation(), g.IsOverUI());
        });
        engine::GestureKit::AddRecognizer(tap_);
    }
    if (!pan_) {
        // dragOffset is read here alone; a new value takes effect once the component has been
        // disabled and enabled again.
        pan_ = std::make_shared<engine::PanRecognizer>(dragOffset);
        pan_->onRecognized.Add([self](engine::PanRecognizer&) {
            if (self) self->OnPan();
        });
        pan_->onComplete.Add([self](engine::PanRecognizer& g) {
            if (self) self->OnPanComplete(g.startPoint, g.endPoint, g.IsOverUI());
        });
        engine::GestureKit::AddRecognizer(pan_);
    }
}

// Runs on disable and again on destroy; the resets make the second call do nothing and let
// OnEnable build new recognizers.
void EnhancedScrollView::RemoveRecognizers() {
    if (tap_) engine::GestureKit::RemoveRecognizer(tap_);
    tap_.reset();
    if (pan_) engine::GestureKit::RemoveRecognizer(pan_);
    pan_.reset();
}

void EnhancedScrollView::OnDisable() {
    panning_ = false;
    RemoveRecognizers();
}

void EnhancedScrollView::OnDestroy() {
    ready_ = false;
    scrollViewItems.clear();
    RemoveRecognizers();
    CenterFunc = nullptr;
    ClickFunc = nullptr;
}

// The item list and neighbour links are not written, so a loaded carousel needs InitScroll before
// it can turn.
void EnhancedScrollView::Serialize(nlohmann::json& out, engine::SerializeWriter& w) const {
    engine::Component::Serialize(out, w);
    out["dragOffset"] = dragOffset;
    out["playTime"] = playTime;
}

void EnhancedScrollView::Deserialize(const nlohmann::json& in, engine::SerializeReader& r) {
    engine::Component::Deserialize(in, r);
    dragOffset = r.Read<float>(in, "dragOffset", dragOffset);
    playTime = r.Read<float>(in, "playTime", playTime);
}

}  // namespace qv

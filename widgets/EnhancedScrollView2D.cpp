/*
 * Steps a fixed set of child objects through a longer list of data indices. InitItems links the
 * children in a ring, fills the visible slots and records their places. StartStep fills the
 * entering spare and starts the tweens, Update waits for their time, and EndStep picks the new
 * spares, renumbers and reorders the items, and puts them exactly on the recorded places. EndStep
 * may then start another step, for a queued click or to pass indices beyond the data. The script
 * functions must be set before InitItems, or its first fills and selection report are lost.
 */
#include "widgets/EnhancedScrollView2D.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "engine/core/Debug.h"
#include "engine/core/GameObject.h"
#include "engine/core/Serialization.h"
#include "engine/core/Time.h"
#include "engine/input/Input.h"
#include "engine/tween/Tween.h"
#include "engine/ui/RectTransform.h"
#include "widgets/ReScrollRect.h"

namespace qv {
namespace {

// Null for a null object or one with a plain transform; callers test the result and leave such an
// item unmoved.
engine::RectTransform* RectOf(engine::GameObject* go) {
    return go ? dynamic_cast<engine::RectTransform*>(go->transform()) : nullptr;
}

}  // namespace

void EnhancedScrollView2D::Awake() { HookScrollRect(); }

// Called from Awake and again from InitItems, so a scroll rect assigned between the two is still
// hooked. It hooks once: a rect assigned later gets no handlers.
void EnhancedScrollView2D::HookScrollRect() {
    if (hooked_ || !scrollRect) return;
    hooked_ = true;
    engine::Ref<EnhancedScrollView2D> self(this);
    scrollRect->OnPointerDown = [self] {
        if (self) self->OnPress();
    };
    scrollRect->OnPointerUp = [self] {
        if (self) self->OnRelease();
    };
}

void EnhancedScrollView2D::OnEnable() { moving_ = false; }
void EnhancedScrollView2D::OnDisable() { moving_ = false; }

void EnhancedScrollView2D::OnDestroy() {
    onInitializeItemLua.Dispose();
    onItemSelectedLua.Dispose();
    self_.Dispose();
}

void EnhancedScrollView2D::Fill(engine::GameObject* slot, int32_t index) {
    if (!onInitializeItemLua.IsAlive()) return;
    if (self_.IsAlive())
        onInitializeItemLua.Call({engine::lua::LuaRef(self_), slot, index});
    else
        onInitializeItemLua.Call({slot, index});
}

void EnhancedScrollView2D::ReportSelection(bool settled) {
    if (!onItemSelectedLua.IsAlive()) return;
    // selectIndex is a public, serialized position in visible_, not a data index, so it may lie
    // outside the slots; then nothing is reported.
    if (selectIndex < 0 || static_cast<size_t>(selectIndex) >= visible_.size()) return;
    const ScrollItem& item = items_[visible_[static_cast<size_t>(selectIndex)]];
    if (self_.IsAlive())
        onItemSelectedLua.Call({engine::lua::LuaRef(self_), item.mine.get(), item.viewIndex, settled});
    else
        onItemSelectedLua.Call({item.mine.get(), item.viewIndex, settled});
}

// Must run before any step, since StartStep refuses while items_ is empty. It may be called again
// with a new count: the lists are rebuilt from the current child order.
void EnhancedScrollView2D::InitItems(int32_t count) {
    HookScrollRect();
    items_.clear();
    visible_.clear();
    slots_.clear();
    dataCount_ = count;
    const int32_t n = transform()->childCount();
    if (n < 3) {
        // Two spares and at least one slot are needed to step at all.
        engine::Debug::LogError("[EnhancedScrollView2D] " + gameObject()->name() + " needs three children, has " +
                                std::to_string(n));
        return;
    }
    for (int32_t i = 0; i < n; ++i) {
        ScrollItem item;
        item.id = i;
        item.mine = transform()->GetChild(i)->gameObject();
        item.leftNeighbor = transform()->GetChild(i == 0 ? n - 1 : i - 1)->gameObject();
        item.rightNeighbor = transform()->GetChild(i == n - 1 ? 0 : i + 1)->gameObject();
        // Indices run against the child order. With 7 children, child 1 gets 7 - 1 - 2 = 4 and
        // child 5 gets 0, while children 0 and 6 are the spares with -1.
        item.viewIndex = (i == 0 || i == n - 1) ? -1 : n - i - 2;
        items_.push_back(item);
    }
    // Filled in child order (child 1 with the highest index first), listed by index.
    for (size_t i = 0; i < items_.size(); ++i) {
        if (items_[i].viewIndex == -1) continue;
        visible_.push_back(i);
        Fill(items_[i].mine.get(), items_[i].viewIndex);
    }
    // Now position 0 holds index 0: with 7 children visible_ becomes 5, 4, 3, 2, 1. slots_ is
    // built in the same order, so both share one position.
    std::reverse(visible_.begin(), visible_.end());
    for (size_t v : visible_) {
        engine::RectTransform* rect = RectOf(items_[v].mine.get());
        slots_.push_back(
            {rect ? rect->anchoredPosition() : glm::vec2(0.0f), rect ? rect->sizeDelta() : glm::vec2(0.0f)});
    }
    ReportSelection(true);
    tail_ = items_.size() - 1;
    head_ = 0;
    // The spares' resting places are kept because each step tweens the spares away from them;
    // EndStep puts the new spares there.
    if (engine::RectTransform* r = RectOf(items_[tail_].mine.get())) tailHome_ = r->anchoredPosition();
    items_[tail_].mine->SetActive(false);
    if (engine::RectTransform* r = RectOf(items_[head_].mine.get())) headHome_ = r->anchoredPosition();
    items_[head_].mine->SetActive(false);
}

// Continues from the end of visible_ where the new item comes in. With 8 entries, 7 is followed by
// 0 and 0 is preceded by 7. Short lists wrap at kMinCount instead: with 3 entries the indices run
// 0 to 4, and 3 and 4 are fillers.
int32_t EnhancedScrollView2D::EnteringIndex(ViewMoveType type) const {
    if (visible_.empty()) return 0;
    const int32_t m = std::max(dataCount_, kMinCount);
    if (type == ViewMoveType::Positive) {
        const int32_t next = items_[visible_.back()].viewIndex + 1;
        return next > m - 1 ? 0 : next;
    }
    const int32_t prev = items_[visible_.front()].viewIndex - 1;
    return prev < 0 ? m - 1 : prev;
}

void EnhancedScrollView2D::OnButtonClicked(ViewMoveType type) { StartStep(type); }

void EnhancedScrollView2D::StartStep(ViewMoveType type) {
    if ((type == ViewMoveType::Negative && shouldFilter) || moving_ || items_.empty()) return;
    // With no data every index is a filler: a step would only lead to the next one, for ever.
    if (dataCount_ <= 0) {
        // Drops the steps a click may have queued, which would otherwise leave a later step
        // running at the queued speed.
        stepsWanted_ = 1;
        return;
    }
    moveType_ = type;
    // A Positive step brings in the head spare and moves items to their right neighbours' places;
    // a Negative one brings in the tail spare and moves them left.
    const size_t entering = type == ViewMoveType::Positive ? head_ : tail_;
    // Filled while still hidden, so it appears with its content. Its viewIndex stays -1 until
    // EndStep, which recognises the entering item by that.
    Fill(items_[entering].mine.get(), EnteringIndex(type));
    ReportSelection(false);
    const float length = StepLength();
    for (size_t i = 0; i < items_.size(); ++i) {
        ScrollItem& item = items_[i];
        if (!item.mine) continue;
        if (i == entering) item.mine->SetActive(true);
        engine::GameObject* target = (type == ViewMoveType::Positive ? item.rightNeighbor : item.leftNeighbor).get();
        engine::RectTransform* rect = RectOf(item.mine.get());
        engine::RectTransform* goal = RectOf(target);
        if (!rect || !goal) continue;
        engine::Ref<engine::RectTransform> moved(rect);
        engine::Tweens::To<glm::vec2>([moved] { return moved ? moved->anchoredPosition() : glm::vec2(0.0f); },
                                      [moved](const glm::vec2& v) {
                                          if (moved) moved->SetAnchoredPosition(v);
                                      },
                                      goal->anchoredPosition(), length)
            ->SetEase(engine::Ease::Linear)
            .SetIgnoreTimeScale(true)
            .SetTarget(rect);
        // Scale and place are tweened to the neighbour's current values; the size changes only in
        // EndStep.
        const glm::vec3 scale = goal->localScale();
        engine::Tweens::Scale(rect, glm::vec3(scale.x, scale.y, 0), length)
            ->SetEase(engine::Ease::Linear)
            .SetIgnoreTimeScale(true);
    }
    moving_ = true;
}

void EnhancedScrollView2D::Update() {
    if (!moving_) return;
    stepTime_ += engine::Time::unscaledDeltaTime;
    if (stepTime_ > StepLength()) EndStep();
}

// The order of work matters here: the spares are chosen and hidden first, the entering item is
// then known by being active without an index, and the places are set last from the updated
// visible_.
void EnhancedScrollView2D::EndStep() {
    moving_ = false;
    stepTime_ = 0;
    ++stepsDone_;
    const size_t n = items_.size();
    const bool positive = moveType_ == ViewMoveType::Positive;
    // Moves the spare roles one item round the ring. With 7 items, a Positive step turns tail 6
    // and head 0 into 5 and 6: item 5 has just left the view and item 0 is now shown.
    auto shift = [&](size_t i) { return positive ? (i == 0 ? n - 1 : i - 1) : (i + 1 == n ? 0 : i + 1); };
    tail_ = shift(tail_);
    head_ = shift(head_);
    for (size_t spare : {tail_, head_}) {
        if (items_[spare].mine) items_[spare].mine->SetActive(false);
        items_[spare].viewIndex = -1;
    }
    for (ScrollItem& item : items_) {
        if (!item.mine) continue;
        const int32_t at = item.mine->transform()->GetSiblingIndex();
        const int32_t last = static_cast<int32_t>(n) - 1;
        // The new sibling places are worked out before any is applied, because each
        // SetSiblingIndex renumbers other children.
        item.targetSibling = positive ? (at + 1 > last ? 0 : at + 1) : (at - 1 < 0 ? last : at - 1);
        if (!item.mine->activeSelf() || item.viewIndex != -1) continue;
        // Worked out before visible_ changes, as EnteringIndex counts from its ends; afterwards
        // the item would be counting from itself.
        item.viewIndex = EnteringIndex(moveType_);
        const size_t self = static_cast<size_t>(&item - items_.data());
        // Tells which end was left. A Positive step has just hidden the front item, so the front
        // is dropped and the new item appended; after a Negative step the front still shows, so
        // the back is dropped.
        const bool firstShown =
            !visible_.empty() && items_[visible_.front()].mine && items_[visible_.front()].mine->activeSelf();
        if (!visible_.empty()) {
            if (firstShown) {
                visible_.pop_back();
                visible_.insert(visible_.begin(), self);
            } else {
                visible_.erase(visible_.begin());
                visible_.push_back(self);
            }
        }
        // In a run of queued steps only the last reports a settled selection; the earlier ones
        // report just their starts.
        if (stepsDone_ == stepsWanted_) ReportSelection(true);
    }
    for (ScrollItem& item : items_)
        if (item.mine) item.mine->transform()->SetSiblingIndex(item.targetSibling);
    if (engine::RectTransform* r = RectOf(items_[tail_].mine.get())) r->SetAnchoredPosition(tailHome_);
    if (engine::RectTransform* r = RectOf(items_[head_].mine.get())) r->SetAnchoredPosition(headHome_);
    // Sets the exact recorded place and size, so tween remainders don't build up over many steps.
    for (size_t i = 0; i < visible_.size() && i < slots_.size(); ++i) {
        if (engine::RectTransform* r = RectOf(items_[visible_[i]].mine.get())) {
            r->SetAnchoredPosition(slots_[i].anchorPos);
            r->SetSizeDelta(slots_[i].size);
        }
    }
    // stepsDone_ is kept while steps remain, and stepsWanted_ keeps StepLength at the faster rate;
    // both are reset after the last one.
    if (stepsDone_ < stepsWanted_) {
        StartCoroutine(NextStepAtEndOfFrame(moveType_));
        return;
    }
    stepsWanted_ = 1;
    stepsDone_ = 0;
    // Indices past a short list were only fillers: step on until a real one leads.
    if (!visible_.empty() && items_[visible_.front()].viewIndex >= dataCount_) StartStep(moveType_);
}

// moving_ is false until the frame ends; if another step starts in that gap, this one is refused
// by StartStep.
engine::Task EnhancedScrollView2D::NextStepAtEndOfFrame(ViewMoveType type) {
    co_await engine::EndOfFrame{};
    StartStep(type);
}

// Steps until the clicked item reaches the selected position. With selectIndex 0, a click on
// position 2 queues two Positive steps, each taking one item off the front. The selected slot is
// skipped, and the first matching name wins.
void EnhancedScrollView2D::OnItemClicked(const std::string& name) {
    if (moving_) return;
    for (size_t i = 0; i < visible_.size(); ++i) {
        if (static_cast<int32_t>(i) == selectIndex) continue;
        const ScrollItem& item = items_[visible_[i]];
        if (!item.mine || item.mine->name() != name) continue;
        const int32_t at = static_cast<int32_t>(i);
        const ViewMoveType type = at > selectIndex ? ViewMoveType::Positive : ViewMoveType::Negative;
        // Tested before stepsWanted_ is set, so a refused click leaves no queued count behind.
        if (type == ViewMoveType::Negative && shouldFilter) return;
        stepsWanted_ = std::abs(at - selectIndex);
        StartStep(type);
        return;
    }
}

// Reads touches only; the zero vector stands for no touch, and OnRelease ignores a swipe with such
// an end.
glm::vec2 EnhancedScrollView2D::PointerPosition() {
    return engine::Input::touchCount() > 0 ? engine::Input::GetTouch(0).position : glm::vec2(0.0f);
}

void EnhancedScrollView2D::OnPress() { pressPos_ = PointerPosition(); }

// An upward drag steps Positive in a vertical carousel, a leftward one in a horizontal carousel.
// From (300, 200) to (280, 205) the horizontal change of -20 steps Positive, while the vertical
// change of 5 is too short. Exactly kSwipePixels is not enough.
void EnhancedScrollView2D::OnRelease() {
    releasePos_ = PointerPosition();
    if (pressPos_ == glm::vec2(0.0f) || releasePos_ == glm::vec2(0.0f)) return;
    const glm::vec2 d = releasePos_ - pressPos_;
    if (m_dirType == ScrollDirType::Vertical) {
        if (d.y > kSwipePixels) StartStep(ViewMoveType::Positive);
        if (d.y < -kSwipePixels) StartStep(ViewMoveType::Negative);
    } else {
        if (d.x > kSwipePixels) StartStep(ViewMoveType::Negative);
        if (d.x < -kSwipePixels) StartStep(ViewMoveType::Positive);
    }
    pressPos_ = releasePos_ = glm::vec2(0.0f);
}

// Stores the settings only: the script functions, the self table and the data count have to be
// supplied again after loading.
void EnhancedScrollView2D::Serialize(nlohmann::json& out, engine::SerializeWriter& w) const {
    engine::Component::Serialize(out, w);
    out["selectIndex"] = selectIndex;
    out["scrollRect"] = w.WriteRef(scrollRect.get());
    out["mDuration"] = mDuration;
    out["mRate"] = mRate;
    out["shouldFilter"] = shouldFilter;
    out["m_dirType"] = static_cast<int32_t>(m_dirType);
}

void EnhancedScrollView2D::Deserialize(const nlohmann::json& in, engine::SerializeReader& r) {
    engine::Component::Deserialize(in, r);
    selectIndex = r.Read<int32_t>(in, "selectIndex", selectIndex);
    scrollRect = r.ReadRef<ReScrollRect>(in, "scrollRect");
    mDuration = r.Read<float>(in, "mDuration", mDuration);
    mRate = r.Read<float>(in, "mRate", mRate);
    shouldFilter = r.Read<bool>(in, "shouldFilter", shouldFilter);
    m_dirType = static_cast<ScrollDirType>(r.Read<int32_t>(in, "m_dirType", static_cast<int32_t>(m_dirType)));
}

}  // namespace qv

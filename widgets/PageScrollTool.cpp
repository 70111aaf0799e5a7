/*
 * InitPages must run first: it divides the scrollbar's 0 to 1 into page values and ranges, hooks
 * the scroll view's pointer callbacks and builds the indicators. After that a release or a click
 * only picks a target value and sets the moving flag. Update then moves the scrollbar towards that
 * target frame by frame and reports the page through ShowPage. Pressing the pointer clears the
 * flag, so a glide never fights the user's finger.
 */
#include "widgets/PageScrollTool.h"

#include <algorithm>
#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Mathf.h"
#include "engine/core/Object.h"
#include "engine/core/Serialization.h"
#include "engine/core/Time.h"
#include "engine/ui/Scrollbar.h"
#include "widgets/FriendChatTools.h"
#include "widgets/ReScrollRect.h"

namespace qv {

void PageScrollTool::Deserialize(const nlohmann::json& in, engine::SerializeReader& r) {
    bottomParent = r.ReadRef<engine::Transform>(in, "bottomParent");
    bottomPrefab = r.ReadRef<engine::GameObject>(in, "bottomPrefab");
}

void PageScrollTool::OnDestroy() {
    onInitBottomItemLua.Dispose();
    OnShowBottomItemLua.Dispose();
    selfTable_.Dispose();
}

void PageScrollTool::InitPages(int32_t count) {
    scroll_ = GetComponent<ReScrollRect>();
    // A scrollbar found once is kept on later set-ups; the horizontal one is preferred.
    if (scroll_ && !scrollbar_)
        scrollbar_ = scroll_->horizontalScrollbar() ? scroll_->horizontalScrollbar() : scroll_->verticalScrollbar();
    if (scroll_) {
        // The callbacks live in the scroll view, so they hold a checked reference to this
        // component instead of a bare pointer.
        engine::Ref<PageScrollTool> self(this);
        scroll_->OnPointerUp = [self] {
            if (self) self->OnRelease();
        };
        scroll_->OnPointerDown = [self] {
            if (self) self->moving_ = false;
        };
    }
    ranges_.clear();
    pageValues_.clear();
    if (count == 1) {
        // One page owns the whole bar.
        pageValues_.push_back(0);
        ranges_[0] = {0, 1};
    } else {
        // Pages sit at equal steps and each range reaches half a step to both sides, cut off at
        // the ends. With 5 pages the step is 0.25: page 0 owns 0 to 0.125, page 1 has value 0.25
        // and owns 0.125 to 0.375, and page 4 owns 0.875 to 1. A count of zero or less skips the
        // loop and leaves no pages.
        const float a = count > 1 ? 1.0f / static_cast<float>(count - 1) : 0.0f;
        for (int32_t i = 0; i < count; ++i) {
            const float value = a * static_cast<float>(i);
            ActiveValue range{i == 0 ? 0.0f : value - a * 0.5f, i == count - 1 ? 1.0f : value + a * 0.5f};
            pageValues_.push_back(value);
            // A float key is workable here because lookups use the very values stored in
            // pageValues_, never recomputed ones.
            ranges_[value] = range;
        }
    }
    pageCount_ = std::max(count, 0);
    if (bottomParent) {
        FriendChatTools::DeleteAllChilds(bottomParent.get());
        indicators_.clear();
    }
    if (bottomParent && bottomPrefab) {
        for (int32_t i = 0; i < pageCount_; ++i) {
            engine::GameObject* item = engine::Object::Instantiate(bottomPrefab.get(), bottomParent.get());
            if (!item) continue;
            item->transform()->SetLocalPosition(glm::vec3(0.0f));
            item->transform()->SetLocalScale(glm::vec3(1.0f));
            item->SetActive(true);
            indicators_[i] = item;
            if (!onInitBottomItemLua.IsAlive()) continue;
            if (selfTable_.IsAlive())
                onInitBottomItemLua.Call({engine::lua::LuaRef(selfTable_), item, i});
            else
                onInitBottomItemLua.Call({item, i});
        }
    }
    if (pageCount_ > 0) ShowPage(0);
}

void PageScrollTool::ShowPage(int32_t page) {
    currentPage_ = page;
    if (indicators_.empty() || !OnShowBottomItemLua.IsAlive()) return;
    // Copied: a script may start a new set-up from inside the call.
    const auto indicators = indicators_;
    for (const auto& [index, item] : indicators) {
        const bool selected = index == page;
        if (selfTable_.IsAlive())
            OnShowBottomItemLua.Call({engine::lua::LuaRef(selfTable_), item, index, selected});
        else
            OnShowBottomItemLua.Call({item, index, selected});
    }
}

void PageScrollTool::GlideTo(int32_t page) {
    // Indexes without a check, so callers must pass a page from 0 to pageCount_ - 1.
    target_ = pageValues_[page];
    moving_ = true;
}

void PageScrollTool::OnLeftClick() {
    // Both bounds are tested because SetSelectPage stores any number unchecked. With 5 pages, page
    // 4 stays put and a current page of -3 does nothing.
    if (currentPage_ < pageCount_ - 1 && currentPage_ + 1 >= 0) GlideTo(currentPage_ + 1);
}

void PageScrollTool::OnRightClick() {
    if (currentPage_ > 0 && currentPage_ - 1 < pageCount_) GlideTo(currentPage_ - 1);
}

bool PageScrollTool::OnBottomClick(int32_t page) {
    if (page < 0 || page >= pageCount_) return false;
    ShowPage(page);
    GlideTo(page);
    return true;
}

void PageScrollTool::OnRelease() {
    if (scrollbar_) {
        // Past either end (an elastic view) counts as that end, and the first page owns 0.
        const float v = std::clamp(scrollbar_->value(), 0.0f, 1.0f);
        for (float value : pageValues_) {
            const ActiveValue& range = ranges_[value];
            // The lower bound is exclusive, so a value on a border belongs to the earlier page:
            // with 5 pages, 0.375 goes to page 1 and 0.38 to page 2.
            if ((range.minValue < v || (value == pageValues_.front() && v == 0)) && v <= range.maxValue) {
                target_ = value;
                break;
            }
        }
    }
    // Speed left from an interrupted glide must not carry into the new one.
    velocity_ = 0;
    moving_ = true;
}

void PageScrollTool::Update() {
    if (!moving_ || !scrollbar_) return;
    const float v = scrollbar_->value();
    // SmoothDamp only approaches its target, so the last hundredth is closed by a jump that ends
    // the glide.
    if (std::fabs(v - target_) < 0.01f) {
        scrollbar_->SetValue(target_);
        moving_ = false;
        return;
    }
    scrollbar_->SetValue(
        engine::Mathf::SmoothDamp(v, target_, velocity_, 0.1f, engine::Mathf::Infinity, engine::Time::deltaTime));
    // The exact comparison works because target_ is copied from pageValues_; the position found is
    // the page index.
    auto at = std::find(pageValues_.begin(), pageValues_.end(), target_);
    ShowPage(static_cast<int32_t>(at - pageValues_.begin()));
}

}  // namespace qv

/*
 * Shows a long list with few views: there is a record for each data index, but only records inside
 * a window of lines hold a view from the pool. Scrolling leads from the content position to a
 * first line, and a changed first line makes setUpdateRectItem give back and bind views. Adding,
 * deleting or updating an entry marks bound records, and the next Update refills the views.
 * LateUpdate measures how far the content moved, reports when it comes to rest and pulls it to the
 * nearest child. Nothing is built until both Awake and Init have run.
 */
#include "widgets/UIWarpContent.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/core/Debug.h"
#include "engine/core/GameObject.h"
#include "engine/core/Mathf.h"
#include "engine/core/Serialization.h"
#include "engine/core/Time.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/LayoutGroup.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Scrollbar.h"
#include "resources/PoolCtrl.h"
#include "widgets/ScrollSnap.h"

namespace qv {

void UIWarpContent::Deserialize(const nlohmann::json& in, engine::SerializeReader& r) {
    CanLerp = r.Read<bool>(in, "CanLerp", CanLerp);
    arrangement = static_cast<Arrangement>(r.Read<int32_t>(in, "arrangement", static_cast<int32_t>(arrangement)));
    lerpType = static_cast<LerpType>(r.Read<int32_t>(in, "lerpType", static_cast<int32_t>(lerpType)));
    maxPerLine = r.Read<int32_t>(in, "maxPerLine", maxPerLine);
    cellWidth = r.Read<float>(in, "cellWidth", cellWidth);
    cellHeight = r.Read<float>(in, "cellHeight", cellHeight);
    cellWidthSpace = r.Read<float>(in, "cellWidthSpace", cellWidthSpace);
    cellHeightSpace = r.Read<float>(in, "cellHeightSpace", cellHeightSpace);
    viewCount = r.Read<int32_t>(in, "viewCount", viewCount);
    FixMaxCount = r.Read<int32_t>(in, "FixMaxCount", FixMaxCount);
    visibleCount = r.Read<int32_t>(in, "visibleCount", visibleCount);
    offsetForVisible = r.Read<float>(in, "offsetForVisible", offsetForVisible);
    scrollRect = r.ReadRef<engine::ScrollRect>(in, "scrollRect");
    content = r.ReadRef<engine::RectTransform>(in, "content");
    goItemPrefab = r.ReadRef<engine::GameObject>(in, "goItemPrefab");
    notIndexingAuto = r.Read<bool>(in, "notIndexingAuto", notIndexingAuto);
    ChangeItemSize = r.Read<bool>(in, "ChangeItemSize", ChangeItemSize);
}

void UIWarpContent::Awake() {
    isCreated_ = true;
    Rebuild();
}

void UIWarpContent::Init(int32_t count) {
    dataCount_ = count;
    isInited_ = true;
    Rebuild();
}

void UIWarpContent::Rebuild() {
    // Init may come before or after Awake; whichever is second does the first build, and a later
    // Init builds again.
    if (!isCreated_ || !isInited_) return;
    if (!scrollRect || !content || !goItemPrefab) {
        engine::Debug::LogError("异常:请检测<" + gameObject()->name() +
                                ">对象上UIWarpContent对应ScrollRect、Content、GoItemPrefab 是否存在值...." +
                                ItemViewPool::Describe(scrollRect.get()) + " _" +
                                ItemViewPool::Describe(content.get()) + "_" +
                                ItemViewPool::Describe(goItemPrefab.get()));
        return;
    }
    // Views go back to the pool before the records are cleared, because the records hold the
    // references needed to return them.
    for (size_t i = 0; i < itemList_.size(); ++i) UnbindItem(itemList_[i]);
    itemList_.clear();
    for (int32_t i = 0; i < dataCount_; ++i) itemList_.push_back({i, {}, true});

    // The instance id keeps the pool names of two lists with the same template apart.
    if (!pool_.Open(goItemPrefab->name() + std::to_string(GetInstanceID()), goItemPrefab.get(), content->gameObject()))
        return;
    // AddItem and DelItem change itemCount_ but not dataCount_, so a rebuild returns to the count
    // last given to Init.
    if (itemCount_ != dataCount_) {
        itemCount_ = dataCount_;
        UpdateContentSize();
    }

    // A rebuild can happen more than once; without this, each one would add another listener and
    // repeat the window check per scroll event.
    scrollRect->onValueChanged.RemoveAllListeners();
    engine::Ref<UIWarpContent> self(this);
    scrollRect->onValueChanged.AddListener([self](glm::vec2) {
        if (self) self->OnScrollValueChanged();
    });

    glm::vec2 at = content->anchoredPosition();
    // Only the scrolling axis goes back to the start; an offset set across it is kept.
    if (arrangement == Arrangement::Vertical) at.y = 0;
    if (arrangement == Arrangement::Horizontal) at.x = 0;
    content->SetAnchoredPosition(at);
    setUpdateRectItem(0);

    // Decided at the first rebuild that finds a grid, and kept by later ones. With FixMaxCount 10,
    // a count of 8 leaves the layout to the grid and turns scrolling and the image's raycasts off;
    // a count of 12 does the reverse, and the positions set in BindItem hold.
    if (!gridLayout_) {
        if (auto* grid = content->gameObject()->GetComponent<engine::GridLayoutGroup>()) {
            gridLayout_ = grid;
            const bool scrolls = FixMaxCount < dataCount_;
            grid->SetEnabled(!scrolls);
            scrollRect->SetEnabled(scrolls);
            if (!hitImageLooked_) {
                hitImage_ = GetComponent<engine::Image>();
                hitImageLooked_ = true;
            }
            if (hitImage_) hitImage_->raycastTarget = scrolls;
        }
    }
}

glm::vec3 UIWarpContent::getLocalPositionByIndex(int32_t index) const {
    const int32_t perLine = std::max(maxPerLine, 1);
    const float q = static_cast<float>(index / perLine), r = static_cast<float>(index % perLine);
    switch (arrangement) {
        case Arrangement::Vertical:
            return {r * (cellWidth + cellWidthSpace), -q * (cellHeight + cellHeightSpace), 0};
        case Arrangement::Horizontal:
            return {q * (cellWidth + cellWidthSpace), -r * (cellHeight + cellHeightSpace), 0};
        default:
            return glm::vec3(0.0f);
    }
}

void UIWarpContent::UpdateContentSize() {
    if (!content) return;
    // Rounded up so a part-filled line counts: 7 entries at 3 per line make 3 lines, and with
    // height 50 and gap 10 the content is 3 * 50 + 2 * 10 = 170 high.
    const float lines = std::ceil(static_cast<float>(itemCount_) / static_cast<float>(std::max(maxPerLine, 1)));
    glm::vec2 size = content->sizeDelta();
    if (arrangement == Arrangement::Vertical) {
        size.y = lines * cellHeight + (lines - 1) * cellHeightSpace;
    } else if (arrangement == Arrangement::Horizontal) {
        // One gap per column, the trailing one included.
        size.x = lines * cellWidth + lines * cellWidthSpace;
    } else {
        return;
    }
    // LateUpdate calls this every frame, so an unchanged size is not written again.
    if (size != content->sizeDelta()) content->SetSizeDelta(size);
}

// The native callback runs before the script one. The script function gets the self table as an
// extra first argument only when that table is set.
void UIWarpContent::Fill(WarpItemData& item) {
    engine::GameObject* view = item.ItemPoolCtrl ? item.ItemPoolCtrl->gameObject() : nullptr;
    const int32_t index = item.Index;
    if (onInitializeItem) {
        // Copied: the callback may replace itself.
        const OnInitializeItem copy = onInitializeItem;
        copy(view, index);
    }
    if (!onInitializeItemLua.IsAlive()) return;
    if (selfTable_.IsAlive())
        onInitializeItemLua.Call({engine::lua::LuaRef(selfTable_), view, index});
    else
        onInitializeItemLua.Call({view, index});
}

// Gives the record a view if it has none, then places it. A record that already has a view is
// moved but not refilled, so changed data needs a mark or Refresh.
void UIWarpContent::BindItem(WarpItemData& record) {
    // Copied out first, because `record` may refer to freed storage once the fill call has grown
    // the vector.
    const int32_t index = record.Index;
    if (!record.ItemPoolCtrl) {
        engine::Ref<PoolCtrl> ctrl;
        engine::GameObject* view = pool_.Take(index, ctrl);
        if (!view) return;
        if (ChangeItemSize)
            if (auto* rect = dynamic_cast<engine::RectTransform*>(view->transform()))
                rect->SetSizeDelta({cellWidth, cellHeight});
        // Stored before Fill, which reaches the view through this field.
        record.ItemPoolCtrl = ctrl;
        // The fill call may change the list (an AddItem from a script): the record is found again.
        Fill(record);
    }
    if (index < 0 || index >= static_cast<int32_t>(itemList_.size())) return;
    WarpItemData& item = itemList_[index];
    // The fill call may also have given the view back, for example through ClearItems.
    if (!item.ItemPoolCtrl) return;
    engine::Transform* view = item.ItemPoolCtrl->transform();
    view->SetLocalPosition(getLocalPositionByIndex(index));
    if (!notIndexingAuto) view->SetSiblingIndex(index);
}

// Also reached for records without a view, as the window pass calls it for every record outside
// the window.
void UIWarpContent::UnbindItem(WarpItemData& item) { pool_.Give(item.ItemPoolCtrl); }

void UIWarpContent::setUpdateRectItem(int32_t line) {
    if (line < 0) return;
    // Set before the loop, so a scroll event raised by a fill call for the same line does not
    // start a second pass.
    firstLine_ = line;
    const int32_t perLine = std::max(maxPerLine, 1);
    // 64-bit, since GetFirstLine can return the largest int32_t and the product would overflow.
    const int64_t from = static_cast<int64_t>(line) * perLine;
    const int64_t to = (static_cast<int64_t>(line) + viewCount) * perLine;
    // In index order: views before the window go back before the window takes any, those after
    // it only afterwards.
    for (int32_t i = 0; i < itemCount_ && i < static_cast<int32_t>(itemList_.size()); ++i) {
        if (i >= from && i < to)
            BindItem(itemList_[i]);
        else
            UnbindItem(itemList_[i]);
    }
}

int32_t UIWarpContent::GetFirstLine() const {
    if (!content) return 0;
    const glm::vec2 at = content->anchoredPosition();
    float line = 0;
    if (arrangement == Arrangement::Vertical) {
        const float step = cellHeight + cellHeightSpace;
        if (step <= 0) return 0;
        line = std::floor(std::max(at.y, 0.0f) / step);
    } else if (arrangement == Arrangement::Horizontal) {
        const float step = cellWidth + cellWidthSpace;
        if (step <= 0) return 0;
        line = std::floor(-std::min(at.x, 0.0f) / step);
    }
    // Converting a float beyond the int32_t range is undefined, so it is capped first.
    return line >= static_cast<float>(std::numeric_limits<int32_t>::max()) ? std::numeric_limits<int32_t>::max()
                                                                           : static_cast<int32_t>(line);
}

void UIWarpContent::OnScrollValueChanged() {
    const int32_t line = GetFirstLine();
    if (line != firstLine_) setUpdateRectItem(line);
}

void UIWarpContent::Start() {
    // Brings pending layout up to date before the position is read; that position becomes the
    // anchor for snapping.
    engine::Canvas::ForceUpdateCanvases();
    if (!content) return;
    const glm::vec3 at = content->position();
    snapAnchor_ = {at.x, at.y, 0};
    // Both start equal, so the first LateUpdate does not take the starting position for movement.
    contentPos_ = lastContentPos_ = at;
}

void UIWarpContent::Update() {
    if (press_.Update()) {
        if (onBeginDrag) {
            const OnStartDragFun copy = onBeginDrag;
            copy();
        }
        if (onBeginDragLua.IsAlive()) onBeginDragLua.Call();
    }
    if (refreshPending_) {
        // Marks made since the last frame are served by one pass over all bound views, marked or
        // not. It goes by index because a fill call may grow the vector, which would break
        // iterators.
        for (size_t i = 0; i < itemList_.size(); ++i) {
            if (!itemList_[i].ItemPoolCtrl) continue;
            itemList_[i].DirtyFlag = false;
            Fill(itemList_[i]);
        }
        refreshPending_ = false;
    }
}

float UIWarpContent::ScrollbarValue() const {
    if (!scrollRect) return 0;
    engine::Scrollbar* bar = nullptr;
    if (arrangement == Arrangement::Vertical) bar = scrollRect->verticalScrollbar();
    if (arrangement == Arrangement::Horizontal) bar = scrollRect->horizontalScrollbar();
    return bar ? bar->value() : 0.0f;
}

void UIWarpContent::LateUpdate() {
    engine::RectTransform* moved = scrollRect ? scrollRect->content.get() : nullptr;
    contentPos_ = moved ? moved->position() : glm::vec3(0.0f);
    // Distance moved since the last frame, not per second: the 0.5 limit below is 30 units a
    // second at 60 frames.
    contentVelocity_ = contentPos_ - lastContentPos_;
    UpdateContentSize();
    if (press_.canSnap()) {
        glm::vec3 offset(0.0f);
        nearestIndex_ = ScrollSnap::NearestChild(moved, snapAnchor_, offset);
        const float speed = glm::length(contentVelocity_);
        if (press_.Rested(speed)) {
            if (onStop) {
                const OnStopFun copy = onStop;
                copy();
            }
            if (onStopLua.IsAlive()) onStopLua.Call({ScrollbarValue()});
        }
        // The pull waits until the content is nearly still, so it does not fight the user's fling.
        if (speed < 0.5f && CanLerp) LerpToNearest(offset);
    }
    // contentPos_ was read at the top, so a move made after that counts towards the next frame's
    // speed.
    lastContentPos_ = contentPos_;
}

void UIWarpContent::LerpToNearest(glm::vec3 offset) {
    engine::RectTransform* moved = scrollRect ? scrollRect->content.get() : nullptr;
    if (!moved) return;
    const float dt = engine::Time::deltaTime;
    // The cast needs LerpType and SnapAxes to keep the same numbering. Inertia stays off until the
    // step result drops below 0.01, so the two do not move the content against each other.
    const bool settled = ScrollSnap::Step(moved, offset, static_cast<SnapAxes>(lerpType), dt, dt) < 0.01f;
    scrollRect->inertia = settled;
    press_.Snapped(settled);
}

// Records without a view need no mark, since binding fills them afresh.
void UIWarpContent::MarkFrom(int32_t index) {
    for (WarpItemData& item : itemList_) {
        if (item.Index >= index && item.ItemPoolCtrl) {
            item.DirtyFlag = true;
            refreshPending_ = true;
        }
    }
}

// Records hold no data of their own, so the new one goes at the end and `index` only says where
// the shown data shifts. With 5 entries, AddItem(2) appends record 5 and marks the bound views
// among 2 to 4. The caller's data must already hold the new entry, as its view may be filled
// during this call.
void UIWarpContent::AddItem(int32_t index) {
    if (index < 0 || index > itemCount_) return;
    // Records past the count (kept by ClearItems) are dropped, so indices stay positions.
    if (static_cast<int32_t>(itemList_.size()) > itemCount_) itemList_.resize(itemCount_);
    itemList_.push_back({itemCount_, {}, true});
    ++itemCount_;
    UpdateContentSize();
    // Marked before binding, so an append at the end causes no refill pass; the new view, if
    // inside the window, is filled when bound.
    MarkFrom(index);
    setUpdateRectItem(GetFirstLine());
}

// The last record goes, whichever index is deleted, and the views from `index` on are refilled
// with the shifted data. Deleting 1 of 5 removes record 4 and marks the bound views among 1 to 3.
void UIWarpContent::DelItem(int32_t index) {
    if (index < 0 || index >= itemCount_) return;
    if (static_cast<int32_t>(itemList_.size()) > itemCount_) itemList_.resize(itemCount_);
    UnbindItem(itemList_.back());
    itemList_.pop_back();
    --itemCount_;
    UpdateContentSize();
    MarkFrom(index);
    setUpdateRectItem(GetFirstLine());
}

void UIWarpContent::UpdateItem(int32_t index) {
    for (WarpItemData& item : itemList_) {
        if (item.Index == index && item.ItemPoolCtrl) {
            item.DirtyFlag = true;
            refreshPending_ = true;
        }
    }
}

// Fills at once, while UpdateItem waits for Update. A pending pass stays pending and fills the
// views again.
void UIWarpContent::Refresh() {
    for (size_t i = 0; i < itemList_.size(); ++i) {
        if (!itemList_[i].ItemPoolCtrl) continue;
        itemList_[i].DirtyFlag = false;
        Fill(itemList_[i]);
    }
}

// The records stay but lose their views; with a count of 0 the window loop binds nothing. The
// content size follows in the next LateUpdate.
void UIWarpContent::ClearItems() {
    itemCount_ = 0;
    pool_.GiveAll();
    for (WarpItemData& item : itemList_) item.ItemPoolCtrl = nullptr;
}

void UIWarpContent::ResetPos() {
    // Stopped first, or leftover inertia would carry the content away from the start again.
    if (scrollRect) scrollRect->StopMovement();
    if (content) {
        glm::vec3 at = content->localPosition();
        if (arrangement == Arrangement::Horizontal)
            at = {0, at.y, 0};
        else
            at = {at.x, 0, 0};
        content->SetLocalPosition(at);
    }
    if (itemCount_ != 0) setUpdateRectItem(0);
}

// True means the caller should scroll. With fewer entries than visibleCount there is nothing to
// aim at, so the rect goes to normalized position 0 here.
bool UIWarpContent::CheckAimIndex(int32_t n) {
    if (itemCount_ < n) return false;
    if (itemCount_ >= visibleCount) return true;
    if (scrollRect) {
        if (arrangement == Arrangement::Vertical) scrollRect->SetVerticalNormalizedPosition(0);
        if (arrangement == Arrangement::Horizontal) scrollRect->SetHorizontalNormalizedPosition(0);
    }
    return false;
}

// `n` counts from 1, and steps are counted per entry. With a step of 60, n = 4 gives 180 in
// Vertical and -180 in Horizontal, where offsets run negative.
void UIWarpContent::AimAtFirstPos(int32_t n) {
    if (!CheckAimIndex(n)) return;
    const float h = cellHeight + cellHeightSpace, w = cellWidth + cellWidthSpace;
    if (arrangement == Arrangement::Vertical) ScrollToOffset(h * static_cast<float>(n - 1));
    if (arrangement == Arrangement::Horizontal) ScrollToOffset(w * static_cast<float>(1 - n));
    if (arrangement == Arrangement::Ignore) ScrollToOffset(0);
}

// Aims for entry n as the last visible one: n = 10 with 4 visible and a step of 60 gives 360 plus
// offsetForVisible in Vertical.
void UIWarpContent::AimAtEndPos(int32_t n) {
    if (!CheckAimIndex(n)) return;
    const float h = cellHeight + cellHeightSpace, w = cellWidth + cellWidthSpace;
    if (arrangement == Arrangement::Vertical)
        ScrollToOffset(offsetForVisible + h * static_cast<float>(n - visibleCount));
    if (arrangement == Arrangement::Horizontal)
        ScrollToOffset(w * static_cast<float>(visibleCount - n) - offsetForVisible);
    if (arrangement == Arrangement::Ignore) ScrollToOffset(0);
}

void UIWarpContent::AimAtCenterPos(int32_t n) {
    if (!CheckAimIndex(n)) return;
    const float h = cellHeight + cellHeightSpace, w = cellWidth + cellWidthSpace;
    // Rounded up to the middle slot: 5 visible gives 3, so n = 10 scrolls 7 steps and shows 8 to
    // 12. With 4 visible it is slot 2.
    const int32_t c = static_cast<int32_t>(std::ceil(static_cast<float>(visibleCount) * 0.5f));
    if (arrangement == Arrangement::Vertical) ScrollToOffset(h * static_cast<float>(n - c));
    if (arrangement == Arrangement::Horizontal) ScrollToOffset(-w * static_cast<float>(n - c));
    if (arrangement == Arrangement::Ignore) ScrollToOffset(0);
}

// Puts entry n in slot refIndex of a horizontal list: n = 8, refIndex = 3 and a step of 60 give
// -300 plus offset.x.
void UIWarpContent::AimAtLastPos(int32_t refIndex, int32_t n, glm::vec2 offset) {
    if (!CheckAimIndex(n)) return;
    ScrollToOffset((cellWidth + cellWidthSpace) * static_cast<float>(refIndex - n) + offset.x);
}

// Turns an offset in content units into a normalized position. In Vertical, 1 is the start: 20
// entries, 5 visible, a step of 60 and no extra offset give a range of 900, so 180 becomes 0.8.
// Offsets past either end are clamped.
void UIWarpContent::ScrollToOffset(float o) {
    if (arrangement == Arrangement::Ignore) {
        engine::Debug::LogError("not support type " + std::to_string(static_cast<int32_t>(arrangement)));
        return;
    }
    if (!scrollRect) return;
    const float h = cellHeight + cellHeightSpace, w = cellWidth + cellWidthSpace;
    if (arrangement == Arrangement::Vertical) {
        const float range = offsetForVisible + h * static_cast<float>(itemCount_ - visibleCount);
        // No range to scroll over: the start, not a division by zero.
        const float value = range > 0 ? 1 - std::clamp(o, 0.0f, range) / range : 1.0f;
        scrollRect->SetVerticalNormalizedPosition(value);
        // At the start the window is bound directly, without relying on a scroll event.
        if (engine::Mathf::Approximately(value, 1)) setUpdateRectItem(0);
    } else {
        const float range = w * static_cast<float>(visibleCount - itemCount_) - (cellWidthSpace + offsetForVisible);
        // Range and offset are both negative here, so the quotient lies between 0 and 1.
        const float value = range < 0 ? std::clamp(o, range, 0.0f) / range : 0.0f;
        scrollRect->SetHorizontalNormalizedPosition(value);
    }
}

void UIWarpContent::SetItemInView(int32_t n) {
    const int32_t k = n - viewCount;
    if (k < 0 || !content) return;
    auto* own = dynamic_cast<engine::RectTransform*>(transform());
    const glm::vec2 ownSize = own ? glm::vec2(own->rect().width, own->rect().height) : glm::vec2(0.0f);
    const float views = static_cast<float>(viewCount);
    glm::vec2 at = content->anchoredPosition();
    if (arrangement == Arrangement::Vertical) {
        const float c = (cellHeight + cellHeightSpace) * static_cast<float>(k);
        // The amount is added to the current position. From 0, with n = 10, viewCount 4, height
        // 50, gap 10 and an own height of 200, it is 360 + 200 + 30 - 200 = 390, which puts the
        // end of the tenth row at the lower edge.
        if (at.y <= c) at.y += c + cellHeight * views + cellHeightSpace * (views - 1) - ownSize.y;
    } else if (arrangement == Arrangement::Horizontal) {
        const float c = (cellWidth + cellWidthSpace) * static_cast<float>(k);
        if (at.x >= -c) at.x -= c + cellWidth * views + cellWidthSpace * (views - 1) - ownSize.x;
    }
    content->SetAnchoredPosition(at);
    setUpdateRectItem(GetFirstLine());
}

void UIWarpContent::OnDestroy() {
    scrollRect = nullptr;
    content = nullptr;
    onInitializeItem = nullptr;
    onInitializeItemLua.Dispose();
    // The press and rest functions go too: nothing else would ever give them back.
    onBeginDragLua.Dispose();
    onStopLua.Dispose();
    selfTable_.Dispose();
    // Views return before the pool closes, and the records are cleared last because ClearItems
    // still walks them.
    ClearItems();
    pool_.Close();
    itemList_.clear();
    goItemPrefab = nullptr;
}

void UILevelScrollView::Start() {
    UIWarpContent* list = GetComponent<UIWarpContent>();
    if (!list) list = GetComponentInChildren<UIWarpContent>(true);
    if (!list) return;
    // Set before Init, which may fill views at once. The empty callback leaves them as the
    // template made them.
    list->onInitializeItem = [](engine::GameObject*, int32_t) {};
    list->Init(50);
    static const UIWarpContent::OnStopFun kNothing = [] {};
    list->onStop = kNothing;
}

}  // namespace qv

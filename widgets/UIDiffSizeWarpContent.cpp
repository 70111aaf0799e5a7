/*
 * Shows a long list of differently sized items through a few pooled views. Running sums of the
 * item sizes turn the content's scroll offset into a first index, and UpdateWindow binds views to
 * the records from there on and gives the others back. Prepare must succeed before records are
 * shown, because it wires the scroll events, measures the view and opens the pool. Records queued
 * for either end go in after a drag ends there, following a short wait. Code that changes lstData
 * other than by appending must clear cacheValid_, or positions come from old sums.
 */
#include "widgets/UIDiffSizeWarpContent.h"

#include <algorithm>

#include "engine/core/Debug.h"
#include "engine/core/GameObject.h"
#include "engine/core/Serialization.h"
#include "engine/core/Task.h"
#include "engine/graphics/Camera.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Scrollbar.h"
#include "engine/ui/Text.h"
#include "resources/PoolCtrl.h"
#include "widgets/ReScrollRect.h"

namespace qv {

namespace {

engine::Task WaitThen(float seconds, std::function<void()> then) {
    // The callback is a by-value parameter, so it lives in the coroutine across the wait; a
    // reference could outlive its target.
    co_await engine::WaitForSeconds{seconds};
    then();
}

}  // namespace

void UIDiffSizeWarpContent::Deserialize(const nlohmann::json& in, engine::SerializeReader& r) {
    // Any stored integer is accepted, so GetPosition, ContentSize, FirstIndex and VisibleCount
    // each have a fallback for a layout that is neither vertical nor horizontal.
    layout = static_cast<Layout>(r.Read<int32_t>(in, "layout", static_cast<int32_t>(layout)));
    spacing = r.ReadVec2(in, "spacing", spacing);
    needMoveTop = r.Read<bool>(in, "needMoveTop", needMoveTop);
    itemPrefab = r.ReadRef<engine::GameObject>(in, "itemPrefab");
    alignment = static_cast<Alignment>(r.Read<int32_t>(in, "alignment", static_cast<int32_t>(alignment)));
}

ReScrollRect* UIDiffSizeWarpContent::_ScrollRect() {
    if (!scrollView_) scrollView_ = GetComponent<ReScrollRect>();
    return scrollView_.get();
}

engine::RectTransform* UIDiffSizeWarpContent::_Content() {
    // Looked up until found and then kept, so a later change of the scroll's content goes
    // unnoticed while the cached one lives.
    if (!contentCache_)
        if (ReScrollRect* scroll = _ScrollRect()) contentCache_ = scroll->content;
    return contentCache_.get();
}

// ---- sizes and positions ----

void UIDiffSizeWarpContent::EnsureCache() {
    // The key is count, spacing and layout. A size changed in place, or a swap of records with an
    // equal count, does not show here; the caller has to clear cacheValid_.
    const bool same = cacheValid_ && cachedSpacing_ == spacing && cachedLayout_ == layout;
    if (same && cachedCount_ == lstData.size()) return;
    // Appends extend the sums; anything else walks again from the start.
    const size_t from = same && cachedCount_ < lstData.size() ? cachedCount_ : 0;
    const bool vertical = layout == Layout::Vertical;
    const float gap = vertical ? spacing.y : spacing.x;
    if (from == 0) {
        // positionSums_ has one entry more than the list: entry i is where item i starts and the
        // last is the total, trailing gap included. Heights 50 and 30 with spacing 10 give 0, 60,
        // 100, and the vertical firstSums_ are 70 and 110.
        positionSums_.assign(1, 0.0f);
        firstSums_.clear();
        firstSumsRise_ = true;
    }
    positionSums_.reserve(lstData.size() + 1);
    firstSums_.reserve(lstData.size());
    float position = positionSums_.back();
    // The first-index walk starts one gap in (vertical) or one gap back (horizontal).
    float first = from == 0 ? (vertical ? spacing.y : -spacing.x) : firstSums_.back();
    for (size_t i = from; i < lstData.size(); ++i) {
        const glm::vec2 size = lstData[i].itemSize;
        const float step = (vertical ? size.y : size.x) + gap;
        position += step;
        first += step;
        positionSums_.push_back(position);
        firstSums_.push_back(first);
        // A spacing more negative than an item's size makes the sums fall, which rules out the
        // binary search in FirstIndex.
        if (step < 0) firstSumsRise_ = false;
    }
    cachedCount_ = lstData.size();
    cachedSpacing_ = spacing;
    cachedLayout_ = layout;
    cacheValid_ = true;
}

glm::vec2 UIDiffSizeWarpContent::GetItemSize(int32_t index) {
    if (index < 0 || index >= static_cast<int32_t>(lstData.size())) {
        engine::Debug::LogError("Current index is out of range:" + std::to_string(index));
        return glm::vec2(0.0f);
    }
    return lstData[index].itemSize;
}

glm::vec2 UIDiffSizeWarpContent::GetPosition(int32_t index) {
    const int32_t n = static_cast<int32_t>(lstData.size());
    // An empty list clamps to index 0, which is valid because positionSums_ always starts with a 0
    // entry once the cache is built.
    index = std::clamp(index, 0, std::max(n - 1, 0));
    if (layout != Layout::Vertical && layout != Layout::Horizontal) return glm::vec2(0.0f);
    EnsureCache();
    const float sum = positionSums_[index];
    // Vertical items run downwards, so their y is negative: with starts 0, 60, 100, item 1 is at
    // (0, -60).
    return layout == Layout::Vertical ? glm::vec2(0, -sum) : glm::vec2(sum, 0);
}

glm::vec2 UIDiffSizeWarpContent::ContentSize() {
    if (layout != Layout::Vertical && layout != Layout::Horizontal) return viewSize_;
    EnsureCache();
    const float total = positionSums_.back();
    // The total includes the gap after the last item; the other axis takes the view's size.
    return layout == Layout::Vertical ? glm::vec2(viewSize_.x, total) : glm::vec2(total, viewSize_.y);
}

int32_t UIDiffSizeWarpContent::FirstIndex() {
    engine::RectTransform* content = _Content();
    if (!content || (layout != Layout::Vertical && layout != Layout::Horizontal)) return 0;
    EnsureCache();
    const glm::vec2 a = content->anchoredPosition();
    // Scrolling forward raises y in a vertical list and lowers x in a horizontal one; the sign
    // makes both grow.
    const float reach = layout == Layout::Vertical ? a.y : -a.x;
    size_t passed = 0;
    // Both branches count the sums not above reach. With 70 and 110, a reach of 69 gives item 0
    // and 70 gives item 1.
    if (firstSumsRise_) {
        passed =
            static_cast<size_t>(std::upper_bound(firstSums_.begin(), firstSums_.end(), reach) - firstSums_.begin());
    } else {
        while (passed < firstSums_.size() && firstSums_[passed] <= reach) ++passed;
    }
    // Scrolled past every item: the last one, not the top of the list.
    const size_t n = lstData.size();
    if (passed >= n) return n == 0 ? 0 : static_cast<int32_t>(n - 1);
    return static_cast<int32_t>(passed);
}

float UIDiffSizeWarpContent::ViewLength() const { return layout == Layout::Vertical ? viewSize_.y : viewSize_.x; }

int32_t UIDiffSizeWarpContent::VisibleCount() {
    if (layout != Layout::Vertical && layout != Layout::Horizontal) return 1;
    const int32_t n = static_cast<int32_t>(lstData.size());
    const int32_t f = FirstIndex();
    const float gap = layout == Layout::Vertical ? spacing.y : spacing.x;
    const float edge = ViewLength();
    int32_t count = 0;
    float sum = 0;
    // In a view of 100 with steps of 60 the sum goes 60, 120, so two items are counted and 3 is
    // returned. Near the end of the list the result can exceed the records left, so callers limit
    // it.
    while (f + count < n && sum < edge) {
        const glm::vec2 size = lstData[f + count].itemSize;
        sum += (layout == Layout::Vertical ? size.y : size.x) + gap;
        ++count;
    }
    // The item that crosses the edge counts too.
    return count + 1;
}

int32_t UIDiffSizeWarpContent::WindowLength() {
    const int32_t n = static_cast<int32_t>(lstData.size());
    return std::min(VisibleCount(), n - FirstIndex());
}

// ---- binding ----

void UIDiffSizeWarpContent::Call(const engine::lua::LuaFunction& f) const {
    if (!f.IsAlive()) return;
    // With a live self table the Lua function gets it as its first argument, as a method would;
    // otherwise it is called bare.
    if (selfTable_.IsAlive())
        f.Call({engine::lua::LuaRef(selfTable_)});
    else
        f.Call();
}

void UIDiffSizeWarpContent::BindItem(size_t position) {
    // The fill calls run when a record first gets a view. A record that kept its view is just
    // placed again.
    if (!lstData[position].ItemPoolCtrl) {
        engine::Ref<PoolCtrl> ctrl;
        const int32_t index = lstData[position].index;
        engine::GameObject* view = pool_.Take(index, ctrl);
        if (!view) return;
        // Stored before the fill calls, so a call that refreshes the window finds this record
        // bound and takes no second view for it.
        lstData[position].ItemPoolCtrl = ctrl;
        if (onInitializeItem) {
            // The handler runs from a copy, so it may replace or clear onInitializeItem while
            // running.
            const OnInitializeItem copy = onInitializeItem;
            copy(view, index);
        }
        if (onInitializeItemLua.IsAlive()) {
            if (selfTable_.IsAlive())
                onInitializeItemLua.Call({engine::lua::LuaRef(selfTable_), view, index});
            else
                onInitializeItemLua.Call({view, index});
        }
        // The fill calls may have changed the list.
        if (position >= lstData.size()) return;
    }
    // Fetched anew because a fill call may have reallocated the list. The slot in the list selects
    // the record, but its own index field decides where the view goes.
    ListItemData& item = lstData[position];
    if (!item.ItemPoolCtrl) return;
    if (auto* rect = dynamic_cast<engine::RectTransform*>(item.ItemPoolCtrl->transform()))
        rect->SetAnchoredPosition(GetPosition(item.index));
}

void UIDiffSizeWarpContent::UpdateWindow() {
    const int32_t f = FirstIndex();
    const int32_t visible = VisibleCount();
    // last is inclusive: with 10 records, first 2 and 3 visible it is 5, so records 2 to 5 are
    // bound. It can equal the list size, which the loop bound takes care of.
    const int32_t last = f + std::min(visible, static_cast<int32_t>(lstData.size()) - f);
    // The size is read on each turn, since a fill call inside BindItem may shrink the list.
    for (size_t i = 0; i < lstData.size(); ++i) {
        const auto at = static_cast<int32_t>(i);
        if (at >= f && at <= last)
            BindItem(i);
        else
            pool_.Give(lstData[i].ItemPoolCtrl);
    }
    const int32_t n = static_cast<int32_t>(lstData.size());
    // With 10 records and 3 visible the divisor is 9, so progress runs from 1/9 at the top to 1 at
    // first index 8. The lower bound of 1 prevents a division by zero or a negative result in
    // short lists.
    const float progress = static_cast<float>(f + 1) / static_cast<float>(std::max(n + 2 - visible, 1));
    OnProgress(std::clamp(progress, 0.0f, 1.0f));
}

std::vector<engine::GameObject*> UIDiffSizeWarpContent::BoundViews() const {
    std::vector<engine::GameObject*> out;
    for (const ListItemData& item : lstData)
        if (item.ItemPoolCtrl) out.push_back(item.ItemPoolCtrl->gameObject());
    return out;
}

void UIDiffSizeWarpContent::OnScrollValueChanged() {
    const int32_t f = FirstIndex();
    // Movement within one item costs nothing more than the index lookup; views are rebound when
    // the first index changes.
    if (f >= 0 && f != lastFirstIndex_) {
        UpdateWindow();
        lastFirstIndex_ = f;
    }
}

// ---- preparing, adding, clearing ----

bool UIDiffSizeWarpContent::CheckReferences() {
    ReScrollRect* scroll = _ScrollRect();
    engine::RectTransform* content = _Content();
    if (scroll && content && itemPrefab) return true;
    engine::Debug::LogError("异常:请检测<" + gameObject()->name() +
                            ">对象上UIDiffSizeWarpContent对应ScrollRect、Content、ItemPrefab 是否存在值...." +
                            ItemViewPool::Describe(scroll) + " _" + ItemViewPool::Describe(content) + "_" +
                            ItemViewPool::Describe(itemPrefab.get()));
    return false;
}

bool UIDiffSizeWarpContent::Prepare() {
    if (!CheckReferences()) return false;
    ReScrollRect* scroll = _ScrollRect();
    engine::RectTransform* content = _Content();
    // Prepare can run again through ClearItems, so old listeners go first, or each scroll would be
    // handled twice. This also removes listeners that other code added to the event.
    scroll->onValueChanged.RemoveAllListeners();
    engine::Ref<UIDiffSizeWarpContent> self(this);
    scroll->onValueChanged.AddListener([self](glm::vec2) {
        if (self) self->OnScrollValueChanged();
    });
    scroll->OnPointerDownWithParam = [self](engine::PointerEventData& e) {
        if (self) self->dragStartPos_ = e.position;
    };
    scroll->OnPointerUpWithParam = [self](engine::PointerEventData& e) {
        if (self) self->OnDragEnd(e);
    };
    glm::vec2 at = content->anchoredPosition();
    if (layout == Layout::Vertical) {
        scroll->vertical = true;
        scroll->horizontal = false;
        content->SetAnchoredPosition({at.x, 0});
    } else if (layout == Layout::Horizontal) {
        scroll->vertical = false;
        scroll->horizontal = true;
        content->SetAnchoredPosition({0, at.y});
    }
    engine::RectTransform* view = scroll->viewport ? scroll->viewport.get() : scroll->viewRect();
    // ContentSize and VisibleCount work from this measurement, so it has to be taken before either
    // is used.
    if (view) viewSize_ = {view->rect().width, view->rect().height};
    // Views go back before the records are dropped, because the records hold the handles needed to
    // return them.
    for (ListItemData& item : lstData) pool_.Give(item.ItemPoolCtrl);
    lstData.clear();
    cacheValid_ = false;
    // The instance ID in the name keeps two lists with the same prefab apart. The result tells
    // AddItem and ClearItems whether they may go on.
    return pool_.Open(itemPrefab->name() + std::to_string(GetInstanceID()), itemPrefab.get(), content->gameObject());
}

void UIDiffSizeWarpContent::ApplyContentSize() {
    engine::RectTransform* content = _Content();
    if (!content) return;
    const glm::vec2 size = ContentSize();
    content->SetSizeWithCurrentAnchors(engine::RectTransform::Axis::Horizontal, size.x);
    content->SetSizeWithCurrentAnchors(engine::RectTransform::Axis::Vertical, size.y);
}

void UIDiffSizeWarpContent::SetItemList(std::vector<ListItemData> list) {
    // Callers that do more than append mark the sums themselves.
    lstData = std::move(list);
    engine::RectTransform* content = _Content();
    const float height = ContentSize().y;
    // Applies when the content is taller than the view: a height of 500 in a view of 200 puts y at
    // 300, the far end of the list.
    if (content && needMoveTop && viewSize_.y < height) content->SetAnchoredPosition({0, height - viewSize_.y});
    UpdateWindow();
}

void UIDiffSizeWarpContent::AddItem(int32_t index, glm::vec2 size, int32_t mode) {
    // The first call prepares the list, whatever the mode, and Prepare empties lstData, so this
    // must come before a record is stored.
    if (!isStarted_) {
        if (!Prepare()) return;
        isStarted_ = true;
    }
    ListItemData record{index, size, {}};
    // Modes 0 and 2 queue the record for the top or the bottom until a drag flushes it; mode 1
    // shows it at once, and other values store nothing.
    if (mode == 0) {
        lstTopData.push_back(record);
    } else if (mode == 2) {
        lstNewData_.push_back(record);
    } else if (mode == 1) {
        // The list is moved out, extended by one and handed back. That is a pure append, so
        // cacheValid_ stays set and EnsureCache adds one step to its sums.
        std::vector<ListItemData> list = std::move(lstData);
        list.push_back(record);
        SetItemList(std::move(list));
        ApplyContentSize();
    }
}

void UIDiffSizeWarpContent::ClearItems() {
    spareList_.clear();
    if (!Prepare()) return;
    isStarted_ = true;
    if (engine::RectTransform* content = _Content())
        content->SetSizeWithCurrentAnchors(engine::RectTransform::Axis::Vertical, 0);
    cacheValid_ = false;
    // Setting the empty list still runs UpdateWindow, which reports a progress of 1: first index 0
    // and a visible count of 1 give 1 / 1.
    SetItemList(std::move(spareList_));
    spareList_ = {};
}

void UIDiffSizeWarpContent::ReplaceItems(std::vector<ListItemData> items) {
    for (ListItemData& item : lstData) pool_.Give(item.ItemPoolCtrl);
    lstData = std::move(items);
    // Incoming records may be copies that still carry handles of views just given back; cleared
    // handles make BindItem take and fill views anew. The window is not refreshed here, so the
    // caller does that.
    for (ListItemData& item : lstData) item.ItemPoolCtrl = nullptr;
    cacheValid_ = false;
}

// ---- loading at the ends ----

void UIDiffSizeWarpContent::OnDragEnd(engine::PointerEventData& e) {
    dragEndPos_ = e.position;
    // The lookup happens once, even when it finds no scrollbar; without one, drags load nothing.
    if (!scrollbarLooked_ && _ScrollRect()) {
        scrollbar_ = layout == Layout::Vertical ? scrollView_->verticalScrollbar() : scrollView_->horizontalScrollbar();
        scrollbarLooked_ = true;
    }
    if (!scrollbar_) return;
    const float value = scrollbar_->value();
    // A value strictly between 0 and 1 means the drag ended away from both ends. 1 is the history
    // end and 0 the end for new items.
    if (value > 0 && value < 1) return;
    engine::Ref<UIDiffSizeWarpContent> self(this);
    if (value == 1 && canLoadHistory_) {
        // Closed for a second, so quick repeated drags at this end start one load, not several.
        canLoadHistory_ = false;
        LoadHistory();
        StartCoroutine(WaitThen(1.0f, [self] {
            if (self) self->canLoadHistory_ = true;
        }));
    } else if (value == 0 && canLoadNew_) {
        canLoadNew_ = false;
        LoadNew();
        StartCoroutine(WaitThen(1.0f, [self] {
            if (self) self->canLoadNew_ = true;
        }));
    }
}

void UIDiffSizeWarpContent::LoadHistory() {
    // Lua is asked for records only when none are queued. Those it adds during the call are
    // flushed right below; those that arrive later wait for another drag. With nothing shown yet,
    // the queue is kept.
    if (lstTopData.empty()) Call(onLoadHistoryItemLua);
    if (!lstData.empty()) FlushQueue(lstTopData, true);
}

void UIDiffSizeWarpContent::LoadNew() {
    if (lstNewData_.empty()) Call(onLoadNewItemLua);
    if (!lstData.empty()) FlushQueue(lstNewData_, false);
}

void UIDiffSizeWarpContent::FlushQueue(std::vector<ListItemData>& queue, bool isTop) {
    if (queue.empty() || !isStarted_) return;
    const int id = ++nextInsertId_;
    // The batch waits in pending_ and the coroutine carries just its id, so OnDisable can take the
    // batch back and an Insert with that id then finds nothing.
    pending_.push_back({id, std::move(queue), isTop});
    queue.clear();
    engine::Ref<UIDiffSizeWarpContent> self(this);
    StartCoroutine(WaitThen(0.2f, [self, id] {
        if (self) self->Insert(id);
    }));
}

void UIDiffSizeWarpContent::Insert(int id) {
    auto it = std::find_if(pending_.begin(), pending_.end(), [id](const PendingInsert& p) { return p.id == id; });
    if (it == pending_.end()) return;
    PendingInsert insert = std::move(*it);
    pending_.erase(it);
    std::vector<ListItemData>& batch = insert.batch;
    if (batch.empty()) return;
    float batchHeight = 0;
    // Each item counts with its gap: heights 50 and 30 with spacing 10 make 100.
    for (const ListItemData& item : batch) batchHeight += item.itemSize.y + spacing.y;
    const float firstHeight = batch.front().itemSize.y;
    const auto count = static_cast<int32_t>(batch.size());
    if (insert.isTop) {
        // Queued records number themselves from 0 within their batch. At the top, two new records
        // keep 0 and 1 and the old 0 becomes 2; at the bottom the batch is raised by the count
        // shown, so its 0 becomes 10 after ten records.
        for (ListItemData& item : lstData) item.index += count;
        lstData.insert(lstData.begin(), batch.begin(), batch.end());
    } else {
        const auto shown = static_cast<int32_t>(lstData.size());
        for (ListItemData& item : batch) item.index += shown;
        lstData.insert(lstData.end(), batch.begin(), batch.end());
    }
    // An insert at the top moves the start of every old record, so the sums cannot be extended and
    // are built again.
    cacheValid_ = false;
    Call(insert.isTop ? onHistoryAddLua : onNewItemAddLua);
    ApplyContentSize();
    UpdateWindow();
    const float drag = std::abs(dragEndPos_.y - dragStartPos_.y);
    if (engine::RectTransform* content = _Content()) {
        // At the top the content moves by the batch's height less the drag: 100 and a drag of 30
        // give 70. At the bottom it moves by drag, first new item and gap: 30 + 50 + 10 = 90.
        const glm::vec2 shift =
            insert.isTop ? glm::vec2(0, batchHeight - drag) : glm::vec2(0, drag + firstHeight + spacing.y);
        content->SetAnchoredPosition(content->anchoredPosition() + shift);
    }
}

void UIDiffSizeWarpContent::OnEnable() {
    // The guard waits died with the last deactivation: loading is allowed again.
    canLoadHistory_ = true;
    canLoadNew_ = true;
}

void UIDiffSizeWarpContent::OnDisable() {
    // The insert waits die with the deactivation: their batches go back to the front of their
    // queues, oldest first, to be flushed by the next drag to that end.
    std::vector<ListItemData> top, fresh;
    for (PendingInsert& p : pending_) {
        std::vector<ListItemData>& to = p.isTop ? top : fresh;
        to.insert(to.end(), p.batch.begin(), p.batch.end());
    }
    pending_.clear();
    lstTopData.insert(lstTopData.begin(), top.begin(), top.end());
    lstNewData_.insert(lstNewData_.begin(), fresh.begin(), fresh.end());
}

void UIDiffSizeWarpContent::OnDestroy() {
    onInitializeItemLua.Dispose();
    onHistoryAddLua.Dispose();
    onLoadHistoryItemLua.Dispose();
    onLoadNewItemLua.Dispose();
    onNewItemAddLua.Dispose();
    selfTable_.Dispose();
    // The records let go of their handles before the pool is emptied and closed, so none points to
    // a view the pool no longer holds.
    for (ListItemData& item : lstData) item.ItemPoolCtrl = nullptr;
    pool_.GiveAll();
    pool_.Close();
}

// ---- clicks ----

void UIDiffSizeWarpContent::OnPointerClick(engine::PointerEventData& e) {
    if (!isStarted_) return;
    ReScrollRect* scroll = _ScrollRect();
    engine::RectTransform* content = _Content();
    auto* own = scroll ? dynamic_cast<engine::RectTransform*>(scroll->transform()) : nullptr;
    if (!content || !own) return;
    const glm::vec3 corner = own->GetWorldCorners()[1];
    viewOrigin_ = corner;
    engine::Canvas* canvas = engine::Canvas::FindCanvasFor(gameObject());
    // On an overlay canvas world corners already are screen positions; in the other modes the
    // camera has to project the corner before it can be compared with the pointer.
    if (canvas && canvas->worldCamera && canvas->renderMode != engine::RenderMode::ScreenSpaceOverlay)
        viewOrigin_ = canvas->worldCamera->WorldToScreenPoint(corner);
    const glm::vec2 p = -content->anchoredPosition() + (e.position - viewOrigin_);
    const float width = content->rect().width, height = content->rect().height;
    const int32_t f = FirstIndex();
    // Only records in the current window are tested, not the whole list.
    const int32_t length = WindowLength();
    for (int32_t i = 0; i < length; ++i) {
        const int32_t v = f + i;
        const glm::vec2 at = GetPosition(v), size = GetItemSize(v);
        // A record is hit when the pointer is within half its size of its position on both axes,
        // edges included. The first match ends the search, so one click raises OnClick at most
        // once.
        if (std::abs(p.x - 0.5f * width - at.x) <= 0.5f * size.x &&
            std::abs(p.y + 0.5f * height - at.y) <= 0.5f * size.y) {
            OnClick(v);
            return;
        }
    }
}

// ---- the plain item view ----

void DiffSizeContentItem::Deserialize(const nlohmann::json& in, engine::SerializeReader& r) {
    text = r.ReadRef<engine::Text>(in, "text");
}

void DiffSizeContentItem::SetData(const ListItemData& record) {
    // Fetched on first use, so SetData depends on no earlier setup call; it stays null when the
    // transform is no RectTransform, and the height is then left alone.
    if (!rect_) rect_ = dynamic_cast<engine::RectTransform*>(transform());
    const std::string shown = std::to_string(record.index);
    if (text) text->SetText(shown);
    gameObject()->SetName(shown);
    if (rect_) rect_->SetSizeWithCurrentAnchors(engine::RectTransform::Axis::Vertical, record.itemSize.y);
}

glm::vec2 DiffSizeContentItem::GetItemSize(int32_t index, const std::vector<ListItemData>& list) {
    // An index outside the list gives a zero size without the error log that the list's own
    // GetItemSize writes.
    if (index < 0 || index >= static_cast<int32_t>(list.size())) return glm::vec2(0.0f);
    return list[index].itemSize;
}

}  // namespace qv

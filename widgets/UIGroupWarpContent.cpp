/*
 * Shows a vertical list of groups, each a header with items under it that can be folded away, and
 * binds pooled views only to the records near the visible range. Init and Rebuild make the header
 * records, BuildGroups brings the item records in line with the counts, and LayoutAll walks them
 * from the top to bind, place or release views. Scrolling, adding, deleting and header clicks all
 * end up in that walk. A fill callback runs in the middle of it, so filling_ blocks calls that
 * would change the records meanwhile. Separately, Update and LateUpdate follow the press and drag
 * state in press_ and pull the content towards the nearest child once it slows down.
 */
#include "widgets/UIGroupWarpContent.h"

#include <algorithm>

#include "engine/core/Debug.h"
#include "engine/core/GameObject.h"
#include "engine/core/Serialization.h"
#include "engine/core/Time.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/ScrollRect.h"
#include "resources/PoolCtrl.h"
#include "widgets/ScrollSnap.h"

namespace qv {

// The bound is the record's own height plus, while it is open, its children with one gap each. A
// header of 40 with three items of 30 and spacing 5 gives 40 + 3 * 35 = 145; closed, it gives 40.
void GroupItemData::UpdateBound(float spacing) {
    boundY_ = height_;
    if (!isOpen_ || !ChildItemList) return;
    for (const GroupItemData& item : *ChildItemList) boundY_ += item.BoundY() + spacing;
}

// The bound is worked out again after the flip because LayoutItems uses it to decide how long the
// header stays bound and where it is pinned.
void GroupItemData::Trigger(float spacing) {
    isOpen_ = !isOpen_;
    UpdateBound(spacing);
}

engine::GameObject* UIGroupWarpContent::ViewOf(const GroupItemData& record) {
    return record.ItemPoolCtrl ? record.ItemPoolCtrl->gameObject() : nullptr;
}

// Init may come before or after this; Rebuild does its work only once both have happened.
void UIGroupWarpContent::Awake() {
    isCreated_ = true;
    Rebuild();
}

// Negative counts add nothing. The 64-bit sum keeps several large counts from overflowing, and a
// total exactly at the limit is still accepted.
bool UIGroupWarpContent::TooMany(const std::vector<int32_t>& counts) const {
    int64_t total = 0;
    for (int32_t c : counts) total += std::max(c, 0);
    if (counts.size() <= kMaxRecords && total <= static_cast<int64_t>(kMaxRecords)) return false;
    engine::Debug::LogError("[UIGroupWarpContent] too many groups or items on " + gameObject()->name() + ": " +
                            std::to_string(counts.size()) + " groups, " + std::to_string(total) + " items");
    return true;
}

void UIGroupWarpContent::Init(std::vector<int32_t> counts) {
    if (RefuseWhileFilling("Init") || TooMany(counts)) return;
    groupCounts_ = std::move(counts);
    isInited_ = true;
    Rebuild();
}

void UIGroupWarpContent::Rebuild() {
    if (!isCreated_ || !isInited_) return;
    if (!scrollRect || !content || !goItemPrefab || !goHeaderPrefab) {
        engine::Debug::LogError(
            "异常:请检测<" + gameObject()->name() +
            ">对象上UIGroupWarpContent对应ScrollRect、Content、GoItemPrefab、GoHeaderPrefab 是否存在值...." +
            ItemViewPool::Describe(scrollRect.get()) + " _" + ItemViewPool::Describe(content.get()) + "_" +
            ItemViewPool::Describe(goItemPrefab.get()) + "_" + ItemViewPool::Describe(goHeaderPrefab.get()));
        return;
    }
    if (groupCounts_.empty()) return;
    // The pools are shared by template name: a rebuild gives back only the views this list
    // holds, never those of another list on the same templates.
    for (GroupItemData& header : headerList_) {
        UnbindItem(header);
        if (header.ChildItemList)
            for (GroupItemData& item : *header.ChildItemList) UnbindItem(item);
    }
    if (!itemPool_.IsOpen() && !itemPool_.Open(goItemPrefab->name(), goItemPrefab.get(), content->gameObject(), 4))
        return;
    if (!headerPool_.IsOpen() &&
        !headerPool_.Open(goHeaderPrefab->name(), goHeaderPrefab.get(), content->gameObject(), 2))
        return;

    // The records may go only after the loop above has released their views; a record holds the
    // reference needed to give its view back.
    headerList_.clear();
    for (size_t g = 0; g < groupCounts_.size(); ++g) {
        headerList_.emplace_back(goHeaderPrefab->name(), headerHeight);
        headerList_.back().Index = static_cast<int32_t>(g);
    }
    // BuildGroups skips counts equal to the last ones applied. Without this reset, a second Init
    // with the same {3, 2} would leave the new headers without items.
    countsApplied_ = false;
    appliedCounts_.clear();
    BuildGroups(groupCounts_);

    // A rebuild would otherwise add one more listener each time. This also drops listeners that
    // other code put on the same scroll rect.
    scrollRect->onValueChanged.RemoveAllListeners();
    // The scroll rect may outlive this component, so the listener holds a reference it can test
    // instead of a bare pointer.
    engine::Ref<UIGroupWarpContent> self(this);
    scrollRect->onValueChanged.AddListener([self](glm::vec2) {
        if (self) self->LayoutAll();
    });
    LayoutAll();
}

// Grows or trims each group's records to its count and numbers the items through all groups:
// counts {3, 2} give 0, 1, 2 and then 3, 4. Records that stay keep their views, which are filled
// again only by the Refresh methods. Adding or removing may move or destroy records, so no
// reference to one may be held across this call.
void UIGroupWarpContent::BuildGroups(std::vector<int32_t> counts) {
    // The flag tells counts never applied from an applied empty list, which would compare equal.
    if (countsApplied_ && counts == appliedCounts_) return;
    countsApplied_ = true;
    appliedCounts_ = std::move(counts);
    const std::string itemName = goItemPrefab ? goItemPrefab->name() : std::string();
    int32_t s = 0;
    for (size_t g = 0; g < headerList_.size() && g < appliedCounts_.size(); ++g) {
        GroupItemData& header = headerList_[g];
        // Even an empty group gets its list: PoolFor takes the list as the mark of a header.
        if (!header.ChildItemList) header.ChildItemList = std::make_unique<std::vector<GroupItemData>>();
        auto& items = *header.ChildItemList;
        const int32_t n = std::max(appliedCounts_[g], 0);
        for (int32_t k = 0; k < n; ++k) {
            if (static_cast<int32_t>(items.size()) < k + 1) items.emplace_back(itemName, cellHeight);
            items[static_cast<size_t>(k)].Index = s + k;
        }
        while (static_cast<int32_t>(items.size()) > n) {
            // The view goes back first, since the record with its reference is about to be
            // destroyed.
            UnbindItem(items.back());
            items.pop_back();
        }
        s += n;
    }
    UpdateContentSize();
}

std::vector<int32_t> UIGroupWarpContent::CurrentCounts() const {
    std::vector<int32_t> counts;
    for (const GroupItemData& h : headerList_)
        counts.push_back(h.ChildItemList ? static_cast<int32_t>(h.ChildItemList->size()) : 0);
    return counts;
}

// Must agree with the steps of LayoutItems, or the scroll range would not match the rows. Two
// headers of 40, cells of 30, gap 5 and only the first group open with three items: 3 * 35 + 2 *
// 40 + 5 = 190, which is where the walk ends the second header.
void UIGroupWarpContent::UpdateContentSize() {
    if (!content) return;
    float height = 0;
    const size_t groups = headerList_.size();
    for (const GroupItemData& h : headerList_)
        if (h.IsOpen() && h.ChildItemList)
            height += static_cast<float>(h.ChildItemList->size()) * (cellHeight + heightSpace);
    height += static_cast<float>(groups) * headerHeight;
    if (groups > 0) height += static_cast<float>(groups - 1) * heightSpace;
    glm::vec2 size = content->sizeDelta();
    if (size.y != height) content->SetSizeDelta({size.x, height});
}

void UIGroupWarpContent::LayoutAll() {
    if (filling_ > 0) return;  // the pass that runs the fill call places everything
    float y = 0;
    LayoutItems(headerList_, y);
}

bool UIGroupWarpContent::RefuseWhileFilling(const char* what) const {
    if (filling_ == 0) return false;
    // The records being walked would move under the pass that is filling a view.
    engine::Debug::LogError(std::string("[UIGroupWarpContent] ") + what + " ignored inside a fill call on " +
                            gameObject()->name());
    return true;
}

// `y` is the distance of the current record's top from the top of the content. It is passed by
// reference, so the nested call for an open group moves it on and the next header starts below
// that group's items.
void UIGroupWarpContent::LayoutItems(std::vector<GroupItemData>& records, float& y) {
    if (!content) return;
    const float t = content->anchoredPosition().y;
    for (size_t i = 0; i < records.size(); ++i) {
        GroupItemData& r = records[i];
        const float a = y - t;
        // `a` is the record's top seen from the scroll position. Scrolled by 100, a header of 40
        // at 45 has a = -55: closed, it ends at -15 and is released; open with a bound of 145, it
        // reaches 90 and stays bound, so it can be pinned.
        if (a + r.BoundY() < 0 || a > viewPixel) {
            UnbindItem(r);
        } else {
            BindItem(r, y);
        }
        // Pins the header of an open group to the top while its items scroll past, then lets the
        // end of the group push it out. With y 0, height 40 and bound 145, `rest` is 105: scrolled
        // by 60 the header sits at -60, scrolled by 120 it stops at -105, so its lower edge meets
        // the group's end at 145.
        if (topHover && ViewOf(r) && r.ChildItemList && r.IsOpen()) {
            engine::Transform* view = ViewOf(r)->transform();
            glm::vec3 at = view->localPosition();
            if (a < 0) view->SetLocalPosition({at.x, -t, at.z});
            const float rest = r.BoundY() - r.Height();
            if (a + rest < 0) view->SetLocalPosition({at.x, -(y + rest), at.z});
        }
        y += r.Height() + heightSpace;
        if (r.ChildItemList) {
            if (r.IsOpen()) {
                LayoutItems(*r.ChildItemList, y);
            } else {
                // The items of a closed group take no room, so `y` stays as it is; views they
                // still hold from when the group was open are released here.
                for (GroupItemData& item : *r.ChildItemList) UnbindItem(item);
            }
        }
    }
}

// Binding and releasing both ask here, so a view returns to the pool it came from. The name alone
// does not decide, because headers and items may use templates of the same name; only headers have
// a child list.
ItemViewPool* UIGroupWarpContent::PoolFor(const GroupItemData& record) {
    if (goItemPrefab && record.Name() == goItemPrefab->name() && !record.ChildItemList) return &itemPool_;
    return &headerPool_;
}

void UIGroupWarpContent::BindItem(GroupItemData& r, float y) {
    if (!r.ItemPoolCtrl) {
        ItemViewPool* pool = PoolFor(r);
        engine::Ref<PoolCtrl> ctrl;
        engine::GameObject* view = pool->Take(r.Index, ctrl);
        // The record stays unbound, so the next layout pass tries again.
        if (!view) return;
        // A shared pool keeps its idle views under the content of the list that made it; a view
        // in use lives under this list's content, so it shows here and outlives that list.
        if (view->transform()->parent() != content.get()) view->transform()->SetParent(content.get(), false);
        // Items are drawn first, headers over them.
        if (pool == &itemPool_)
            view->transform()->SetAsFirstSibling();
        else
            view->transform()->SetAsLastSibling();
        // Set before the fill, because RunFill gets the view from the record.
        r.ItemPoolCtrl = ctrl;
        Fill(r);
    }
    // Looked up again since the fill callback may have destroyed the view. The position is set on
    // each pass, while the fill runs only on a new binding.
    if (engine::GameObject* view = ViewOf(r)) {
        glm::vec3 at = view->transform()->localPosition();
        view->transform()->SetLocalPosition({at.x, -y, at.z});
    }
}

void UIGroupWarpContent::UnbindItem(GroupItemData& r) {
    if (!r.ItemPoolCtrl) return;
    PoolFor(r)->Give(r.ItemPoolCtrl);
}

// Name, index and open state are read once, so the native and the script callback get the same
// values even if the first one changes the record.
void UIGroupWarpContent::RunFill(GroupItemData& r) {
    engine::GameObject* view = ViewOf(r);
    const std::string name = r.Name();
    const int32_t index = r.Index;
    const bool open = r.IsOpen();
    if (onInitializeItem) {
        // Calling a copy lets the callback replace or clear onInitializeItem while it runs. The
        // other native callbacks are copied for the same reason.
        const OnInitializeItem copy = onInitializeItem;
        copy(view, name, index, open);
    }
    if (!onInitializeItemLua.IsAlive()) return;
    if (selfTable_.IsAlive())
        onInitializeItemLua.Call({engine::lua::LuaRef(selfTable_), view, name, index, open});
    else
        onInitializeItemLua.Call({view, name, index, open});
}

void UIGroupWarpContent::Fill(GroupItemData& r) {
    // A counter, not a flag: a callback may call RefreshHeader and so nest fills, and the inner
    // one must not lift the block for the outer.
    ++filling_;
    RunFill(r);
    --filling_;
}

// Takes each group's count off the index until it fits. With counts {3, 2}, index 4 is not below
// 3, becomes 1 and fits in group 1. An index past the last item gives -1.
int32_t UIGroupWarpContent::GetItemGroupId(int32_t index) const {
    if (!countsApplied_) return -1;
    for (size_t g = 0; g < appliedCounts_.size(); ++g) {
        if (index < appliedCounts_[g]) return static_cast<int32_t>(g);
        index -= appliedCounts_[g];
    }
    return -1;
}

// The same walk, but it returns what is left of the index: with counts {3, 2}, index 4 is item 1
// of its group.
int32_t UIGroupWarpContent::GetItemIndexInGroup(int32_t index) const {
    if (!countsApplied_) return -1;
    for (size_t g = 0; g < appliedCounts_.size(); ++g) {
        if (index < appliedCounts_[g]) return index;
        index -= appliedCounts_[g];
    }
    return -1;
}

// Neither lays out nor resizes the content, unlike ClickHeader; the change shows with a later
// layout.
void UIGroupWarpContent::SetGroupOpen(int32_t group, bool open) {
    if (group < 0 || group >= static_cast<int32_t>(headerList_.size())) return;
    headerList_[static_cast<size_t>(group)].SetIsOpen(open);
}

// -1 means there is no such group, 0 that the group is empty.
int32_t UIGroupWarpContent::GetGroupCount(int32_t group) const {
    if (group < 0 || group >= static_cast<int32_t>(headerList_.size())) return -1;
    const GroupItemData& h = headerList_[static_cast<size_t>(group)];
    return h.ChildItemList ? static_cast<int32_t>(h.ChildItemList->size()) : 0;
}

void UIGroupWarpContent::UpdateOpenBounds() {
    // Without this a pinned header of a grown or shrunk open group would leave or stay by its
    // old height.
    for (GroupItemData& h : headerList_)
        if (h.IsOpen()) h.UpdateBound(heightSpace);
}

void UIGroupWarpContent::AddHeader(int32_t count) {
    if (RefuseWhileFilling("AddHeader")) return;
    if (!goHeaderPrefab) return;
    // The counts are tested with the new group included before any record is added, so a refusal
    // leaves the list as it was.
    std::vector<int32_t> counts = CurrentCounts();
    counts.push_back(std::max(count, 0));
    if (TooMany(counts)) return;
    counts.pop_back();
    headerList_.emplace_back(goHeaderPrefab->name(), headerHeight);
    headerList_.back().Index = static_cast<int32_t>(headerList_.size() - 1);
    // Opened before BuildGroups, because the content size counts the items of open groups only.
    headerList_.back().SetIsOpen(true);
    counts.push_back(std::max(count, 0));
    BuildGroups(std::move(counts));
    // Has to follow BuildGroups: the bound is summed over the item records made there.
    UpdateOpenBounds();
    LayoutAll();
}

void UIGroupWarpContent::AddItem(int32_t group, int32_t count) {
    if (RefuseWhileFilling("AddItem")) return;
    if (group < 0 || count < 1 || group > static_cast<int32_t>(headerList_.size())) return;
    std::vector<int32_t> counts = CurrentCounts();
    // The sum is made in 64 bits and capped at one above the limit, so a huge count neither
    // overflows nor slips through: TooMany still refuses it.
    if (group < static_cast<int32_t>(counts.size()))
        counts[static_cast<size_t>(group)] = static_cast<int32_t>(
            std::min<int64_t>(static_cast<int64_t>(counts[static_cast<size_t>(group)]) + count, kMaxRecords + 1));
    if (TooMany(counts)) return;
    BuildGroups(std::move(counts));
    UpdateOpenBounds();
    LayoutAll();
}

// Removes items from the end of the group. Asking for more than it holds removes nothing; the
// count is not cut down to fit.
void UIGroupWarpContent::DelItem(int32_t group, int32_t count) {
    if (RefuseWhileFilling("DelItem")) return;
    if (group < 0 || group >= static_cast<int32_t>(headerList_.size()) || count < 1) return;
    std::vector<int32_t> counts = CurrentCounts();
    if (count > counts[static_cast<size_t>(group)]) return;
    counts[static_cast<size_t>(group)] -= count;
    BuildGroups(std::move(counts));
    UpdateOpenBounds();
    LayoutAll();
}

void UIGroupWarpContent::ResetPos() {
    // Stopped first, so that leftover scroll speed does not carry the content away from the top
    // again.
    if (scrollRect) scrollRect->StopMovement();
    if (content) content->SetAnchoredPosition({content->anchoredPosition().x, 0});
}

void UIGroupWarpContent::ClickHeader(int32_t group) {
    if (RefuseWhileFilling("ClickHeader")) return;
    if (group < 0 || group >= static_cast<int32_t>(headerList_.size())) return;
    headerList_[static_cast<size_t>(group)].Trigger(heightSpace);
    // The open state is passed to the fill callback, so a bound header is filled again to show it.
    // A header out of view gets it when it is next bound.
    RefreshHeader(group);
    LayoutAll();
    UpdateContentSize();
}

void UIGroupWarpContent::RefreshHeader(int32_t group) {
    if (group < 0 || group >= static_cast<int32_t>(headerList_.size())) return;
    GroupItemData& h = headerList_[static_cast<size_t>(group)];
    if (h.ItemPoolCtrl) Fill(h);
}

// Fills only bound records again; the others receive their data when they come into view.
void UIGroupWarpContent::RefreshGroup(int32_t group) {
    if (group < 0 || group >= static_cast<int32_t>(headerList_.size())) return;
    GroupItemData& h = headerList_[static_cast<size_t>(group)];
    if (h.ChildItemList) {
        // By index: a fill call may change the list.
        for (size_t k = 0; k < h.ChildItemList->size(); ++k)
            if ((*h.ChildItemList)[k].ItemPoolCtrl) Fill((*h.ChildItemList)[k]);
    }
    RefreshHeader(group);
}

void UIGroupWarpContent::RefreshAll() {
    for (size_t g = 0; g < headerList_.size(); ++g) {
        RefreshHeader(static_cast<int32_t>(g));
        RefreshGroup(static_cast<int32_t>(g));
    }
}

void UIGroupWarpContent::Start() {
    // Brings pending layout up to date, so the position read below is the settled one. It becomes
    // the fixed point for snapping.
    engine::Canvas::ForceUpdateCanvases();
    if (!content) return;
    const glm::vec3 at = content->position();
    snapAnchor_ = {at.x, at.y, 0};
    // Both start equal, so the first LateUpdate does not take the starting position for movement.
    contentPos_ = lastContentPos_ = at;
}

void UIGroupWarpContent::Update() {
    if (press_.Update()) {
        if (onBeginDrag) {
            const OnStartDragFun copy = onBeginDrag;
            copy();
        }
        onBeginDragLua.Call();
    }
}

void UIGroupWarpContent::LateUpdate() {
    engine::RectTransform* moved = scrollRect ? scrollRect->content.get() : nullptr;
    contentPos_ = moved ? moved->position() : glm::vec3(0.0f);
    // Movement since the last frame, not per second; the speed limit below is therefore a distance
    // per frame.
    contentVelocity_ = contentPos_ - lastContentPos_;
    if (press_.canSnap()) {
        glm::vec3 offset(0.0f);
        nearestIndex_ = ScrollSnap::NearestChild(moved, snapAnchor_, offset);
        const float speed = glm::length(contentVelocity_);
        // The stop callbacks run before the snap step of the same frame, so they see the content
        // not yet moved by it.
        if (press_.Rested(speed)) {
            if (onStop) {
                const OnStopFun copy = onStop;
                copy();
            }
            onStopLua.Call();
        }
        if (speed < 0.5f && CanLerp && moved) {
            const float dt = engine::Time::deltaTime;
            const bool settled = ScrollSnap::Step(moved, offset, static_cast<SnapAxes>(lerpType), dt, dt) < 0.01f;
            // Inertia is off while the content is being pulled in, so the scroll rect's own glide
            // does not work against the step, and comes back once less than 0.01 is left. `moved`
            // is set only when scrollRect is, so the pointer holds here.
            scrollRect->inertia = settled;
            press_.Snapped(settled);
        }
    }
    // Stored last, because the next frame measures its movement from here.
    lastContentPos_ = contentPos_;
}

void UIGroupWarpContent::OnDestroy() {
    // This list's views go back and its use of each pool ends; a pool is cleared only when no
    // other list still uses it.
    for (GroupItemData& header : headerList_) {
        UnbindItem(header);
        if (header.ChildItemList)
            for (GroupItemData& item : *header.ChildItemList) UnbindItem(item);
    }
    itemPool_.Close();
    headerPool_.Close();
    onInitializeItem = nullptr;
    onStop = nullptr;
    onBeginDrag = nullptr;
    scrollRect = nullptr;
    content = nullptr;
    // Cleared only after the views are back: PoolFor compares names with this template, and
    // without it item views would go to headerPool_.
    goItemPrefab = nullptr;
    goHeaderPrefab = nullptr;
    onInitializeItemLua.Dispose();
    onBeginDragLua.Dispose();
    onStopLua.Dispose();
    selfTable_.Dispose();
    headerList_.clear();
}

// Group counts, open states and callbacks are not saved, so a loaded list stays empty until Init
// is called.
void UIGroupWarpContent::Serialize(nlohmann::json& out, engine::SerializeWriter& w) const {
    engine::Component::Serialize(out, w);
    out["CanLerp"] = CanLerp;
    out["topHover"] = topHover;
    out["lerpType"] = static_cast<int32_t>(lerpType);
    out["cellHeight"] = cellHeight;
    out["headerHeight"] = headerHeight;
    out["heightSpace"] = heightSpace;
    out["viewPixel"] = viewPixel;
    out["scrollRect"] = w.WriteRef(scrollRect.get());
    out["content"] = w.WriteRef(content.get());
    out["goItemPrefab"] = w.WriteRef(goItemPrefab.get());
    out["goHeaderPrefab"] = w.WriteRef(goHeaderPrefab.get());
}

void UIGroupWarpContent::Deserialize(const nlohmann::json& in, engine::SerializeReader& r) {
    engine::Component::Deserialize(in, r);
    // Each plain setting passes its present value as the fallback for a missing key.
    CanLerp = r.Read<bool>(in, "CanLerp", CanLerp);
    topHover = r.Read<bool>(in, "topHover", topHover);
    lerpType = static_cast<LerpType>(r.Read<int32_t>(in, "lerpType", static_cast<int32_t>(lerpType)));
    cellHeight = r.Read<float>(in, "cellHeight", cellHeight);
    headerHeight = r.Read<float>(in, "headerHeight", headerHeight);
    heightSpace = r.Read<float>(in, "heightSpace", heightSpace);
    viewPixel = r.Read<float>(in, "viewPixel", viewPixel);
    scrollRect = r.ReadRef<engine::ScrollRect>(in, "scrollRect");
    content = r.ReadRef<engine::RectTransform>(in, "content");
    goItemPrefab = r.ReadRef<engine::GameObject>(in, "goItemPrefab");
    goHeaderPrefab = r.ReadRef<engine::GameObject>(in, "goHeaderPrefab");
}

}  // namespace qv

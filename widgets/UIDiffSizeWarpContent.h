// UIDiffSizeWarpContent: a recycling list of items of different sizes in one column (or row),
// each size given by the caller. Only the items near the scroll position are bound to views from
// a pool named after the template and this component; appends pull the view to the end. A drag
// that ends at the start (or the end) of the list asks the scripts for older (newer) items, takes
// the batch they queue and inserts it 0.2 s later, shifting the content so the reading position
// stays put; each end loads at most once a second. It sits on the object of its ReScrollRect,
// whose drag begin and end it takes over. Script calls get the self table first when one is set;
// the native fill callback runs before the script's. Main thread only.
//
// Positions, the content size and the first visible index come from running sums of the sizes,
// each kept from the start of its own walk, so they equal a walk from the first item bit for bit
// without walking on every use; the cache is rebuilt when the records, the spacing or the layout
// change.
#pragma once

#include <cstdint>
#include <functional>
#include <glm/glm.hpp>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/lua/LuaFunction.h"
#include "engine/ui/EventHandlers.h"
#include "widgets/ItemViewPool.h"

namespace engine {
class GameObject;
class RectTransform;
class Scrollbar;
class Text;
}  // namespace engine

namespace qv {

class PoolCtrl;
class ReScrollRect;

// One item of a UIDiffSizeWarpContent: its data index, its size and, while bound, its view.
struct ListItemData {
    int32_t index = 0;
    glm::vec2 itemSize{0.0f};
    engine::Ref<PoolCtrl> ItemPoolCtrl;
};

class UIDiffSizeWarpContent : public engine::Component, public engine::IPointerClickHandler {
public:
    enum class Layout : int32_t { Vertical = 0, Horizontal = 1 };
    enum class Alignment : int32_t { Left = 0, Mid = 1, Right = 2, Top = 3, Bottom = 4 };
    using OnInitializeItem = std::function<void(engine::GameObject*, int32_t)>;
    using OnLoadHistoryItem = std::function<void()>;

    std::string TypeName() const override { return "UIDiffSizeWarpContent"; }

    Layout layout = Layout::Vertical;
    glm::vec2 spacing{0.0f};
    bool needMoveTop = true;
    std::vector<ListItemData> lstData;
    std::vector<ListItemData> lstTopData;
    engine::Ref<engine::GameObject> itemPrefab;
    Alignment alignment = Alignment::Left;
    OnInitializeItem onInitializeItem;
    OnLoadHistoryItem onLoadHistoryItem;  // kept for templates and callers; the list never calls it
    engine::lua::LuaFunction onInitializeItemLua;
    engine::lua::LuaFunction onLoadHistoryItemLua;
    engine::lua::LuaFunction onHistoryAddLua;
    engine::lua::LuaFunction onLoadNewItemLua;
    engine::lua::LuaFunction onNewItemAddLua;

    void SetSelf(engine::lua::LuaTable self) { selfTable_ = std::move(self); }
    // Mode 0 queues a history item, 1 appends it now, 2 queues a new item; other modes add nothing.
    void AddItem(int32_t index, glm::vec2 size, int32_t mode = 1);
    void AppendItem(int32_t index, glm::vec2 size) { AddItem(index, size, 1); }
    void Refresh() { UpdateWindow(); }
    void ClearItems();
    void OnPointerClick(engine::PointerEventData& e) override;
    virtual void OnClick(int32_t /*index*/) {}
    virtual void OnProgress(float /*value*/) {}

    ReScrollRect* _ScrollRect();
    engine::RectTransform* _Content();

    // Gives back the views of the current items and takes `items` as the new ones, unbound
    // until the next window update.
    void ReplaceItems(std::vector<ListItemData> items);
    // Native callers that change `lstData` sizes in place say so here.
    void MarkSizesChanged() { cacheValid_ = false; }
    glm::vec2 GetItemSize(int32_t index);
    glm::vec2 GetPosition(int32_t index);
    glm::vec2 ContentSize();
    int32_t FirstIndex();
    int32_t VisibleCount();
    int32_t WindowLength();
    size_t ItemCount() const { return lstData.size(); }
    // The views of the bound items, in list order.
    std::vector<engine::GameObject*> BoundViews() const;
    const std::vector<ListItemData>& NewItemQueue() const { return lstNewData_; }

    void Deserialize(const nlohmann::json& in, engine::SerializeReader& reader) override;

protected:
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

private:
    struct PendingInsert {
        int id;
        std::vector<ListItemData> batch;
        bool isTop;
    };

    bool Prepare();
    bool CheckReferences();
    void SetItemList(std::vector<ListItemData> list);
    void UpdateWindow();
    void BindItem(size_t position);
    void OnScrollValueChanged();
    void OnDragEnd(engine::PointerEventData& e);
    void LoadHistory();
    void LoadNew();
    void FlushQueue(std::vector<ListItemData>& queue, bool isTop);
    void Insert(int id);
    void Call(const engine::lua::LuaFunction& f) const;
    void ApplyContentSize();
    void EnsureCache();
    float ViewLength() const;

    engine::Ref<ReScrollRect> scrollView_;
    bool isStarted_ = false;
    engine::Ref<engine::RectTransform> contentCache_;
    glm::vec2 viewSize_{0.0f};
    int32_t lastFirstIndex_ = 0;
    std::vector<ListItemData> spareList_;
    ItemViewPool pool_;
    std::vector<ListItemData> lstNewData_;
    glm::vec2 viewOrigin_{0.0f};
    engine::lua::LuaTable selfTable_;
    engine::Ref<engine::Scrollbar> scrollbar_;
    bool scrollbarLooked_ = false;
    bool canLoadHistory_ = true;
    bool canLoadNew_ = true;
    glm::vec2 dragStartPos_{0.0f};
    glm::vec2 dragEndPos_{0.0f};
    std::vector<PendingInsert> pending_;
    int nextInsertId_ = 0;

    // positionSums_[i]: the sum of (size + gap) over the items before i, from 0.
    // firstSums_[k]: the first-index walk's sum after item k, from the walk's own start.
    std::vector<float> positionSums_;
    std::vector<float> firstSums_;
    bool firstSumsRise_ = true;
    bool cacheValid_ = false;
    size_t cachedCount_ = 0;
    glm::vec2 cachedSpacing_{0.0f};
    Layout cachedLayout_ = Layout::Vertical;
};

// A plain item view: shows its item's index and takes the item's height.
class DiffSizeContentItem : public engine::Component {
public:
    std::string TypeName() const override { return "DiffSizeContentItem"; }

    engine::Ref<engine::Text> text;

    void SetData(const ListItemData& record);
    static glm::vec2 GetItemSize(int32_t index, const std::vector<ListItemData>& list);

    void Deserialize(const nlohmann::json& in, engine::SerializeReader& reader) override;

private:
    engine::Ref<engine::RectTransform> rect_;
};

}  // namespace qv

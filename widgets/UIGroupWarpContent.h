// UIGroupWarpContent: a vertical recycling list of groups, each a header followed by its items
// while open. Only the headers and items overlapping the view (from their open height above its
// top to `viewPixel` below it) hold views, taken from pools named after the two templates and
// shared by the lists built from them; each list holds one use of each pool and gives back only
// the views it bound, so destroying one list leaves another's views alone. An open group's
// header can stay pinned to the top of the view until the end of its group pushes it out. The
// press notice, the rest notice and the snap of the nearest child are those of the grid list
// (press in Update, motion and snap in LateUpdate). A fill callback may refresh views but not
// change the groups. Main thread only.
#pragma once

#include <cstdint>
#include <functional>
#include <glm/glm.hpp>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/lua/LuaFunction.h"
#include "widgets/ItemViewPool.h"
#include "widgets/ScrollPressWatch.h"

namespace engine {
class GameObject;
class RectTransform;
class ScrollRect;
}  // namespace engine

namespace qv {

class PoolCtrl;

// One header or item of a UIGroupWarpContent.
class GroupItemData {
public:
    GroupItemData(std::string name, float height) : name_(std::move(name)), height_(height), boundY_(height) {}

    int32_t Index = 0;  // header: group number; item: index over all groups
    engine::Ref<PoolCtrl> ItemPoolCtrl;
    // A header's items; null for an item.
    std::unique_ptr<std::vector<GroupItemData>> ChildItemList;

    bool IsOpen() const { return isOpen_; }
    void SetIsOpen(bool open) { isOpen_ = open; }
    const std::string& Name() const { return name_; }
    float Height() const { return height_; }
    float BoundY() const { return boundY_; }
    // Flips the open state and recomputes BoundY with `spacing` after each item.
    void Trigger(float spacing);
    // The height with the open items (the height alone when closed).
    void UpdateBound(float spacing);

private:
    std::string name_;
    float height_;
    float boundY_;
    bool isOpen_ = false;
};

class UIGroupWarpContent : public engine::Component {
public:
    enum class LerpType : int32_t { Horizontal = 0, Vertical = 1, Grid = 2 };
    using OnInitializeItem = std::function<void(engine::GameObject*, const std::string&, int32_t, bool)>;
    using OnStopFun = std::function<void()>;
    using OnStartDragFun = std::function<void()>;

    std::string TypeName() const override { return "UIGroupWarpContent"; }

    OnInitializeItem onInitializeItem;
    engine::lua::LuaFunction onInitializeItemLua;
    engine::lua::LuaFunction onBeginDragLua;
    engine::lua::LuaFunction onStopLua;
    bool CanLerp = false;
    bool topHover = true;
    LerpType lerpType = LerpType::Grid;
    float cellHeight = 0;
    float headerHeight = 0;
    float heightSpace = 0;
    float viewPixel = 200;
    engine::Ref<engine::ScrollRect> scrollRect;
    engine::Ref<engine::RectTransform> content;
    engine::Ref<engine::GameObject> goItemPrefab;
    engine::Ref<engine::GameObject> goHeaderPrefab;
    OnStopFun onStop;
    OnStartDragFun onBeginDrag;

    void Init(std::vector<int32_t> counts);
    void AddInitFunction(engine::lua::LuaTable self) { selfTable_ = std::move(self); }
    int32_t GetItemGroupId(int32_t index) const;
    int32_t GetItemIndexInGroup(int32_t index) const;
    void SetGroupOpen(int32_t group, bool open);
    int32_t GetGroupCount(int32_t group) const;
    void AddHeader(int32_t count);
    void AddItem(int32_t group, int32_t count);
    void DelItem(int32_t group, int32_t count);
    void ResetPos();
    void ClickHeader(int32_t group);
    void RefreshHeader(int32_t group);
    void RefreshGroup(int32_t group);
    void RefreshAll();

    int32_t GetCurrentLerpIndex() const { return nearestIndex_; }
    const std::vector<GroupItemData>& Headers() const { return headerList_; }
    // The bound view of a record, or null.
    static engine::GameObject* ViewOf(const GroupItemData& record);

    void Serialize(nlohmann::json& out, engine::SerializeWriter& writer) const override;
    void Deserialize(const nlohmann::json& in, engine::SerializeReader& reader) override;

protected:
    void Awake() override;
    void Start() override;
    void Update() override;
    void LateUpdate() override;
    void OnDestroy() override;

private:
    void Rebuild();
    void BuildGroups(std::vector<int32_t> counts);
    void LayoutItems(std::vector<GroupItemData>& records, float& y);
    void LayoutAll();
    void UpdateContentSize();
    void BindItem(GroupItemData& record, float y);
    void UnbindItem(GroupItemData& record);
    void Fill(GroupItemData& record);
    void RunFill(GroupItemData& record);
    // Structural changes asked for by a fill callback are refused (logged): the layout pass
    // that called it is walking the records.
    bool RefuseWhileFilling(const char* what) const;
    // Counts from scripts are bounded: more groups or items than this are refused (logged).
    static constexpr size_t kMaxRecords = 1u << 20;
    bool TooMany(const std::vector<int32_t>& counts) const;
    ItemViewPool* PoolFor(const GroupItemData& record);
    std::vector<int32_t> CurrentCounts() const;
    void UpdateOpenBounds();

    ScrollPressWatch press_;
    glm::vec3 contentPos_{0.0f};
    glm::vec3 lastContentPos_{0.0f};
    glm::vec3 contentVelocity_{0.0f};
    glm::vec3 snapAnchor_{0.0f};
    engine::lua::LuaTable selfTable_;
    ItemViewPool itemPool_;
    ItemViewPool headerPool_;
    std::vector<int32_t> appliedCounts_;
    bool countsApplied_ = false;
    std::vector<GroupItemData> headerList_;
    int32_t nearestIndex_ = -1;
    bool isCreated_ = false;
    bool isInited_ = false;
    std::vector<int32_t> groupCounts_;
    int filling_ = 0;
};

}  // namespace qv

// UIWarpContent: a recycling grid list. Data items stand in lines of `maxPerLine` cells along
// one scrolling axis; only the items of a window of `viewCount` lines from the first line the
// scroll position shows are bound to views, which come from a pool named after the template and
// this component. Scripts hand it the item count (`Init`) and fill each view in their item
// callback with (self, view, index), or (view, index) without a self table; the native callback
// runs first. It also reports the first frame of every press (`onBeginDragLua`()) and the frame
// the content comes to rest after one (`onStopLua`(scrollbar value)), and can pull the item
// nearest its start point into place as the content slows down. Press and refresh run in
// Update, motion and snap in LateUpdate. Main thread only.
#pragma once

#include <cstdint>
#include <functional>
#include <glm/glm.hpp>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/lua/LuaFunction.h"
#include "widgets/ItemViewPool.h"
#include "widgets/ScrollPressWatch.h"

namespace engine {
class GameObject;
class GridLayoutGroup;
class Image;
class RectTransform;
class ScrollRect;
}  // namespace engine

namespace qv {

class PoolCtrl;

// The record of one data index of a UIWarpContent.
struct WarpItemData {
    int32_t Index = 0;
    engine::Ref<PoolCtrl> ItemPoolCtrl;
    bool DirtyFlag = true;
};

class UIWarpContent : public engine::Component {
public:
    enum class Arrangement : int32_t { Horizontal = 0, Vertical = 1, Ignore = 2 };
    enum class LerpType : int32_t { Horizontal = 0, Vertical = 1, Grid = 2 };
    using OnInitializeItem = std::function<void(engine::GameObject*, int32_t)>;
    using OnStopFun = std::function<void()>;
    using OnStartDragFun = std::function<void()>;

    std::string TypeName() const override { return "UIWarpContent"; }

    OnInitializeItem onInitializeItem;
    engine::lua::LuaFunction onInitializeItemLua;
    engine::lua::LuaFunction onBeginDragLua;
    engine::lua::LuaFunction onStopLua;
    bool CanLerp = false;
    Arrangement arrangement = Arrangement::Horizontal;
    LerpType lerpType = LerpType::Grid;
    int32_t maxPerLine = 1;
    float cellWidth = 200;
    float cellHeight = 200;
    float cellWidthSpace = 0;
    float cellHeightSpace = 0;
    int32_t viewCount = 5;
    int32_t FixMaxCount = 5;
    int32_t visibleCount = 1;
    float offsetForVisible = 0;
    engine::Ref<engine::ScrollRect> scrollRect;
    engine::Ref<engine::RectTransform> content;
    engine::Ref<engine::GameObject> goItemPrefab;
    bool notIndexingAuto = false;
    OnStopFun onStop;
    OnStartDragFun onBeginDrag;
    bool ChangeItemSize = false;

    void Init(int32_t count);
    void AddInitFunction(engine::lua::LuaTable self) { selfTable_ = std::move(self); }
    void UpdateItem(int32_t index);
    void setUpdateRectItem(int32_t line);
    void AddItem(int32_t index);
    void DelItem(int32_t index);
    void ClearItems();
    glm::vec3 getLocalPositionByIndex(int32_t index) const;
    void ResetPos();
    void Refresh();
    void AimAtFirstPos(int32_t index);
    void AimAtEndPos(int32_t index);
    void AimAtCenterPos(int32_t index);
    void AimAtLastPos(int32_t refIndex, int32_t index, glm::vec2 offset);
    void SetItemInView(int32_t index);

    int32_t GetCurrentScrollPerLineIndex() const { return firstLine_; }
    int32_t GetCurrentLerpIndex() const { return nearestIndex_; }
    int32_t ItemCount() const { return itemCount_; }
    const std::vector<WarpItemData>& Items() const { return itemList_; }
    const std::string& PoolName() const { return pool_.Name(); }

    void Deserialize(const nlohmann::json& in, engine::SerializeReader& reader) override;

protected:
    void Awake() override;
    void Start() override;
    void Update() override;
    void LateUpdate() override;
    void OnDestroy() override;

private:
    void Rebuild();
    void UpdateContentSize();
    void BindItem(WarpItemData& item);
    void UnbindItem(WarpItemData& item);
    void Fill(WarpItemData& item);
    int32_t GetFirstLine() const;
    void OnScrollValueChanged();
    void MarkFrom(int32_t index);
    // False when the aim at 1-based index n stops at the check.
    bool CheckAimIndex(int32_t n);
    void ScrollToOffset(float offset);
    float ScrollbarValue() const;
    void LerpToNearest(glm::vec3 offset);

    ScrollPressWatch press_;
    bool refreshPending_ = true;
    glm::vec3 contentPos_{0.0f};
    glm::vec3 lastContentPos_{0.0f};
    glm::vec3 contentVelocity_{0.0f};
    glm::vec3 snapAnchor_{0.0f};
    engine::lua::LuaTable selfTable_;
    engine::Ref<engine::GridLayoutGroup> gridLayout_;
    int32_t itemCount_ = 0;
    int32_t firstLine_ = -1;
    std::vector<WarpItemData> itemList_;
    ItemViewPool pool_;
    int32_t nearestIndex_ = -1;
    engine::Ref<engine::Image> hitImage_;
    bool hitImageLooked_ = false;
    bool isCreated_ = false;
    bool isInited_ = false;
    int32_t dataCount_ = 0;
};

// Drives the first UIWarpContent on its object or below it with 50 items and handlers that do
// nothing, for panels that only show the list's look.
class UILevelScrollView : public engine::Component {
public:
    std::string TypeName() const override { return "UILevelScrollView"; }

protected:
    void Start() override;
};

}  // namespace qv

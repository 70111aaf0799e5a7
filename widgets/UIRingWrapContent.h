// UIRingWrapContent: a ring list. Items lie on a circle around the pivot of the content and the
// content turns about the depth axis as the user drags across it; only the items of a window of
// `m_ViewItemNum` + 1 positions around the current turn exist, cloned from the template when
// they come in and destroyed when they leave (no pool). Items stay upright. In `Normal` mode a
// clockwise ring springs back so its ends stay inside the view window. Script fill calls always
// get the self field first, nil when unset; the native callback runs before. Motion runs in
// LateUpdate on unscaled time. Main thread only.
#pragma once

#include <cstdint>
#include <functional>
#include <glm/glm.hpp>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/lua/LuaFunction.h"
#include "engine/ui/EventHandlers.h"

namespace engine {
class GameObject;
class RectTransform;
}  // namespace engine

namespace qv {

// An interval of angles in degrees that keeps its width when either end is moved.
class AngleBounds {
public:
    AngleBounds() = default;
    AngleBounds(float min, float max) : extents_((max - min) * 0.5f), max_(max), min_(min) {}

    float min() const { return min_; }
    float max() const { return max_; }
    float center() const { return min_ + extents_; }
    float extents() const { return extents_; }
    float size() const { return 2 * extents_; }
    void SetMin(float value) {
        min_ = value;
        max_ = value + 2 * extents_;
    }
    void SetMax(float value) {
        max_ = value;
        min_ = value - 2 * extents_;
    }
    void SetExtents(float value) { extents_ = value; }
    void SetSize(float value) { extents_ = value * 0.5f; }
    void SetMinMax(float min, float max) {
        min_ = min;
        max_ = max;
        extents_ = (max - min) * 0.5f;
    }
    std::string ToString() const;

private:
    float extents_ = 0;
    float max_ = 0;
    float min_ = 0;
};

// The record of one list position of a UIRingWrapContent.
struct ItemData {
    int32_t Index = 0;
    engine::Ref<engine::GameObject> ItemObj;
    bool DirtyFlag = true;

    void ReleaseItem();
};

class UIRingWrapContent : public engine::Component,
                          public engine::IBeginDragHandler,
                          public engine::IDragHandler,
                          public engine::IEndDragHandler {
public:
    enum class RingDirection : int32_t { clockwise = 0, contraclockwise = 1 };
    enum class RingShowType : int32_t { Normal = 0, Loop = 1 };
    using OnInitializeItem = std::function<void(engine::GameObject*, int32_t)>;
    using Action = std::function<void(const engine::lua::LuaTable&, engine::GameObject*, int32_t)>;

    std::string TypeName() const override { return "UIRingWrapContent"; }

    OnInitializeItem onInitializeItem;
    engine::lua::LuaFunction onInitializeItemLua;
    engine::lua::LuaTable onInitializeItemLuaSelf;
    engine::Ref<engine::RectTransform> m_Content;
    engine::Ref<engine::GameObject> m_ItemPrefab;
    float m_Radius = 10;
    float m_ItemRadius = 10;
    float m_StartAngle = 0;
    float m_StartOffsetAngle = 0;
    float m_EndOffsetAngle = 0;
    float m_OneItemAngle = 0;
    float m_ItemOffsetAngle = 0;
    int32_t m_ViewItemNum = 4;
    float m_Elasticity = 0.1f;
    bool m_Inertia = true;
    engine::Ref<engine::RectTransform> m_Viewport;

    void InitItem(int32_t count);
    void ReCreateAll();
    void AddItem();
    void DelItem(int32_t index);
    void RemoveItem(int32_t index);
    void UpdateItemData(int32_t position, const Action& action = {});
    void ClearItems();
    void SetShowType(RingShowType type) { showType_ = type; }
    void SetDirection(RingDirection direction) { direction_ = direction; }
    void SetDirtyCaching();
    void UpdateItemPostion();
    bool IsActive() const { return static_cast<bool>(m_Content); }

    glm::vec3 ItemPosition(int32_t index) const;
    int32_t FirstPosition() const;
    float CurrentAngle() const { return currentAngle_; }
    const std::vector<ItemData>& Records() const { return items_; }

    void OnBeginDrag(engine::PointerEventData& e) override;
    void OnDrag(engine::PointerEventData& e) override;
    void OnEndDrag(engine::PointerEventData& e) override;

    void Deserialize(const nlohmann::json& in, engine::SerializeReader& reader) override;

protected:
    void LateUpdate() override;
    void OnDestroy() override;

private:
    void RebuildBounds();
    void Refresh(int32_t first);
    void Place(ItemData& item, glm::vec3 position);
    void Fill(engine::GameObject* view, int32_t index);
    engine::RectTransform* ViewRect();
    bool LocalPoint(const engine::PointerEventData& e, glm::vec2 screen, glm::vec2& out);
    float PointerAngle(glm::vec2 q) const;

    engine::Ref<engine::RectTransform> viewRect_;
    RingDirection direction_ = RingDirection::clockwise;
    RingShowType showType_ = RingShowType::Normal;
    int32_t itemCount_ = 0;
    std::vector<ItemData> items_;
    glm::vec2 dragStart_{0.0f};
    bool dragging_ = false;
    float currentAngle_ = 0;
    float appliedAngle_ = 0;
    float targetAngle_ = 0;
    float angularVelocity_ = 0;
    std::optional<AngleBounds> viewBounds_;
    std::optional<AngleBounds> contentBounds_;
    float dragStartAngle_ = 0;
    glm::vec2 axis_{0, 1};
};

}  // namespace qv

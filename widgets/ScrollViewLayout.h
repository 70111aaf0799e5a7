// The scroll view layouts:
// - ScrollViewLayout makes items under a layout parent for the scripts and, when a drag ends,
//   glides the content until the child nearest the anchor object rests on it, then calls the
//   script's refresh function once; `LerpToIndex` jumps a chosen child onto the anchor.
// - BottomScrollViewLayout bends a row around an anchor every frame: children shrink to half
//   size and sink 0.1 per unit of horizontal distance from it.
// - AutoLayoutGridView divides its rectangle into `col` × `row` grid cells once it starts.
// Main thread only.
#pragma once

#include <cstdint>
#include <glm/glm.hpp>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/lua/LuaFunction.h"
#include "engine/ui/EventHandlers.h"

namespace engine {
class GameObject;
class ScrollRect;
class Transform;
}  // namespace engine

namespace qv {

class ScrollViewLayout : public engine::Component,
                         public engine::IBeginDragHandler,
                         public engine::IDragHandler,
                         public engine::IEndDragHandler {
public:
    enum class LerpType : int32_t { Horizontal = 0, Vertical = 1, Grid = 2 };

    std::string TypeName() const override { return "ScrollViewLayout"; }

    engine::Ref<engine::GameObject> itemPrefab;
    engine::Ref<engine::Transform> LayoutParent;
    engine::Ref<engine::ScrollRect> scroll;
    engine::Ref<engine::GameObject> anchorObject;
    bool CanLerp = false;
    LerpType lerpType = LerpType::Grid;
    int32_t anchorIndex = 0;
    int32_t currentSelectIndex = 0;
    engine::lua::LuaFunction startDragFunc;
    engine::lua::LuaFunction onDraggingFunc;

    engine::GameObject* Create(const engine::lua::LuaFunction& fn);
    engine::GameObject* CreateWithGameobject(engine::GameObject* prefab, const engine::lua::LuaFunction& fn);
    void Reposition();
    // False when `index` names no child of the content (the binding raises it to the script).
    bool LerpToIndex(int32_t index);
    int32_t getClosestIndex() const;
    void SetRefreshFunc(engine::lua::LuaFunction fn) { refreshFunc_ = std::move(fn); }

    void OnBeginDrag(engine::PointerEventData& e) override;
    void OnDrag(engine::PointerEventData& e) override;
    void OnEndDrag(engine::PointerEventData& e) override;

    void Deserialize(const nlohmann::json& in, engine::SerializeReader& reader) override;

protected:
    void Start() override;
    void LateUpdate() override;
    void OnDestroy() override;

private:
    engine::Transform* Content() const;
    engine::GameObject* Place(engine::GameObject* prefab, bool first);

    int32_t lastJump_ = 0;
    glm::vec3 contentPos_{0.0f};
    glm::vec3 lastContentPos_{0.0f};
    glm::vec3 movement_{0.0f};
    bool dragging_ = false;
    bool snapping_ = false;
    engine::lua::LuaFunction refreshFunc_;
};

class BottomScrollViewLayout : public engine::Component {
public:
    std::string TypeName() const override { return "BottomScrollViewLayout"; }

    engine::Ref<engine::ScrollRect> scrollRect;
    engine::Ref<engine::GameObject> anchorObject;
    engine::Ref<engine::GameObject> content;

    void Deserialize(const nlohmann::json& in, engine::SerializeReader& reader) override;

protected:
    void Start() override;
    void Update() override;

private:
    std::vector<glm::vec3> startPositions_;
};

class AutoLayoutGridView : public engine::Component {
public:
    std::string TypeName() const override { return "AutoLayoutGridView"; }

    int32_t col = 0;
    int32_t row = 0;

    void Deserialize(const nlohmann::json& in, engine::SerializeReader& reader) override;

protected:
    void Start() override;
};

}  // namespace qv

// Small pointer components of layered panels.
// - MyDragObject: moves its node with the pointer while keeping its local y at 60, reports the
//   start, the release (once per enabling, pointer up before end drag) and where it was let go,
//   and then returns to where the drag began when a position callback is set.
// - PointerTrigger: a click raises its `OnClick` event (listeners set on the template).
// - EventPass: hands a click on to the nodes under it, stopping at the first one that takes
//   pointer hits; the script host's click throttle is cleared and `UITools.IsPassedEvent` set
//   around each passed click.
// - NoDrawBlock: an invisible graphic that still takes pointer hits and blocks what lies behind.
// Callbacks that are not set are skipped. Main thread only (the event system's dispatch).
#pragma once

#include <cstdint>
#include <functional>
#include <glm/vec3.hpp>
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/ui/EventHandlers.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/UIEvent.h"

namespace engine {
class RectTransform;
}

namespace qv {

class MyDragObject : public engine::Component,
                     public engine::IPointerDownHandler,
                     public engine::IPointerUpHandler,
                     public engine::IBeginDragHandler,
                     public engine::IDragHandler,
                     public engine::IEndDragHandler {
public:
    using OneParam = std::function<void(int32_t)>;
    using TwoParams = std::function<void(int32_t, int32_t)>;
    using DistanceCallback = std::function<void(glm::vec3, int32_t, int32_t)>;
    using PositionCallback = std::function<void(glm::vec3)>;

    std::string TypeName() const override { return "MyDragObject"; }

    glm::vec3 currPos{0.0f};
    OneParam StartDragFunc;
    int32_t StartFuncParam1 = 0;
    TwoParams DestroyFunc;
    int32_t DestroyFuncParam1 = 0;
    int32_t DestroyFuncParam2 = 0;
    DistanceCallback DistanceFunc;
    int32_t DistanceFuncParam1 = 0;
    int32_t DistanceFuncParam2 = 0;
    OneParam MouseUpFunc;
    int32_t MouseUpParam = 0;
    PositionCallback DragUpFunc;
    bool isTrigger = false;

    // Taken so that pointer up reaches this node; does nothing.
    void OnPointerDown(engine::PointerEventData&) override {}
    void OnPointerUp(engine::PointerEventData& e) override;
    void OnBeginDrag(engine::PointerEventData& e) override;
    void OnDrag(engine::PointerEventData& e) override;
    void OnEndDrag(engine::PointerEventData& e) override;

protected:
    void OnEnable() override { isTrigger = false; }

private:
    engine::Transform* Rect();

    engine::Ref<engine::Transform> rect_;
    glm::vec3 startPos_{0.0f};
};

class PointerTrigger : public engine::Component, public engine::IPointerClickHandler {
public:
    std::string TypeName() const override { return "PointerTrigger"; }

    engine::UIEvent<> OnClick;

    void OnPointerClick(engine::PointerEventData&) override { OnClick.Invoke(); }

    void Serialize(nlohmann::json& out, engine::SerializeWriter& writer) const override;
    void Deserialize(const nlohmann::json& in, engine::SerializeReader& reader) override;
};

class EventPass : public engine::Component, public engine::IPointerClickHandler {
public:
    std::string TypeName() const override { return "EventPass"; }

    void OnPointerClick(engine::PointerEventData& e) override;
};

class NoDrawBlock : public engine::MaskableGraphic {
public:
    std::string TypeName() const override { return "NoDrawBlock"; }

protected:
    void OnPopulateMesh(engine::VertexHelper& vh) override;
};

}  // namespace qv

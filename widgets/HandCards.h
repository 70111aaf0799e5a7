// Cards dragged out of a list and the targets they are dropped on.
// - DragHandCard: a gesture on the card becomes a card drag when its movement fits the allowed
//   axes (see IsCardDrag); a card drag moves the card itself (`isSelf`) or a copy with the
//   pointer and reports begin, each move and end; a gesture that is no card drag goes on to the
//   scroll view three levels above the card when `hasScroll` is on.
// - DropHandCard: a drop target; it highlights while a dragged card is over it and reports enter,
//   leave and drop with the card's own parameters.
// - ClickHandCard: reports click, enter and leave with its fixed parameters and hands a click on
//   to the nodes under the card, so a button below is clicked too.
// Callbacks that are not set are skipped. Main thread only (the event system's dispatch).
#pragma once

#include <cstdint>
#include <functional>
#include <glm/vec2.hpp>
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/ui/EventHandlers.h"

namespace engine {
class ScrollRect;
}

namespace qv {

class DragHandCard : public engine::Component,
                     public engine::IBeginDragHandler,
                     public engine::IDragHandler,
                     public engine::IEndDragHandler {
public:
    using BeginCallback = std::function<void(int32_t dragParam, int32_t dropParam, engine::GameObject* dragged)>;
    using ParamCallback = std::function<void(int32_t dragParam, int32_t dropParam)>;

    std::string TypeName() const override { return "DragHandCard"; }

    engine::Ref<engine::GameObject> m_DraggingIcon;
    bool hasScroll = false;
    bool isDragX = true;
    bool isDragY = true;
    float minDragOffset = 1;
    float maxConstraintOffset = 2;
    bool isSelf = false;
    int32_t DragParam = 0;
    int32_t DropParam = 0;
    BeginCallback DragBeginFun;
    ParamCallback DragEndFun;
    ParamCallback OnDragStay;

    // The node the dragged node is put under; without one the card's own node.
    void SetParent(engine::GameObject* parent) { parent_ = parent; }

    // Whether a pointer at `p` after a gesture began at `start` makes a card drag.
    bool IsCardDrag(glm::vec2 p, glm::vec2 start) const;
    // A card drag is under way (a dragged node exists and has been moved at least once).
    bool dragging() const { return dragging_; }
    engine::GameObject* draggedNode() const { return m_DraggingIcon.get(); }

    void OnBeginDrag(engine::PointerEventData& e) override;
    void OnDrag(engine::PointerEventData& e) override;
    void OnEndDrag(engine::PointerEventData& e) override;

    void Deserialize(const nlohmann::json& in, engine::SerializeReader& reader) override;

private:
    engine::ScrollRect* Scroll();
    // Makes the dragged node; false when none can be made (logged).
    bool StartCardDrag(engine::PointerEventData& e);
    void PlaceAtPointer(const engine::PointerEventData& e);

    glm::vec2 start_{0.0f};
    bool decided_ = false;
    bool dragging_ = false;
    bool refused_ = false;
    engine::Ref<engine::GameObject> parent_;
    engine::Ref<engine::ScrollRect> scroll_;
};

class DropHandCard : public engine::Component,
                     public engine::IPointerEnterHandler,
                     public engine::IPointerExitHandler,
                     public engine::IDropHandler {
public:
    using ParamCallback = std::function<void(int32_t dragParam, int32_t dropParam)>;

    std::string TypeName() const override { return "DropHandCard"; }

    engine::Ref<engine::GameObject> receivingObject;
    ParamCallback GetDropFun;
    ParamCallback OnPointerEnterFun;
    ParamCallback OnPointerExitFun;
    // Kept for the scripts; the callbacks pass the dragged card's parameters instead.
    int32_t DropParam = 0;
    int32_t OnPointerEnterParam1 = 0;
    int32_t OnPointerEnterParam2 = 0;
    int32_t OnPointerExitParam1 = 0;
    int32_t OnPointerExitParam2 = 0;

    void OnPointerEnter(engine::PointerEventData& e) override;
    void OnPointerExit(engine::PointerEventData& e) override;
    void OnDrop(engine::PointerEventData& e) override;

    void Deserialize(const nlohmann::json& in, engine::SerializeReader& reader) override;

protected:
    void OnEnable() override;

private:
    void Highlight(bool on);
};

class ClickHandCard : public engine::Component,
                      public engine::IPointerEnterHandler,
                      public engine::IPointerExitHandler,
                      public engine::IPointerDownHandler,
                      public engine::IPointerUpHandler,
                      public engine::IPointerClickHandler {
public:
    using ParamCallback = std::function<void(int32_t, int32_t)>;
    enum class EventKind { PointerDown, PointerUp, PointerClick, Submit };

    std::string TypeName() const override { return "ClickHandCard"; }

    engine::Ref<engine::GameObject> receivingObject;
    ParamCallback OnPointerClickFun;
    ParamCallback OnPointerEnterFun;
    ParamCallback OnPointerExitFun;
    int32_t OnPointerClickParam1 = 0;
    int32_t OnPointerClickParam2 = 0;
    int32_t OnPointerEnterParam1 = 0;
    int32_t OnPointerEnterParam2 = 0;
    int32_t OnPointerExitParam1 = 0;
    int32_t OnPointerExitParam2 = 0;

    // Runs the event on every node the pointer's ray hits from the card onwards (nearest first),
    // the card itself excepted; nodes in front of the card get nothing.
    void PassEvent(engine::PointerEventData& e, EventKind kind);

    void OnPointerEnter(engine::PointerEventData& e) override;
    void OnPointerExit(engine::PointerEventData& e) override;
    // Down and up are taken (so the card receives the click) and do nothing.
    void OnPointerDown(engine::PointerEventData&) override {}
    void OnPointerUp(engine::PointerEventData&) override {}
    void OnPointerClick(engine::PointerEventData& e) override;

    void Deserialize(const nlohmann::json& in, engine::SerializeReader& reader) override;

protected:
    void OnEnable() override;
};

}  // namespace qv

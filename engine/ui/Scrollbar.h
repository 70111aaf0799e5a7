// Scrollbar: a handle inside its parent's rectangle. value (0..1, rounded to numberOfSteps when
// above 1) places the handle, size (0..1) is its share of the track; dragging the handle or
// holding the pointer on the track beside it (one page per frame) changes the value and raises
// onValueChanged(float). Main thread only.
#pragma once

#include "engine/ui/Selectable.h"
#include "engine/ui/UIEvent.h"

namespace engine {

class RectTransform;

class Scrollbar : public Selectable,
                  public IBeginDragHandler,
                  public IDragHandler,
                  public IInitializePotentialDragHandler {
public:
    enum class Direction { LeftToRight = 0, RightToLeft = 1, BottomToTop = 2, TopToBottom = 3 };
    using ScrollEvent = UIEvent<float>;

    std::string TypeName() const override { return "Scrollbar"; }

    Direction direction = Direction::LeftToRight;
    ScrollEvent onValueChanged;

    RectTransform* handleRect() const { return handleRect_.get(); }
    void SetHandleRect(RectTransform* rect);
    float value() const;
    void SetValue(float v) { Set(v, true); }
    void SetValueWithoutNotify(float v) { Set(v, false); }
    float size() const { return size_; }
    void SetSize(float s);
    int numberOfSteps() const { return numberOfSteps_; }
    void SetNumberOfSteps(int n);

    void OnBeginDrag(PointerEventData& e) override;
    void OnDrag(PointerEventData& e) override;
    void OnInitializePotentialDrag(PointerEventData& e) override { e.useDragThreshold = false; }
    void OnPointerDown(PointerEventData& e) override;
    void OnPointerUp(PointerEventData& e) override;

    void Serialize(nlohmann::json& out, SerializeWriter& writer) const override;
    void Deserialize(const nlohmann::json& in, SerializeReader& reader) override;

protected:
    void OnEnable() override;
    void Update() override;

private:
    int axis() const { return direction == Direction::LeftToRight || direction == Direction::RightToLeft ? 0 : 1; }
    bool reverseValue() const { return direction == Direction::RightToLeft || direction == Direction::TopToBottom; }
    RectTransform* containerRect() const;
    bool MayDrag(const PointerEventData& e) const;
    void Set(float v, bool sendCallback);
    void UpdateVisuals();
    void UpdateDrag(const PointerEventData& e);

    Ref<RectTransform> handleRect_;
    float value_ = 0;
    float size_ = 0.2f;
    int numberOfSteps_ = 0;
    glm::vec2 offset_{0.0f};
    bool pointerDownAndNotDragging_ = false;
    glm::vec2 pressPosition_{0.0f};
    Camera* pressCamera_ = nullptr;
};

}  // namespace engine

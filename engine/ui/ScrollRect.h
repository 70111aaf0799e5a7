// ScrollRect: moves a content rectangle inside a viewport (its own rectangle when none is set)
// by dragging and scrolling. After the drag it keeps moving by inertia (velocity decays by
// decelerationRate per second) and, in elastic mode, springs back within the viewport
// (critically damped with `elasticity` as smooth time); in clamped mode it never leaves it.
// Motion is stepped in LateUpdate by unscaled frame time, so it is exact frame by frame.
// normalizedPosition maps the content's position to 0..1 over the scrollable range;
// onValueChanged(vec2) reports every frame in which it moved. The drag handlers are virtual so
// that components derived from it can extend them. Main thread only.
#pragma once

#include <glm/glm.hpp>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/ui/EventHandlers.h"
#include "engine/ui/UIEvent.h"

namespace engine {

class RectTransform;
class Scrollbar;

class ScrollRect : public Component,
                   public IInitializePotentialDragHandler,
                   public IBeginDragHandler,
                   public IDragHandler,
                   public IEndDragHandler,
                   public IScrollHandler {
public:
    enum class MovementType { Unrestricted = 0, Elastic = 1, Clamped = 2 };
    using ScrollRectEvent = UIEvent<glm::vec2>;

    ~ScrollRect() override;
    std::string TypeName() const override { return "ScrollRect"; }

    Ref<RectTransform> content;
    Ref<RectTransform> viewport;
    bool horizontal = true;
    bool vertical = true;
    MovementType movementType = MovementType::Elastic;
    float elasticity = 0.1f;
    bool inertia = true;
    float decelerationRate = 0.135f;
    float scrollSensitivity = 1.0f;
    ScrollRectEvent onValueChanged;

    Scrollbar* horizontalScrollbar() const { return horizontalScrollbar_.get(); }
    Scrollbar* verticalScrollbar() const { return verticalScrollbar_.get(); }
    void SetHorizontalScrollbar(Scrollbar* s);
    void SetVerticalScrollbar(Scrollbar* s);

    glm::vec2 velocity() const { return velocity_; }
    void SetVelocity(glm::vec2 v) { velocity_ = v; }
    bool dragging() const { return dragging_; }
    void StopMovement() { velocity_ = glm::vec2(0.0f); }

    glm::vec2 normalizedPosition();
    void SetNormalizedPosition(glm::vec2 v);
    float horizontalNormalizedPosition();
    float verticalNormalizedPosition();
    void SetHorizontalNormalizedPosition(float v) { SetNormalizedPosition(v, 0); }
    void SetVerticalNormalizedPosition(float v) { SetNormalizedPosition(v, 1); }

    RectTransform* viewRect() const;

    void OnInitializePotentialDrag(PointerEventData& e) override;
    void OnBeginDrag(PointerEventData& e) override;
    void OnDrag(PointerEventData& e) override;
    void OnEndDrag(PointerEventData& e) override;
    void OnScroll(PointerEventData& e) override;

    void Serialize(nlohmann::json& out, SerializeWriter& writer) const override;
    void Deserialize(const nlohmann::json& in, SerializeReader& reader) override;

protected:
    struct Bounds {
        glm::vec2 min{0.0f}, max{0.0f};
        glm::vec2 size() const { return max - min; }
        glm::vec2 center() const { return (min + max) * 0.5f; }
        friend bool operator==(const Bounds& a, const Bounds& b) { return a.min == b.min && a.max == b.max; }
    };

    void OnEnable() override;
    void OnDisable() override;
    void LateUpdate() override;

    virtual void SetContentAnchoredPosition(glm::vec2 position);
    void SetNormalizedPosition(float value, int axis);
    void UpdateBounds();
    // How far the content must move (after moving by `delta`) to sit inside the viewport.
    glm::vec2 CalculateOffset(glm::vec2 delta) const;
    static float RubberDelta(float overStretching, float viewSize);

    Bounds viewBounds_, contentBounds_;
    glm::vec2 velocity_{0.0f};
    bool dragging_ = false;
    bool scrolling_ = false;

private:
    Bounds GetContentBounds() const;
    void UpdateScrollbars(glm::vec2 offset);
    void UpdatePrevData();
    void HookScrollbar(Scrollbar* s, int axis, int& handle);
    void UnhookScrollbar(Scrollbar* s, int& handle);

    Ref<Scrollbar> horizontalScrollbar_;
    Ref<Scrollbar> verticalScrollbar_;
    int horizontalHandle_ = 0, verticalHandle_ = 0;
    glm::vec2 pointerStartLocalCursor_{0.0f};
    glm::vec2 contentStartPosition_{0.0f};
    glm::vec2 prevPosition_{0.0f};
    Bounds prevViewBounds_, prevContentBounds_;
    bool hasPrev_ = false;
};

}  // namespace engine

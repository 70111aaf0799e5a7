// Ray casters find what lies under a pointer for the event system. BaseRaycaster registers
// itself while enabled; GraphicRaycaster, on a canvas object, tests the graphics of that canvas
// (raycastTarget, drawn, not culled, inside the rectangle with its padding, accepted by the
// ray-cast filters above it) and reports them topmost first. Main thread only.
#pragma once

#include <vector>

#include "engine/core/Component.h"
#include "engine/ui/EventData.h"

namespace engine {

class Camera;
class Canvas;

class BaseRaycaster : public Component {
public:
    ~BaseRaycaster() override;
    virtual void Raycast(const PointerEventData& eventData, std::vector<RaycastResult>& results) = 0;
    virtual Camera* eventCamera() const = 0;
    // Ordering between ray casters of overlay canvases (higher first); INT_MIN when not overlay.
    virtual int sortOrderPriority() const;
    virtual int renderOrderPriority() const;
    // The topmost enabled ray caster at or above this one.
    BaseRaycaster* rootRaycaster() const;

    static const std::vector<BaseRaycaster*>& AllRaycasters();

protected:
    void OnEnable() override;
    void OnDisable() override;
};

class GraphicRaycaster : public BaseRaycaster {
public:
    enum class BlockingObjects { None = 0, TwoD = 1, ThreeD = 2, All = 3 };

    std::string TypeName() const override { return "GraphicRaycaster"; }

    bool ignoreReversedGraphics = true;
    BlockingObjects blockingObjects = BlockingObjects::None;
    int blockingMask = -1;

    void Raycast(const PointerEventData& eventData, std::vector<RaycastResult>& results) override;
    Camera* eventCamera() const override;
    int sortOrderPriority() const override;
    int renderOrderPriority() const override;
    Canvas* canvas() const;

    void Serialize(nlohmann::json& out, SerializeWriter& writer) const override;
    void Deserialize(const nlohmann::json& in, SerializeReader& reader) override;
};

}  // namespace engine

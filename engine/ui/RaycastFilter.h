// ICanvasRaycastFilter: a component that can veto a graphic ray-cast hit at a screen point
// (masks, canvas groups, custom shapes). Graphic::Raycast asks every filter at and above the
// graphic, up to a canvas that overrides sorting. Main thread only.
#pragma once

#include <glm/glm.hpp>

namespace engine {

class Camera;

class ICanvasRaycastFilter {
public:
    virtual ~ICanvasRaycastFilter() = default;
    virtual bool IsRaycastLocationValid(glm::vec2 screenPoint, Camera* eventCamera) = 0;
};

}  // namespace engine

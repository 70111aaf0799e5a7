// RectTransformUtility: conversions between screen points and rectangle transforms. A null
// camera means a screen-space overlay canvas, where world units are screen pixels and points are
// cast along +z from in front of the canvas. Main thread only.
#pragma once

#include <glm/glm.hpp>

#include "engine/core/Bounds.h"
#include "engine/core/Rect.h"
#include "engine/graphics/Ray.h"

namespace engine {

class Camera;
class Canvas;
class RectTransform;
class Transform;

class RectTransformUtility {
public:
    // The ray through a screen point: the camera's, or along +z for overlay (null camera).
    static Ray ScreenPointToRay(Camera* cam, glm::vec2 screenPoint);
    // Where the ray through the screen point meets the rectangle's plane; false when it misses.
    static bool ScreenPointToWorldPointInRectangle(RectTransform* rect, glm::vec2 screenPoint, Camera* cam,
                                                   glm::vec3& worldPoint);
    // The screen point in the rectangle's local space (pivot at the origin); false when the
    // rectangle's plane is not hit.
    static bool ScreenPointToLocalPointInRectangle(RectTransform* rect, glm::vec2 screenPoint, Camera* cam,
                                                   glm::vec2& localPoint);
    // Whether the screen point lies inside the rectangle; `padding` (left, bottom, right, top)
    // shrinks the rectangle when positive.
    static bool RectangleContainsScreenPoint(RectTransform* rect, glm::vec2 screenPoint, Camera* cam = nullptr,
                                             glm::vec4 padding = glm::vec4(0.0f));
    static glm::vec2 WorldToScreenPoint(Camera* cam, glm::vec3 worldPoint);
    // Rounds a local point of `element` to whole screen pixels of the canvas.
    static glm::vec2 PixelAdjustPoint(glm::vec2 point, Transform* element, Canvas* canvas);
    static Rect PixelAdjustRect(RectTransform* rect, Canvas* canvas);
    // The box in root's local space around the corners of every rectangle at and under child
    // (inactive ones included); an empty box at the origin when there is none.
    static Bounds CalculateRelativeRectTransformBounds(Transform* root, Transform* child);
};

}  // namespace engine

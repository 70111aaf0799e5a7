/*
 * Converts between screen points, world points and a rectangle's local space. Screen tests build a
 * ray, meet it with the rectangle's plane and move the hit into local space, each step relying on
 * the one before. Pixel adjustment goes the other way first, rounds on screen and returns by the
 * same path. A null camera means that screen and world x and y are the same.
 */
#include "engine/ui/RectTransformUtility.h"

#include <cmath>

#include "engine/graphics/Camera.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"

namespace engine {

Ray RectTransformUtility::ScreenPointToRay(Camera* cam, glm::vec2 p) {
    if (cam) return cam->ScreenPointToRay(glm::vec3(p, 0.0f));
    // Overlay canvases sit at z = 0 facing -z; start in front of them so the plane is ahead.
    return Ray(glm::vec3(p, -100.0f), glm::vec3(0, 0, 1));
}

// Tests the endless plane through the rectangle, so a hit may lie outside its edges. On failure
// `world` is left at zero.
bool RectTransformUtility::ScreenPointToWorldPointInRectangle(RectTransform* rect, glm::vec2 p, Camera* cam,
                                                              glm::vec3& world) {
    world = glm::vec3(0.0f);
    if (!rect) return false;
    Ray ray = ScreenPointToRay(cam, p);
    Plane plane(rect->rotation() * glm::vec3(0, 0, -1), rect->position());
    float dist = 0;
    if (!plane.Raycast(ray, dist)) return false;
    world = ray.GetPoint(dist);
    return true;
}

bool RectTransformUtility::ScreenPointToLocalPointInRectangle(RectTransform* rect, glm::vec2 p, Camera* cam,
                                                              glm::vec2& local) {
    local = glm::vec2(0.0f);
    glm::vec3 world;
    if (!ScreenPointToWorldPointInRectangle(rect, p, cam, world)) return false;
    local = glm::vec2(rect->InverseTransformPoint(world));
    return true;
}

// Comparing in local space lets the test work for rotated and scaled rectangles. Padding insets
// left, bottom, right and top: 0 to 100 with x = 10 and z = 20 leaves 10 to 80.
bool RectTransformUtility::RectangleContainsScreenPoint(RectTransform* rect, glm::vec2 p, Camera* cam,
                                                        glm::vec4 padding) {
    glm::vec2 local;
    if (!ScreenPointToLocalPointInRectangle(rect, p, cam, local)) return false;
    Rect r = rect->rect();
    Rect padded =
        Rect::MinMaxRect(r.xMin() + padding.x, r.yMin() + padding.y, r.xMax() - padding.z, r.yMax() - padding.w);
    return padded.Contains(local);
}

glm::vec2 RectTransformUtility::WorldToScreenPoint(Camera* cam, glm::vec3 world) {
    if (!cam) return glm::vec2(world);
    return glm::vec2(cam->WorldToScreenPoint(world));
}

// Takes and returns a local point, giving it back unchanged when it cannot be adjusted. For an
// unscaled, unrotated overlay element at x = 10.4, local 5 is 15.4 on screen, rounds to 15 and
// returns as 4.6.
glm::vec2 RectTransformUtility::PixelAdjustPoint(glm::vec2 point, Transform* element, Canvas* canvas) {
    if (!element || !canvas) return point;
    Camera* cam = canvas->renderMode == RenderMode::ScreenSpaceOverlay ? nullptr : canvas->rootCanvas()->eventCamera();
    glm::vec3 world = element->TransformPoint(glm::vec3(point, 0.0f));
    glm::vec2 screen = WorldToScreenPoint(cam, world);
    glm::vec2 rounded(std::round(screen.x), std::round(screen.y));
    // Already on whole pixels: returning the input avoids rounding error from the trip through
    // world space.
    if (rounded == screen) return point;
    auto* rt = dynamic_cast<RectTransform*>(element);
    if (!rt) return point;
    glm::vec3 adjustedWorld;
    if (!ScreenPointToWorldPointInRectangle(rt, rounded, cam, adjustedWorld)) return point;
    return glm::vec2(element->InverseTransformPoint(adjustedWorld));
}

// Snaps two opposite corners separately, so the size can change slightly along with the position.
Rect RectTransformUtility::PixelAdjustRect(RectTransform* rect, Canvas* canvas) {
    if (!rect) return Rect();
    Rect r = rect->rect();
    glm::vec2 mn = PixelAdjustPoint(r.min(), rect, canvas);
    glm::vec2 mx = PixelAdjustPoint(r.max(), rect, canvas);
    return Rect::MinMaxRect(mn.x, mn.y, mx.x, mx.y);
}

Bounds RectTransformUtility::CalculateRelativeRectTransformBounds(Transform* root, Transform* child) {
    if (!root || !child) return Bounds();
    std::vector<RectTransform*> rects = child->GetComponentsInChildren<RectTransform>(true);
    if (rects.empty()) return Bounds();
    // Corners arrive in world space, so one matrix brings them all into the root's space.
    glm::mat4 toRoot = root->worldToLocalMatrix();
    Bounds out;
    bool first = true;
    for (RectTransform* r : rects) {
        for (const glm::vec3& corner : r->GetWorldCorners()) {
            glm::vec3 p = glm::vec3(toRoot * glm::vec4(corner, 1.0f));
            // The first corner starts the box at zero size; growing the default Bounds instead
            // would mix its own extent into the result.
            if (first)
                out = Bounds(p, glm::vec3(0));
            else
                out.Encapsulate(p);
            first = false;
        }
    }
    return out;
}

}  // namespace engine

/*
 * Tracks the enabled ray casters and turns a pointer position into ordered hits for one canvas.
 * Raycast runs in two passes: the first collects the graphics under the pointer and sorts them by
 * depth, the second drops those that face away or lie behind the ray and fills in a result for
 * each of the rest. Results are appended to the caller's vector, which is not cleared here, so
 * several ray casters can share it.
 */
#include "engine/ui/GraphicRaycaster.h"

#include <algorithm>
#include <climits>

#include "engine/core/Application.h"
#include "engine/core/GameObject.h"
#include "engine/core/Serialization.h"
#include "engine/graphics/Camera.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/RectTransformUtility.h"

namespace engine {
namespace {
// Allocated once and not freed, so a ray caster destroyed during program exit can still erase
// itself from a live list.
std::vector<BaseRaycaster*>& Registry() {
    static auto* list = new std::vector<BaseRaycaster*>();
    return *list;
}
}  // namespace

// Covers destruction without a preceding OnDisable; erasing an absent entry does nothing.
BaseRaycaster::~BaseRaycaster() { std::erase(Registry(), this); }

void BaseRaycaster::OnEnable() {
    if (std::find(Registry().begin(), Registry().end(), this) == Registry().end()) Registry().push_back(this);
}

void BaseRaycaster::OnDisable() { std::erase(Registry(), this); }

// This is the live list: enabling or disabling a ray caster while iterating over it invalidates
// the iterators.
const std::vector<BaseRaycaster*>& BaseRaycaster::AllRaycasters() { return Registry(); }

int BaseRaycaster::sortOrderPriority() const { return INT_MIN; }
int BaseRaycaster::renderOrderPriority() const { return INT_MIN; }

// The walk goes on to the top of the hierarchy and the last match wins. It starts from this one,
// so the result is not null even when no ancestor has an enabled ray caster.
BaseRaycaster* BaseRaycaster::rootRaycaster() const {
    BaseRaycaster* root = const_cast<BaseRaycaster*>(this);
    for (GameObject* go = gameObject()->ParentObject(); go; go = go->ParentObject()) {
        for (BaseRaycaster* r : go->GetComponents<BaseRaycaster>()) {
            if (r->isActiveAndEnabled()) root = r;
        }
    }
    return root;
}

Canvas* GraphicRaycaster::canvas() const { return GetComponent<Canvas>(); }

Camera* GraphicRaycaster::eventCamera() const {
    Canvas* c = canvas();
    return c ? c->eventCamera() : nullptr;
}

// The render mode comes from the root canvas, but the order is this canvas's own, so nested
// canvases can rank differently.
int GraphicRaycaster::sortOrderPriority() const {
    Canvas* c = canvas();
    if (c && c->rootCanvas()->renderMode == RenderMode::ScreenSpaceOverlay) return c->effectiveSortingOrder();
    return INT_MIN;
}

int GraphicRaycaster::renderOrderPriority() const {
    Canvas* c = canvas();
    if (c && c->rootCanvas()->renderMode == RenderMode::ScreenSpaceOverlay) return c->rootCanvas()->renderOrder();
    return INT_MIN;
}

void GraphicRaycaster::Raycast(const PointerEventData& eventData, std::vector<RaycastResult>& results) {
    Canvas* cv = canvas();
    if (!cv || !cv->isActiveAndEnabled()) return;
    Camera* cam = eventCamera();
    glm::vec2 p = eventData.position;
    // The bounds are 0 to 1 in viewport units with a camera and pixels without one; a point
    // exactly on an edge counts as inside.
    if (cam) {
        // Points outside the camera's viewport see nothing of this canvas.
        glm::vec3 vp = cam->ScreenToViewportPoint(glm::vec3(p, 0.0f));
        if (vp.x < 0 || vp.x > 1 || vp.y < 0 || vp.y > 1) return;
    } else if (p.x < 0 || p.y < 0 || p.x > Screen::width || p.y > Screen::height) {
        return;
    }

    std::vector<Graphic*> hits;
    for (Graphic* g : Graphic::AllGraphics()) {
        // canvas() gives the nearest canvas, so graphics under a nested canvas are not reported by
        // the outer one's ray caster.
        if (!g->gameObject() || !g->isActiveAndEnabled() || g->canvas() != cv) continue;
        if (g->depth() == -1 || !g->raycastTarget) continue;
        if (auto* mg = dynamic_cast<MaskableGraphic*>(g); mg && mg->culled()) continue;
        if (!RectTransformUtility::RectangleContainsScreenPoint(g->rectTransform(), p, cam, g->raycastPadding))
            continue;
        // The far plane test uses the object's position, not the point that was hit.
        if (cam && cam->WorldToScreenPoint(g->transform()->position()).z > cam->farClipPlane) continue;
        if (g->Raycast(p, cam)) hits.push_back(g);
    }
    // Depths 3, 7, 5 become 7, 5, 3; equal depths keep creation order because the sort is stable.
    std::stable_sort(hits.begin(), hits.end(), [](Graphic* a, Graphic* b) { return a->depth() > b->depth(); });

    Ray ray = RectTransformUtility::ScreenPointToRay(cam, p);
    for (Graphic* g : hits) {
        Transform* t = g->transform();
        glm::vec3 forward = t->forward();
        if (ignoreReversedGraphics) {
            // A graphic seen from behind is not hit.
            bool facing = true;
            if (!cam) {
                // Without a camera the view runs along +z: a graphic turned half round about y has
                // forward (0,0,-1), gives -1 and is skipped.
                facing = glm::dot(glm::vec3(0, 0, 1), forward) > 0;
            } else {
                Transform* ct = cam->transform();
                glm::vec3 nearPoint = ct->position() + ct->forward() * cam->nearClipPlane;
                facing = glm::dot(t->position() - nearPoint, forward) >= 0;
            }
            if (!facing) continue;
        }
        float distance = 0;
        if (cam && cv->rootCanvas()->renderMode != RenderMode::ScreenSpaceOverlay) {
            // Intersects the ray with the graphic's plane. With forward (0,0,1), a plane 10 units
            // ahead and ray direction (0,0.6,0.8), the distance is 10 / 0.8 = 12.5. A zero
            // denominator means the ray is parallel to the plane; a negative distance puts the
            // plane behind the origin.
            float denom = glm::dot(forward, ray.direction);
            if (denom == 0) continue;
            distance = glm::dot(forward, t->position() - ray.origin) / denom;
            if (distance < 0) continue;
        }
        RaycastResult r;
        r.gameObject = g->gameObject();
        r.module = this;
        r.distance = distance;
        r.screenPosition = p;
        // Counts the entries already in the shared vector, including those of earlier ray casters.
        r.index = static_cast<float>(results.size());
        r.depth = g->depth();
        r.sortingLayer = cv->sortingRoot()->sortingLayerID;
        r.sortingOrder = cv->effectiveSortingOrder();
        r.worldPosition = ray.origin + ray.direction * distance;
        r.worldNormal = -forward;
        results.push_back(r);
    }
}

void GraphicRaycaster::Serialize(nlohmann::json& out, SerializeWriter&) const {
    out["ignoreReversedGraphics"] = ignoreReversedGraphics;
    out["blockingObjects"] = static_cast<int>(blockingObjects);
    out["blockingMask"] = blockingMask;
}

void GraphicRaycaster::Deserialize(const nlohmann::json& in, SerializeReader& r) {
    ignoreReversedGraphics = r.Read(in, "ignoreReversedGraphics", ignoreReversedGraphics);
    blockingObjects = static_cast<BlockingObjects>(r.Read(in, "blockingObjects", static_cast<int>(blockingObjects)));
    blockingMask = r.Read(in, "blockingMask", blockingMask);
}

}  // namespace engine

/*
 * Keeps a list of the enabled canvases and brings their rectangles, layout, graphic depths and
 * meshes up to date in ForceUpdateCanvases. OnEnable enters a canvas in the list, OnDisable and
 * the destructor take it out, and the update works on a filtered copy. Parent, root and sorting
 * root are not stored but found by walking up the hierarchy at each query, so a moved or toggled
 * canvas counts from the next query on. The update steps build on one another, so their order
 * matters.
 */
#include "engine/ui/Canvas.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Application.h"
#include "engine/core/GameObject.h"
#include "engine/core/Serialization.h"
#include "engine/graphics/Camera.h"
#include "engine/graphics/SortingLayer.h"
#include "engine/ui/CanvasScaler.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Layout.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UIModule.h"

namespace engine {
namespace {
// Allocated once and not freed, so a canvas destroyed during static teardown can still erase
// itself from the list.
std::vector<Canvas*>& Registry() {
    static auto* list = new std::vector<Canvas*>();
    return *list;
}
int g_renderOrder = 0;

// Numbers graphics in pre-order, an object's own before those of its children, so children get
// higher depths. Graphics of a canvas with another sorting root are passed over, as that root's
// own walk numbers them from 0: with A and B on the root and C on an overriding canvas, A gets 0,
// B 1 and C 0.
void AssignDepths(Transform* t, Canvas* sortingRoot, int& counter) {
    GameObject* go = t->gameObject();
    if (!go->activeInHierarchy()) return;
    for (Component* c : go->components()) {
        auto* g = dynamic_cast<Graphic*>(c);
        if (!g) continue;
        Canvas* gc = g->canvas();
        bool mine = gc && gc->sortingRoot() == sortingRoot;
        if (mine && g->isActiveAndEnabled()) g->SetDepth(counter++);
    }
    for (Transform* child : t->children()) AssignDepths(child, sortingRoot, counter);
}

// Unlike AssignDepths this enters inactive objects too, so a graphic that was switched off does
// not keep an old depth.
void ClearDepths(Transform* t) {
    for (Component* c : t->gameObject()->components())
        if (auto* g = dynamic_cast<Graphic*>(c)) g->SetDepth(-1);
    for (Transform* child : t->children()) ClearDepths(child);
}
}  // namespace

Canvas::Canvas() = default;
Canvas::~Canvas() { std::erase(Registry(), this); }

void Canvas::Awake() { RectTransform::Ensure(gameObject()); }

void Canvas::OnEnable() {
    UIModule::Install();
    // Each enabling takes a fresh number, so a root canvas switched off and on again sorts after
    // the other roots of equal layer and order.
    renderOrder_ = g_renderOrder++;
    if (std::find(Registry().begin(), Registry().end(), this) == Registry().end()) Registry().push_back(this);
}

void Canvas::OnDisable() { std::erase(Registry(), this); }

RectTransform* Canvas::rectTransform() const { return dynamic_cast<RectTransform*>(transform()); }

Canvas* Canvas::FindCanvasFor(const GameObject* go) {
    // The object itself is looked at first, then its ancestors. Inactive objects and disabled
    // canvases do not end the search, and null gives null.
    for (const GameObject* g = go; g; g = g->ParentObject()) {
        if (!g->activeInHierarchy()) continue;
        for (Component* c : g->components()) {
            auto* cv = dynamic_cast<Canvas*>(c);
            if (cv && cv->isActiveAndEnabled()) return cv;
        }
    }
    return nullptr;
}

Canvas* Canvas::parentCanvas() const {
    // The search starts at the parent object, since FindCanvasFor would otherwise return this
    // canvas itself.
    GameObject* p = gameObject() ? gameObject()->ParentObject() : nullptr;
    return p ? FindCanvasFor(p) : nullptr;
}

bool Canvas::isRootCanvas() const { return parentCanvas() == nullptr; }

Canvas* Canvas::rootCanvas() const {
    const Canvas* c = this;
    while (Canvas* p = c->parentCanvas()) c = p;
    return const_cast<Canvas*>(c);
}

Canvas* Canvas::sortingRoot() const {
    const Canvas* c = this;
    // Stops at the first canvas that overrides sorting, or at the root. If C lies in B, B in A,
    // and only B overrides, then C and B both give B, while A gives A.
    while (!c->overrideSorting) {
        Canvas* p = c->parentCanvas();
        if (!p) break;
        c = p;
    }
    return const_cast<Canvas*>(c);
}

int Canvas::effectiveSortingOrder() const { return sortingRoot()->sortingOrder; }

Camera* Canvas::eventCamera() const {
    const Canvas* root = rootCanvas();
    if (root->renderMode == RenderMode::ScreenSpaceOverlay) return nullptr;
    Camera* cam = root->worldCamera.get();
    if (root->renderMode == RenderMode::ScreenSpaceCamera && !cam) return nullptr;
    return cam;
}

glm::vec2 Canvas::ScreenSize() const {
    if (renderMode == RenderMode::ScreenSpaceCamera) {
        if (Camera* cam = worldCamera.get()) {
            Rect r = cam->pixelRect();
            return r.size();
        }
    }
    return {static_cast<float>(Screen::width), static_cast<float>(Screen::height)};
}

std::vector<Canvas*> Canvas::AllCanvases() {
    std::vector<Canvas*> out;
    for (Canvas* c : Registry())
        if (c->isActiveAndEnabled()) out.push_back(c);
    return out;
}

void Canvas::UpdateRootRect() {
    RectTransform* rt = rectTransform();
    // World-space canvases keep the placement they were given, and nested ones are not fitted to
    // the screen.
    if (!rt || renderMode == RenderMode::WorldSpace || !isRootCanvas()) return;
    float sf = scaleFactor > 0 ? scaleFactor : 1.0f;
    glm::vec2 screen = ScreenSize();
    rt->SetAnchors(glm::vec2(0.0f), glm::vec2(0.0f));
    rt->SetPivot(glm::vec2(0.5f));
    // With both anchors at zero the size delta is the whole size: a 1920x1080 screen at scale
    // factor 2 gives 960x540 units.
    rt->SetSizeDelta(screen / sf);
    Camera* cam = worldCamera.get();
    if (renderMode == RenderMode::ScreenSpaceCamera && cam) {
        Transform* ct = cam->transform();
        float worldHeight = cam->orthographic ? 2.0f * cam->orthographicSize
                                              : 2.0f * planeDistance * std::tan(glm::radians(cam->fieldOfView) * 0.5f);
        // World height seen at the plane divided by canvas height in units. An orthographic size
        // of 5 sees 10 world units, so 540 canvas units give a scale of about 0.0185.
        float s = screen.y > 0 ? worldHeight / (screen.y / sf) : 1.0f;
        rt->SetRotation(ct->rotation());
        // Dividing by the parent's scale cancels it, so the canvas ends up at scale s in the
        // world.
        glm::vec3 parentScale = rt->parent() ? rt->parent()->lossyScale() : glm::vec3(1.0f);
        rt->SetLocalScale(glm::vec3(s) / parentScale);
        // The camera may be a child of the canvas: place against its pose after scaling.
        rt->SetPosition(ct->position() + ct->forward() * planeDistance);
        if (cam->transform()->IsChildOf(rt)) rt->SetPosition(ct->position() + ct->forward() * planeDistance);
    } else {
        rt->SetRotation(glm::quat(1, 0, 0, 0));
        glm::vec3 parentScale = rt->parent() ? rt->parent()->lossyScale() : glm::vec3(1.0f);
        rt->SetLocalScale(glm::vec3(sf) / parentScale);
        // Overlay mode treats world units as pixels. With a centred pivot, half the screen size
        // puts the lower left corner at the origin.
        rt->SetPosition(glm::vec3(screen * 0.5f, 0.0f));
    }
}

void Canvas::ForceUpdateCanvases() {
    auto canvases = AllCanvases();
    for (Canvas* c : canvases) {
        if (!c->isRootCanvas()) continue;
        // The scaler goes first because UpdateRootRect divides by the scaleFactor it writes.
        if (auto* scaler = c->GetComponent<CanvasScaler>(); scaler && scaler->isActiveAndEnabled()) scaler->Handle();
        c->UpdateRootRect();
    }
    // Layout needs the root rectangles, so it waits until they are set.
    for (Canvas* c : canvases) {
        if (c->isRootCanvas()) LayoutRebuilder::RebuildTree(c->transform());
    }
    // Clear every tree before numbering: a nested canvas may come before its root in the list.
    for (Canvas* c : canvases) {
        if (c->isRootCanvas()) ClearDepths(c->transform());
    }
    for (Canvas* c : canvases) {
        // One count for each sorting root; canvases that inherit their sorting are numbered within
        // its walk.
        if (c->sortingRoot() != c) continue;
        int counter = 0;
        AssignDepths(c->transform(), c, counter);
    }
    for (Canvas* c : canvases) {
        if (!c->isRootCanvas()) continue;
        // Starting from root canvases alone reaches nested ones through their root, so their
        // graphics are not handled twice. Clipping follows layout because it depends on the final
        // rectangles.
        for (Graphic* g : c->GetComponentsInChildren<Graphic>()) {
            if (auto* mg = dynamic_cast<MaskableGraphic*>(g)) mg->RecalculateClipping();
            g->RebuildIfDirty();
        }
    }
}

std::string Canvas::sortingLayerName() const { return SortingLayer::IDToName(sortingLayerID); }
void Canvas::SetSortingLayerName(const std::string& name) { sortingLayerID = SortingLayer::NameToID(name); }

void Canvas::Serialize(nlohmann::json& out, SerializeWriter& w) const {
    out["renderMode"] = static_cast<int>(renderMode);
    out["worldCamera"] = w.WriteRef(worldCamera.get());
    out["planeDistance"] = planeDistance;
    out["overrideSorting"] = overrideSorting;
    out["sortingOrder"] = sortingOrder;
    out["sortingLayerID"] = sortingLayerID;
    out["pixelPerfect"] = pixelPerfect;
}

void Canvas::Deserialize(const nlohmann::json& in, SerializeReader& r) {
    // Stored as a number, so the enumerator values must stay as they are for saved data to load
    // correctly.
    renderMode = static_cast<RenderMode>(r.Read(in, "renderMode", static_cast<int>(renderMode)));
    // A missing key keeps the current camera instead of clearing the reference.
    if (in.contains("worldCamera")) worldCamera = r.ReadRef<Camera>(in, "worldCamera");
    planeDistance = r.Read(in, "planeDistance", planeDistance);
    overrideSorting = r.Read(in, "overrideSorting", overrideSorting);
    sortingOrder = r.Read(in, "sortingOrder", sortingOrder);
    sortingLayerID = r.Read(in, "sortingLayerID", sortingLayerID);
    pixelPerfect = r.Read(in, "pixelPerfect", pixelPerfect);
}

}  // namespace engine

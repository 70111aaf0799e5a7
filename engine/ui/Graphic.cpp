/*
 * Graphics build their mesh on demand: a dirty flag or a changed rect version leads to Rebuild,
 * which runs OnPopulateMesh, then the mesh modifiers, then fills the mesh. A fade tint is kept
 * apart from the graphic's own colour and is advanced for every live graphic through a shared
 * registry. Raycasts, stencil depth and clipping are answered by walking up the parent transforms,
 * each walk with its own rule for which canvas ends it. MaskableGraphic turns the clip result into
 * a culled state and reports when it changes.
 */
#include "engine/ui/Graphic.h"

#include <algorithm>

#include "engine/assets/Material.h"
#include "engine/assets/Texture2D.h"
#include "engine/core/Asset.h"
#include "engine/core/CachedCast.h"
#include "engine/core/GameObject.h"
#include "engine/core/Serialization.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Mask.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/RectTransformUtility.h"

namespace engine {
namespace {

// Never deleted, so a graphic destroyed during static destruction can still take itself off the
// list.
std::vector<Graphic*>& Registry() {
    static auto* list = new std::vector<Graphic*>();
    return *list;
}

std::function<glm::vec2(const Graphic&, glm::vec2)>& PixelAdjustOverride() {
    static auto* fn = new std::function<glm::vec2(const Graphic&, glm::vec2)>();
    return *fn;
}

}  // namespace

// Registration follows the object's lifetime, not its enabled state, so the list also holds
// disabled graphics.
Graphic::Graphic() { Registry().push_back(this); }
Graphic::~Graphic() { std::erase(Registry(), this); }

const std::vector<Graphic*>& Graphic::AllGraphics() { return Registry(); }

void Graphic::Awake() { RectTransform::Ensure(gameObject()); }

// Setting the colour it already has leaves the mesh alone, so callers may do it every frame
// without causing rebuilds.
void Graphic::SetColor(const Color& c) {
    if (color_ == c) return;
    color_ = c;
    SetVerticesDirty();
}

// Null when the component is not on a game object or the object has a plain Transform; callers
// must check.
RectTransform* Graphic::rectTransform() const {
    return gameObject() ? dynamic_cast<RectTransform*>(transform()) : nullptr;
}

Canvas* Graphic::canvas() const { return gameObject() ? Canvas::FindCanvasFor(gameObject()) : nullptr; }

void Graphic::SetVerticesDirty() {
    verticesDirty_ = true;
    dirtyVerticesCallbacks_.Invoke();
}

unsigned Graphic::CurrentRectVersion() const {
    RectTransform* rt = rectTransform();
    return rt ? rt->version() : 0;
}

// A changed rectangle is noticed by comparing versions, not by a notification, so it does not
// invoke the dirty callbacks that SetVerticesDirty does.
bool Graphic::verticesDirty() const { return verticesDirty_ || rectVersion_ != CurrentRectVersion(); }

void Graphic::RebuildIfDirty() {
    if (verticesDirty()) Rebuild();
}

// Needs a game object. Modifiers run in component order, each on the vertices the one before it
// left, so reordering components can change the result. The flag is cleared last, so
// OnPopulateMesh and the modifiers cannot request another rebuild by marking the graphic dirty.
void Graphic::Rebuild() {
    VertexHelper vh;
    OnPopulateMesh(vh);
    for (Component* c : gameObject()->components()) {
        auto* modifier = dynamic_cast<IMeshModifier*>(c);
        if (modifier && c->isActiveAndEnabled()) modifier->ModifyMesh(vh);
    }
    vh.FillMesh(mesh_);
    verticesDirty_ = false;
    rectVersion_ = CurrentRectVersion();
}

std::shared_ptr<Asset> Graphic::mainTexture() const {
    auto m = std::dynamic_pointer_cast<Material>(material);
    return m ? m->mainTexture() : nullptr;
}

std::shared_ptr<Asset> Graphic::secondTexture() const {
    auto m = std::dynamic_pointer_cast<Material>(material);
    return m ? m->GetTexture("_SecondTex") : nullptr;
}

// One quad over the whole rectangle, its corners going lower left, upper left, upper right, lower
// right, with texture coordinates from 0 to 1. The triangles 0-1-2 and 2-3-0 share the diagonal
// and wind the same way.
void Graphic::OnPopulateMesh(VertexHelper& vh) {
    Rect r = GetPixelAdjustedRect();
    vh.Clear();
    vh.AddVert(glm::vec3(r.xMin(), r.yMin(), 0), color_, glm::vec4(0, 0, 0, 0));
    vh.AddVert(glm::vec3(r.xMin(), r.yMax(), 0), color_, glm::vec4(0, 1, 0, 0));
    vh.AddVert(glm::vec3(r.xMax(), r.yMax(), 0), color_, glm::vec4(1, 1, 0, 0));
    vh.AddVert(glm::vec3(r.xMax(), r.yMin(), 0), color_, glm::vec4(1, 0, 0, 0));
    vh.AddTriangle(0, 1, 2);
    vh.AddTriangle(2, 3, 0);
}

// Fades the renderer's tint, not color_, so the mesh is not marked dirty. A fade begun during
// another starts from the tint reached so far and replaces the old one. Channels not asked for
// keep their current value: with alpha only, a tint of (1, 0.5, 0.5, 1) and a target alpha of 0
// lead to (1, 0.5, 0.5, 0).
void Graphic::CrossFadeColor(const Color& target, float duration, bool ignoreTimeScale, bool useAlpha, bool useRGB) {
    if (!useRGB && !useAlpha) return;
    Color to = target;
    if (!useAlpha) to.a = rendererColor_.a;
    if (!useRGB) to = Color(rendererColor_.r, rendererColor_.g, rendererColor_.b, target.a);
    // Applied at once, which also keeps a zero duration from reaching the division in
    // StepColorFades.
    if (duration <= 0) {
        rendererColor_ = to;
        fade_.active = false;
        return;
    }
    fade_ = Fade{rendererColor_, to, 0, duration, ignoreTimeScale, true};
}

void Graphic::CrossFadeAlpha(float alpha, float duration, bool ignoreTimeScale) {
    // The white is a placeholder: with useRGB false only the alpha is taken from it.
    CrossFadeColor(Color(1, 1, 1, alpha), duration, ignoreTimeScale, true, false);
}

void Graphic::StepColorFades(float dt, float unscaledDt) {
    for (Graphic* g : Registry()) {
        Fade& f = g->fade_;
        if (!f.active) continue;
        f.elapsed += f.unscaled ? unscaledDt : dt;
        // With a duration of 0.5 and 0.25 elapsed, t is 0.5 and the tint is halfway; a long frame
        // that overshoots is held at 1.
        float t = std::clamp(f.elapsed / f.duration, 0.0f, 1.0f);
        g->rendererColor_ = f.from + (f.to - f.from) * t;
        if (t >= 1.0f) {
            // Sets the exact target, so no rounding error from the interpolation remains.
            g->rendererColor_ = f.to;
            f.active = false;
        }
    }
}

// Tells whether the filters on this object and its ancestors let the point through; the graphic's
// own rectangle and raycastTarget are not tested here. One refusing filter is enough for false.
bool Graphic::Raycast(glm::vec2 p, Camera* cam) {
    if (!isActiveAndEnabled()) return false;
    bool ignoreParentGroups = false;
    for (Transform* t = transform(); t; t = t->parent()) {
        bool continueTraversal = true;
        for (Component* c : t->gameObject()->components()) {
            // A canvas that overrides sorting ends the walk only after its own object's components
            // have all been asked.
            if (auto* cv = dynamic_cast<Canvas*>(c); cv && cv->overrideSorting) continueTraversal = false;
            auto* filter = dynamic_cast<ICanvasRaycastFilter*>(c);
            if (!filter) continue;
            bool valid = true;
            if (auto* group = dynamic_cast<CanvasGroup*>(c)) {
                if (!group->enabled()) continue;
                // Groups above one that ignores its parents no longer filter.
                if (!ignoreParentGroups) {
                    // The group that ignores its parents still filters itself; only groups met
                    // later are skipped. Filters that are not groups go on being asked further up.
                    if (group->ignoreParentGroups) ignoreParentGroups = true;
                    valid = filter->IsRaycastLocationValid(p, cam);
                }
            } else {
                valid = filter->IsRaycastLocationValid(p, cam);
            }
            if (!valid) return false;
        }
        if (!continueTraversal) break;
    }
    return true;
}

// An empty function turns the override off again.
void Graphic::SetPixelAdjustOverride(std::function<glm::vec2(const Graphic&, glm::vec2)> fn) {
    PixelAdjustOverride() = std::move(fn);
}

glm::vec2 Graphic::PixelAdjustPoint(glm::vec2 point) const {
    // The override comes before the canvas checks, so it also applies without a canvas or when
    // pixelPerfect is off.
    if (PixelAdjustOverride()) return PixelAdjustOverride()(*this, point);
    Canvas* c = canvas();
    if (!c || c->renderMode == RenderMode::WorldSpace || c->scaleFactor == 0 || !c->rootCanvas()->pixelPerfect)
        return point;
    return RectTransformUtility::PixelAdjustPoint(point, transform(), c);
}

Rect Graphic::GetPixelAdjustedRect() const {
    RectTransform* rt = rectTransform();
    if (!rt) return Rect();
    Rect r = rt->rect();
    if (PixelAdjustOverride()) {
        // The two corners are adjusted separately, so the size can change along with the position.
        glm::vec2 mn = PixelAdjustPoint(r.min()), mx = PixelAdjustPoint(r.max());
        return Rect::MinMaxRect(mn.x, mn.y, mx.x, mx.y);
    }
    Canvas* c = canvas();
    if (!c || c->renderMode == RenderMode::WorldSpace || c->scaleFactor == 0 || !c->rootCanvas()->pixelPerfect)
        return r;
    return RectTransformUtility::PixelAdjustRect(rt, c);
}

void Graphic::Serialize(nlohmann::json& out, SerializeWriter& w) const {
    out["color"] = w.Vec(color_);
    out["raycastTarget"] = raycastTarget;
    out["raycastPadding"] = w.Vec(raycastPadding);
    // The key is left out when there is no material, and Deserialize then keeps the material the
    // graphic already has.
    if (material) out["material"] = w.WriteAsset(material);
}

void Graphic::Deserialize(const nlohmann::json& in, SerializeReader& r) {
    color_ = r.ReadVec4(in, "color", color_);
    raycastTarget = r.Read(in, "raycastTarget", raycastTarget);
    raycastPadding = r.ReadVec4(in, "raycastPadding", raycastPadding);
    if (in.contains("material")) material = r.ReadAsset<Asset>(in, "material");
    // The colour was written past SetColor, so the graphic has to be marked dirty here.
    SetAllDirty();
}

// Counts the ancestors with an enabled mask, starting at the parent so a mask on this object does
// not count. Several masks on one object count once. Masks on the canvas that ends the walk are
// included, since they are counted before the canvas is checked.
int MaskableGraphic::stencilDepth() const {
    int depth = 0;
    for (Transform* t = transform()->parent(); t; t = t->parent()) {
        GameObject* go = t->gameObject();
        for (Mask* m : go->GetComponents<Mask>()) {
            if (m->MaskEnabled()) {
                ++depth;
                break;
            }
        }
        auto* cv = go->GetComponent<Canvas>();
        if (cv && cv->isActiveAndEnabled() && (cv->overrideSorting || cv->isRootCanvas())) break;
    }
    return depth;
}

// An invalid rectangle switches clipping off altogether: GetClipRect then answers false even under
// a RectMask2D. In both cases the masks in the hierarchy are no longer consulted.
void MaskableGraphic::SetClipRect(const Rect& clip, bool validRect) {
    clipByCode_ = validRect ? ClipByCode::Rect : ClipByCode::Off;
    codeClip_ = clip;
}

// Intersects the rectangles of the active masks from this object upwards. Spans 0 to 100 and 60 to
// 160 give 60 to 100. Disjoint spans, 0 to 50 and 80 to 120, give a minimum of 80 above a maximum
// of 50; the answer is still true, and RecalculateClipping treats such a clip as hiding
// everything.
bool MaskableGraphic::GetClipRect(Rect& clip) const {
    if (clipByCode_ == ClipByCode::Off) return false;
    if (clipByCode_ == ClipByCode::Rect) {
        clip = codeClip_;
        return true;
    }
    bool any = false;
    for (Transform* t = transform(); t; t = t->parent()) {
        GameObject* go = t->gameObject();
        // Drawing asks this of every graphic each frame: the components are read in place.
        Canvas* cv = nullptr;
        for (Component* c : go->components()) {
            if (!cv) cv = CachedCast<Canvas>(c);
            auto* m = CachedCast<RectMask2D>(c);
            if (!m || !m->isActiveAndEnabled()) continue;
            Rect r = m->canvasRect();
            if (!any) {
                clip = r;
                any = true;
            } else {
                clip = Rect::MinMaxRect(std::max(clip.xMin(), r.xMin()), std::max(clip.yMin(), r.yMin()),
                                        std::min(clip.xMax(), r.xMax()), std::min(clip.yMax(), r.yMax()));
            }
        }
        // Checked after the components, so masks on the overriding canvas's own object still clip.
        if (cv && cv->isActiveAndEnabled() && cv->overrideSorting) break;
    }
    return any;
}

// Works out culling afresh each time; a graphic that is not maskable or has no clip comes out
// visible, even if it was culled before. An empty clip culls without looking at the graphic's own
// rectangle.
void MaskableGraphic::RecalculateClipping() {
    bool cull = false;
    Rect clip;
    if (maskable && GetClipRect(clip)) {
        Canvas* c = canvas();
        Transform* ct = c ? c->rootCanvas()->transform() : nullptr;
        Rect mine = RectInCanvasSpace(rectTransform(), ct);
        bool validClip = clip.width > 0 && clip.height > 0;
        cull = !validClip || !clip.Overlaps(mine);
    }
    if (cull != culled_) {
        // Stored before the callback, so a listener that recalculates clipping again finds no
        // change and does not loop.
        culled_ = cull;
        onCullStateChanged.Invoke(cull);
    }
}

void MaskableGraphic::Serialize(nlohmann::json& out, SerializeWriter& w) const {
    Graphic::Serialize(out, w);
    out["maskable"] = maskable;
}

void MaskableGraphic::Deserialize(const nlohmann::json& in, SerializeReader& r) {
    Graphic::Deserialize(in, r);
    maskable = r.Read(in, "maskable", maskable);
}

}  // namespace engine

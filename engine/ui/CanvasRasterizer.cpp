#include "engine/ui/CanvasRasterizer.h"

#include <algorithm>
#include <cmath>
#include <initializer_list>
#include <memory>

#include "engine/core/CachedCast.h"
#include "engine/core/GameObject.h"
#include "engine/graphics/Camera.h"
#include "engine/graphics/PixelBuffer.h"
#include "engine/graphics/Rasterizer.h"
#include "engine/graphics/SortingLayer.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Mask.h"
#include "engine/ui/RectTransform.h"

namespace engine {
namespace {

// Where canvas points land in the target's pixels.
class Projection {
public:
    static Projection Overlay() { return Projection(nullptr); }
    static Projection Through(const Camera* camera) { return Projection(camera); }

    glm::vec2 ToPixels(const glm::vec3& world) const {
        if (!camera_) return {world.x, world.y};
        glm::vec3 s = camera_->WorldToScreenPoint(world);
        return {s.x, s.y};
    }
    // Whether the point lies between the camera's clip planes (always, without a camera).
    // Triangles are not clipped against the planes, so a world-space graphic reaching past one
    // is left out.
    bool InDepth(const glm::vec3& world) const {
        if (!camera_) return true;
        const float z = camera_->WorldToViewportPoint(world).z;
        return z >= camera_->nearClipPlane && z <= camera_->farClipPlane;
    }
    bool throughCamera() const { return camera_ != nullptr; }

private:
    explicit Projection(const Camera* c) : camera_(c) {}
    const Camera* camera_;
};

class TreeDrawer {
public:
    TreeDrawer(PixelBuffer& target, Projection projection) : raster_(target), projection_(projection) {}

    void DrawSortingCanvas(Canvas* canvas) {
        root_ = canvas;
        rootTransform_ = canvas->rootCanvas()->transform();
        Walk(canvas->transform(), 0);
    }

private:
    void Walk(Transform* t, int stencilDepth) {
        GameObject* go = t->gameObject();
        if (!go->activeInHierarchy()) return;
        // One pass over the components finds the first canvas, the last enabled mask and the
        // graphics. The graphics go on a stack shared by the whole walk (this object's from
        // `first` on), so no node allocates.
        const size_t first = graphics_.size();
        Canvas* canvas = nullptr;
        Mask* mask = nullptr;
        for (Component* c : go->components()) {
            if (auto* g = CachedCast<Graphic>(c); g && g->isActiveAndEnabled()) graphics_.push_back(g);
            if (auto* m = CachedCast<Mask>(c); m && m->MaskEnabled()) mask = m;
            if (!canvas) canvas = CachedCast<Canvas>(c);
        }
        // A nested canvas that sorts on its own is drawn in its own turn.
        if (t != root_->transform() && canvas && canvas->isActiveAndEnabled() && canvas->overrideSorting) {
            graphics_.resize(first);
            return;
        }
        const size_t last = graphics_.size();
        if (mask && stencilDepth < 255) {
            Graphic* mg = mask->graphic();
            Draw(mg, StencilMode::Push, stencilDepth, mask->showMaskGraphic);
            for (size_t i = first; i < last; ++i)
                if (graphics_[i] != mg) Draw(graphics_[i], StencilMode::Test, stencilDepth + 1, true);
            graphics_.resize(first);
            for (Transform* child : t->children()) Walk(child, stencilDepth + 1);
            Draw(mg, StencilMode::Pop, stencilDepth, false);
            return;
        }
        for (size_t i = first; i < last; ++i)
            Draw(graphics_[i], stencilDepth > 0 ? StencilMode::Test : StencilMode::Off, stencilDepth, true);
        graphics_.resize(first);
        for (Transform* child : t->children()) Walk(child, stencilDepth);
    }

    void Draw(Graphic* g, StencilMode mode, int stencilDepth, bool writeColor) {
        auto* mg = CachedCast<MaskableGraphic>(g);
        bool maskable = !mg || mg->maskable;
        if (!maskable && mode == StencilMode::Test) mode = StencilMode::Off;
        if (mg && mg->maskable && mg->culled()) return;
        g->PrepareForDraw();
        g->RebuildIfDirty();
        const UIMesh& mesh = g->mesh();
        if (mesh.indices.empty()) return;

        RasterState state;
        state.texture = TextureView::Of(g->mainTexture().get());
        state.tint = g->canvasRendererColor();
        state.tint.a *= CanvasGroup::EffectiveAlpha(g->gameObject());
        state.stencil = mode;
        state.stencilRef = static_cast<uint8_t>(stencilDepth);
        state.writeColor = writeColor;
        if (state.tint.a <= 0 && mode != StencilMode::Push && mode != StencilMode::Pop) return;
        Rect clip;
        if (mg && mg->maskable && mg->GetClipRect(clip) && !ClipToPixels(clip, state)) return;

        // Quads with a second texture coordinate draw from the second texture, when there is one.
        RasterState second = state;
        second.texture = TextureView::Of(g->secondTexture().get());
        const bool hasSecond = second.texture.pixels != nullptr;

        glm::mat4 toWorld = g->transform()->localToWorldMatrix();
        verts_.resize(mesh.vertices.size());
        if (hasSecond) secondVerts_.resize(mesh.vertices.size());
        // A camera canvas lies on its plane in front of its camera; a world canvas may lie anywhere.
        const bool checkDepth =
            projection_.throughCamera() && root_->rootCanvas()->renderMode == RenderMode::WorldSpace;
        for (size_t i = 0; i < mesh.vertices.size(); ++i) {
            const UIVertex& v = mesh.vertices[i];
            glm::vec3 w(toWorld * glm::vec4(v.position, 1.0f));
            if (checkDepth && !projection_.InDepth(w)) return;
            verts_[i] = {projection_.ToPixels(w), glm::vec2(v.uv0), v.color};
            if (hasSecond) {
                const bool flagged = v.uv1.x != 0.0f || v.uv1.y != 0.0f;
                secondVerts_[i] = {{verts_[i].position, glm::vec2(v.uv1), Color(1, 1, 1, v.color.a)}, flagged};
            }
        }
        auto fromSecond = [&](std::initializer_list<int> corners) {
            if (!hasSecond) return false;
            for (int c : corners)
                if (secondVerts_[c].flagged) return true;
            return false;
        };
        const auto& idx = mesh.indices;
        const int n = static_cast<int>(verts_.size());
        auto valid = [n](int i) { return i >= 0 && i < n; };
        size_t k = 0;
        for (; k + 3 <= idx.size(); k += 3) {
            // Two triangles a-b-c, c-d-a make a quad: the fast path may fill it as a rectangle.
            if (k + 6 <= idx.size() && idx[k + 3] == idx[k + 2] && idx[k + 5] == idx[k] && valid(idx[k]) &&
                valid(idx[k + 1]) && valid(idx[k + 2]) && valid(idx[k + 4])) {
                if (fromSecond({idx[k], idx[k + 1], idx[k + 2], idx[k + 4]})) {
                    const RasterVertex quad[4] = {secondVerts_[idx[k]].vertex, secondVerts_[idx[k + 1]].vertex,
                                                  secondVerts_[idx[k + 2]].vertex, secondVerts_[idx[k + 4]].vertex};
                    raster_.DrawQuad(second, quad);
                } else {
                    const RasterVertex quad[4] = {verts_[idx[k]], verts_[idx[k + 1]], verts_[idx[k + 2]],
                                                  verts_[idx[k + 4]]};
                    raster_.DrawQuad(state, quad);
                }
                k += 3;
                continue;
            }
            if (!valid(idx[k]) || !valid(idx[k + 1]) || !valid(idx[k + 2])) continue;
            if (fromSecond({idx[k], idx[k + 1], idx[k + 2]}))
                raster_.DrawTriangle(second, secondVerts_[idx[k]].vertex, secondVerts_[idx[k + 1]].vertex,
                                     secondVerts_[idx[k + 2]].vertex);
            else
                raster_.DrawTriangle(state, verts_[idx[k]], verts_[idx[k + 1]], verts_[idx[k + 2]]);
        }
    }

    // The clip rectangle (root-canvas space) as the scissor: its pixel bounding box.
    bool ClipToPixels(const Rect& clip, RasterState& state) const {
        if (clip.width <= 0 || clip.height <= 0) return false;
        glm::mat4 m = rootTransform_->localToWorldMatrix();
        glm::vec2 lo(1e30f), hi(-1e30f);
        for (glm::vec2 c :
             {clip.min(), glm::vec2(clip.xMax(), clip.yMin()), clip.max(), glm::vec2(clip.xMin(), clip.yMax())}) {
            glm::vec2 p = projection_.ToPixels(glm::vec3(m * glm::vec4(c, 0.0f, 1.0f)));
            lo = glm::min(lo, p);
            hi = glm::max(hi, p);
        }
        state.x0 = static_cast<int>(std::ceil(lo.x - 0.5f));
        state.y0 = static_cast<int>(std::ceil(lo.y - 0.5f));
        state.x1 = static_cast<int>(std::ceil(hi.x - 0.5f));
        state.y1 = static_cast<int>(std::ceil(hi.y - 0.5f));
        return state.x0 < state.x1 && state.y0 < state.y1;
    }

    Rasterizer raster_;
    Projection projection_;
    Canvas* root_ = nullptr;
    Transform* rootTransform_ = nullptr;
    struct SecondVertex {
        RasterVertex vertex;  // at uv1, in the texture's own colours
        bool flagged = false;
    };
    std::vector<RasterVertex> verts_;
    std::vector<SecondVertex> secondVerts_;
    std::vector<Graphic*> graphics_;
};

// The sorting canvases whose root passes `takes`, in drawing order.
template <class Pred>
std::vector<Canvas*> SortingCanvases(Pred takes) {
    std::vector<Canvas*> roots;
    for (Canvas* c : Canvas::AllCanvases())
        if (c->sortingRoot() == c && takes(c->rootCanvas())) roots.push_back(c);
    // Enabling order first, so equal keys keep it.
    std::stable_sort(roots.begin(), roots.end(), [](Canvas* a, Canvas* b) {
        return a->rootCanvas()->renderOrder() < b->rootCanvas()->renderOrder();
    });
    std::stable_sort(roots.begin(), roots.end(), [](Canvas* a, Canvas* b) {
        int la = SortingLayer::GetLayerValueFromID(a->sortingLayerID);
        int lb = SortingLayer::GetLayerValueFromID(b->sortingLayerID);
        if (la != lb) return la < lb;
        return a->sortingOrder < b->sortingOrder;
    });
    return roots;
}

void DrawAll(const std::vector<Canvas*>& roots, PixelBuffer& target, Projection projection) {
    if (target.empty()) return;
    TreeDrawer drawer(target, projection);
    for (Canvas* c : roots) {
        // Each sorting canvas starts from a clear stencil: masks do not reach across them.
        target.ClearStencil();
        drawer.DrawSortingCanvas(c);
    }
}

}  // namespace

void CanvasRasterizer::DrawCameraCanvases(const Camera& camera, PixelBuffer& target) {
    auto roots = SortingCanvases([&](Canvas* root) {
        // A world-space canvas is seen by every camera whose mask takes its layer; a camera
        // canvas only by its own camera.
        if (root->renderMode == RenderMode::ScreenSpaceOverlay) return false;
        if (root->renderMode == RenderMode::ScreenSpaceCamera && root->worldCamera.get() != &camera) return false;
        int layer = root->gameObject()->layer();
        return layer >= 0 && layer < 32 && ((camera.cullingMask >> layer) & 1);
    });
    DrawAll(roots, target, Projection::Through(&camera));
}

void CanvasRasterizer::DrawOverlayCanvases(PixelBuffer& screen) {
    auto roots = SortingCanvases([](Canvas* root) {
        return root->renderMode == RenderMode::ScreenSpaceOverlay ||
               (root->renderMode == RenderMode::ScreenSpaceCamera && !root->worldCamera.get());
    });
    DrawAll(roots, screen, Projection::Overlay());
}

void CanvasRasterizer::Install() {
    Camera::SetCanvasDrawers({[](const Camera& c, PixelBuffer& t) { DrawCameraCanvases(c, t); },
                              [](PixelBuffer& s) { DrawOverlayCanvases(s); }});
}

}  // namespace engine

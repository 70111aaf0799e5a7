// Graphic: a drawable UI element recorded as state: colour, material, ray-cast target flag,
// the mesh it would draw (rebuilt in the canvas update when dirty) and its depth, the drawing
// order among the graphics of its canvas's sorting group (-1 when not drawn).
// MaskableGraphic adds the mask state: stencil depth from the Masks above it, the clip rectangle
// from the RectMask2Ds at and above it and the culled flag. IMeshModifier components on the same
// object edit the mesh after it is populated. Main thread only.
#pragma once

#include <functional>
#include <memory>

#include "engine/core/Component.h"
#include "engine/core/Rect.h"
#include "engine/graphics/Color.h"
#include "engine/ui/UIEvent.h"
#include "engine/ui/VertexHelper.h"

namespace engine {

class Asset;
class Camera;
class Canvas;
class RectTransform;

class IMeshModifier {
public:
    virtual ~IMeshModifier() = default;
    virtual void ModifyMesh(VertexHelper& vh) = 0;
};

class Graphic : public Component {
public:
    Graphic();
    ~Graphic() override;
    std::string TypeName() const override { return "Graphic"; }

    const Color& color() const { return color_; }
    virtual void SetColor(const Color& c);
    bool raycastTarget = true;
    // Space around the rectangle for ray casts: left, bottom, right, top (positive shrinks).
    glm::vec4 raycastPadding{0.0f};
    std::shared_ptr<Asset> material;

    RectTransform* rectTransform() const;
    // The nearest active and enabled canvas at or above the object.
    Canvas* canvas() const;
    int depth() const { return depth_; }
    void SetDepth(int d) { depth_ = d; }

    // The colour the canvas renderer draws with (colour tint transitions cross-fade it).
    const Color& canvasRendererColor() const { return rendererColor_; }
    // Fades the renderer colour to `target` over `duration` seconds (0 = at once); the fade is
    // stepped after LateUpdate by scaled or unscaled frame time.
    void CrossFadeColor(const Color& target, float duration, bool ignoreTimeScale, bool useAlpha, bool useRGB = true);
    void CrossFadeAlpha(float alpha, float duration, bool ignoreTimeScale);

    void SetAllDirty() {
        SetVerticesDirty();
        SetLayoutDirty();
        SetMaterialDirty();
    }
    virtual void SetVerticesDirty();
    void SetLayoutDirty() { layoutDirty_ = true; }
    void SetMaterialDirty() { materialDirty_ = true; }
    bool verticesDirty() const;
    // Callbacks run whenever the vertices are marked dirty; returns a handle.
    int RegisterDirtyVerticesCallback(std::function<void()> cb) { return dirtyVerticesCallbacks_.Add(std::move(cb)); }
    void UnregisterDirtyVerticesCallback(int handle) { dirtyVerticesCallbacks_.Remove(handle); }

    // Rebuilds the mesh when dirty (canvas update), or at once.
    void RebuildIfDirty();
    void Rebuild();
    const UIMesh& mesh() const { return mesh_; }
    // The texture drawing samples (a Texture2D or a RenderTexture): the material's main texture
    // unless the graphic has its own; null draws in plain colour.
    virtual std::shared_ptr<Asset> mainTexture() const;
    // The texture of the quads that carry a second texture coordinate (uv1 not zero at some
    // corner): they sample it at uv1 instead of the main texture at uv0, in its own colours with
    // the vertex alpha. The material's "_SecondTex"; null: every quad samples the main texture.
    virtual std::shared_ptr<Asset> secondTexture() const;
    // Brings the mesh up to date with what drawing samples (a text whose glyph atlas was emptied).
    virtual void PrepareForDraw() {}

    // Whether a screen point hits this graphic, asking the ray-cast filters at and above it
    // (up to a canvas that overrides sorting).
    virtual bool Raycast(glm::vec2 screenPoint, Camera* eventCamera);
    // A local point rounded to screen pixels on pixel-perfect screen-space canvases, else unchanged.
    glm::vec2 PixelAdjustPoint(glm::vec2 point) const;
    Rect GetPixelAdjustedRect() const;
    // Replaces the pixel adjustment for every graphic (tests force a rounding offset); null restores it.
    static void SetPixelAdjustOverride(std::function<glm::vec2(const Graphic&, glm::vec2)> fn);

    // Every graphic that exists, in creation order.
    static const std::vector<Graphic*>& AllGraphics();
    // Advances the running colour fades by one frame.
    static void StepColorFades(float deltaTime, float unscaledDeltaTime);

    void Serialize(nlohmann::json& out, SerializeWriter& writer) const override;
    void Deserialize(const nlohmann::json& in, SerializeReader& reader) override;

protected:
    void Awake() override;
    void OnEnable() override { SetAllDirty(); }
    // Fills the mesh: the default is one quad over the rectangle in the graphic's colour.
    virtual void OnPopulateMesh(VertexHelper& vh);

    Color color_{1, 1, 1, 1};

private:
    unsigned CurrentRectVersion() const;

    struct Fade {
        Color from{1.0f}, to{1.0f};
        float elapsed = 0, duration = 0;
        bool unscaled = false, active = false;
    };

    Color rendererColor_{1, 1, 1, 1};
    Fade fade_;
    int depth_ = -1;
    bool verticesDirty_ = true;
    bool layoutDirty_ = true;
    bool materialDirty_ = true;
    unsigned rectVersion_ = 0;
    UIMesh mesh_;
    MulticastEvent<> dirtyVerticesCallbacks_;
};

class MaskableGraphic : public Graphic {
public:
    std::string TypeName() const override { return "MaskableGraphic"; }

    bool maskable = true;
    bool isMaskingGraphic = false;
    UIEvent<bool> onCullStateChanged;

    // Number of enabled Masks above the graphic (up to its sorting canvas).
    int stencilDepth() const;
    // The clip rectangle in root-canvas space: the one set by code, else the RectMask2Ds' at
    // and above; false when none clips or clipping was switched off by code.
    bool GetClipRect(Rect& clip) const;
    // Clipping set by code: to a root-canvas rectangle (valid) or off (not valid) until
    // ResetRectClipping hands it back to the RectMask2Ds.
    void SetClipRect(const Rect& clip, bool validRect);
    void DisableRectClipping() { SetClipRect(Rect(), false); }
    void ResetRectClipping() { clipByCode_ = ClipByCode::None; }
    bool culled() const { return culled_; }
    // Recomputes the culled flag from the clip rectangle (canvas update).
    void RecalculateClipping();

    void Serialize(nlohmann::json& out, SerializeWriter& writer) const override;
    void Deserialize(const nlohmann::json& in, SerializeReader& reader) override;

private:
    enum class ClipByCode { None, Rect, Off };
    bool culled_ = false;
    ClipByCode clipByCode_ = ClipByCode::None;
    Rect codeClip_;
};

}  // namespace engine

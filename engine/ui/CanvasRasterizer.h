// CanvasRasterizer: draws the UI into pixels. Overlay canvases (and camera canvases without a
// camera) go onto the screen after every camera; a camera canvas is drawn by its camera into
// the camera's target when the camera's culling mask takes the canvas's layer, and a
// world-space canvas by every camera whose mask takes its layer, through that camera's
// projection (a graphic reaching outside the camera's clip planes is left out, triangles are
// not clipped). Textures are sampled as their filter mode says. Within one target the sorting
// canvases (roots and nested canvases that override sorting) draw by sorting layer, then
// sorting order, then enabling order; each draws its tree depth first, every graphic's mesh as
// textured, vertex-coloured triangles in its renderer colour times its canvas-group alpha (the
// quads that carry a second texture coordinate from the graphic's second texture, when it has one),
// clipped by the RectMask2Ds above it (culled graphics skipped) and by the stencil its
// enclosing Masks write. Main thread only.
#pragma once

namespace engine {

class Camera;
class PixelBuffer;

class CanvasRasterizer {
public:
    static void DrawCameraCanvases(const Camera& camera, PixelBuffer& target);
    static void DrawOverlayCanvases(PixelBuffer& screen);
    // Hands both to the render phase (the UI module does it once per session).
    static void Install();
};

}  // namespace engine

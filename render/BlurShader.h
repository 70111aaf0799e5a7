// BlurShader: what the passes of the snapshot blur shader draw when a blit runs through its
// material. The spread s is the material's "_DownSampleValue", in pixels of the source:
//   pass 0 (and any pass past 2) scales the source to the destination, each pixel the mean of
//          four bilinear taps at (±s/2, ±s/2) around it;
//   pass 1 blurs along y and pass 2 along x with the seven binomial weights (1, 6, 15, 20, 15,
//          6, 1) / 64 on taps s apart.
// A spread of 0 copies. Edges are clamped. Install registers the passes with the engine's blit
// programs (again is harmless). Main thread only.
#pragma once

namespace engine {
class Material;
class PixelBuffer;
}  // namespace engine

namespace qv {

class BlurShader {
public:
    static void Install();
    static void Draw(const engine::PixelBuffer& source, engine::PixelBuffer& destination,
                     const engine::Material& material, int pass);
};

}  // namespace qv

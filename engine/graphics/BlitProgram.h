// BlitPrograms: what the passes of a shader compute when a blit runs through a material made
// from it. Shaders are names only headless, so the code that owns a shader registers its passes
// here under the shader's name, as a device would compile them; a blit through a material whose
// shader has no program (or through no material) copies the pixels, scaled to the destination.
// Programs are process-wide, like compiled shaders, and outlive runtime sessions. Main thread only.
#pragma once

#include <functional>
#include <string>

namespace engine {

class Material;
class PixelBuffer;

class BlitPrograms {
public:
    // Draws `source` into every pixel of `destination` (its own size) through one pass of the
    // material. `bilinear`: the source is sampled with bilinear filtering. The two buffers are
    // never the same one.
    using Program = std::function<void(const PixelBuffer& source, bool bilinear, PixelBuffer& destination,
                                       const Material& material, int pass)>;

    // Replaces any program of that name; an empty program removes it.
    static void Register(const std::string& shaderName, Program program);
    // The program of that shader, or null.
    static const Program* Find(const std::string& shaderName);
};

}  // namespace engine

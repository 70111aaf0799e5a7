// Graphics: device operations on render textures. A blit copies source into destination through
// a material's pass: it is recorded in the RenderLog with a copy of the material's floats at the
// moment of the call, and its pixels are drawn by the program registered for the material's
// shader (BlitPrograms), else copied scaled to the destination, sampled bilinearly unless the
// source's filter mode is Point. A blit to or from a released texture is logged and refused.
// Main thread only.
#pragma once

#include <memory>

namespace engine {

class Material;
class RenderTexture;

class Graphics {
public:
    // destination null: the screen. pass -1: every pass of the material. False when refused.
    static bool Blit(const std::shared_ptr<RenderTexture>& source, const std::shared_ptr<RenderTexture>& destination,
                     const Material* material = nullptr, int pass = -1);
    static bool Blit(const std::shared_ptr<RenderTexture>& source, const std::shared_ptr<RenderTexture>& destination,
                     const std::shared_ptr<Material>& material, int pass = -1) {
        return Blit(source, destination, material.get(), pass);
    }
};

}  // namespace engine

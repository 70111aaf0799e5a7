// GL: the immediate-mode drawing image effects use for full-screen quads. Headless each
// Begin … End is recorded in the RenderLog with its vertices, the material pass set last and
// whether the ortho projection was loaded. Main thread only.
#pragma once

#include <glm/glm.hpp>
#include <string>

namespace engine {

class Material;

class GL {
public:
    static constexpr int QUADS = 7;
    static constexpr int TRIANGLES = 4;
    static constexpr int LINES = 1;

    static void PushMatrix();
    static void PopMatrix();
    // A projection of 0..1 on both axes for the rest of the pushed state.
    static void LoadOrtho();
    static void Begin(int mode);
    static void TexCoord2(float x, float y);
    static void Color(const glm::vec4& c);
    static void Vertex3(float x, float y, float z);
    static void End();
    // The material and pass the next primitives draw with.
    static void SetPass(const Material& material, int pass);
};

}  // namespace engine

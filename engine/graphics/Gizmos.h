// Gizmos: the editor's debug drawing. Components add a drawer; DrawGizmos (the editor's request
// to draw, or a test's) clears the previous drawing and runs every drawer, and the shapes they
// draw with the current `color` are recorded for reading back. Main thread only.
#pragma once

#include <functional>
#include <vector>

#include "engine/graphics/Color.h"

namespace engine {

struct GizmoSphere {
    glm::vec3 center{0.0f};
    float radius = 0.0f;
    Color color{Colors::white};
};

class Gizmos {
public:
    // The colour of the shapes drawn next.
    static Color color;

    // A solid sphere.
    static void DrawSphere(const glm::vec3& center, float radius);

    // Returns an id for RemoveDrawer.
    static int AddDrawer(std::function<void()> drawer);
    static void RemoveDrawer(int id);
    // One drawing pass over every drawer, in the order they were added; the colour starts white.
    static void DrawGizmos();
    // The shapes of the last pass.
    static const std::vector<GizmoSphere>& Spheres();

    // No drawers, nothing drawn, white; run by the runtime's reset.
    static void Reset();
};

}  // namespace engine

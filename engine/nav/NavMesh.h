// NavMesh: queries over every surface in the world. One walkable area (area 0); the all-areas
// mask is accepted. Main thread only.
#pragma once

#include <glm/glm.hpp>

class dtQueryFilter;

namespace engine {

class NavMeshSurface;

struct NavMeshHit {
    bool hit = false;
    glm::vec3 position{0.0f};
    float distance = 0;
};

class NavMesh {
public:
    static constexpr int AllAreas = -1;

    // The nearest mesh point over all surfaces, accepted when within maxDistance in 3-D.
    static bool SamplePosition(glm::vec3 point, NavMeshHit& hit, float maxDistance, int areaMask);

    // The filter every query on the surface's mesh uses now: its active obstacles' polygons
    // left out.
    static const dtQueryFilter& Filter(const NavMeshSurface* surface);
    // Nearest polygon of one surface within the half extents; 0 when none.
    static unsigned int NearestPoly(const NavMeshSurface* surface, glm::vec3 point, glm::vec3 halfExtents,
                                    glm::vec3& nearest);

    static void RegisterComponents();
};

}  // namespace engine

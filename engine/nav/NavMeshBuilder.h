// NavMeshBuilder: bakes world-space triangles into a Detour navigation mesh with Recast, for
// agents of radius 0.5, height 2, climb 0.4 and slope 45 degrees on cells of 0.1. Obstacle
// footprints are baked as areas of their own: their polygons carry the obstacle's flag bit
// instead of the walkable one, so queries can leave them out while the obstacle is active.
// Failures log "[NavMesh]" and give no mesh. Main thread only.
#pragma once

#include <glm/glm.hpp>
#include <memory>
#include <string>
#include <vector>

class dtNavMesh;

namespace engine {

struct NavBakeInput {
    std::vector<float> verts;  // x, y, z per vertex
    std::vector<int> tris;     // three vertex indices per triangle
    struct Footprint {
        glm::vec2 corners[4];  // x, z in order around the footprint
        float ymin, ymax;
        int bit;  // flag bit 1..15 of the obstacle
    };
    std::vector<Footprint> obstacles;

    // Adds the twelve triangles of a box (centre, orthonormal axes, half extents), wound so
    // that each face's normal points out of the box.
    void AddBox(glm::vec3 center, const glm::mat3& axes, glm::vec3 half);
};

struct NavMeshFree {
    void operator()(dtNavMesh* mesh) const;
};
using NavMeshPtr = std::unique_ptr<dtNavMesh, NavMeshFree>;

class NavMeshBuilder {
public:
    static constexpr unsigned short kWalkableFlag = 1;
    static constexpr float kAgentRadius = 0.5f;
    static constexpr float kAgentHeight = 2.0f;
    static constexpr float kAgentClimb = 0.4f;
    static constexpr float kSlope = 45.0f;
    static constexpr float kCellSize = 0.1f;
    static constexpr float kCellHeight = 0.1f;

    // Null (logged, with `what` naming the caller) on an empty input or a failed step.
    static NavMeshPtr Bake(const NavBakeInput& input, const std::string& what);
};

}  // namespace engine

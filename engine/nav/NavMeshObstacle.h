// NavMeshObstacle: a box (centre and size in the object's space) baked into the surfaces of its
// scene as an area of its own. While the obstacle is active and enabled its polygons are left
// out of queries and paths, and agents with a path plan again. An obstacle enabled, moved or
// destroyed after a surface's bake makes that surface bake again in the next frame's
// navigation phase (see NavMeshSurface). Main thread only.
#pragma once

#include <glm/glm.hpp>
#include <vector>

#include "engine/core/Component.h"

namespace engine {

class NavMeshObstacle : public Component {
public:
    NavMeshObstacle();
    ~NavMeshObstacle() override;
    std::string TypeName() const override { return "NavMeshObstacle"; }

    glm::vec3 center{0.0f};
    glm::vec3 size{1.0f};
    bool carving = true;  // stored

    // Every obstacle that exists now, in creation order.
    static const std::vector<NavMeshObstacle*>& All();
    // Moves whenever an obstacle turns on or off, or a surface bakes again with its obstacles.
    static int Version();
    static void Touch();

    void Serialize(nlohmann::json& out, SerializeWriter& writer) const override;
    void Deserialize(const nlohmann::json& in, SerializeReader& reader) override;

protected:
    void OnEnable() override;
    void OnDisable() override;
};

}  // namespace engine

// NavMeshObstacle: a box (centre and size in the object's space) baked into the surfaces as an
// area of its own. While the obstacle is active and enabled its polygons are left out of
// queries and paths, and agents with a path plan again. At most 15 obstacles carry a bit each;
// more log "[NavMesh]" and share the last bit. Main thread only.
#pragma once

#include <glm/glm.hpp>

#include "engine/core/Component.h"

namespace engine {

class NavMeshObstacle : public Component {
public:
    ~NavMeshObstacle() override;
    std::string TypeName() const override { return "NavMeshObstacle"; }

    glm::vec3 center{0.0f};
    glm::vec3 size{1.0f};
    bool carving = true;  // stored

    // The obstacle's flag bit (1..15), given at its first bake.
    int flagBit();
    // The flag bits of the obstacles active now.
    static unsigned short ActiveFlags();
    // Moves whenever an obstacle turns on or off.
    static int Version();

    void Serialize(nlohmann::json& out, SerializeWriter& writer) const override;
    void Deserialize(const nlohmann::json& in, SerializeReader& reader) override;

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    int bit_ = 0;
};

}  // namespace engine

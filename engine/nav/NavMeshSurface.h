// NavMeshSurface: bakes the non-trigger box colliders of its subtree on its layers into a
// navigation mesh at its first enable (box tops are walkable), together with the footprints of
// the navigation obstacles of its own scene, each with a flag bit of this mesh (1..15; more
// obstacles log "[NavMesh]" and share the last bit). Turning a baked obstacle on or off takes
// effect at once; an obstacle enabled, moved or resized after the bake, or destroyed, makes
// the surface bake again in the next navigation phase (UpdateAll), and agents on it are placed
// on the new mesh and plan again. Its mesh is part of the world while the surface is active
// and enabled (a hidden scene's surface drops out); several surfaces coexist. A bake without
// geometry or with a Recast error logs "[NavMesh]" and leaves the surface empty.
// Main thread only.
#pragma once

#include <cstdint>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/LayerMask.h"
#include "engine/core/Ref.h"
#include "engine/nav/NavMeshBuilder.h"
#include "engine/physics/Shape.h"

class dtNavMeshQuery;

namespace engine {

class NavMeshObstacle;

class NavMeshSurface : public Component {
public:
    ~NavMeshSurface() override;
    std::string TypeName() const override { return "NavMeshSurface"; }

    uint32_t layerMask = LayerMask::kAllLayers;

    bool baked() const { return baked_; }
    // The query of the baked mesh; null while the surface is empty.
    dtNavMeshQuery* query() const { return query_.get(); }
    // Bakes again now (also the first enable's bake).
    void BuildNavMesh();
    // Counts the bakes: polygon references of an earlier count mean nothing in this mesh.
    int bakeCount() const { return bakeCount_; }
    // The flags of this mesh's polygons that queries leave out now: the active obstacles'.
    unsigned short ExcludedFlags() const;
    // The mesh stores heights on its cell grid; this puts a mesh point back on the baked box
    // top it stands on (unchanged when none is within a cell or two).
    glm::vec3 OnSurface(glm::vec3 meshPoint) const;

    // The surfaces in the world now.
    static const std::vector<NavMeshSurface*>& Active();
    // The start of the navigation phase: surfaces whose obstacles changed since their bake
    // bake again.
    static void UpdateAll();

    void Serialize(nlohmann::json& out, SerializeWriter& writer) const override;
    void Deserialize(const nlohmann::json& in, SerializeReader& reader) override;

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    template <class T>
    friend class ActiveList;
    struct QueryFree {
        void operator()(dtNavMeshQuery* q) const;
    };
    NavMeshPtr mesh_;
    std::vector<Shape> boxes_;
    // The boxes by cell of a coarse grid over x and z, so height fixes look at a few boxes.
    struct BoxGrid {
        glm::vec2 origin{0.0f};
        float cell = 1;
        int width = 0, depth = 0;
        std::vector<std::vector<int>> cells;
    };
    BoxGrid grid_;
    void BuildGrid();
    // An obstacle as this mesh holds it: the footprint it was baked with, and its bit.
    struct BakedObstacle {
        Ref<NavMeshObstacle> obstacle;
        int bit = 0;
        uint64_t poseVersion = 0;
        glm::vec3 center{0.0f}, size{0.0f};
        Shape box;
    };
    std::vector<BakedObstacle> obstacles_;
    // Whether an obstacle was enabled, moved, resized or destroyed since the bake.
    bool ObstaclesChanged();
    std::unique_ptr<dtNavMeshQuery, QueryFree> query_;
    bool baked_ = false;
    int bakeCount_ = 0;
    int activeListIndex_ = -1;
};

}  // namespace engine

/*
 * Keeps one list of the obstacles that exist and one counter that grows when an obstacle is
 * enabled, disabled or destroyed, or when Touch is called. NavMeshSurface walks the list to bake
 * and to look for changes, and comparing two readings of the counter shows that something happened
 * in between.
 */
#include "engine/nav/NavMeshObstacle.h"

#include <algorithm>

#include "engine/core/Serialization.h"
#include "engine/core/SessionSlot.h"

namespace engine {
namespace {

struct ObstacleState {
    std::vector<NavMeshObstacle*> all;
    int version = 0;
    // Obstacles outlive no session: the runtime's reset destroys every object first.
    void reset() { version = 0; }
};

ObstacleState& State() { return SessionSlot<ObstacleState>(); }

}  // namespace

NavMeshObstacle::NavMeshObstacle() { State().all.push_back(this); }

NavMeshObstacle::~NavMeshObstacle() {
    // Erasing keeps the order of the rest, so All() stays in creation order, the order in which a
    // bake hands out bits.
    std::erase(State().all, this);
    ++State().version;
}

const std::vector<NavMeshObstacle*>& NavMeshObstacle::All() { return State().all; }

void NavMeshObstacle::OnEnable() { ++State().version; }

void NavMeshObstacle::OnDisable() { ++State().version; }

int NavMeshObstacle::Version() { return State().version; }

void NavMeshObstacle::Touch() { ++State().version; }

void NavMeshObstacle::Serialize(nlohmann::json& out, SerializeWriter&) const {
    out["center"] = SerializeWriter::Vec(center);
    out["size"] = SerializeWriter::Vec(size);
    out["carving"] = carving;
}

void NavMeshObstacle::Deserialize(const nlohmann::json& in, SerializeReader& r) {
    center = r.ReadVec3(in, "center", center);
    size = r.ReadVec3(in, "size", size);
    carving = r.Read(in, "carving", carving);
}

}  // namespace engine

/*
 * Keeps registered drawers by id and the spheres they record; each DrawGizmos pass replaces the
 * spheres of the one before.
 */
#include "engine/graphics/Gizmos.h"

#include <map>
#include <utility>

namespace engine {

Color Gizmos::color = Colors::white;

namespace {

struct State {
    std::map<int, std::function<void()>> drawers;
    int nextId = 1;
    std::vector<GizmoSphere> spheres;
};

State& S() {
    static State state;
    return state;
}

}  // namespace

void Gizmos::DrawSphere(const glm::vec3& center, float radius) { S().spheres.push_back({center, radius, color}); }

int Gizmos::AddDrawer(std::function<void()> drawer) {
    const int id = S().nextId++;
    S().drawers.emplace(id, std::move(drawer));
    return id;
}

void Gizmos::RemoveDrawer(int id) { S().drawers.erase(id); }

void Gizmos::DrawGizmos() {
    S().spheres.clear();
    color = Colors::white;
    // A drawer may remove itself or others while drawing: walk a copy of the ids.
    std::vector<int> ids;
    // The map is ordered by rising id, which is the order of adding. A drawer added during the
    // pass waits for the next one.
    for (const auto& [id, drawer] : S().drawers) ids.push_back(id);
    for (int id : ids) {
        auto it = S().drawers.find(id);
        if (it == S().drawers.end()) continue;
        // The copy keeps the callable alive while it runs, even if it removes its own map entry.
        std::function<void()> drawer = it->second;
        drawer();
    }
}

const std::vector<GizmoSphere>& Gizmos::Spheres() { return S().spheres; }

void Gizmos::Reset() {
    S() = State{};
    color = Colors::white;
}

}  // namespace engine

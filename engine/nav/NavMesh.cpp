/*
 * Answers nearest-point questions by asking each active surface's Detour query in turn and keeping
 * the closest result. The filter built here also serves the agents' path and movement queries, so
 * they leave out the same obstacle polygons.
 */
#include "engine/nav/NavMesh.h"

#include <DetourNavMeshQuery.h>

#include <cmath>

#include "engine/core/ComponentRegistry.h"
#include "engine/nav/NavMeshAgent.h"
#include "engine/nav/NavMeshObstacle.h"
#include "engine/nav/NavMeshSurface.h"

namespace engine {

// One static filter is rewritten by each call, so a returned reference takes on another surface's
// flags after the next call. Fetch it right before the query.
const dtQueryFilter& NavMesh::Filter(const NavMeshSurface* surface) {
    static dtQueryFilter filter;
    filter.setIncludeFlags(0xffff);
    filter.setExcludeFlags(surface ? surface->ExcludedFlags() : 0);
    return filter;
}

unsigned int NavMesh::NearestPoly(const NavMeshSurface* surface, glm::vec3 point, glm::vec3 halfExtents,
                                  glm::vec3& nearest) {
    dtNavMeshQuery* q = surface ? surface->query() : nullptr;
    if (!q) return 0;
    dtPolyRef ref = 0;
    float found[3];
    // Detour can succeed with reference 0 when the box holds no polygon, so both are checked.
    if (dtStatusFailed(q->findNearestPoly(&point.x, &halfExtents.x, &Filter(surface), &ref, found)) || !ref) return 0;
    nearest = surface->OnSurface({found[0], found[1], found[2]});
    return ref;
}

bool NavMesh::SamplePosition(glm::vec3 point, NavMeshHit& hit, float maxDistance, int areaMask) {
    hit = NavMeshHit{};
    // The negated comparison also turns away NaN.
    if (!(maxDistance >= 0) || (areaMask & 1) == 0) return false;
    // Detour's extents are float boxes: an unlimited distance searches a large box instead.
    float reach = std::isfinite(maxDistance) ? maxDistance : 1e6f;
    float best = INFINITY;
    for (NavMeshSurface* s : NavMeshSurface::Active()) {
        glm::vec3 nearest;
        if (!NearestPoly(s, point, glm::vec3(reach), nearest)) continue;
        float d = glm::length(nearest - point);
        // The box reaches past the radius: with maxDistance 1, an offset of (0.9, 0, 0.9) is
        // inside it but 1.27 away.
        if (d <= maxDistance && d < best) {
            best = d;
            hit = NavMeshHit{true, nearest, d};
        }
    }
    return hit.hit;
}

void NavMesh::RegisterComponents() {
    ComponentRegistry::Register<NavMeshSurface>("NavMeshSurface");
    ComponentRegistry::Register<NavMeshObstacle>("NavMeshObstacle");
    ComponentRegistry::Register<NavMeshAgent>("NavMeshAgent");
}

}  // namespace engine

/*
 * Turns a list of triangles into a Detour mesh through Recast's stages: solid voxels, open floor
 * space, regions, contours, polygons and height detail. Each stage reads the result of the one
 * before, so their order is fixed. Obstacle footprints are stamped onto the floor midway and end
 * up as polygon flags. A failed allocation or checked build step logs its name and returns null,
 * and the holders free whatever was built so far.
 */
#include "engine/nav/NavMeshBuilder.h"

#include <DetourNavMesh.h>
#include <DetourNavMeshBuilder.h>
#include <Recast.h>

#include <cmath>
#include <cstring>

#include "engine/core/Debug.h"

namespace engine {
namespace {

// Frees a Recast object on every return path of Bake. The pointer is null after a failed
// allocation, so p is tested before the object is used.
template <class T, void (*Free)(T*)>
struct RcHolder {
    T* p;
    explicit RcHolder(T* ptr) : p(ptr) {}
    ~RcHolder() { Free(p); }
    RcHolder(const RcHolder&) = delete;
    RcHolder& operator=(const RcHolder&) = delete;
    T& operator*() const { return *p; }
    T* operator->() const { return p; }
};

}  // namespace

// A mesh from dtAllocNavMesh has to go back through Detour's own free function, not delete.
void NavMeshFree::operator()(dtNavMesh* mesh) const { dtFreeNavMesh(mesh); }

// Appends to what is already there, so several boxes can share one input; base shifts the new
// indices past the earlier vertices. The bits of corner i choose the signs: 5 is +x, -y, +z.
void NavBakeInput::AddBox(glm::vec3 c, const glm::mat3& axes, glm::vec3 half) {
    glm::vec3 e[3] = {axes[0] * half.x, axes[1] * half.y, axes[2] * half.z};
    int base = static_cast<int>(verts.size() / 3);
    for (int i = 0; i < 8; ++i) {
        glm::vec3 p =
            c + e[0] * ((i & 1) ? 1.0f : -1.0f) + e[1] * ((i & 2) ? 1.0f : -1.0f) + e[2] * ((i & 4) ? 1.0f : -1.0f);
        verts.insert(verts.end(), {p.x, p.y, p.z});
    }
    // Faces as corner bit patterns: each face fixes one axis bit.
    for (int axis = 0; axis < 3; ++axis) {
        for (int side = 0; side < 2; ++side) {
            // For axis 1, side 1 this gives fixed 2, u 4, v 1 and the corners 2, 6, 7, 3, which
            // are the four with the y bit set.
            int fixed = side << axis, u = 1 << ((axis + 1) % 3), v = 1 << ((axis + 2) % 3);
            int quad[4] = {fixed, fixed | u, fixed | u | v, fixed | v};
            glm::vec3 outward = e[axis] * (side ? 1.0f : -1.0f);
            auto corner = [&](int k) {
                const float* p = &verts[(base + quad[k]) * 3];
                return glm::vec3(p[0], p[1], p[2]);
            };
            // Compares the face's normal with the outward direction, since the corner order alone
            // runs the wrong way for some faces. Recast judges the slope by the normal, so a
            // reversed top face would not be walkable.
            bool flip = glm::dot(glm::cross(corner(1) - corner(0), corner(2) - corner(0)), outward) < 0;
            int order[6] = {0, 1, 2, 0, 2, 3};
            // Swapping the last two indices of both triangles gives 0, 2, 1 and 0, 3, 2.
            if (flip) std::swap(order[1], order[2]), std::swap(order[4], order[5]);
            for (int k : order) tris.push_back(base + quad[k]);
        }
    }
}

NavMeshPtr NavMeshBuilder::Bake(const NavBakeInput& in, const std::string& what) {
    auto fail = [&](const char* step) {
        Debug::LogError("[NavMesh] " + what + ": bake failed at " + step);
        return NavMeshPtr();
    };
    if (in.tris.empty()) {
        Debug::LogError("[NavMesh] " + what + ": no geometry to bake");
        return nullptr;
    }
    rcContext ctx(false);
    const int nverts = static_cast<int>(in.verts.size() / 3), ntris = static_cast<int>(in.tris.size() / 3);
    rcConfig cfg{};
    cfg.cs = kCellSize;
    cfg.ch = kCellHeight;
    cfg.walkableSlopeAngle = kSlope;
    // Recast counts these in cells: height 2 becomes 20, climb 0.4 becomes 4 and radius 0.5
    // becomes 5. Height and radius round up and climb rounds down, so the grid never allows more
    // than the agent can do.
    cfg.walkableHeight = static_cast<int>(std::ceil(kAgentHeight / cfg.ch));
    cfg.walkableClimb = static_cast<int>(std::floor(kAgentClimb / cfg.ch));
    cfg.walkableRadius = static_cast<int>(std::ceil(kAgentRadius / cfg.cs));
    cfg.maxEdgeLen = static_cast<int>(12 / cfg.cs);
    cfg.maxSimplificationError = 1.3f;
    cfg.minRegionArea = 8 * 8;
    cfg.mergeRegionArea = 20 * 20;
    cfg.maxVertsPerPoly = 6;
    cfg.detailSampleDist = cfg.cs * 6;
    cfg.detailSampleMaxError = cfg.ch;
    rcCalcBounds(in.verts.data(), nverts, cfg.bmin, cfg.bmax);
    // Whole cells below the geometry keep heights on the cell grid.
    cfg.bmin[1] = std::floor(cfg.bmin[1] / cfg.ch) * cfg.ch - cfg.ch;
    // Adds headroom of 20 cells, or 2 units, above the highest geometry.
    cfg.bmax[1] += cfg.walkableHeight * cfg.ch;
    rcCalcGridSize(cfg.bmin, cfg.bmax, cfg.cs, &cfg.width, &cfg.height);
    // Recast stores polygon vertices as 16-bit cell coordinates, so a side may have at most 65520
    // cells, about 6552 units.
    if (cfg.width <= 0 || cfg.height <= 0 || cfg.width > 0xfff0 || cfg.height > 0xfff0) return fail("the grid size");

    RcHolder<rcHeightfield, rcFreeHeightField> hf(rcAllocHeightfield());
    if (!hf.p || !rcCreateHeightfield(&ctx, *hf, cfg.width, cfg.height, cfg.bmin, cfg.bmax, cfg.cs, cfg.ch))
        return fail("the height field");
    // Triangles start as not walkable and only those within the slope limit are marked. The steep
    // ones are still rasterized, so they block the way.
    std::vector<unsigned char> areas(ntris, RC_NULL_AREA);
    rcMarkWalkableTriangles(&ctx, cfg.walkableSlopeAngle, in.verts.data(), nverts, in.tris.data(), ntris, areas.data());
    if (!rcRasterizeTriangles(&ctx, in.verts.data(), nverts, in.tris.data(), areas.data(), ntris, *hf,
                              cfg.walkableClimb))
        return fail("rasterizing");
    // This filter can make spans walkable again, so it runs before the two that take away ledges
    // and spaces too low to stand in.
    rcFilterLowHangingWalkableObstacles(&ctx, cfg.walkableClimb, *hf);
    rcFilterLedgeSpans(&ctx, cfg.walkableHeight, cfg.walkableClimb, *hf);
    rcFilterWalkableLowHeightSpans(&ctx, cfg.walkableHeight, *hf);

    RcHolder<rcCompactHeightfield, rcFreeCompactHeightfield> chf(rcAllocCompactHeightfield());
    if (!chf.p || !rcBuildCompactHeightfield(&ctx, cfg.walkableHeight, cfg.walkableClimb, *hf, *chf))
        return fail("the compact height field");
    // Pulls the floor back by the agent's radius, so that its centre can follow the mesh edge
    // without the body entering a wall.
    if (!rcErodeWalkableArea(&ctx, cfg.walkableRadius, *chf)) return fail("eroding");
    for (const auto& o : in.obstacles) {
        float poly[12];
        for (int k = 0; k < 4; ++k) {
            poly[k * 3] = o.corners[k].x;
            poly[k * 3 + 1] = o.ymin;
            poly[k * 3 + 2] = o.corners[k].y;
        }
        // Marked after eroding, so the footprint gets no added margin, and cells already
        // unwalkable stay so. Where footprints overlap, the later one wins.
        rcMarkConvexPolyArea(&ctx, poly, 4, o.ymin, o.ymax, static_cast<unsigned char>(o.bit), *chf);
    }
    // The region step reads this distance field. Regions do not mix areas, so polygons end at the
    // footprint edges.
    if (!rcBuildDistanceField(&ctx, *chf)) return fail("the distance field");
    if (!rcBuildRegions(&ctx, *chf, 0, cfg.minRegionArea, cfg.mergeRegionArea)) return fail("the regions");

    RcHolder<rcContourSet, rcFreeContourSet> cset(rcAllocContourSet());
    if (!cset.p || !rcBuildContours(&ctx, *chf, cfg.maxSimplificationError, cfg.maxEdgeLen, *cset))
        return fail("the contours");
    RcHolder<rcPolyMesh, rcFreePolyMesh> pmesh(rcAllocPolyMesh());
    if (!pmesh.p || !rcBuildPolyMesh(&ctx, *cset, cfg.maxVertsPerPoly, *pmesh)) return fail("the polygons");
    if (pmesh->npolys == 0) return fail("the polygons (none walkable)");
    RcHolder<rcPolyMeshDetail, rcFreePolyMeshDetail> dmesh(rcAllocPolyMeshDetail());
    if (!dmesh.p || !rcBuildPolyMeshDetail(&ctx, *pmesh, *chf, cfg.detailSampleDist, cfg.detailSampleMaxError, *dmesh))
        return fail("the detail mesh");

    for (int i = 0; i < pmesh->npolys; ++i) {
        unsigned char area = pmesh->areas[i];
        // Plain floor gets flag 1 and an obstacle with bit 3 gets 1 << 3 = 8. Anything else gets
        // 0, which no query filter accepts.
        pmesh->flags[i] = area == RC_WALKABLE_AREA  ? kWalkableFlag
                          : area >= 1 && area <= 15 ? static_cast<unsigned short>(1u << area)
                                                    : 0;
        // One walkable area for queries: obstacles differ by flag only.
        pmesh->areas[i] = 0;
    }
    dtNavMeshCreateParams params;
    // Fields not set below stay zero, so the mesh has no off-mesh connections.
    std::memset(&params, 0, sizeof(params));
    params.verts = pmesh->verts;
    params.vertCount = pmesh->nverts;
    params.polys = pmesh->polys;
    params.polyAreas = pmesh->areas;
    params.polyFlags = pmesh->flags;
    params.polyCount = pmesh->npolys;
    params.nvp = pmesh->nvp;
    params.detailMeshes = dmesh->meshes;
    params.detailVerts = dmesh->verts;
    params.detailVertsCount = dmesh->nverts;
    params.detailTris = dmesh->tris;
    params.detailTriCount = dmesh->ntris;
    // Detour takes the agent's size in world units, not in the cell counts used above.
    params.walkableHeight = kAgentHeight;
    params.walkableRadius = kAgentRadius;
    params.walkableClimb = kAgentClimb;
    rcVcopy(params.bmin, pmesh->bmin);
    rcVcopy(params.bmax, pmesh->bmax);
    params.cs = cfg.cs;
    params.ch = cfg.ch;
    params.buildBvTree = true;
    unsigned char* data = nullptr;
    int size = 0;
    if (!dtCreateNavMeshData(&params, &data, &size)) return fail("the Detour data");
    NavMeshPtr mesh(dtAllocNavMesh());
    if (!mesh) {
        dtFree(data);
        return fail("allocating the Detour mesh");
    }
    // With this flag the mesh owns the data once init succeeds; until then this function must free
    // it, as both failure branches do.
    dtStatus status = mesh->init(data, size, DT_TILE_FREE_DATA);
    if (dtStatusFailed(status)) {
        dtFree(data);
        return fail("initialising the Detour mesh");
    }
    return mesh;
}

}  // namespace engine

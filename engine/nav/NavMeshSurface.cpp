/*
 * Turns the box colliders below a surface and the obstacles of its scene into a Detour mesh with a
 * query, and keeps what is needed to tell when that mesh is stale. BuildNavMesh fills boxes_ and
 * obstacles_, then builds the height grid and the mesh from them. UpdateAll compares obstacles_
 * with the live obstacles and bakes again on a difference, while ExcludedFlags reads the same
 * records to close polygons without a bake. OnSurface looks up boxes_ through grid_ to correct
 * heights.
 */
#include "engine/nav/NavMeshSurface.h"

#include <DetourNavMesh.h>
#include <DetourNavMeshQuery.h>

#include <algorithm>
#include <cmath>

#include "engine/core/ActiveList.h"
#include "engine/core/Debug.h"
#include "engine/core/GameObject.h"
#include "engine/core/Serialization.h"
#include "engine/nav/NavMeshObstacle.h"
#include "engine/physics/BoxCollider.h"

namespace engine {
namespace {

constexpr int kQueryNodes = 8192;

// Whether the object is switched on up to the surface's object. The surface bakes inside its
// own OnEnable, before the children's active state has caught up, so it asks the flags.
bool OnBelow(const GameObject* go, const GameObject* root) {
    // The walk stops before the root, so the root's own flag is not asked and a box on the
    // surface's own object passes at once.
    for (; go && go != root; go = go->ParentObject()) {
        if (!go->activeSelf()) return false;
    }
    return true;
}

Shape ObstacleBox(const NavMeshObstacle* o) { return Shape::Box(WorldPose::Of(o->transform()), o->center, o->size); }

// Two invalid boxes count as equal, so a degenerate obstacle that moves and stays degenerate
// causes no bake. The axes are compared as well because a turn in place leaves the centre and half
// sizes alone.
bool SameBox(const Shape& a, const Shape& b) {
    if (a.valid != b.valid) return false;
    if (!a.valid) return true;
    constexpr float kTolerance = 1e-4f;
    auto near = [](glm::vec3 x, glm::vec3 y) { return glm::length(x - y) <= kTolerance; };
    return near(a.center, b.center) && near(a.half, b.half) && near(a.axes[0], b.axes[0]) &&
           near(a.axes[1], b.axes[1]) && near(a.axes[2], b.axes[2]);
}

}  // namespace

void NavMeshSurface::QueryFree::operator()(dtNavMeshQuery* q) const { dtFreeNavMeshQuery(q); }

NavMeshSurface::~NavMeshSurface() { ActiveList<NavMeshSurface>::Remove(this, activeListIndex_); }

const std::vector<NavMeshSurface*>& NavMeshSurface::Active() { return ActiveList<NavMeshSurface>::Items(); }

void NavMeshSurface::OnEnable() {
    // Later enables reuse the mesh. Obstacle changes made while the surface was off are found by
    // the first UpdateAll after it is back in the active list.
    if (!baked_) BuildNavMesh();
    ActiveList<NavMeshSurface>::Add(this, activeListIndex_);
}

void NavMeshSurface::OnDisable() { ActiveList<NavMeshSurface>::Remove(this, activeListIndex_); }

void NavMeshSurface::BuildNavMesh() {
    // Set before the outcome is known, so an empty or failed bake is not repeated at each enable;
    // UpdateAll still tries again once an obstacle changes.
    baked_ = true;
    // The query keeps a raw pointer to the mesh, so it has to go first.
    query_.reset();
    mesh_.reset();
    NavBakeInput input;
    boxes_.clear();
    for (BoxCollider* box : gameObject()->GetComponentsInChildren<BoxCollider>(true)) {
        if (box->isTrigger || !box->enabled() || !OnBelow(box->gameObject(), gameObject()) ||
            !LayerMask::Contains(layerMask, box->gameObject()->layer()))
            continue;
        Shape s = box->WorldShape();
        if (!s.valid) continue;
        input.AddBox(s.center, s.axes, s.half);
        boxes_.push_back(s);
    }
    // The obstacles of this surface's scene are baked as areas of their own, so they can close
    // and open later; inactive ones too, so switching them on needs no new bake.
    obstacles_.clear();
    const Scene scene = gameObject()->scene();
    int bits = 0;
    for (NavMeshObstacle* o : NavMeshObstacle::All()) {
        if (!o->gameObject() || o->IsDestroyPending() || o->gameObject()->scene() != scene) continue;
        // Pose version, centre and size serve as the cheap comparison in ObstaclesChanged, the box
        // as the exact one. Bit 0 stays for an obstacle without a footprint.
        BakedObstacle baked{Ref<NavMeshObstacle>(o), 0, o->transform()->poseVersion(), o->center, o->size,
                            ObstacleBox(o)};
        if (baked.box.valid) {
            // Of 17 valid obstacles the first 14 get bits 1 to 14 and the last three all get 15.
            // Testing for exactly 16 logs once per bake, not once for each further obstacle.
            if (++bits == 16)
                Debug::LogError("[NavMesh] surface '" + objectName() + "': more than 15 obstacles; '" +
                                o->objectName() + "' and later ones share the last one's bit");
            baked.bit = std::min(bits, 15);
            const Shape& s = baked.box;
            Bounds b = s.bounds();
            // The corners go round the box's middle section along its own x and z axes. An upright
            // box at the origin with half sizes 1 in x and 2 in z gives (-1,-2), (1,-2), (1,2),
            // (-1,2).
            glm::vec3 ex = s.axes[0] * s.half.x, ez = s.axes[2] * s.half.z;
            NavBakeInput::Footprint f;
            const glm::vec3 corners[4] = {s.center - ex - ez, s.center + ex - ez, s.center + ex + ez,
                                          s.center - ex + ez};
            for (int k = 0; k < 4; ++k) f.corners[k] = {corners[k].x, corners[k].z};
            f.ymin = b.min().y;
            f.ymax = b.max().y;
            f.bit = baked.bit;
            input.obstacles.push_back(f);
        }
        // Kept even when degenerate, so that growing it later counts as a change.
        obstacles_.push_back(std::move(baked));
    }
    // Raised even if the bake below fails, since the old mesh is already gone and references into
    // it are void either way.
    ++bakeCount_;
    NavMeshObstacle::Touch();
    BuildGrid();
    mesh_ = NavMeshBuilder::Bake(input, "surface '" + objectName() + "'");
    // Leaves query_ null, which is how callers see an empty surface.
    if (!mesh_) return;
    query_.reset(dtAllocNavMeshQuery());
    if (!query_ || dtStatusFailed(query_->init(mesh_.get(), kQueryNodes))) {
        Debug::LogError("[NavMesh] surface '" + objectName() + "': can't create its query");
        query_.reset();
        mesh_.reset();
    }
}

unsigned short NavMeshSurface::ExcludedFlags() const {
    unsigned short flags = 0;
    for (const BakedObstacle& b : obstacles_) {
        const NavMeshObstacle* o = b.obstacle.get();
        // Bit 3 becomes flag 8. Obstacles that share bit 15 close together as soon as one of them
        // is active.
        if (b.bit > 0 && o && o->isActiveAndEnabled()) flags |= static_cast<unsigned short>(1u << b.bit);
    }
    return flags;
}

bool NavMeshSurface::ObstaclesChanged() {
    for (BakedObstacle& b : obstacles_) {
        NavMeshObstacle* o = b.obstacle.get();
        if (!o || o->IsDestroyPending()) return true;
        uint64_t version = o->transform()->poseVersion();
        if (version == b.poseVersion && o->center == b.center && o->size == b.size) continue;
        // Touched without moving (the same position set again) needs no bake.
        if (!SameBox(ObstacleBox(o), b.box)) return true;
        // Remembers the new pose so the next call takes the cheap way out. The box stays the baked
        // one, so small moves below the tolerance add up against it and in the end do cause a
        // bake.
        b.poseVersion = version;
        b.center = o->center;
        b.size = o->size;
    }
    // The count alone misses a swap: with two baked, one moving to another scene while a new one
    // is created still gives two. Hence the scene of the baked ones is compared as well; their
    // references are known to be non-null after the loop above.
    const Scene scene = gameObject()->scene();
    size_t inScene = 0;
    for (NavMeshObstacle* o : NavMeshObstacle::All()) {
        if (o->gameObject() && !o->IsDestroyPending() && o->gameObject()->scene() == scene) ++inScene;
    }
    // Every baked one is still here, so a different count means one was created (or moved in
    // from another scene, or out of it) since.
    return inScene != obstacles_.size() ||
           std::any_of(obstacles_.begin(), obstacles_.end(),
                       [&](const BakedObstacle& b) { return b.obstacle->gameObject()->scene() != scene; });
}

void NavMeshSurface::UpdateAll() {
    // Walks a copy made of references, so the loop does not rely on the active list staying
    // unchanged during a bake and can skip a reference that has become null.
    std::vector<Ref<NavMeshSurface>> surfaces(Active().begin(), Active().end());
    for (auto& ref : surfaces) {
        NavMeshSurface* s = ref.get();
        if (s && s->baked_ && s->ObstaclesChanged()) s->BuildNavMesh();
    }
}

void NavMeshSurface::BuildGrid() {
    grid_ = BoxGrid();
    if (boxes_.empty()) return;
    glm::vec3 lo(INFINITY), hi(-INFINITY);
    for (const Shape& b : boxes_) {
        lo = glm::min(lo, b.bounds().min());
        hi = glm::max(hi, b.bounds().max());
    }
    constexpr int kMaxCells = 128;
    grid_.origin = {lo.x, lo.z};
    // Cells are at least 1 unit wide. A span of 50 by 20 gives 51 by 21 cells of size 1; a span of
    // 256 by 100 gives cells of size 2, 51 deep and 129 wide before the cap to 128.
    grid_.cell = std::fmax(1.0f, std::fmax(hi.x - lo.x, hi.z - lo.z) / kMaxCells);
    grid_.width = std::min(kMaxCells, static_cast<int>((hi.x - lo.x) / grid_.cell) + 1);
    grid_.depth = std::min(kMaxCells, static_cast<int>((hi.z - lo.z) / grid_.cell) + 1);
    grid_.cells.assign(static_cast<size_t>(grid_.width) * grid_.depth, {});
    // The clamp puts a box edge on the far bound, index 128 in a grid 128 wide, into the last
    // cell.
    auto cellOf = [&](float v, float o, int n) { return std::clamp(static_cast<int>((v - o) / grid_.cell), 0, n - 1); };
    for (size_t i = 0; i < boxes_.size(); ++i) {
        Bounds b = boxes_[i].bounds();
        // A box is listed in each cell its bounds touch, so OnSurface needs to read just one cell.
        // The grid origin's y holds a world z.
        int x0 = cellOf(b.min().x, grid_.origin.x, grid_.width), x1 = cellOf(b.max().x, grid_.origin.x, grid_.width);
        int z0 = cellOf(b.min().z, grid_.origin.y, grid_.depth), z1 = cellOf(b.max().z, grid_.origin.y, grid_.depth);
        for (int z = z0; z <= z1; ++z)
            for (int x = x0; x <= x1; ++x)
                grid_.cells[static_cast<size_t>(z) * grid_.width + x].push_back(static_cast<int>(i));
    }
}

glm::vec3 NavMeshSurface::OnSurface(glm::vec3 p) const {
    const float reach = 1.5f * NavMeshBuilder::kCellHeight;
    const float minUp = std::cos(glm::radians(NavMeshBuilder::kSlope));
    // Starts at the reach and shrinks with each match, so the closest top wins and a floor farther
    // away is never taken.
    float best = reach;
    glm::vec3 out = p;
    // Converting a non-finite float to int is undefined, so such points leave before the casts.
    if (grid_.cells.empty() || !std::isfinite(p.x) || !std::isfinite(p.z)) return out;
    // Floor, not truncation: -0.5 must become -1 and count as outside, where a plain cast would
    // give cell 0.
    int cx = static_cast<int>(std::floor((p.x - grid_.origin.x) / grid_.cell));
    int cz = static_cast<int>(std::floor((p.z - grid_.origin.y) / grid_.cell));
    if (cx < 0 || cz < 0 || cx >= grid_.width || cz >= grid_.depth) return out;
    for (int index : grid_.cells[static_cast<size_t>(cz) * grid_.width + cx]) {
        const Shape& b = boxes_[index];
        // Picks the box axis nearest to vertical, so a box lying on its side is measured on the
        // face that now looks up.
        int k = 0;
        for (int i = 1; i < 3; ++i) {
            if (std::fabs(b.axes[i].y) > std::fabs(b.axes[k].y)) k = i;
        }
        // Flipped where needed so that the normal points up.
        glm::vec3 n = b.axes[k] * (b.axes[k].y < 0 ? -1.0f : 1.0f);
        if (n.y < minUp) continue;
        glm::vec3 top = b.center + n * b.half[k];
        // Height of the top's plane at the point's x and z. With normal (0.6, 0.8, 0), top at the
        // origin and p.x = 4, y is -(0.6 * 4) / 0.8 = -3.
        float y = top.y - (n.x * (p.x - top.x) + n.z * (p.z - top.z)) / n.y;
        // The transpose serves as the inverse because the axes are orthonormal. Along axis k the
        // point lies on the top face by construction, so the test below covers just the other two
        // axes.
        glm::vec3 local = glm::transpose(b.axes) * (glm::vec3(p.x, y, p.z) - b.center);
        bool inside = true;
        for (int i = 0; i < 3; ++i) {
            if (i != k && std::fabs(local[i]) > b.half[i] + 1e-4f) inside = false;
        }
        if (inside && std::fabs(y - p.y) <= best) {
            best = std::fabs(y - p.y);
            out.y = y;
        }
    }
    return out;
}

void NavMeshSurface::Serialize(nlohmann::json& out, SerializeWriter&) const { out["layerMask"] = layerMask; }

void NavMeshSurface::Deserialize(const nlohmann::json& in, SerializeReader& r) {
    layerMask = r.Read(in, "layerMask", layerMask);
}

}  // namespace engine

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
    for (; go && go != root; go = go->ParentObject()) {
        if (!go->activeSelf()) return false;
    }
    return true;
}

}  // namespace

void NavMeshSurface::QueryFree::operator()(dtNavMeshQuery* q) const { dtFreeNavMeshQuery(q); }

NavMeshSurface::~NavMeshSurface() { ActiveList<NavMeshSurface>::Remove(this, activeListIndex_); }

const std::vector<NavMeshSurface*>& NavMeshSurface::Active() { return ActiveList<NavMeshSurface>::Items(); }

void NavMeshSurface::OnEnable() {
    if (!baked_) BuildNavMesh();
    ActiveList<NavMeshSurface>::Add(this, activeListIndex_);
}

void NavMeshSurface::OnDisable() { ActiveList<NavMeshSurface>::Remove(this, activeListIndex_); }

void NavMeshSurface::BuildNavMesh() {
    baked_ = true;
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
    // Obstacles anywhere are baked as their own areas, so they can close and open later.
    for (NavMeshObstacle* o : GameObject::FindObjectsOfType<NavMeshObstacle>(true)) {
        Shape s = Shape::Box(WorldPose::Of(o->transform()), o->center, o->size);
        if (!s.valid) continue;
        Bounds b = s.bounds();
        glm::vec3 ex = s.axes[0] * s.half.x, ez = s.axes[2] * s.half.z;
        NavBakeInput::Footprint f;
        const glm::vec3 corners[4] = {s.center - ex - ez, s.center + ex - ez, s.center + ex + ez, s.center - ex + ez};
        for (int k = 0; k < 4; ++k) f.corners[k] = {corners[k].x, corners[k].z};
        f.ymin = b.min().y;
        f.ymax = b.max().y;
        f.bit = o->flagBit();
        input.obstacles.push_back(f);
    }
    BuildGrid();
    mesh_ = NavMeshBuilder::Bake(input, "surface '" + objectName() + "'");
    if (!mesh_) return;
    query_.reset(dtAllocNavMeshQuery());
    if (!query_ || dtStatusFailed(query_->init(mesh_.get(), kQueryNodes))) {
        Debug::LogError("[NavMesh] surface '" + objectName() + "': can't create its query");
        query_.reset();
        mesh_.reset();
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
    grid_.cell = std::fmax(1.0f, std::fmax(hi.x - lo.x, hi.z - lo.z) / kMaxCells);
    grid_.width = std::min(kMaxCells, static_cast<int>((hi.x - lo.x) / grid_.cell) + 1);
    grid_.depth = std::min(kMaxCells, static_cast<int>((hi.z - lo.z) / grid_.cell) + 1);
    grid_.cells.assign(static_cast<size_t>(grid_.width) * grid_.depth, {});
    auto cellOf = [&](float v, float o, int n) { return std::clamp(static_cast<int>((v - o) / grid_.cell), 0, n - 1); };
    for (size_t i = 0; i < boxes_.size(); ++i) {
        Bounds b = boxes_[i].bounds();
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
    float best = reach;
    glm::vec3 out = p;
    if (grid_.cells.empty() || !std::isfinite(p.x) || !std::isfinite(p.z)) return out;
    int cx = static_cast<int>(std::floor((p.x - grid_.origin.x) / grid_.cell));
    int cz = static_cast<int>(std::floor((p.z - grid_.origin.y) / grid_.cell));
    if (cx < 0 || cz < 0 || cx >= grid_.width || cz >= grid_.depth) return out;
    for (int index : grid_.cells[static_cast<size_t>(cz) * grid_.width + cx]) {
        const Shape& b = boxes_[index];
        int k = 0;
        for (int i = 1; i < 3; ++i) {
            if (std::fabs(b.axes[i].y) > std::fabs(b.axes[k].y)) k = i;
        }
        glm::vec3 n = b.axes[k] * (b.axes[k].y < 0 ? -1.0f : 1.0f);
        if (n.y < minUp) continue;
        glm::vec3 top = b.center + n * b.half[k];
        float y = top.y - (n.x * (p.x - top.x) + n.z * (p.z - top.z)) / n.y;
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

#include "engine/nav/NavMeshSurface.h"

#include <DetourNavMesh.h>
#include <DetourNavMeshQuery.h>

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
    mesh_ = NavMeshBuilder::Bake(input, "surface '" + objectName() + "'");
    if (!mesh_) return;
    query_.reset(dtAllocNavMeshQuery());
    if (!query_ || dtStatusFailed(query_->init(mesh_.get(), kQueryNodes))) {
        Debug::LogError("[NavMesh] surface '" + objectName() + "': can't create its query");
        query_.reset();
        mesh_.reset();
    }
}

glm::vec3 NavMeshSurface::OnSurface(glm::vec3 p) const {
    const float reach = 1.5f * NavMeshBuilder::kCellHeight;
    const float minUp = std::cos(glm::radians(NavMeshBuilder::kSlope));
    float best = reach;
    glm::vec3 out = p;
    for (const Shape& b : boxes_) {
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

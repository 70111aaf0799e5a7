#include "engine/nav/NavMeshObstacle.h"

#include <algorithm>

#include "engine/core/Debug.h"
#include "engine/core/GameObject.h"
#include "engine/core/Serialization.h"
#include "engine/core/SessionSlot.h"

namespace engine {
namespace {

struct ObstacleState {
    std::vector<NavMeshObstacle*> all;
    int nextBit = 1;
    int version = 0;
    void reset() { *this = ObstacleState(); }
};

ObstacleState& State() { return SessionSlot<ObstacleState>(); }

}  // namespace

NavMeshObstacle::~NavMeshObstacle() {
    auto& all = State().all;
    all.erase(std::remove(all.begin(), all.end(), this), all.end());
}

int NavMeshObstacle::flagBit() {
    if (bit_ == 0) {
        auto& s = State();
        if (s.nextBit > 15) {
            Debug::LogError("[NavMesh] more than 15 obstacles: '" + objectName() + "' shares the last one's bit");
            bit_ = 15;
        } else {
            bit_ = s.nextBit++;
        }
        s.all.push_back(this);
    }
    return bit_;
}

void NavMeshObstacle::OnEnable() { ++State().version; }

void NavMeshObstacle::OnDisable() { ++State().version; }

unsigned short NavMeshObstacle::ActiveFlags() {
    unsigned short flags = 0;
    for (NavMeshObstacle* o : State().all) {
        if (o->bit_ > 0 && o->isActiveAndEnabled()) flags |= static_cast<unsigned short>(1u << o->bit_);
    }
    return flags;
}

int NavMeshObstacle::Version() { return State().version; }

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

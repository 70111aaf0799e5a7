/*
 * Keeps each agent as a polygon, a position on the mesh and a list of corners still ahead, and
 * moves it along them every frame. UpdateAll lets the surfaces bake first and then runs Step,
 * which repairs the placement and the path before it works out a speed and slides the agent along
 * the mesh. A polygon reference is valid only for the bake it came from, so the public calls that
 * plan or move go through Resync before using it. SetDestination, Move and Step all plan through
 * Plan, while CalculatePath uses the same search without touching the agent's own path.
 */
#include "engine/nav/NavMeshAgent.h"

#include <DetourNavMeshQuery.h>

#include <algorithm>
#include <cmath>

#include "engine/core/ActiveList.h"
#include "engine/core/Debug.h"
#include "engine/core/GameObject.h"
#include "engine/core/Serialization.h"
#include "engine/nav/NavMesh.h"
#include "engine/nav/NavMeshObstacle.h"
#include "engine/nav/NavMeshSurface.h"

namespace engine {
namespace {

// Limits both the polygon route and its corners. A longer route is cut, so its last polygon is not
// the target's and the path counts as partial.
constexpr int kMaxPolys = 512;
// How close to the mesh an agent or a target must be to be placed on it.
constexpr glm::vec3 kPlaceExtents(1.0f, 2.0f, 1.0f);

// Braking aims a little inside the stopping distance so that arrival is strict.
constexpr float kBrakeMargin = 0.05f;

}  // namespace

// The list is given a raw pointer, so an agent still listed must leave it before its memory goes.
NavMeshAgent::~NavMeshAgent() { ActiveList<NavMeshAgent>::Remove(this, activeListIndex_); }

void NavMeshAgent::OnEnable() {
    ActiveList<NavMeshAgent>::Add(this, activeListIndex_);
    Place(transform()->position());
}

// The stop flag is not reset: an agent disabled while stopped is still stopped when enabled again.
void NavMeshAgent::OnDisable() {
    ActiveList<NavMeshAgent>::Remove(this, activeListIndex_);
    Drop();
    surface_ = nullptr;
    poly_ = 0;
}

bool NavMeshAgent::SurfaceLive() const {
    NavMeshSurface* s = surface_.get();
    return s && s->isActiveAndEnabled() && s->query();
}

bool NavMeshAgent::isOnNavMesh() const { return isActiveAndEnabled() && poly_ != 0 && SurfaceLive(); }

// Takes the first active surface with a polygon in reach, not the closest of all, so list order
// decides where surfaces overlap. The transform is written together with position_ because Step
// reads a difference between them as a move from outside. On failure only poly_ changes.
bool NavMeshAgent::Place(glm::vec3 near) {
    for (NavMeshSurface* s : NavMeshSurface::Active()) {
        glm::vec3 nearest;
        if (unsigned int ref = NavMesh::NearestPoly(s, near, kPlaceExtents, nearest)) {
            surface_ = s;
            surfaceBake_ = s->bakeCount();
            poly_ = ref;
            position_ = nearest;
            transform()->SetPosition(nearest);
            return true;
        }
    }
    poly_ = 0;
    return false;
}

// Forgets the path and the motion but keeps the placement, so the agent can plan again from where
// it stands.
void NavMeshAgent::Drop() {
    corners_.clear();
    hasPath_ = false;
    velocity_ = glm::vec3(0.0f);
}

// Needs a live surface and a nonzero poly_, which callers establish first. The corners are
// replaced only once both searches have succeeded, so a failure leaves the caller's list as it
// was.
bool NavMeshAgent::FindPath(glm::vec3 target, std::vector<glm::vec3>& corners, bool& partial) {
    dtNavMeshQuery* q = surface_->query();
    // NearestPoly below refills this same shared filter, but for the same surface, so the
    // reference still holds the right flags for findPath.
    const dtQueryFilter& filter = NavMesh::Filter(surface_.get());
    glm::vec3 end;
    unsigned int endRef = NavMesh::NearestPoly(surface_.get(), target, kPlaceExtents, end);
    if (!endRef) return false;
    dtPolyRef polys[kMaxPolys];
    int npolys = 0;
    dtStatus status = q->findPath(poly_, endRef, &position_.x, &end.x, &filter, polys, &npolys, kMaxPolys);
    if (dtStatusFailed(status) || npolys == 0) {
        Debug::LogError("[NavMesh] " + objectName() + ": no path");
        return false;
    }
    // A partial path ends at the reachable point nearest the target.
    partial = polys[npolys - 1] != endRef;
    if (partial) {
        float closest[3];
        if (dtStatusFailed(q->closestPointOnPoly(polys[npolys - 1], &end.x, closest, nullptr))) return false;
        end = {closest[0], closest[1], closest[2]};
    }
    float straight[kMaxPolys * 3];
    int nstraight = 0;
    status =
        q->findStraightPath(&position_.x, &end.x, polys, npolys, straight, nullptr, nullptr, &nstraight, kMaxPolys);
    if (dtStatusFailed(status) || nstraight == 0) {
        Debug::LogError("[NavMesh] " + objectName() + ": no straight path");
        return false;
    }
    corners.clear();
    // Point 0 is the agent's own position and is skipped.
    for (int i = 1; i < nstraight; ++i)
        corners.push_back(surface_->OnSurface({straight[i * 3], straight[i * 3 + 1], straight[i * 3 + 2]}));
    // Start and end can merge into one point; the end is then kept so that a path has at least one
    // corner.
    if (corners.empty()) corners.push_back(end);
    return true;
}

// Detects a new bake by comparing counts. If no mesh is near, surfaceBake_ keeps its old value, so
// the next call tries to place the agent again.
void NavMeshAgent::Resync() {
    NavMeshSurface* s = surface_.get();
    if (!s || s->bakeCount() == surfaceBake_ || !isActiveAndEnabled()) return;
    // Baked again: the old polygon means nothing in the new mesh; stand on it afresh.
    bool planned = hasPath_;
    glm::vec3 target = target_;
    if (!Place(position_)) {
        Drop();
        return;
    }
    if (planned && !Plan(target)) Drop();
}

// Keeps the requested target rather than the point reached, so a partial path can get further when
// planned again. The obstacle version is noted only on success: after a failure the old corners
// stay in use and Step plans again next frame.
bool NavMeshAgent::Plan(glm::vec3 target) {
    bool partial = false;
    if (!FindPath(target, corners_, partial)) return false;
    hasPath_ = true;
    target_ = target;
    obstacleVersion_ = NavMeshObstacle::Version();
    return true;
}

// Unlike the agent's own corners, the result starts with its current position. The path is cleared
// first, so a failed call leaves no old corners in it.
bool NavMeshAgent::CalculatePath(glm::vec3 target, NavMeshPath& path) {
    path.ClearCorners();
    Resync();
    if (!isOnNavMesh()) {
        Debug::LogError("[NavMesh] " + objectName() + ": CalculatePath needs an agent on the mesh");
        return false;
    }
    std::vector<glm::vec3> corners;
    bool partial = false;
    if (!FindPath(target, corners, partial)) return false;
    path.corners_.push_back(position_);
    path.corners_.insert(path.corners_.end(), corners.begin(), corners.end());
    path.status = partial ? NavMeshPathStatus::PathPartial : NavMeshPathStatus::PathComplete;
    return true;
}

bool NavMeshAgent::SetDestination(glm::vec3 target) {
    Resync();
    if (!isOnNavMesh()) {
        Debug::LogError("[NavMesh] " + objectName() + ": SetDestination needs an agent on the mesh");
        return false;
    }
    return Plan(target);
}

glm::vec3 NavMeshAgent::destination() const { return hasPath_ && !corners_.empty() ? corners_.back() : position_; }

// Sums the legs from the agent through the corners: from (0,0,0) with corners (3,0,0) and (3,0,4)
// it gives 3 + 4 = 7.
float NavMeshAgent::remainingDistance() const {
    if (!hasPath_) return 0;
    float total = 0;
    glm::vec3 from = position_;
    for (const auto& c : corners_) {
        total += glm::length(c - from);
        from = c;
    }
    return total;
}

void NavMeshAgent::ResetPath() { Drop(); }

// The path is kept, so clearing the flag resumes the walk from rest.
void NavMeshAgent::SetIsStopped(bool stopped) {
    isStopped_ = stopped;
    if (stopped) velocity_ = glm::vec3(0.0f);
}

// The path is dropped before the checks, so it is lost even when the warp fails.
bool NavMeshAgent::Warp(glm::vec3 position) {
    Drop();
    if (!isActiveAndEnabled()) return false;
    if (!Place(position)) {
        Debug::LogError("[NavMesh] " + objectName() + ": no mesh near the warp position");
        return false;
    }
    return true;
}

// Updates poly_ to the polygon reached, so callers must store the returned point in position_ to
// keep the two matched. On failure both stay as they were.
glm::vec3 NavMeshAgent::SlideTo(glm::vec3 target) {
    dtNavMeshQuery* q = surface_->query();
    float result[3];
    dtPolyRef visited[16];
    int nvisited = 0;
    if (dtStatusFailed(q->moveAlongSurface(poly_, &position_.x, &target.x, &NavMesh::Filter(surface_.get()), result,
                                           visited, &nvisited, 16)))
        return position_;
    if (nvisited > 0) poly_ = visited[nvisited - 1];
    float h = result[1];
    // moveAlongSurface does not fit the height to the ground, so it is looked up on the polygon
    // reached.
    if (dtStatusSucceed(q->getPolyHeight(poly_, result, &h))) result[1] = h;
    return surface_->OnSurface({result[0], result[1], result[2]});
}

void NavMeshAgent::Move(glm::vec3 offset) {
    Resync();
    if (!isOnNavMesh()) return;
    position_ = SlideTo(position_ + offset);
    transform()->SetPosition(position_);
    // The corners were planned from the old position, so the path is planned again to the same
    // target.
    if (hasPath_) Plan(target_);
}

void NavMeshAgent::Turn(float dt) {
    glm::vec3 flat(velocity_.x, 0, velocity_.z);
    if (!updateRotation || glm::length(flat) < 1e-4f) return;
    float want = glm::degrees(std::atan2(flat.x, flat.z));
    glm::vec3 euler = transform()->eulerAngles();
    // Takes the short way round: from yaw 350 to 10 the remainder of -340 is +20. At 120 degrees
    // per second and dt 0.05 the step is 6, giving 356.
    float delta = std::remainder(want - euler.y, 360.0f);
    float maxStep = std::fmax(angularSpeed, 0.0f) * dt;
    euler.y += std::clamp(delta, -maxStep, maxStep);
    transform()->SetEulerAngles({0, euler.y, 0});
}

void NavMeshAgent::Step(float dt) {
    // Also keeps the division by dt below valid when time is paused.
    if (!(dt > 0)) return;
    if (!SurfaceLive()) {
        // The surface went away (a hidden scene): off the mesh until one is near again.
        Drop();
        poly_ = 0;
        surface_ = nullptr;
        if (!Place(transform()->position())) return;
    }
    Resync();
    // Moved by someone else: stand where it was put.
    if (glm::length(transform()->position() - position_) > 1e-4f) {
        if (!Place(transform()->position())) return;
        if (hasPath_) Plan(target_);
    }
    if (hasPath_ && obstacleVersion_ != NavMeshObstacle::Version()) Plan(target_);
    if (!hasPath_ || isStopped_) {
        velocity_ = glm::vec3(0.0f);
        return;
    }
    float remaining = remainingDistance();
    // With a stopping distance of 0 the first test cannot hold, so the small tolerance ends the
    // walk.
    if (remaining < stoppingDistance || remaining <= 1e-5f) {
        velocity_ = glm::vec3(0.0f);
        return;
    }
    // A stopping distance of 2 brakes toward 1.95 before the end. Since remaining is at least the
    // stopping distance here, toBrake is not negative and the square root is valid.
    float brakeAt = std::fmax(0.0f, stoppingDistance - kBrakeMargin);
    float toBrake = remaining - brakeAt;
    float accel = std::fmax(acceleration, 0.0f);
    // The speed from which steady braking comes to rest in toBrake: with acceleration 8 and 0.25
    // left it is sqrt(4) = 2, below the default speed of 3.5.
    float desired = std::fmin(std::fmax(speed, 0.0f), std::sqrt(2 * accel * toBrake));
    float current = glm::length(velocity_);
    // Only speeding up is limited by acceleration here; slowing follows the braking curve
    // directly.
    float next = current < desired ? std::fmin(desired, current + accel * dt) : desired;
    float step = std::fmin(next * dt, toBrake);
    // Walk the corners by the step.
    glm::vec3 from = position_, goal = position_;
    float left = step;
    size_t reached = 0;
    // With 1.5 to walk and legs of 1 and 2, the first corner is passed and the goal lies 0.5 into
    // the second leg. A zero-length leg never exceeds what is left, so nothing is divided by zero.
    for (; reached < corners_.size(); ++reached) {
        float seg = glm::length(corners_[reached] - goal);
        if (seg > left) {
            goal += (corners_[reached] - goal) * (left / seg);
            break;
        }
        left -= seg;
        goal = corners_[reached];
    }
    position_ = SlideTo(goal);
    if (reached >= corners_.size())
        corners_.assign(1, position_);  // at the end: the path ends here
    else
        corners_.erase(corners_.begin(), corners_.begin() + reached);
    // Measured from the distance really covered, so sliding along an edge shows in the velocity,
    // which Turn and the next frame's acceleration use.
    velocity_ = (position_ - from) / dt;
    transform()->SetPosition(position_);
    Turn(dt);
}

void NavMeshAgent::UpdateAll(float dt) {
    NavMeshSurface::UpdateAll();
    // Works on a copy of the list, so agents enabled or disabled during a step do not disturb the
    // loop; each is checked again before its turn.
    std::vector<Ref<NavMeshAgent>> agents(ActiveList<NavMeshAgent>::Items().begin(),
                                          ActiveList<NavMeshAgent>::Items().end());
    for (auto& r : agents) {
        if (NavMeshAgent* a = r.get(); a && a->isActiveAndEnabled()) a->Step(dt);
    }
}

void NavMeshAgent::Serialize(nlohmann::json& out, SerializeWriter&) const {
    out["speed"] = speed;
    out["acceleration"] = acceleration;
    out["angularSpeed"] = angularSpeed;
    out["stoppingDistance"] = stoppingDistance;
    out["radius"] = radius;
    out["height"] = height;
    out["obstacleAvoidanceType"] = static_cast<int>(obstacleAvoidanceType);
    out["updateRotation"] = updateRotation;
}

void NavMeshAgent::Deserialize(const nlohmann::json& in, SerializeReader& r) {
    speed = r.Read(in, "speed", speed);
    acceleration = r.Read(in, "acceleration", acceleration);
    angularSpeed = r.Read(in, "angularSpeed", angularSpeed);
    stoppingDistance = r.Read(in, "stoppingDistance", stoppingDistance);
    radius = r.Read(in, "radius", radius);
    height = r.Read(in, "height", height);
    int avoidance = r.Read(in, "obstacleAvoidanceType", static_cast<int>(obstacleAvoidanceType));
    // A stored value outside the enum is pulled to its nearest end: 9 becomes 4.
    obstacleAvoidanceType = static_cast<ObstacleAvoidanceType>(std::clamp(avoidance, 0, 4));
    updateRotation = r.Read(in, "updateRotation", updateRotation);
}

}  // namespace engine

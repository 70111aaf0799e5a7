// NavMeshAgent: walks its object over a surface's navigation mesh. SetDestination plans the
// path at once (to the nearest reachable mesh point); after Update, on scaled time, the agent
// accelerates toward the next corner up to `speed` and brakes to rest strictly inside
// `stoppingDistance` (so remainingDistance < stoppingDistance on arrival); with updateRotation
// it turns toward its motion at `angularSpeed`. Agents do not avoid each other (the avoidance
// setting is stored). An agent off the mesh (no surface near it, or its surface gone) stays
// where it is. Main thread only.
#pragma once

#include <glm/glm.hpp>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/nav/NavMeshPath.h"

namespace engine {

class NavMeshSurface;

enum class ObstacleAvoidanceType : int {
    NoObstacleAvoidance = 0,
    LowQualityObstacleAvoidance = 1,
    MedQualityObstacleAvoidance = 2,
    GoodQualityObstacleAvoidance = 3,
    HighQualityObstacleAvoidance = 4,
};

class NavMeshAgent : public Component {
public:
    ~NavMeshAgent() override;
    std::string TypeName() const override { return "NavMeshAgent"; }

    float speed = 3.5f;
    float acceleration = 8;
    float angularSpeed = 120;
    float stoppingDistance = 0;
    float radius = 0.5f;
    float height = 2;
    ObstacleAvoidanceType obstacleAvoidanceType = ObstacleAvoidanceType::HighQualityObstacleAvoidance;
    bool updateRotation = true;

    bool isOnNavMesh() const;
    bool isStopped() const { return isStopped_; }
    void SetIsStopped(bool stopped);
    // False when the agent is off the mesh or no mesh point is near the target.
    bool SetDestination(glm::vec3 target);
    // Plans a path from the agent to the target without taking it; false (path invalid) when
    // the agent is off the mesh or no mesh point is near the target.
    bool CalculatePath(glm::vec3 target, NavMeshPath& path);
    // The end of the current path on the mesh (the agent's position without a path).
    glm::vec3 destination() const;
    bool hasPath() const { return hasPath_; }
    // The rest of the path; 0 without one.
    float remainingDistance() const;
    void ResetPath();
    glm::vec3 velocity() const { return velocity_; }
    // Places the agent on the mesh point nearest the position; the path is dropped. False
    // when no mesh is near.
    bool Warp(glm::vec3 position);
    // Moves by the offset along the mesh surface, sliding along its edges.
    void Move(glm::vec3 offset);

    // The navigation phase of one frame: surfaces whose obstacles changed bake again, then
    // agents step.
    static void UpdateAll(float deltaTime);
    void Step(float deltaTime);

    void Serialize(nlohmann::json& out, SerializeWriter& writer) const override;
    void Deserialize(const nlohmann::json& in, SerializeReader& reader) override;

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    template <class T>
    friend class ActiveList;
    bool Place(glm::vec3 near);
    bool Plan(glm::vec3 target);
    // The corners after the agent's position to the reachable point nearest the target.
    bool FindPath(glm::vec3 target, std::vector<glm::vec3>& corners, bool& partial);
    bool SurfaceLive() const;
    // After the surface baked again: placed on the new mesh, and the path planned again.
    void Resync();
    void Drop();
    // Moves along the surface from the current position; returns the reached point.
    glm::vec3 SlideTo(glm::vec3 target);
    void Turn(float dt);

    Ref<NavMeshSurface> surface_;
    unsigned int poly_ = 0;
    int surfaceBake_ = 0;
    glm::vec3 position_{0.0f};
    glm::vec3 target_{0.0f};
    std::vector<glm::vec3> corners_;
    bool hasPath_ = false;
    bool isStopped_ = false;
    glm::vec3 velocity_{0.0f};
    int obstacleVersion_ = 0;
    int activeListIndex_ = -1;
};

}  // namespace engine

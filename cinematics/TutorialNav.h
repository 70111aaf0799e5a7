// TutorialNav: the tutorial's trail of arrows along the navigation path from the own player's
// character to a target, one arrow every Distance along each stretch, facing along it, taken
// from a pool of the arrow template. The trail is drawn again whenever the player's agent has
// moved. One pool request and one pending draw at a time: moves while the pool still loads
// fold into the draw already waiting. A lazily created singleton on "__TutorialNav", driven by
// the scripts. Main thread only.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/Task.h"

namespace engine {
class NavMeshAgent;
class Transform;
}  // namespace engine

namespace qv {

class GameObjectPool;

class TutorialNav : public engine::Component {
public:
    static constexpr int kMaxCorners = 32;
    // A stretch never carries more arrows than this, however small Distance is.
    static constexpr int kMaxArrowsPerSegment = 256;
    using PoolCallback = std::function<void(GameObjectPool*)>;
    // Asks for the arrow template's pool (kind OTHER); empty: ResourceManager's
    // LoadPrefabAsyncAndCreatePool.
    using PoolRequest = std::function<int32_t(const std::string& name, PoolCallback callback)>;
    // Plans a path from the agent to the point into `corners`; false when planning failed.
    // Empty: the agent's own path calculation.
    using PathSource = std::function<bool(engine::NavMeshAgent* agent, const glm::vec3& to,
                                          std::vector<glm::vec3>& corners)>;
    using Placement = std::pair<glm::vec3, glm::quat>;

    std::string TypeName() const override { return "TutorialNav"; }

    static TutorialNav* Instance();
    static void SetPoolRequest(PoolRequest request);
    static void SetPathSource(PathSource source);

    // The object of that name ("target is null." when there is none).
    void SetTarget(const std::string& arrowTemplate, const std::string& targetName);
    void SetTarget(const std::string& arrowTemplate, engine::Transform* target);
    void Hide();

    // Where the arrows of a path stand: per stretch k = max(1, floor(d / distance)) arrows at
    // a + (b - a)·j/k; a height of 0 or more replaces the corners' own.
    static std::vector<Placement> ArrowPlacements(std::span<const glm::vec3> corners, float distance, float height);

    engine::Ref<engine::Transform> _target;
    float Distance = 1.5f;
    float ArrowHeight = -1.0f;

    GameObjectPool* Pool() const;
    bool HasAgent() const { return m_agent.get() != nullptr; }
    int PoolRequests() const { return m_requests; }
    bool DrawPending() const { return m_drawPending; }

protected:
    void Awake() override;
    void Update() override;
    void OnDisable() override;
    void OnDestroy() override;

private:
    engine::Task DrawTask();
    void RequestPool();
    void Draw();

    std::string m_poolName;
    engine::Ref<engine::NavMeshAgent> m_agent;
    std::string m_arrowTemplate;
    std::array<glm::vec3, kMaxCorners> m_corners{};
    std::vector<glm::vec3> m_pathCorners;
    bool m_requestOut = false;
    bool m_drawPending = false;
    int m_requests = 0;
};

}  // namespace qv

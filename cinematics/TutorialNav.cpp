/*
 * Turns a template name and a target into a row of spawned arrows. SetTarget stores both and
 * starts DrawTask, which waits until Pool() finds a pool and then lets Draw plan the path, cut it
 * to kMaxCorners and spawn what ArrowPlacements returns. Update feeds the stored values back into
 * SetTarget after the agent's transform has changed. OnDisable drops the agent, so nothing is
 * redrawn until SetTarget is called anew.
 */
#include "cinematics/TutorialNav.h"

#include <algorithm>
#include <cmath>

#include "cinematics/TutorialLinks.h"
#include "engine/core/Debug.h"
#include "engine/core/GameObject.h"
#include "engine/core/Mathf.h"
#include "engine/core/SessionSlot.h"
#include "engine/core/Transform.h"
#include "engine/nav/NavMeshAgent.h"
#include "engine/nav/NavMeshPath.h"
#include "resources/GameObjectPool.h"
#include "resources/PoolModule.h"
#include "resources/ResourceManager.h"

namespace qv {
namespace {

struct Holder {
    engine::Ref<TutorialNav> instance;
    void reset() { instance = engine::Ref<TutorialNav>(); }
};

TutorialNav::PoolRequest& Request() {
    static TutorialNav::PoolRequest request;
    return request;
}

TutorialNav::PathSource& Paths() {
    static TutorialNav::PathSource source;
    return source;
}

}  // namespace

TutorialNav* TutorialNav::Instance() {
    Holder& slot = engine::SessionSlot<Holder>();
    if (TutorialNav* existing = slot.instance.get()) return existing;
    auto* nav = engine::GameObject::Create("__TutorialNav")->AddComponent<TutorialNav>();
    slot.instance = nav;
    return nav;
}

void TutorialNav::SetPoolRequest(PoolRequest request) { Request() = std::move(request); }
void TutorialNav::SetPathSource(PathSource source) { Paths() = std::move(source); }

void TutorialNav::Awake() { m_pathCorners.reserve(kMaxCorners); }

// Keeps only the pool's name and asks the module at each call; null until a delivery has set the
// name.
GameObjectPool* TutorialNav::Pool() const {
    return m_poolName.empty() ? nullptr : PoolModule::Get()->GetPool(m_poolName);
}

void TutorialNav::SetTarget(const std::string& arrowTemplate, const std::string& targetName) {
    engine::GameObject* target = engine::GameObject::Find(targetName);
    if (!target) {
        engine::Debug::LogError("target is null.");
        return;
    }
    SetTarget(arrowTemplate, target->transform());
}

void TutorialNav::SetTarget(const std::string& arrowTemplate, engine::Transform* target) {
    if (!target) return;
    m_arrowTemplate = arrowTemplate;
    // Undoes an earlier Hide(). It runs before the agent test, so the object becomes active and
    // the template is kept even where there is no agent.
    gameObject()->SetActive(true);
    engine::NavMeshAgent* agent = TutorialLinks::OwnPlayerAgent();
    if (!agent) return;
    m_agent = agent;
    _target = target;
    // A draw already waiting for the pool takes the newest target and template when it runs.
    if (m_drawPending) return;
    m_drawPending = true;
    StartCoroutine(DrawTask());
}

void TutorialNav::RequestPool() {
    // Set before the request goes out: a callback that runs at once clears the flag, and setting
    // it afterwards would leave it stuck and block later requests.
    m_requestOut = true;
    ++m_requests;
    engine::Ref<TutorialNav> self(this);
    PoolCallback delivered = [self](GameObjectPool* pool) {
        TutorialNav* nav = self.get();
        if (!nav) return;
        nav->m_requestOut = false;
        nav->m_poolName = pool ? pool->Name() : std::string();
    };
    if (Request())
        Request()(m_arrowTemplate, delivered);
    else
        ResourceManager::LoadPrefabAsyncAndCreatePool(m_arrowTemplate, delivered, PoolRootType::OTHER, false);
}

engine::Task TutorialNav::DrawTask() {
    // Only one request is out at a time; one that delivered no pool may be made again.
    if (!Pool() && !m_requestOut) RequestPool();
    // Looks again once per frame. A delivery without a pool clears m_requestOut, so the next pass
    // asks again with the template current at that time.
    while (!Pool()) {
        co_await engine::NextFrame{};
        if (!Pool() && !m_requestOut) RequestPool();
    }
    m_drawPending = false;
    Draw();
}

void TutorialNav::Draw() {
    GameObjectPool* pool = Pool();
    if (!pool) return;
    // The old trail goes before the agent and target are tested, so losing either one leaves no
    // stale arrows standing.
    pool->UnSpawnAll();
    engine::NavMeshAgent* agent = m_agent.get();
    engine::Transform* target = _target.get();
    if (!agent || !target) return;
    m_pathCorners.clear();
    bool planned = false;
    if (Paths()) {
        planned = Paths()(agent, target->position(), m_pathCorners);
    } else {
        engine::NavMeshPath path;
        planned = agent->CalculatePath(target->position(), path);
        m_pathCorners = path.corners();
    }
    if (!planned) engine::Debug::LogWarning("找不到寻路路径。");
    // A path with more than kMaxCorners corners is cut here, and its trail ends at the 32nd
    // corner. After a failed plan the corners that came back are still used; fewer than two give
    // no arrows.
    const size_t n = std::min(m_pathCorners.size(), m_corners.size());
    std::copy_n(m_pathCorners.begin(), n, m_corners.begin());
    for (const Placement& at : ArrowPlacements(std::span<const glm::vec3>(m_corners.data(), n), Distance, ArrowHeight))
        pool->Spawn(at.first, at.second);
}

std::vector<TutorialNav::Placement> TutorialNav::ArrowPlacements(std::span<const glm::vec3> corners, float distance,
                                                                 float height) {
    std::vector<Placement> out;
    if (corners.size() < 2) return out;
    for (size_t i = 0; i + 1 < corners.size(); ++i) {
        glm::vec3 a = corners[i];
        glm::vec3 b = corners[i + 1];
        if (height >= 0) {
            a.y = height;
            b.y = height;
        }
        const float d = glm::length(b - a);
        // The quotient is checked as a float before it becomes a count: a spacing of 0 or less,
        // or a NaN, gives one arrow; a tiny spacing is capped.
        const float q = distance > 0 ? d / distance : 0.0f;
        // Rounding down keeps arrows at least `distance` apart: a stretch of 4 with spacing 1.5
        // gives q = 2.67 and k = 2, so arrows stand at 0 and 2. A stretch of 1 still gets one, at
        // its start. The end corner gets none from its own stretch; the next stretch begins there.
        int k = 1;
        if (q >= 1.0f) k = q >= static_cast<float>(kMaxArrowsPerSegment) ? kMaxArrowsPerSegment : static_cast<int>(std::floor(q));
        const glm::vec3 along = b - a;
        // Two equal corners give no direction to look along, so their single arrow takes the
        // identity rotation.
        const glm::quat facing = engine::Mathf::VectorEquals(along, glm::vec3(0.0f))
                                     ? glm::quat(1, 0, 0, 0)
                                     : engine::Mathf::LookRotation(along);
        for (int j = 0; j < k; ++j) out.emplace_back(a + along * (static_cast<float>(j) / static_cast<float>(k)), facing);
    }
    return out;
}

void TutorialNav::Hide() { gameObject()->SetActive(false); }

void TutorialNav::Update() {
    engine::NavMeshAgent* agent = m_agent.get();
    if (!agent || m_arrowTemplate.empty()) return;
    engine::Transform* t = agent->transform();
    if (!t->hasChanged) return;
    // Cleared by hand, or the trail would be redrawn every frame. Only the agent's movement is
    // watched; a target that moves alone does not cause a redraw.
    t->hasChanged = false;
    SetTarget(m_arrowTemplate, _target.get());
}

void TutorialNav::OnDisable() {
    if (GameObjectPool* pool = Pool()) pool->UnSpawnAll();
    m_agent = nullptr;
    StopAllCoroutines();
    // The stopped DrawTask can no longer clear this flag itself, and if it stayed set, SetTarget
    // would return before starting another draw. m_requestOut is left alone because a request
    // already out can still deliver.
    m_drawPending = false;
}

void TutorialNav::OnDestroy() {
    if (GameObjectPool* pool = Pool()) pool->ClearAll(true);
}

}  // namespace qv

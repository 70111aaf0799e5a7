// Navigation over baked box scenes: sampling, paths, agents walking and stopping, warp, move,
// obstacles closing a doorway, surfaces leaving the world.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/ObjectTree.h"
#include "engine/core/Transform.h"
#include "engine/nav/NavMesh.h"
#include "engine/nav/NavMeshAgent.h"
#include "engine/nav/NavMeshObstacle.h"
#include "engine/nav/NavMeshSurface.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/SphereCollider.h"
#include "engine/scene/SceneManager.h"
#include "tests/support/EngineTest.h"

namespace {

using namespace engine;

// Builds small box scenes for the navigation tests. Scene leaves its root inactive, so a test can
// add obstacles first and then start the bake by activating the root; agents are created after
// that, when there is a mesh to stand on.
class NavTest : public qvtest::EngineTest {
protected:
    // A box collider under the surface root, given by its centre and size.
    GameObject* Box(const char* name, glm::vec3 center, glm::vec3 size, Transform* parent) {
        auto* go = GameObject::Create(name);
        go->transform()->SetParent(parent, false);
        // Set after parenting, so the centre is a world position whatever the parent's transform
        // is.
        go->transform()->SetPosition(center);
        go->AddComponent<BoxCollider>()->size = size;
        return go;
    }
    // Ground 20 x 20 with its top at y = 0; optionally a wall across z = 0 with a doorway.
    NavMeshSurface* Scene(bool wall, bool doorway) {
        root = GameObject::Create("town");
        root->SetActive(false);  // bake once the boxes are in place
        Box("ground", {0, -0.5f, 0}, {20, 1, 20}, root->transform());
        // The wall covers x from -6 to 6 on ground that reaches 10, so a way round is left at both
        // ends.
        if (wall && !doorway) Box("wall", {0, 1, 0}, {12, 2, 1}, root->transform());
        if (wall && doorway) {
            // The halves cover -10 to -1.5 and 1.5 to 10. They reach the ground's edges, so the 3
            // wide doorway is the only way across.
            Box("wallL", {-5.75f, 1, 0}, {8.5f, 2, 1}, root->transform());
            Box("wallR", {5.75f, 1, 0}, {8.5f, 2, 1}, root->transform());
        }
        auto* s = root->AddComponent<NavMeshSurface>();
        return s;
    }
    NavMeshAgent* Agent(glm::vec3 at) {
        auto* go = GameObject::Create("agent");
        // The position comes before the component, because the agent takes its place on the mesh
        // when it is added; tests read isOnNavMesh right afterwards.
        go->transform()->SetPosition(at);
        return go->AddComponent<NavMeshAgent>();
    }
    GameObject* root = nullptr;
};

TEST_F(NavTest, SamplePositionWithinTheDistanceIn3D) {
    auto* surface = Scene(false, false);
    root->SetActive(true);
    ASSERT_TRUE(surface->query());
    struct Case {
        float height;
        bool hit;
    };
    // The point is straight above the floor, so its height is its distance: exactly 1.0 still
    // counts as within 1.0, and 1.1 does not.
    for (Case c : {Case{0.9f, true}, Case{1.0f, true}, Case{1.1f, false}}) {
        SCOPED_TRACE(c.height);
        NavMeshHit hit;
        EXPECT_EQ(NavMesh::SamplePosition({2, c.height, 3}, hit, 1.0f, NavMesh::AllAreas), c.hit);
        EXPECT_EQ(hit.hit, c.hit);
        if (c.hit) {
            EXPECT_NEAR(hit.position.y, 0, 1e-4f);
            EXPECT_NEAR(hit.position.x, 2, 1e-4f);
            EXPECT_NEAR(hit.distance, c.height, 1e-4f);
        }
    }
    NavMeshHit hit;
    EXPECT_FALSE(NavMesh::SamplePosition({0, 0, 0}, hit, 1.0f, 0)) << "no walkable area in the mask";
    EXPECT_TRUE(NavMesh::SamplePosition({0, 0, 0}, hit, 1.0f, 1));
    // NaN fails every comparison, so a range check written the wrong way round would let it
    // through; the call must report no hit.
    EXPECT_FALSE(NavMesh::SamplePosition({0, 0, 0}, hit, NAN, NavMesh::AllAreas));
    // The edge is eroded by the agent radius: 9.5 from the centre.
    ASSERT_TRUE(NavMesh::SamplePosition({12, 0, 0}, hit, 5.0f, NavMesh::AllAreas));
    // The ground ends at 10 and the radius takes off 0.5. The query at 12 is thus 2.5 away, well
    // within its reach of 5.
    EXPECT_NEAR(hit.position.x, 9.5f, 0.11f);
}

TEST_F(NavTest, ATurnedFloorUnderAStretchedRootBakesWhereItsObjectIs) {
    // A floor 2 x 10 turned about Y under a root stretched 5 along X: 50 along X, 2 along Z.
    root = GameObject::Create("town");
    root->SetActive(false);
    // The parent's stretch must apply after the child's turn. Scaling the box in its own axes
    // first would give a floor of 10 x 10, where (20, 0, 0) misses and (0, 0, 4) hits, the reverse
    // of the cases below.
    root->transform()->SetLocalScale({5, 1, 1});
    auto* floor = GameObject::Create("floor");
    floor->transform()->SetParent(root->transform(), false);
    floor->transform()->SetLocalEulerAngles({0, 90, 0});
    floor->transform()->SetLocalPosition({0, -0.5f, 0});
    floor->AddComponent<BoxCollider>()->size = {2, 1, 10};
    root->AddComponent<NavMeshSurface>();
    root->SetActive(true);
    struct Case {
        glm::vec3 at;
        bool hit;
    };
    for (const Case& c : {Case{{20, 0, 0}, true}, Case{{-20, 0, 0}, true}, Case{{0, 0, 4}, false}}) {
        SCOPED_TRACE(c.at.x + c.at.z);
        NavMeshHit hit;
        EXPECT_EQ(NavMesh::SamplePosition(c.at, hit, 0.5f, NavMesh::AllAreas), c.hit);
        if (c.hit) {
            EXPECT_NEAR(hit.position.y, 0, 1e-3f);
        }
    }
}

TEST_F(NavTest, CalculatePathPlansWithoutMovingAndReportsItsStatus) {
    Scene(true, false);
    root->SetActive(true);
    auto* agent = Agent({0, 0, -5});
    ASSERT_TRUE(agent->isOnNavMesh());
    NavMeshPath path;
    ASSERT_TRUE(agent->CalculatePath({0, 0, 5}, path));
    EXPECT_EQ(path.status, NavMeshPathStatus::PathComplete);
    EXPECT_FALSE(agent->hasPath()) << "planning alone takes no path";
    ASSERT_GE(path.corners().size(), 3u) << "start, round the wall's end, goal";
    EXPECT_NEAR(glm::length(path.corners().front() - glm::vec3(0, 0, -5)), 0, 0.05f);
    EXPECT_NEAR(glm::length(path.corners().back() - glm::vec3(0, 0, 5)), 0, 0.05f);
    glm::vec3 buffer[2];
    // The path has at least three corners, so a buffer of two is filled with the first two and the
    // count written is returned, not the count available.
    EXPECT_EQ(path.GetCornersNonAlloc(buffer), 2);
    EXPECT_EQ(buffer[1], path.corners()[1]);
    std::vector<glm::vec3> big(10);
    EXPECT_EQ(path.GetCornersNonAlloc(big), static_cast<int>(path.corners().size()));

    // Far off the mesh: nothing to plan toward; the path is invalid and empty.
    EXPECT_FALSE(agent->CalculatePath({0, 50, 100}, path));
    // The same path object held a complete path before, so a failed plan has to clear the old
    // corners and status.
    EXPECT_EQ(path.status, NavMeshPathStatus::PathInvalid);
    EXPECT_TRUE(path.corners().empty());
    agent->transform()->SetPosition({100, 0, 100});
    // Created far from the mesh, this agent has no place to plan from; the call fails and says so
    // in the log.
    auto* stray = Agent({100, 0, 100});
    EXPECT_FALSE(stray->CalculatePath({0, 0, 5}, path));
    EXPECT_TRUE(log.Contains("CalculatePath needs an agent on the mesh"));
}

TEST_F(NavTest, PathGoesAroundAWallAndTheAgentStopsWithinStoppingDistance) {
    Scene(true, false);
    root->SetActive(true);
    auto* agent = Agent({0, 0, -5});
    ASSERT_TRUE(agent->isOnNavMesh());
    agent->stoppingDistance = 1;
    ASSERT_TRUE(agent->SetDestination({0, 0, 5}));
    // The straight line is 10 long. Going round the wall's end, kept 0.5 away by the radius, takes
    // about 17, so 13 tells the two apart clearly.
    EXPECT_GT(agent->remainingDistance(), 13.0f) << "around the wall's end, not through it";
    EXPECT_NEAR(glm::length(agent->destination() - glm::vec3(0, 0, 5)), 0, 0.05f);
    float farthestX = 0;
    int frames = 0;
    // The frame limit ends the loop if the agent gets stuck, and the check after it then fails
    // instead of the test hanging.
    for (; frames < 1200 && !(agent->remainingDistance() < agent->stoppingDistance); ++frames) {
        Tick();
        farthestX = std::max(farthestX, std::fabs(agent->transform()->position().x));
        ASSERT_LE(glm::length(agent->velocity()), agent->speed + 1e-3f);
    }
    EXPECT_LT(frames, 1200);
    // The wall ends at x = 6 and the agent's centre keeps its radius of 0.5 from it, so about 6.5
    // is expected, with 0.1 allowed.
    EXPECT_GE(farthestX, 6.4f) << "the agent walked round the wall";
    // The loop ends when the agent has just come within the distance; the extra frames let it
    // brake to a full stop before its rest position is checked.
    TickFrames(30);
    EXPECT_LT(agent->remainingDistance(), agent->stoppingDistance);
    EXPECT_GT(agent->remainingDistance(), 0.5f) << "it stops near the edge of the distance, not at the end";
    EXPECT_EQ(agent->velocity(), glm::vec3(0.0f));
    EXPECT_LT(glm::length(agent->transform()->position() - glm::vec3(0, 0, 5)), 1.0f);
    EXPECT_GT(agent->transform()->position().z, 3.5f);
    // Facing its last motion: toward +z.
    EXPECT_GT(agent->transform()->forward().z, 0.5f);
}

TEST_F(NavTest, WarpMoveAtAnEdgeAndStopping) {
    Scene(false, false);
    root->SetActive(true);
    auto* agent = Agent({0, 0, 0});
    ASSERT_TRUE(agent->SetDestination({5, 0, 0}));
    EXPECT_TRUE(agent->Warp({-5, 0, 5}));
    EXPECT_FALSE(agent->hasPath()) << "warping drops the path";
    EXPECT_EQ(agent->remainingDistance(), 0.0f);
    EXPECT_NEAR(glm::length(agent->transform()->position() - glm::vec3(-5, 0, 5)), 0, 1e-3f);
    EXPECT_FALSE(agent->Warp({100, 0, 100}));
    EXPECT_TRUE(log.Contains("[NavMesh]"));

    ASSERT_TRUE(agent->Warp({9, 0, 0}));
    // The move aims at x = 12 but the mesh ends near 9.5. The agent is held at the edge and stays
    // on the mesh, so the next move still works.
    agent->Move({3, 0, 0});
    EXPECT_TRUE(agent->isOnNavMesh());
    EXPECT_LE(agent->transform()->position().x, 9.51f) << "Move stops at the mesh edge";
    EXPECT_GT(agent->transform()->position().x, 9.3f);
    agent->Move({-1, 0, 0.5f});
    EXPECT_NEAR(agent->transform()->position().z, 0.5f, 1e-3f);

    ASSERT_TRUE(agent->SetDestination({0, 0, 0}));
    // Stopping only pauses: the position stays exactly the same for 20 frames while the path is
    // kept, so clearing the flag resumes the walk without a new destination.
    agent->SetIsStopped(true);
    glm::vec3 at = agent->transform()->position();
    TickFrames(20);
    EXPECT_EQ(agent->transform()->position(), at);
    EXPECT_TRUE(agent->hasPath());
    agent->SetIsStopped(false);
    TickFrames(40);
    EXPECT_LT(agent->transform()->position().x, at.x - 0.5f);
    // Unlike stopping, this drops the path itself, and the agent must not coast on in the next
    // frame with the speed it had.
    agent->ResetPath();
    at = agent->transform()->position();
    Tick();
    EXPECT_EQ(agent->transform()->position(), at);
}

TEST_F(NavTest, AnObstacleClosesAndOpensADoorway) {
    Scene(true, true);
    auto* door = GameObject::Create("door");
    door->transform()->SetPosition({0, 1, 0});
    auto* obstacle = door->AddComponent<NavMeshObstacle>();
    // As wide as the doorway and a little deeper than the wall. It exists before the root is
    // activated, so the bake already knows the door's place and can open or close it later.
    obstacle->size = {3, 2, 1.2f};
    root->SetActive(true);
    auto* agent = Agent({0, 0, -5});

    ASSERT_TRUE(agent->SetDestination({0, 0, 5}));
    // A blocked goal is not a failure: the call returns true and the destination becomes the end
    // of the part that can be reached.
    EXPECT_LT(agent->destination().z, 0) << "closed: the path ends on the near side";
    // No frame passes between switching the door off and the next plan, so the change has to take
    // effect at once.
    obstacle->SetEnabled(false);
    ASSERT_TRUE(agent->SetDestination({0, 0, 5}));
    EXPECT_NEAR(agent->destination().z, 5, 0.05f) << "open: through the doorway";
    // Straight through the doorway is 10 long, so this limit rules out any detour.
    EXPECT_LT(agent->remainingDistance(), 10.5f);

    // Closing while the agent walks makes it plan again.
    Tick();
    obstacle->SetEnabled(true);
    Tick();
    EXPECT_LT(agent->destination().z, 0);
    NavMeshHit hit;
    EXPECT_FALSE(NavMesh::SamplePosition({0, 0, 0}, hit, 0.3f, NavMesh::AllAreas)) << "the door's polygons are out";
    // Deactivating the object must open the doorway just as disabling the component does.
    door->SetActive(false);
    EXPECT_TRUE(NavMesh::SamplePosition({0, 0, 0}, hit, 0.3f, NavMesh::AllAreas));
}

// Obstacles that come, move or go after the bake: the surface bakes again in the next frame.
class NavObstacleTest : public NavTest {
protected:
    // The doorway scene baked without a door; an agent on the near side.
    void SetUp() override {
        // The engine has to be set up by the base fixture before any object is created.
        NavTest::SetUp();
        surface = Scene(true, true);
        root->SetActive(true);
        ASSERT_TRUE(surface->query());
        agent = Agent({0, 0, -5});
        ASSERT_TRUE(agent->isOnNavMesh());
    }
    // The default place fills the doorway. When called after SetUp, the door is new to the baked
    // mesh, and the surface needs a Tick to take it in.
    NavMeshObstacle* Door(glm::vec3 at = {0, 1, 0}) {
        auto* door = GameObject::Create("door");
        door->transform()->SetPosition(at);
        auto* obstacle = door->AddComponent<NavMeshObstacle>();
        obstacle->size = {3, 2, 1.2f};
        return obstacle;
    }
    // Whether a path from the agent reaches the far side through the doorway.
    bool Through() {
        NavMeshPath path;
        // The return value alone is not enough, since a path may be found that ends on the near
        // side of a closed door; the status and the last corner settle it.
        return agent->CalculatePath({0, 0, 5}, path) && path.status == NavMeshPathStatus::PathComplete &&
               glm::length(path.corners().back() - glm::vec3(0, 0, 5)) < 0.05f;
    }
    bool Open(glm::vec3 at) {
        NavMeshHit hit;
        // The reach of 0.3 is less than half the door's depth, 0.6, so mesh in front of or behind
        // a closed door is not taken for its middle.
        return NavMesh::SamplePosition(at, hit, 0.3f, NavMesh::AllAreas);
    }
    NavMeshSurface* surface = nullptr;
    NavMeshAgent* agent = nullptr;
};

TEST_F(NavObstacleTest, ADoorCreatedAfterTheBakeClosesTheDoorwayAndMovedAwayOpensIt) {
    ASSERT_TRUE(Through());
    ASSERT_TRUE(agent->SetDestination({0, 0, 5}));
    NavMeshObstacle* door = Door();
    Tick();
    EXPECT_FALSE(Through()) << "closed in the next frame";
    EXPECT_FALSE(Open({0, 0, 0}));
    EXPECT_LT(agent->destination().z, 0) << "the walking agent planned again on the new mesh";
    EXPECT_TRUE(agent->isOnNavMesh());

    // One move has two effects to check after the same bake: the old place must open and the new
    // one close.
    door->transform()->SetPosition({5, 1, -5});
    Tick();
    EXPECT_TRUE(Through()) << "its old place is open";
    EXPECT_TRUE(Open({0, 0, 0}));
    EXPECT_FALSE(Open({5, 0, -5})) << "its new place is closed";
    EXPECT_NEAR(agent->destination().z, 5, 0.05f);

    door->transform()->SetPosition({0, 1, 0});
    Tick();
    EXPECT_FALSE(Through());
    // With the door 0.5 wide in a 3 wide doorway, 1.25 is left on each side, and an agent of
    // radius 0.5 needs 1.
    door->size = {0.5f, 2, 1.2f};
    Tick();
    EXPECT_TRUE(Through()) << "narrowed: the agent fits past it";

    // Switching a baked door needs no bake; destroying it opens its place for good.
    door->size = {3, 2, 1.2f};
    Tick();
    // Counted after the full-size door is baked in, so any increase below would come from the
    // switching or from the unchanged position.
    int bakes = surface->bakeCount();
    door->SetEnabled(false);
    // Asked without a Tick: a baked door switches its own part of the mesh on and off directly, in
    // both directions.
    EXPECT_TRUE(Through());
    door->SetEnabled(true);
    EXPECT_FALSE(Through());
    Tick();
    EXPECT_EQ(surface->bakeCount(), bakes);
    door->transform()->SetPosition(door->transform()->position());
    Tick();
    EXPECT_EQ(surface->bakeCount(), bakes) << "set to where it was: nothing to bake";
    // Destroy is deferred, so two frames are given: the object has to go first, and the surface
    // can bake without it after that.
    Object::Destroy(door->gameObject());
    Tick();
    Tick();
    EXPECT_TRUE(Through());
    EXPECT_TRUE(Open({0, 0, 0}));
    EXPECT_FALSE(log.Contains("[NavMesh]"));
}

TEST_F(NavObstacleTest, AHundredDoorsComeAndGoAndTheNextStillCloses) {
    // Each door that is baked in takes up a limited marker, and a destroyed door must give its own
    // back. A leak of one per cycle would use them up within the hundred rounds, and a later door
    // would no longer close the doorway.
    for (int i = 0; i < 100; ++i) {
        NavMeshObstacle* door = Door();
        Tick();
        ASSERT_FALSE(Through()) << "cycle " << i;
        Object::Destroy(door->gameObject());
        Tick();
        Tick();
        ASSERT_TRUE(Through()) << "cycle " << i;
    }
    Door();
    Tick();
    EXPECT_FALSE(Through());
    EXPECT_FALSE(log.Contains("[NavMesh]")) << "no bit ran out";
}

TEST_F(NavObstacleTest, ASurfaceTakesOnlyItsOwnScenesObstacles) {
    engine::Scene other = SceneManager::CreateScene("elsewhere");
    NavMeshObstacle* door = Door();
    SceneManager::MoveGameObjectToScene(door->gameObject(), other);
    Tick();
    // Baked by hand so that the door is left out because of its scene, and not merely because no
    // new bake took place.
    surface->BuildNavMesh();
    EXPECT_TRUE(Through()) << "another scene's door is not this surface's";
    // Back in the surface's own scene, the door counts as a change and is taken in by the next
    // frame without a call to BuildNavMesh.
    SceneManager::MoveGameObjectToScene(door->gameObject(), root->scene());
    Tick();
    EXPECT_FALSE(Through());
}

TEST_F(NavTest, DisabledSurfaceLeavesTheWorldAndEmptyBakesLog) {
    auto* surface = Scene(false, false);
    root->SetActive(true);
    auto* agent = Agent({0, 0, 0});
    ASSERT_TRUE(agent->isOnNavMesh());
    ASSERT_TRUE(agent->SetDestination({5, 0, 0}));
    surface->SetEnabled(false);
    NavMeshHit hit;
    // Queries and isOnNavMesh see the surface gone at once; the agent's path is checked only after
    // the next frame.
    EXPECT_FALSE(NavMesh::SamplePosition({0, 0, 0}, hit, 1, NavMesh::AllAreas));
    EXPECT_FALSE(agent->isOnNavMesh());
    Tick();
    EXPECT_FALSE(agent->hasPath());
    EXPECT_FALSE(agent->SetDestination({5, 0, 0}));
    surface->SetEnabled(true);
    // The agent finds its place again by itself during this frame, with no warp or new
    // destination.
    Tick();
    EXPECT_TRUE(agent->isOnNavMesh()) << "back on the mesh once it returns";

    // A second surface coexists with the first; an empty one logs and stays empty.
    auto* other = GameObject::Create("island");
    // The island is active from the start, so its surface bakes as soon as it is added; the box
    // has to be there before it.
    Box("rock", {50, -0.5f, 0}, {6, 1, 6}, other->transform());
    other->AddComponent<NavMeshSurface>();
    EXPECT_TRUE(NavMesh::SamplePosition({50, 0, 0}, hit, 1, NavMesh::AllAreas));
    EXPECT_TRUE(NavMesh::SamplePosition({0, 0, 0}, hit, 1, NavMesh::AllAreas));
    // Cleared so that the message found below can only come from the empty surface.
    log.Clear();
    auto* empty = GameObject::Create("empty")->AddComponent<NavMeshSurface>();
    // A bake that finds no ground still counts as done. Code that needs a mesh must therefore test
    // query(), which is null here, and not baked().
    EXPECT_TRUE(empty->baked());
    EXPECT_EQ(empty->query(), nullptr);
    EXPECT_TRUE(log.Contains("[NavMesh]"));
}

}  // namespace

namespace {

using namespace engine;

class WorldComponentsTest : public qvtest::EngineTest {};

// Writes a holder object with one component of each kind to data, builds a new object from it and
// compares the fields. A field left out of the written form comes back at its default and fails
// wherever the value set here differs from that.
TEST_F(WorldComponentsTest, TemplatesCarryShapesAgentsObstaclesAndSurfaces) {
    auto* go = GameObject::Create("holder");
    go->SetActive(false);  // written as data, never baked or placed
    auto* capsule = go->AddComponent<CapsuleCollider>();
    capsule->radius = 0.4f;
    capsule->height = 1.7f;
    capsule->direction = 2;
    capsule->center = {0, 0.85f, 0};
    capsule->isTrigger = true;
    go->AddComponent<SphereCollider>()->radius = 3;
    auto* agent = go->AddComponent<NavMeshAgent>();
    agent->speed = 5;
    agent->stoppingDistance = 1.5f;
    agent->angularSpeed = 1000;
    agent->obstacleAvoidanceType = ObstacleAvoidanceType::LowQualityObstacleAvoidance;
    agent->updateRotation = false;
    go->AddComponent<NavMeshObstacle>()->size = {3, 2, 1};
    // Bits 0 and 10 are set, so a mask cut down to its low byte would come back as 1.
    go->AddComponent<NavMeshSurface>()->layerMask = 0x401;

    GameObject* copy = ObjectTree::Build(ObjectTree::Write(go));
    ASSERT_TRUE(copy);
    auto* c = copy->GetComponent<CapsuleCollider>();
    ASSERT_TRUE(c);
    // Compared exactly: values such as 0.4f, which have no short binary form, must come back as
    // the same float.
    EXPECT_EQ(c->radius, 0.4f);
    EXPECT_EQ(c->height, 1.7f);
    EXPECT_EQ(c->direction, 2);
    EXPECT_EQ(c->center, glm::vec3(0, 0.85f, 0));
    EXPECT_TRUE(c->isTrigger);
    EXPECT_EQ(copy->GetComponent<SphereCollider>()->radius, 3);
    auto* a = copy->GetComponent<NavMeshAgent>();
    ASSERT_TRUE(a);
    EXPECT_EQ(a->speed, 5);
    EXPECT_EQ(a->stoppingDistance, 1.5f);
    EXPECT_EQ(a->angularSpeed, 1000);
    EXPECT_EQ(a->obstacleAvoidanceType, ObstacleAvoidanceType::LowQualityObstacleAvoidance);
    EXPECT_FALSE(a->updateRotation);
    EXPECT_EQ(copy->GetComponent<NavMeshObstacle>()->size, glm::vec3(3, 2, 1));
    EXPECT_EQ(copy->GetComponent<NavMeshSurface>()->layerMask, 0x401u);
}

}  // namespace

// Node ranges as one table of builds on a scaled object, the background planes leapfrogging
// under real trigger notices, and the dungeon map aspect from scene data.
#include <gtest/gtest.h>

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"
#include "render/MapCameraCtrl.h"
#include "scenes/controllers/GenericMapSceneCtrl.h"
#include "scenes/controllers/NodeRange.h"
#include "tests/bindings/BoundScripts.h"
#include "tests/support/EngineTest.h"

namespace {

using qv::eNodeRangeType;
using qv::NodeRange;

class NodeRangeTest : public qvtest::EngineTest {};

TEST_F(NodeRangeTest, BuildsTheVolumeTheScriptsAskFor) {
    enum class Want { None, Sphere, Box };
    struct Op {
        enum { Length, Type, Rebuild } kind;
        eNodeRangeType type = eNodeRangeType::Circle;
        glm::vec3 lengths{0};
    };
    struct Case {
        const char* name;
        std::vector<Op> ops;
        Want want;
        float radius;
        glm::vec3 size;
    };
    const Case cases[] = {
        {"a circle of length 4 at scale 2: radius 1", {{Op::Length, {}, {4, 2, 1}}}, Want::Sphere, 1, {}},
        {"a box of (4, 2, 1) at scale 2: (1, 0.5, 2)",
         {{Op::Type, eNodeRangeType::Box}, {Op::Length, {}, {4, 2, 1}}},
         Want::Box,
         0,
         {1, 0.5f, 2}},
        {"switching a sphere to a box replaces it",
         {{Op::Length, {}, {4, 2, 1}}, {Op::Type, eNodeRangeType::Box}},
         Want::Box,
         0,
         {1, 0.5f, 2}},
        {"the same type again changes nothing", {{Op::Length, {}, {4, 2, 1}}, {Op::Type, eNodeRangeType::Circle}},
         Want::Sphere, 1, {}},
        {"length 0 removes the volume", {{Op::Length, {}, {4, 2, 1}}, {Op::Length, {}, {0, 5, 5}}}, Want::None, 0, {}},
        {"a circle of length 0 and width 3 rebuilds as a box",
         {{Op::Length, {}, {4, 2, 1}}, {Op::Length, {}, {0, 3, 1}}, {Op::Rebuild}},
         Want::Box,
         0,
         {1.5f, 0.5f, 0}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto* go = engine::GameObject::Create("Range");
        go->transform()->SetLocalScale(glm::vec3(2));
        auto* range = go->AddComponent<NodeRange>();
        for (const Op& op : c.ops) {
            if (op.kind == Op::Length) range->SetRangeLength(op.lengths.x, op.lengths.y, op.lengths.z);
            if (op.kind == Op::Type) range->SetRangeType(op.type);
            if (op.kind == Op::Rebuild) range->ReCreateCollider();
        }
        auto colliders = go->GetComponents<engine::Collider>();
        EXPECT_EQ(colliders.size(), c.want == Want::None ? 0u : 1u);
        EXPECT_EQ(range->RangeVolume() != nullptr, c.want != Want::None);
        if (c.want == Want::Sphere) {
            auto* sphere = go->GetComponent<engine::SphereCollider>();
            ASSERT_NE(sphere, nullptr);
            EXPECT_FLOAT_EQ(sphere->radius, c.radius);
            EXPECT_TRUE(sphere->isTrigger);
        }
        if (c.want == Want::Box) {
            auto* box = go->GetComponent<engine::BoxCollider>();
            ASSERT_NE(box, nullptr);
            EXPECT_EQ(box->size, c.size);
            EXPECT_TRUE(box->isTrigger);
        }
        engine::Object::DestroyImmediate(go);
    }
}

TEST_F(NodeRangeTest, AColliderPlacedBeforehandIsTakenOverAndAZeroScaleChangesNothing) {
    auto* go = engine::GameObject::Create("Range");
    auto* placed = go->AddComponent<engine::SphereCollider>();
    auto* range = go->AddComponent<NodeRange>();
    range->SetRangeLength(6, 0, 0);
    EXPECT_EQ(range->RangeVolume(), placed);
    EXPECT_FLOAT_EQ(placed->radius, 3);
    EXPECT_TRUE(placed->isTrigger);
    EXPECT_EQ(range->GetRangeLength(), 6);

    go->transform()->SetLocalScale({0, 1, 1});
    range->SetRangeLength(8, 0, 0);
    range->SetRangeLength(10, 0, 0);
    EXPECT_FLOAT_EQ(placed->radius, 3);
    EXPECT_EQ(log.Count("[NodeRange]"), 1u);
}

TEST_F(NodeRangeTest, ThePlayerEnteringAPlaneMovesTheOtherAhead) {
    auto* ground = engine::GameObject::Create("Ground");
    auto* plane1 = engine::GameObject::Create("P1");
    plane1->SetTag("Plane_1");
    plane1->transform()->SetParent(ground->transform(), false);
    auto* plane2 = engine::GameObject::Create("P2");
    plane2->SetTag("Plane_2");
    plane2->transform()->SetParent(ground->transform(), false);
    plane2->transform()->SetLocalPosition({0, 0, 100});
    for (auto* plane : {plane1, plane2}) {
        auto* trigger = engine::GameObject::Create("Trigger");
        trigger->transform()->SetParent(plane->transform(), false);
        auto* box = trigger->AddComponent<engine::BoxCollider>();
        box->size = {10, 10, 10};
        box->isTrigger = true;
        trigger->AddComponent<qv::BgTrigger>();
    }
    auto* player = engine::GameObject::Create("Player");
    player->SetTag("Player");
    auto* body = player->AddComponent<engine::Rigidbody>();
    body->useGravity = false;
    body->isKinematic = true;
    player->AddComponent<engine::CapsuleCollider>();
    auto* stranger = engine::GameObject::Create("Stranger");
    stranger->AddComponent<engine::Rigidbody>()->useGravity = false;
    stranger->AddComponent<engine::CapsuleCollider>();
    stranger->transform()->SetPosition({0, 0, 100});
    player->transform()->SetPosition({0, 0, -50});
    Tick();

    // A collider not tagged "Player" moves nothing.
    Tick();
    EXPECT_EQ(plane1->transform()->localPosition(), glm::vec3(0));

    player->transform()->SetPosition({0, 0, 100});
    Tick();
    EXPECT_EQ(plane1->transform()->localPosition(), glm::vec3(0, 0, 200));
    player->transform()->SetPosition({0, 0, 200});
    Tick();
    EXPECT_EQ(plane2->transform()->localPosition(), glm::vec3(0, 0, 300));
}

TEST_F(NodeRangeTest, ATriggerWithoutItsOtherPlaneMovesNothing) {
    auto* plane = engine::GameObject::Create("P1");
    plane->SetTag("Plane_1");
    auto* trigger = engine::GameObject::Create("Trigger");
    trigger->transform()->SetParent(plane->transform(), false);
    trigger->AddComponent<engine::BoxCollider>()->isTrigger = true;
    trigger->AddComponent<qv::BgTrigger>();
    auto* player = engine::GameObject::Create("Player");
    player->SetTag("Player");
    player->AddComponent<engine::Rigidbody>()->useGravity = false;
    player->AddComponent<engine::CapsuleCollider>();
    Tick();
    Tick();
    EXPECT_TRUE(log.Contains("[BgTrigger] no plane tagged Plane_2"));
    EXPECT_EQ(plane->transform()->localPosition(), glm::vec3(0));
}

}  // namespace

namespace {

TEST_F(NodeRangeTest, ScriptsSizeRangesAndSetMapActions) {
    qvtest::BoundScripts scripts;
    scripts.Open();
    auto* go = engine::GameObject::Create("Range");
    auto* range = go->AddComponent<NodeRange>();
    auto* aspect = go->AddComponent<qv::DungeonMapPect>();
    aspect->m_AreaPect = 0.25f;
    auto* mapObj = engine::GameObject::Create("Map");
    auto* map = mapObj->AddComponent<qv::GenericMapSceneCtrl>();
    scripts.Push("range", range);
    scripts.Push("aspect", aspect);
    scripts.Push("map", map);
    ASSERT_TRUE(scripts.Run(R"(
        range:SetRangeType(eNodeRangeType.Box)
        range:SetRangeLength(6, 4, 2)
        assert(range:GetRangeLength() == 6)
        range:SetForwardAngle(30)
        assert(range.m_fForwardAngle == 30)
        range.m_Color = Color(1, 0, 0, 1)
        assert(aspect.AreaPect == 0.25)
        tapped = nil
        map:SetRayActions(function(o) tapped = o end, nil)
        assert(map.CameraCtrl ~= nil)
    )"));
    auto* box = go->GetComponent<engine::BoxCollider>();
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->size, glm::vec3(4, 2, 6));
    EXPECT_FLOAT_EQ(range->m_Color.g, 0);
    map->CameraCtrl->OnTapAction(mapObj);
    ASSERT_TRUE(scripts.Run(R"(
        assert(tapped ~= nil and tapped.name == "Map")
        range:RemoveCollider()
    )"));
    EXPECT_EQ(go->GetComponent<engine::BoxCollider>(), nullptr);
    scripts.Close();
}

}  // namespace

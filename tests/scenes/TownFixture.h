// A small town for the scene-controller tests, on the actors' fixture (sample models, the
// real bundle layer and audio manager): a 60 x 60 baked box ground with its top at y = 0, a
// main camera high above looking down, the scene-object root with the four group nodes and a
// few named nodes, the door with its obstacle, the hero roots, and the controller object with
// its head-look camera, which is enabled last so it registers what the scene holds. The
// effect slots record what the controllers ask of them.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "actors/DollControl.h"
#include "actors/movement/PlayerMoveController.h"
#include "engine/animation/Animator.h"
#include "engine/animation/AnimatorController.h"
#include "engine/core/Application.h"
#include "engine/core/GameObject.h"
#include "engine/core/LayerMask.h"
#include "engine/core/Transform.h"
#include "engine/graphics/Camera.h"
#include "engine/nav/NavMeshSurface.h"
#include "engine/physics/BoxCollider.h"
#include "frame/DelayLuaFun.h"
#include "render/HeadLookCamera.h"
#include "render/HeadLookCameraConfig.h"
#include "render/RenderLinks.h"
#include "scenes/ScenesSetup.h"
#include "scenes/controllers/GameTownSceneControl.h"
#include "scenes/controllers/SceneEffectLinks.h"
#include "tests/actors/ActorsFixture.h"

namespace qvtest {

class TownTest : public ActorsTest {
protected:
    void SetUp() override {
        ActorsTest::SetUp();
        qv::RegisterScenesWithFrame();
        qv::DelayLuaFun::ClearTime();
        engine::Random::InitState(7);
        // The package's layer table names this layer; the tests' package folder has no table.
        if (engine::LayerMask::NameToLayer("Character") < 0) engine::LayerMask::SetLayerName(10, "Character");
        engine::GameObject* ground = engine::GameObject::Create("Ground");
        ground->SetActive(false);
        auto* floor = engine::GameObject::Create("Floor");
        floor->transform()->SetParent(ground->transform(), false);
        floor->transform()->SetPosition({0, -0.5f, 0});
        floor->AddComponent<engine::BoxCollider>()->size = glm::vec3(60, 1, 60);
        ground->AddComponent<engine::NavMeshSurface>();
        ground->SetActive(true);

        auto* cam = engine::GameObject::Create("Main Camera");
        cam->SetTag("MainCamera");
        cam->transform()->SetPosition({0, 50, 0});
        cam->transform()->SetRotation(glm::angleAxis(glm::radians(90.0f), glm::vec3(1, 0, 0)));
        camera = cam->AddComponent<engine::Camera>();

        sceneRoot = engine::GameObject::Create("SceneObjs")->transform();
        for (const char* group : {"PF_root", "AF_root", "Npc_root", "Other_root"}) Node(group, sceneRoot);
        Node("PF_Born", Group("PF_root"), {0, 0, 5});
        Node("PF_Arena", Group("PF_root"), {10, 0, 10});
        Node("PF_Statue", Group("PF_root"), {-10, 0, 10});
        Node("AF_Arena", Group("AF_root"), {10, 0, -10});
        Node("Npc_3", Group("Npc_root"), {-5, 0, -5});
        engine::Transform* door = Node("Other_Door", Group("Other_root"), {0, 0, 0});
        engine::Transform* townDoor = Node("Town_Door", door);
        obstacle = Node("Door_Obstacle", townDoor)->gameObject();
        Node("Other_Born0", Group("Other_root"), {0, 0, 1});
        Node("Other_BornPet", Group("Other_root"), {2, 0, 1});
        ownRoot = engine::GameObject::Create("OwnHeroRoot")->transform();
        otherRoot = engine::GameObject::Create("OtherHeroRoot")->transform();

        effects = {};
        qv::SceneEffectLinks& fx = qv::SceneEffectLinks::Get();
        fx.addShadowCaster = [this](engine::GameObject* obj, bool, bool) {
            record.push_back("caster " + obj->name());
            return true;
        };
        fx.removeAllShadowCasters = [this] { record.push_back("casters cleared"); };
        fx.areaEffectsOf = [this](engine::GameObject* area) {
            std::vector<qv::SceneEffectLinks::AreaEffect> out;
            for (auto& e : effects)
                if (e.area == area->name())
                    out.push_back({&e, e.startDelay, e.stopDelay, [this, &e] { record.push_back("start " + e.name); },
                                   [this, &e] { record.push_back("stop " + e.name); }});
            return out;
        };
        qv::RenderLinks& links = qv::RenderLinks::Get();
        links.playSoundOnce = [this](int32_t type, int32_t id) {
            record.push_back("sound " + std::to_string(type) + " " + std::to_string(id));
        };
    }
    void TearDown() override {
        qv::SceneEffectLinks::Get() = qv::SceneEffectLinks();
        ActorsTest::TearDown();
    }

    engine::Transform* Node(const std::string& name, engine::Transform* parent, glm::vec3 at = glm::vec3(0)) {
        auto* go = engine::GameObject::Create(name);
        go->transform()->SetParent(parent, false);
        go->transform()->SetPosition(at);
        return go->transform();
    }
    engine::Transform* Group(const std::string& name) { return sceneRoot->Find(name); }

    // The controller object with its follow camera; `withCamera` false leaves the camera out.
    qv::GameTownSceneControl* MakeTown(bool withCamera = true) {
        host = engine::GameObject::Create("TownCtrl");
        host->SetActive(false);
        if (withCamera) {
            host->AddComponent<qv::HeadLookCameraConfigObj>();
            host->AddComponent<qv::HeadLookCamera>();
        }
        town = host->AddComponent<qv::GameTownSceneControl>();
        town->m_OwnHeroRoot = ownRoot;
        town->m_OtherHeroRoot = otherRoot;
        town->m_SceneObjsRoot = sceneRoot;
        host->SetActive(true);
        Tick();
        return town;
    }

    // A holder of a camera configuration on a scene node, with a box around it for taps.
    qv::HeadLookCameraConfigObj* Holder(engine::Transform* node, qv::HeadLookCameraType type, int level = 0) {
        auto* holder = node->gameObject()->AddComponent<qv::HeadLookCameraConfigObj>();
        holder->m_Config->m_HeadLookCameraType = type;
        holder->m_Config->m_Level = level;
        return holder;
    }

    bool LoadedWithin(qv::DollControl* doll, int frames = 300) {
        return TickUntil([doll] { return doll && doll->ModelObj(); }, frames);
    }

    struct Effect {
        std::string area, name;
        float startDelay, stopDelay;
    };

    engine::Camera* camera = nullptr;
    engine::Transform* sceneRoot = nullptr;
    engine::Transform* ownRoot = nullptr;
    engine::Transform* otherRoot = nullptr;
    engine::GameObject* obstacle = nullptr;
    engine::GameObject* host = nullptr;
    qv::GameTownSceneControl* town = nullptr;
    std::vector<Effect> effects;
    std::vector<std::string> record;
};

}  // namespace qvtest

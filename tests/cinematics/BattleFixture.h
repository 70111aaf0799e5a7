// Shared pieces of the battle command tests: stand-in actor controls wired into the battle
// slots (sides, slots, nodes, hiding and animation kinds recorded), a timeline to hang
// commands on, the camera module on a rig when a test needs the camera, and a way to run a
// command's own per-frame update with a chosen frame time.
#pragma once

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "cinematics/BattleLinks.h"
#include "cinematics/VantaBattleEngine.h"
#include "cinematics/VantaBattleFormation.h"
#include "cinematics/VantaCmtBase.h"
#include "cinematics/VantaCmtTimeLineCtrl.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "tests/render/CameraFixture.h"

namespace qvtest {

// Seen by the command base as the actor control (by its type name).
class BattleFakeActor : public qv::PoolCtrl {
public:
    std::string TypeName() const override { return "VantaActorCtrl"; }
    int ForceID = 1;
    int FormationID = 1;
    bool shown = true;
    bool animPaused = false;
    std::vector<int> playing;
    std::vector<std::string> journal;
};

// A command whose per-frame update a test can call.
template <class C>
class Driven : public C {
public:
    using C::Update;
    void Step(float dt) {
        engine::Time::deltaTime = dt;
        Update();
    }
};

class BattleTest : public CameraTest {
protected:
    void SetUp() override {
        CameraTest::SetUp();
        qv::VantaBattleEngine::ResetEvents();
        qv::VantaBattleFormation::Reset();
        qv::VantaCmtTimeLineCtrl::RandomSource = nullptr;
        Link();
    }
    void TearDown() override {
        qv::VantaBattleEngine::ResetEvents();
        qv::VantaBattleFormation::Reset();
        qv::VantaCmtTimeLineCtrl::RandomSource = nullptr;
        engine::Time::timeScale = 1;
        CameraTest::TearDown();
    }

    static BattleFakeActor* As(qv::PoolCtrl* c) { return dynamic_cast<BattleFakeActor*>(c); }
    void Link() {
        qv::BattleLinks& l = qv::BattleLinks::Get();
        l.forceId = [](qv::PoolCtrl* c) { return As(c) ? As(c)->ForceID : 0; };
        l.formationId = [](qv::PoolCtrl* c) { return As(c) ? As(c)->FormationID : 0; };
        l.getRoot = [](qv::PoolCtrl* c, int type) -> engine::GameObject* {
            engine::Transform* node = c->transform()->Find("Node" + std::to_string(type));
            return node ? node->gameObject() : nullptr;
        };
        l.isShow = [](qv::PoolCtrl* c) { return As(c)->shown; };
        l.show = [](qv::PoolCtrl* c, bool show) {
            As(c)->shown = show;
            As(c)->journal.push_back(show ? "show" : "hide");
        };
        l.playAnim = [](qv::PoolCtrl* c, int kind) {
            As(c)->playing.push_back(kind);
            As(c)->journal.push_back("play " + std::to_string(kind));
        };
        l.stopAnim = [](qv::PoolCtrl* c, int kind) {
            std::erase(As(c)->playing, kind);
            As(c)->journal.push_back("stop " + std::to_string(kind));
        };
        l.isPlayingAnim = [](qv::PoolCtrl* c, int kind) {
            return std::find(As(c)->playing.begin(), As(c)->playing.end(), kind) != As(c)->playing.end();
        };
        l.pauseAnime = [](qv::PoolCtrl* c, bool pause) {
            As(c)->animPaused = pause;
            As(c)->journal.push_back(pause ? "freeze" : "unfreeze");
        };
        l.fadeBGMTo = [this](float factor, bool fadeIn) { fades.emplace_back(factor, fadeIn); };
    }

    BattleFakeActor* Actor(const std::string& name, glm::vec3 at, int force = 1) {
        auto* actor = engine::GameObject::Create(name)->AddComponent<BattleFakeActor>();
        actor->transform()->SetPosition(at);
        actor->ForceID = force;
        return actor;
    }
    qv::VantaCmtTimeLineCtrl* Timeline(int length = 300) {
        auto* timeline = engine::GameObject::Create("Skill_Test")->AddComponent<qv::VantaCmtTimeLineCtrl>();
        timeline->Length = length;
        timeline->SetReleaseFunc([](engine::GameObject*) { return true; });
        return timeline;
    }
    template <class C>
    Driven<C>* Command(qv::VantaCmtTimeLineCtrl* timeline, float start, float end) {
        auto* cmd = timeline->gameObject()->AddComponent<Driven<C>>();
        cmd->Start = start;
        cmd->End = end;
        timeline->TimeLines.emplace_back(cmd);
        return cmd;
    }
    // Starts the run in dungeon mode, so no frame plays before the test drives the command.
    void Begin(qv::VantaCmtTimeLineCtrl* timeline, qv::PoolCtrl* owner, qv::PoolCtrl* target,
               qv::CameraAnimMode mode = qv::CameraAnimMode::PLAY,
               qv::PlayTimeLineMode play = qv::PlayTimeLineMode::DUNGEON_MODE) {
        timeline->Initialize(owner ? owner->gameObject() : nullptr, target ? target->gameObject() : nullptr, play,
                             false, mode);
    }

    std::vector<std::pair<float, bool>> fades;
};

}  // namespace qvtest

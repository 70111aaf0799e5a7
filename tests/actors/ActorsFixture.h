// Shared pieces of the actors tests: the sample package with its character models ("C012"
// with every clip the tests need, its first clip "Ani_C012_Skin_Idle_01"; "C013" without birth
// and hurt clips), the real bundle layer, resource manager and pools, and the actors and
// diagnostics wired to them as at start-up.
#pragma once

#include <string>

#include "actors/ActorsSetup.h"
#include "actors/VantaActorCtrl.h"
#include "cinematics/CinematicsSetup.h"
#include "diagnostics/AudioManager.h"
#include "diagnostics/DiagnosticsSetup.h"
#include "frame/Facade.h"
#include "resources/ResourceManager.h"
#include "tests/ui/UiFixture.h"

namespace qvtest {

class ActorsTest : public UiTest {
protected:
    void SetUp() override {
        UiTest::SetUp();
        qv::RegisterDiagnosticsWithFrame();
        qv::RegisterActorsWithFrame();
        qv::RegisterCinematicsWithFrame();
        StartResources();
        // Voices play through the audio manager, as in the game.
        if (!engine::GameObject::Find("GameManager")) engine::GameObject::Create("GameManager");
        audio = qv::AppFacade::Instance().AddManager<qv::AudioManager>(qv::ManagerName::AudioMgr);
        ASSERT_NE(audio, nullptr);
        audio->Init();
        log.Clear();
    }

    qv::AudioManager* audio = nullptr;

    // A model spawned through the resource manager, as the dolls get theirs.
    qv::VantaActorCtrl* Spawn(const std::string& model, glm::vec3 at = glm::vec3(0), int scale = 100) {
        qv::PoolCtrl* got = nullptr;
        bool called = false;
        qv::ResourceManager::LoadPrefabAsyncAndCreateActorCtrl(1, 1, at.x, at.y, at.z, 0, 1, model, scale,
                                                               [&](qv::PoolCtrl* c) {
                                                                   got = c;
                                                                   called = true;
                                                               });
        TickUntil([&] { return called; });
        return dynamic_cast<qv::VantaActorCtrl*>(got);
    }
};

}  // namespace qvtest

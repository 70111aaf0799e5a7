// The audio manager over the packed resources fixture: the bundle manager up on it (sound
// effects "201" (0.5 s) and "202" (0.1 s) in "se", music "BGM_Town" (0.5 s) and "BGM_Battle"
// (0.1 s) in their own bundles), the manager added as "AudioMgr" on the game manager's object
// with the table below, both volumes at 1, and a listener.
#pragma once

#include <span>
#include <string>
#include <string_view>

#include "diagnostics/AudioManager.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/GameObject.h"
#include "frame/AppConst.h"
#include "frame/Facade.h"
#include "resources/ResourceManager.h"
#include "tests/resources/BundleFixture.h"

namespace qvtest {

// 201 a click; 202 lowers the music to 30 % for 2 s; 203 plays twice; 204 loops; 205 names a
// clip the bundle lacks; 206 picks one of three units; 7 and 8 are looping music with fade
// times 0 and 400 ms.
inline constexpr std::string_view kAudioTable = R"({
  "id":           [201, 202, 203, 204, 205, 206, 7, 8],
  "ctrl_fadein":  [0, 0, 0, 0, 0, 0, 0, 400],
  "ctrl_fadeout": [0, 0, 0, 0, 0, 0, 0, 400],
  "ctrl_bgm":     [100, 30, 100, 100, 100, 100, 100, 100],
  "ctrl_time":    [0, 2000, 0, 0, 0, 0, 0, 0],
  "content": [
    [{"path": "201", "times": 1, "volume": 100}],
    [{"path": "202", "times": 1, "volume": 80}],
    [{"path": "201", "times": 2, "volume": 100}],
    [{"path": "202", "times": 0, "volume": 100}],
    [{"path": "nothing_here", "times": 1, "volume": 100}],
    [{"path": "201", "times": 1, "volume": 10}, {"path": "202", "times": 1, "volume": 20},
     {"path": "201", "times": 1, "volume": 30}],
    [{"path": "BGM_Town", "times": 0, "volume": 100}],
    [{"path": "BGM_Battle", "times": 0, "volume": 50}]
  ]
})";

class AudioFixture : public BundleTest {
protected:
    void SetUp() override {
        BundleTest::SetUp();
        qv::ResourceManager::Reset();
        bool ready = false;
        qv::ResourceManager::GetInst()->LoadResource([&] { ready = true; });
        for (int i = 0; i < 60 && !ready; ++i) Tick();
        ASSERT_TRUE(ready);
        host = engine::GameObject::Create("GameManager");
        audio = qv::AppFacade::Instance().AddManager<qv::AudioManager>(qv::ManagerName::AudioMgr);
        ASSERT_NE(audio, nullptr);
        InitTable();
        audio->SetSEVolume(1);
        audio->SetBgmVolume(1);
        Tick();  // the manager starts
        log.Clear();
    }
    void InitTable(std::string_view table = kAudioTable) {
        audio->Init(std::span<const uint8_t>(reinterpret_cast<const uint8_t*>(table.data()), table.size()));
    }
    // Ticks frames of dt until `seconds` have passed.
    void Run(double seconds, double dt = 0.05) {
        for (double t = 0; t < seconds - 1e-9; t += dt) Tick(dt);
    }
    bool Loaded(const std::string& bundle) { return qv::AssetBundleModule::LoadedBundles().count(bundle) > 0; }

    engine::GameObject* host = nullptr;
    qv::AudioManager* audio = nullptr;
};

}  // namespace qvtest

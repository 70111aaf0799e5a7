// Shared pieces of the command tests: a stand-in actor control (the real one sits in a higher
// folder) reached through the effect links, its nodes as children named "Node_<type>", a
// timeline that carries the performer and the target, an effect template with particles and a
// mesh renderer, and sounds that record what the commands do with them.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "cinematics/EffectLinks.h"
#include "cinematics/VantaBattleEngine.h"
#include "cinematics/VantaCmtTimeLineCtrl.h"
#include "engine/assets/Template.h"
#include "engine/core/ComponentRegistry.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/graphics/MeshRenderer.h"
#include "engine/graphics/ParticleSystem.h"
#include "resources/PoolCtrl.h"
#include "tests/support/EngineTest.h"

namespace qvtest {

class FakeActor : public qv::PoolCtrl {
public:
    std::string TypeName() const override { return "VantaActorCtrl"; }
    bool shown = true;
    int force = 1;
    int formation = 1;
};

class FakeSound : public qv::CommandSound {
public:
    bool IsPlaying() const override { return playing; }
    void Stop() override {
        // Counts only a stop that ends a playing sound, so two Stop calls in a row leave stops at
        // 1.
        if (playing) ++stops;
        playing = false;
    }
    void Pause(bool p) override { paused = p; }
    void SetPitch(float p) override { pitch = p; }
    float Pitch() const override { return pitch; }

    bool playing = true;
    bool paused = false;
    int stops = 0;
    float pitch = 1;
    int voice = 0;
    int other = 0;
    bool loop = false;
    glm::vec3 at{0.0f};
};

class CommandTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        qv::VantaBattleEngine::ResetEvents();
        qv::EffectLinks& links = qv::EffectLinks::Get();
        links.getRoot = [](qv::PoolCtrl* actor, int type) -> engine::GameObject* {
            engine::Transform* node = actor->transform()->Find("Node_" + std::to_string(type));
            return node ? node->gameObject() : nullptr;
        };
        // The cast is unchecked here and in the next two links, so the actors passed in must be
        // FakeActor objects, as MakeActor creates them.
        links.isShow = [](qv::PoolCtrl* actor) { return static_cast<FakeActor*>(actor)->shown; };
        links.forceId = [](qv::PoolCtrl* actor) { return static_cast<FakeActor*>(actor)->force; };
        links.formationId = [](qv::PoolCtrl* actor) { return static_cast<FakeActor*>(actor)->formation; };
        // Read at each call, so a test can clear audioManager in the middle of a run.
        links.hasAudioManager = [this] { return audioManager; };
        links.playClip = [this](int type, std::shared_ptr<engine::AudioClip>, const glm::vec3& at,
                                bool loop) -> qv::CommandSoundPtr {
            // A clip has no voice number, so its type is kept in this separate list. Its indexes
            // match those of sounds only while no voice is played.
            clipTypes.push_back(type);
            return Record(0, 0, at, loop);
        };
        links.playVoice = [this](qv::PoolCtrl*, int voice, const glm::vec3& at, bool loop) -> qv::CommandSoundPtr {
            return Record(voice, 0, at, loop);
        };
        links.randomPlayVoice = [this](qv::PoolCtrl*, int voice, int other, const glm::vec3& at,
                                       bool loop) -> qv::CommandSoundPtr { return Record(voice, other, at, loop); };

        owner = MakeActor("Owner", {0, 0, 0});
        target = MakeActor("Target", {0, 0, 10});
        timelineObject = engine::GameObject::Create("Timeline");
        timeline = timelineObject->AddComponent<qv::VantaCmtTimeLineCtrl>();
        timeline->Length = 300;
    }
    void TearDown() override {
        // The lambdas hold this fixture's address and the links are global, so they must be
        // replaced before the fixture is destroyed.
        qv::EffectLinks::Get() = qv::EffectLinks();
        qv::VantaBattleEngine::ResetEvents();
        EngineTest::TearDown();
    }
    FakeActor* MakeActor(const std::string& name, glm::vec3 at) {
        engine::GameObject* object = engine::GameObject::Create(name);
        object->transform()->SetPosition(at);
        // The three nodes sit at different heights, 0, 1 and 1.5 for types 0, 4 and 6, so a
        // position tells which node a command used. Asking getRoot for another type gives null.
        for (int type : {0, 4, 6}) {
            engine::GameObject* node = engine::GameObject::Create("Node_" + std::to_string(type));
            node->transform()->SetParent(object->transform(), false);
            node->transform()->SetLocalPosition({0, static_cast<float>(type) * 0.25f, 0});
        }
        return object->AddComponent<FakeActor>();
    }
    // Starts the timeline's run with the two actors, so commands initialised on it see them.
    void StartRun() {
        timeline->Initialize(owner->gameObject(), target->gameObject(), qv::PlayTimeLineMode::DUNGEON_MODE, false,
                             qv::CameraAnimMode::SKIP);
    }
    template <class T>
    T* Command(float start, float end) {
        // The command is attached to the timeline's object but not entered in TimeLines; a test
        // that needs it listed does that itself.
        auto* command = timelineObject->AddComponent<T>();
        command->Start = start;
        command->End = end;
        return command;
    }
    static std::shared_ptr<engine::Template> EffectTemplate(const std::string& name) {
        // The nesting of braces decides the JSON shape: a list of pairs that each start with a
        // string becomes an object, and a list of such objects becomes an array.
        nlohmann::json tree = {{"name", name},
                               {"components", {{{"type", "ParticleSystem"}}, {{"type", "MeshRenderer"}}}},
                               {"children", {{{"name", "Sparks"}, {"components", {{{"type", "ParticleSystem"}}}}}}}};
        return std::make_shared<engine::Template>(name, tree);
    }
    qv::CommandSoundPtr Record(int voice, int other, const glm::vec3& at, bool loop) {
        auto sound = std::make_shared<FakeSound>();
        sound->voice = voice;
        sound->other = other;
        sound->at = at;
        sound->loop = loop;
        // Shared ownership keeps the sound readable after the command has dropped its own pointer.
        sounds.push_back(sound);
        return sound;
    }

    FakeActor* owner = nullptr;
    FakeActor* target = nullptr;
    engine::GameObject* timelineObject = nullptr;
    qv::VantaCmtTimeLineCtrl* timeline = nullptr;
    bool audioManager = true;
    std::vector<std::shared_ptr<FakeSound>> sounds;
    std::vector<int> clipTypes;
};

}  // namespace qvtest

// The effect, sound and screen commands: where effects stand and when they go back, the UI
// panel's node, the sound cut rules and pitch, and the black-screen fade with the scene hiding.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "cinematics/CinematicsSetup.h"
#include "cinematics/VantaBattleFormation.h"
#include "cinematics/VantaCmtAudio.h"
#include "cinematics/VantaCmtEffects.h"
#include "cinematics/VantaCmtEvolutionMaterial.h"
#include "cinematics/VantaCmtHideScene.h"
#include "engine/assets/AudioClip.h"
#include "engine/assets/Material.h"
#include "engine/core/ObjectTree.h"
#include "engine/core/Time.h"
#include "engine/graphics/Camera.h"
#include "engine/graphics/MeshRenderer.h"
#include "engine/graphics/ParticleSystem.h"
#include "engine/graphics/SkinnedMeshRenderer.h"
#include "engine/io/Files.h"
#include "frame/Facade.h"
#include "render/CameraModule.h"
#include "render/RenderSetup.h"
#include "resources/GameObjectPool.h"
#include "resources/PoolModule.h"
#include "tests/cinematics/CommandFixture.h"

namespace qvtest {
namespace {

using qv::VantaCmtEffectOnNode;
using qv::VantaCmtEffectOnPos;

// Fixture for commands that spawn a pooled effect. Effect() hands back a command that is preloaded
// and initialised but not yet played, and Idle() reads its pool, so a test can tell an instance
// that went back to the pool from one that was merely switched off.
class EffectCommandTest : public CommandTest {
protected:
    template <class T>
    T* Effect(float length) {
        // The prefab has to be in place before PreloadSync, and the run started before Init. The
        // tests set nodes, positions and delays on the returned command, so Play and Stop must
        // read those fields when called, not a copy taken in Init.
        auto* command = Command<T>(0, length);
        command->Prefab = EffectTemplate("Hit");
        command->PreloadSync();
        StartRun();
        command->Init(timeline);
        return command;
    }
    static int Idle(const std::string& pool) {
        qv::GameObjectPool* p = qv::PoolModule::Get()->GetPool(pool);
        // -1 keeps a pool that does not exist apart from one that exists with nothing idle, which
        // gives 0.
        return p ? p->GetAvailableCount() : -1;
    }
};

TEST_F(EffectCommandTest, AnEffectOnAHiddenPerformerStandsWhereItStandsWhenShown) {
    // The node sits 1 above the performer's root. Parked at y -1000 the node is really at -999,
    // yet the free-standing effect is expected at 0 + 1 = 1, the height the node has when the
    // performer is shown.
    owner->transform()->SetPosition({0, -1000, 0});
    owner->shown = false;
    auto* command = Effect<VantaCmtEffectOnNode>(1);
    command->EffectNode = 4;
    command->Play();
    ASSERT_NE(command->Effect(), nullptr);
    EXPECT_NEAR(command->Effect()->transform()->position().y, 1.0f, 1e-3f);
    // Attached effects follow the node instead.
    command->Stop(true);
    command->IsFollow = true;
    command->IsResetRot = true;
    // The 30 degree turn gives the node a world rotation of its own, so an identity local rotation
    // further down shows that the effect turns with its parent.
    owner->transform()->SetEulerAngles({0, 30, 0});
    command->Play();
    EXPECT_EQ(command->Effect()->transform()->parent()->gameObject()->name(), "Node_4");
    // A quaternion and its negative are the same rotation, so w may be 1 or -1 for identity; hence
    // the absolute value.
    EXPECT_NEAR(std::abs(command->Effect()->transform()->localRotation().w), 1.0f, 1e-6f);
    // Once attached, the effect goes where the hidden performer really is: -1000 + 1 = -999.
    EXPECT_NEAR(command->Effect()->transform()->position().y, -999.0f, 1e-3f);
}

TEST_F(EffectCommandTest, AnEffectOnTheTargetTakesTheOwnersMirroredScaleAndTheTargetsFacing) {
    // Owner and target get different transforms so that each expected value can come from one of
    // them only: the mirrored x scale from the owner, position (0, 0, 10) and facing from the
    // target.
    owner->transform()->SetLocalScale({-1, 1, 1});
    target->transform()->SetEulerAngles({0, 180, 0});
    auto* command = Effect<VantaCmtEffectOnNode>(1);
    command->EffectTarget = VantaCmtEffectOnNode::eEffectTarget::TARGET;
    command->Play();
    engine::Transform* fx = command->Effect()->transform();
    EXPECT_EQ(fx->localScale(), glm::vec3(-1, 1, 1));
    EXPECT_NEAR(glm::length(fx->position() - glm::vec3(0, 0, 10)), 0.0f, 1e-4f);
    // Forward is +Z, and a yaw of 180 degrees turns it to (0, 0, -1). The rotation leaves rounding
    // residue, so the distance is compared with a tolerance while the scale above is compared
    // exactly.
    EXPECT_NEAR(glm::length(fx->forward() - glm::vec3(0, 0, -1)), 0.0f, 1e-4f);
}

TEST_F(EffectCommandTest, AnImmediateStopReleasesAtOnceARegularOneAfterTheDelay) {
    // After the setup both commands are driven through the base class pointer, which holds them to
    // the same release behaviour.
    for (bool onPos : {false, true}) {
        SCOPED_TRACE(onPos ? "EffectOnPos" : "EffectOnNode");
        qv::VantaCmtEffectBase* command = nullptr;
        if (onPos) {
            auto* c = Effect<VantaCmtEffectOnPos>(1);
            c->DelayReleaseTime = 2;
            command = c;
        } else {
            auto* c = Effect<VantaCmtEffectOnNode>(1);
            c->DelayReleaseTime = 2;
            command = c;
        }
        command->Play();
        qv::PoolCtrl* effect = command->Effect();
        ASSERT_NE(effect, nullptr);
        command->Stop(true);
        // No frame is ticked between the Stop and this check, so an immediate stop has to release
        // within the call, whatever the 2 s delay says.
        EXPECT_EQ(Idle(command->PoolName()), 1);
        EXPECT_FALSE(effect->gameObject()->activeSelf());

        command->Play();
        // Fetched again because this is a new Play; the earlier pointer belongs to an instance
        // that has already been released.
        effect = command->Effect();
        command->Stop(false);
        // A regular stop ends the particles at once but leaves the object active, so what is
        // already on screen can fade out during the delay.
        EXPECT_FALSE(effect->GetComponent<engine::ParticleSystem>()->isPlaying());
        // The two counts bracket the 2 s delay at 60 frames a second: 110 frames are about 1.83 s,
        // still waiting, and 125 frames are about 2.08 s, released.
        TickFrames(110);
        EXPECT_TRUE(effect->gameObject()->activeSelf());
        TickFrames(15);
        EXPECT_FALSE(effect->gameObject()->activeSelf());
        // One idle instance and not two: the second Play took the released effect back out of the
        // pool instead of making another.
        EXPECT_EQ(Idle(command->PoolName()), 1);
    }
}

TEST_F(EffectCommandTest, AnEffectHiddenByShowIsActivatedBeforeItIsReleased) {
    auto* command = Effect<VantaCmtEffectOnNode>(1);
    command->DelayReleaseTime = 0.5f;
    command->Play();
    qv::PoolCtrl* effect = command->Effect();
    // Show(false) deactivates the object without releasing it, so the command still owns the
    // effect when Stop arrives.
    command->Show(false);
    EXPECT_FALSE(effect->gameObject()->activeSelf());
    command->Stop(false);
    // The reactivation happens inside Stop, before the delay runs. The 40 frames that follow,
    // about 0.67 s, then carry it past the 0.5 s delay and into the pool.
    EXPECT_TRUE(effect->gameObject()->activeSelf());
    TickFrames(40);
    EXPECT_EQ(Idle(command->PoolName()), 1);
}

TEST_F(EffectCommandTest, ANegativeDelayFromATemplateReleasesAtOnce) {
    auto* command = Effect<VantaCmtEffectOnNode>(1);
    // A template can carry a negative delay. It has to act like no delay: the checks follow Stop
    // without a tick, so a release left to a timer would fail them.
    command->DelayReleaseTime = -2;
    command->Play();
    qv::PoolCtrl* effect = command->Effect();
    command->Stop(false);
    EXPECT_FALSE(effect->gameObject()->activeSelf());
    EXPECT_EQ(Idle(command->PoolName()), 1);
}

TEST_F(EffectCommandTest, EffectOnPosStandsOnTheFormation) {
    qv::VantaBattleFormation::Reset();
    qv::VantaBattleFormation::SetFormationSize(2, 3, 4);
    for (int slot = 1; slot <= 6; ++slot) {
        // x equals the slot number and z tells the forces apart, which makes averages easy to
        // read: the row of slot 5 holds slots 4, 5 and 6 and centres on x 5, while the whole
        // formation centres on x 3.5.
        qv::VantaBattleFormation::SetFormationPos(1, slot, static_cast<float>(slot), 0, 0);
        qv::VantaBattleFormation::SetFormationPos(2, slot, static_cast<float>(slot), 0, 30);
    }
    qv::VantaBattleFormation::SetSceneCenter(7, 8, 9);
    owner->force = 1;
    owner->formation = 5;
    target->force = 2;
    target->formation = 2;
    using P = VantaCmtEffectOnPos::EffectPosType;
    struct Case {
        P type;
        glm::vec3 expected;
    };
    // Expected places come from the formation table itself, so this test covers which query each
    // type picks, not the arithmetic behind it. The last entry is a number with no position of its
    // own and lands on the origin.
    const Case cases[] = {
        {P::SELF_COLUMN, qv::VantaBattleFormation::GetColumnFrontPos(1, 5)},
        {P::SELF_ROW_CENTER, qv::VantaBattleFormation::GetRowCenter(1, 5)},
        {P::SELF_FORMATION_CENTER, qv::VantaBattleFormation::GetFormationCenterPos(1)},
        {P::TARGET_COLUMN, qv::VantaBattleFormation::GetColumnFrontPos(2, 2)},
        {P::TARGET_ROW_CENTER, qv::VantaBattleFormation::GetRowCenter(2, 2)},
        {P::TARGET_FORMATION_CENTER, qv::VantaBattleFormation::GetFormationCenterPos(2)},
        {P::SCENE_CENTER, glm::vec3(7, 8, 9)},
        {static_cast<P>(42), glm::vec3(0.0f)},
    };
    // A scale other than 1 is needed to see IsScale work: with the flag the effect takes the
    // owner's 2, without it the effect keeps 1.
    owner->transform()->SetLocalScale({2, 2, 2});
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.type));
        auto* command = Effect<VantaCmtEffectOnPos>(1);
        command->PosType = c.type;
        command->IsScale = c.type != P::SCENE_CENTER;
        command->Play();
        ASSERT_NE(command->Effect(), nullptr);
        EXPECT_NEAR(glm::length(command->Effect()->transform()->position() - c.expected), 0.0f, 1e-4f);
        EXPECT_EQ(command->Effect()->transform()->localScale(), command->IsScale ? glm::vec3(2.0f) : glm::vec3(1.0f));
    }
    // The rows and columns the cases read are really different places.
    EXPECT_NE(qv::VantaBattleFormation::GetRowCenter(1, 5), qv::VantaBattleFormation::GetColumnFrontPos(1, 5));
    // The formation table is static and outlives the test, so it is emptied here to keep these
    // positions out of later tests.
    qv::VantaBattleFormation::Reset();
}

TEST_F(EffectCommandTest, TheUIEffectNeedsItsPanelNode) {
    auto* command = Effect<qv::VantaCmtUIEffect>(1);
    command->Play();
    EXPECT_TRUE(log.Contains(
        "[VantaCmtUIEffect]no UI node:UICanvas//GUIRoot//UI_Battle_Effects_Panel//Node_EffectsParent"));
    EXPECT_EQ(command->Effect(), nullptr);
    // There is no effect to release after the failed Play; Stop has to cope with that.
    command->Stop(false);

    // Builds the path from the log message one level at a time, each new child becoming the parent
    // of the next, and leaves node on Node_EffectsParent.
    engine::GameObject* node = engine::GameObject::Create("UICanvas");
    for (const char* name : {"GUIRoot", "UI_Battle_Effects_Panel", "Node_EffectsParent"}) {
        engine::GameObject* child = engine::GameObject::Create(name);
        child->transform()->SetParent(node->transform(), false);
        node = child;
    }
    // Off the origin on purpose: a local position of zero then proves that the effect sits on the
    // node and did not keep a world position of zero.
    node->transform()->SetPosition({3, 4, 0});
    // Init is not called again, so Play has to look the node up itself and must not remember the
    // earlier miss.
    command->Play();
    ASSERT_NE(command->Effect(), nullptr);
    EXPECT_EQ(command->Effect()->transform()->parent(), node->transform());
    EXPECT_EQ(command->Effect()->transform()->localPosition(), glm::vec3(0.0f));
    qv::PoolCtrl* effect = command->Effect();
    // Released at once whatever the flag.
    command->Stop(false);
    EXPECT_FALSE(effect->gameObject()->activeSelf());
}

TEST_F(EffectCommandTest, PauseFreezesWhatAnimatesUnderTheEffect) {
    auto* command = Effect<VantaCmtEffectOnNode>(1);
    command->Play();
    auto* particles = command->Effect()->GetComponent<engine::ParticleSystem>();
    command->OnPause(true);
    EXPECT_EQ(particles->main.simulationSpeed, 0.0f);
    // The second pause arrives while the speed is already 0. If it stored that as the speed to
    // return to, the resume would leave the particles frozen.
    command->OnPause(true);
    command->OnPause(false);
    EXPECT_EQ(particles->main.simulationSpeed, 1.0f);
}

// ---- sound

struct CutCase {
    bool loop;
    bool immediate;
    // Expected result: true when the sound loops or the stop is immediate. Only a one-shot at its
    // regular end plays on.
    bool cut;
};

// GoogleTest finds this function by argument-dependent lookup, so it must keep its name and stay
// in the namespace of CutCase; without it a failing case is printed as raw bytes.
void PrintTo(const CutCase& c, std::ostream* os) {
    *os << (c.loop ? "loop" : "one-shot") << (c.immediate ? ", interrupted" : ", regular end");
}

class AudioCommandTest : public CommandTest, public ::testing::WithParamInterface<CutCase> {
protected:
    // The returned command has a clip and has been through Init but has not played. Each sound
    // requested adds an entry to sounds, so index 0 is the first Play and index 1 the second.
    qv::VantaCmtAudio* Audio() {
        auto* command = Command<qv::VantaCmtAudio>(0, 1);
        command->Audio = std::make_shared<engine::AudioClip>("Swish", 8000, 1, 800);
        StartRun();
        command->Init(timeline);
        return command;
    }
};

TEST_P(AudioCommandTest, StopCutsLoopsAndInterruptedSounds) {
    const CutCase& c = GetParam();
    auto* command = Audio();
    command->IsLoop = c.loop;
    command->Play();
    ASSERT_EQ(sounds.size(), 1u);
    EXPECT_EQ(clipTypes, std::vector<int>{2});
    EXPECT_EQ(sounds[0]->loop, c.loop);
    command->Stop(c.immediate);
    EXPECT_EQ(sounds[0]->stops, c.cut ? 1 : 0);
    // The command lets go of the sound even when it leaves it running. Otherwise, in the one-shot
    // case with a regular end, the immediate Stop below would raise the count from 0 to 1.
    EXPECT_EQ(command->Sound(), nullptr);
    command->Stop(true);
    EXPECT_EQ(sounds[0]->stops, c.cut ? 1 : 0) << "a stop after the sound is forgotten reaches nothing";
}

// All four combinations of the two flags.
INSTANTIATE_TEST_SUITE_P(Cuts, AudioCommandTest,
                         ::testing::Values(CutCase{false, false, false}, CutCase{false, true, true},
                                           CutCase{true, false, true}, CutCase{true, true, true}));

// A separate suite for tests that need the audio setup but no CutCase. They run once each and must
// not call GetParam(), which has no value in a TEST_F.
class AudioCommandCases : public AudioCommandTest {};

TEST_F(AudioCommandCases, PitchFollowsTheTimeScaleOnceAndPositionsFollowTheSide) {
    engine::Time::timeScale = 2.0f;
    auto* command = Audio();
    command->TimeScaleState = qv::VantaCmtAudio::AudioTimeScaleState::TRUE;
    command->PosType = qv::VantaCmtAudio::AudioPosType::TARGET;
    command->Play();
    ASSERT_EQ(sounds.size(), 1u);
    EXPECT_FLOAT_EQ(sounds[0]->pitch, 2.0f);
    EXPECT_EQ(sounds[0]->at, glm::vec3(0, 0, 10));
    // The scale changes while the sound is playing and the pitch stays at 2: it is taken once, at
    // Play, and not followed afterwards.
    engine::Time::timeScale = 1.0f;
    EXPECT_FLOAT_EQ(sounds[0]->pitch, 2.0f);
    command->OnPause(true);
    EXPECT_TRUE(sounds[0]->paused);
    command->OnPause(false);
    EXPECT_FALSE(sounds[0]->paused);
    command->Stop(false);

    command->TimeScaleState = qv::VantaCmtAudio::AudioTimeScaleState::FALSE;
    command->PosType = qv::VantaCmtAudio::AudioPosType::SELF;
    command->Play();
    EXPECT_FLOAT_EQ(sounds[1]->pitch, 1.0f);
    EXPECT_EQ(sounds[1]->at, glm::vec3(0.0f));
}

TEST_F(AudioCommandCases, VoicesComeFromThePerformerAndAMissingClipKeepsTheCommandIdle) {
    auto* command = Audio();
    command->Voice = 6;
    command->Play();
    command->RandomVoice = 7;
    command->Play();
    ASSERT_EQ(sounds.size(), 2u);
    EXPECT_EQ(sounds[0]->voice, 6);
    EXPECT_EQ(sounds[0]->other, 0);
    EXPECT_EQ(sounds[1]->other, 7);
    // The command has a clip as well, but no clip was requested: a voice takes its place.
    EXPECT_TRUE(clipTypes.empty());
    command->Stop(false);

    // Voice is still 6 and RandomVoice still 7 here, so the absent clip keeps even the voices from
    // playing.
    command->Audio = nullptr;
    command->Play();
    EXPECT_FALSE(command->IsPlaying());
    EXPECT_EQ(sounds.size(), 2u);

    // Without an audio manager at Init there is no clip sound.
    audioManager = false;
    command->Audio = std::make_shared<engine::AudioClip>("Swish", 8000, 1, 800);
    // Back to 0 so that Play goes for the clip, the way that depends on the audio manager; Init is
    // repeated to pick up the manager's absence.
    command->Voice = 0;
    command->Init(timeline);
    command->Play();
    EXPECT_EQ(sounds.size(), 2u);
}

// ---- evolution materials

class EvolutionTest : public CommandTest {
protected:
    void SetUp() override {
        CommandTest::SetUp();
        normal = std::make_shared<engine::Material>("Body");
        evolution = std::make_shared<engine::Material>("Body_Evolution");
        engine::GameObject* body = engine::GameObject::Create("Body");
        body->transform()->SetParent(owner->transform(), false);
        skin = body->AddComponent<engine::SkinnedMeshRenderer>();
        skin->SetMaterial(normal);
        // Stands in for the game's lookup of evolution materials. Only the owner has entries; any
        // other creature gets an empty list, which the target test relies on.
        qv::EffectLinks::Get().evolutionMaterials = [this](engine::GameObject* creature) {
            std::vector<qv::EvolutionMaterialEntry> out;
            if (creature != owner->gameObject()) return out;
            out.push_back({skin, normal, evolution});
            out.push_back({nullptr, normal, evolution});  // a component whose object has no skinned mesh
            return out;
        };
    }
    std::shared_ptr<engine::Material> normal;
    std::shared_ptr<engine::Material> evolution;
    engine::SkinnedMeshRenderer* skin = nullptr;
};

TEST_F(EvolutionTest, TheValueHoldsRampsAndHoldsThenStopWritesTheEndAndTakesTheMaterialsBack) {
    auto* command = Command<qv::VantaCmtEvolutionMaterial>(0, 1.5f);
    command->ShaderProperty = "_Evolve";
    command->StartValue = 0;
    command->EndValue = 1;
    command->FirstTime = 0.25f;
    command->ThirdTime = 0.25f;
    StartRun();
    command->Init(timeline);
    // Two entries were supplied; the one without a renderer is reported and dropped.
    EXPECT_EQ(command->RendererCount(), 1u);
    EXPECT_TRUE(log.Contains("without a SkinnedMeshRenderer"));
    command->Play();
    EXPECT_EQ(skin->sharedMaterial(), evolution);
    std::vector<float> values;
    for (int i = 0; i < 6; ++i) {
        command->Step(0.25f);
        values.push_back(evolution->GetFloat("_Evolve"));
    }
    // Each step works with the time elapsed before it. At 0 s the start value holds, and from 0.25
    // s the value ramps over 1.5 - 0.25 - 0.25 = 1 s, so 0.5 s gives 0.25 and 1 s gives 0.75. At
    // 1.25 s the closing hold begins and writes nothing, so 0.75 stays.
    EXPECT_EQ(values, (std::vector<float>{0, 0, 0.25f, 0.5f, 0.75f, 0.75f}));
    command->Stop(false);
    // The steps ended at 0.75, so the 1 can only have been written by Stop.
    EXPECT_FLOAT_EQ(evolution->GetFloat("_Evolve"), 1.0f);
    EXPECT_EQ(skin->sharedMaterial(), normal);
}

TEST_F(EvolutionTest, TheTargetsMaterialsAndADestroyedRendererAreHandled) {
    auto* command = Command<qv::VantaCmtEvolutionMaterial>(0, 1);
    command->m_eTarget = qv::VantaCmtEvolutionMaterial::CmtTarget::TARGET;
    StartRun();
    command->Init(timeline);
    EXPECT_EQ(command->RendererCount(), 0u);
    command->m_eTarget = qv::VantaCmtEvolutionMaterial::CmtTarget::SELF;
    // A second Init rebuilds the renderer list for the new target setting.
    command->Init(timeline);
    command->ShaderProperty = "_Evolve";
    command->EndValue = 1;
    command->Play();
    // A marker value written by hand. Had the command kept the destroyed renderer's material in
    // use, Stop would have replaced it with the end value 1.
    evolution->SetFloat("_Evolve", 0.5f);
    engine::Object::DestroyImmediate(skin->gameObject());
    command->Step(0.5f);
    command->Stop(true);
    EXPECT_FLOAT_EQ(evolution->GetFloat("_Evolve"), 0.5f) << "a renderer gone is left out";
}

// ---- the black screen

class HideSceneTest : public CommandTest {
protected:
    void SetUp() override {
        CommandTest::SetUp();
        qv::RegisterRenderWithFrame();
        engine::GameObject* cameraObject = engine::GameObject::Create("Camera");
        cameraObject->SetTag("MainCamera");
        cameraObject->AddComponent<engine::Camera>();
        engine::GameObject* node = cameraObject;
        // The command looks for the plane at the end of this chain below the main camera. The rig
        // and the GameManager object are built before StartUp, and the assertion below stops the
        // test if the camera module cannot be reached.
        for (const char* name : {"BlackCamera", "Screen_Black", "Plane001"}) {
            engine::GameObject* child = engine::GameObject::Create(name);
            child->transform()->SetParent(node->transform(), false);
            node = child;
        }
        plane = node->AddComponent<engine::MeshRenderer>();
        engine::MaterialPropertyBlock block;
        // Three different colour values show whether an alpha write disturbs the colour, and the
        // alpha of 0.9 makes a later 0 a visible change.
        block.SetVector("_TintColor", glm::vec4(0.1f, 0.2f, 0.3f, 0.9f));
        plane->SetPropertyBlock(block);
        engine::GameObject::Create("GameManager");
        qv::AppFacade::Instance().StartUp();
        ASSERT_NE(qv::CameraModule::FromGameManager(), nullptr);
        keep = engine::GameObject::Create("DontSave");
        keep->hideFlags = 61;
        // A root that is inactive before the command starts; restoring the scene must not switch
        // it on.
        off = engine::GameObject::Create("AlreadyOff");
        off->SetActive(false);
    }
    glm::vec4 Tint() const {
        engine::MaterialPropertyBlock block;
        plane->GetPropertyBlock(block);
        return block.GetVector("_TintColor");
    }

    engine::MeshRenderer* plane = nullptr;
    engine::GameObject* keep = nullptr;
    engine::GameObject* off = nullptr;
};

TEST_F(HideSceneTest, TheAlphaRisesOverTheFadeAndTheRootsGoOnTheFirstFrameAfterIt) {
    auto* command = Command<qv::VantaCmtHideScene>(0, 3);
    command->FadeTime = 1;
    StartRun();
    command->Init(timeline);
    ASSERT_TRUE(command->HasPlane());
    command->Play();
    std::vector<float> alphas;
    std::vector<size_t> hidden;
    for (int i = 0; i < 6; ++i) {
        command->Step(0.25f);
        alphas.push_back(Tint().w);
        hidden.push_back(command->HiddenCount());
    }
    // Like the other ramps, a step uses the time before it: 0, 0.25, 0.5 and 0.75 s of a 1 s fade.
    // The fifth step sees 1 s, hides the roots and leaves the alpha at 0.75.
    EXPECT_EQ(alphas, (std::vector<float>{0, 0.25f, 0.5f, 0.75f, 0.75f, 0.75f}));
    EXPECT_EQ(hidden[3], 0u);
    EXPECT_GT(hidden[4], 0u);
    // The count stays put on the following step, so the roots are gathered once and not again each
    // frame.
    EXPECT_EQ(hidden[5], hidden[4]);
    EXPECT_EQ(glm::vec3(Tint()), glm::vec3(0.1f, 0.2f, 0.3f));
    EXPECT_TRUE(keep->activeSelf());
    EXPECT_FALSE(owner->gameObject()->activeSelf());

    // Stop gives the roots back (the inactive one stays inactive) and clears the alpha.
    command->Stop(false);
    EXPECT_EQ(command->HiddenCount(), 0u);
    EXPECT_TRUE(owner->gameObject()->activeSelf());
    EXPECT_FALSE(off->activeSelf());
    EXPECT_EQ(Tint().w, 0.0f);
}

TEST_F(HideSceneTest, NoFadeHidesOnTheFirstFrameAndAPauseGivesTheSceneBack) {
    auto* command = Command<qv::VantaCmtHideScene>(0, 3);
    StartRun();
    command->Init(timeline);
    command->Play();
    command->Step(0.25f);
    // FadeTime is left unset, so the first step is already past the fade. The plane began at 0.9,
    // so the 0 means that the alpha was cleared and not raised.
    EXPECT_EQ(Tint().w, 0.0f);
    EXPECT_FALSE(target->gameObject()->activeSelf());
    command->OnPause(true);
    EXPECT_TRUE(target->gameObject()->activeSelf());
    command->OnPause(false);
    // The roots are checked after one more step, by which time a resumed command must have hidden
    // them again.
    command->Step(0.25f);
    EXPECT_FALSE(target->gameObject()->activeSelf());
    command->Stop(true);
    EXPECT_TRUE(target->gameObject()->activeSelf());
}

// The sample battle scene's camera rig carries the plane the command darkens.
class SampleRigTest : public CommandTest {};

// Uses the plain command fixture, not HideSceneTest, so the only plane the command can find is the
// one built from the scene file. Malformed JSON or a missing "roots" throws, which GoogleTest
// reports as a failure.
TEST_F(SampleRigTest, TheBattleSceneCameraHasTheBlackPlane) {
    qv::RegisterRenderWithFrame();
    auto text = engine::Files::ReadAllText(std::string(QV_SOURCE_DIR) + "/content/scenes/Scene_Battle.scene");
    ASSERT_TRUE(text);
    const nlohmann::json scene = nlohmann::json::parse(*text);
    for (const auto& root : scene.at("roots")) ASSERT_NE(engine::ObjectTree::Build(root), nullptr);
    engine::GameObject::Create("GameManager");
    qv::AppFacade::Instance().StartUp();
    auto* command = Command<qv::VantaCmtHideScene>(0, 3);
    StartRun();
    command->Init(timeline);
    EXPECT_TRUE(command->HasPlane());
    EXPECT_FALSE(log.Contains("VantaCmtHideScene can't find Plane001."));
}

TEST_F(HideSceneTest, WithoutThePlaneTheAlphaIsNeverWritten) {
    // Destroyed at once, so the lookup in Init finds nothing. The plane member dangles from here
    // on, and Tint() must not be called in this test.
    engine::Object::DestroyImmediate(plane->gameObject());
    auto* command = Command<qv::VantaCmtHideScene>(0, 3);
    command->FadeTime = 1;
    StartRun();
    command->Init(timeline);
    EXPECT_TRUE(log.Contains("VantaCmtHideScene can't find Plane001."));
    command->Play();
    // Five steps are needed: the fourth still sees 0.75 s of the 1 s fade, the fifth sees the full
    // second and hides the roots. A missing plane does not prevent that.
    for (int i = 0; i < 5; ++i) command->Step(0.25f);
    EXPECT_GT(command->HiddenCount(), 0u);
    command->Stop(false);
}

}  // namespace
}  // namespace qvtest

// Clip players, curves and state machines, stepped frame by frame; the bundle and template
// round trip of clips and controllers.
#include "engine/animation/Animation.h"

#include <gtest/gtest.h>

#include <cmath>
#include <nlohmann/json.hpp>

#include "engine/animation/AnimationCurve.h"
#include "engine/animation/Animator.h"
#include "engine/assets/Template.h"
#include "engine/bundles/AssetBundle.h"
#include "engine/core/GameObject.h"
#include "engine/core/ObjectTree.h"
#include "engine/core/Serialization.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/graphics/Camera.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Rigidbody.h"
#include "tests/support/EngineTest.h"

namespace {

using namespace engine;

// Steps clips, curves and state machines with fixed frame lengths and compares the time, weight,
// pose or state name after each step. Clips added to an Animation become states found by the
// clip's name, and Tick advances them by scaled time. Parameters set on an Animator take effect in
// the next Tick, so the order of SetBool and Tick is part of what is tested. AnimationTest mostly
// reads recorded sample times, AnimatorTest walks a door controller parsed from JSON, and
// ClipKeysTest checks real movement of an object. Time::timeScale and the asset resolver are
// shared statics that the tests using them set back.
class AnimationTest : public qvtest::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        go = GameObject::Create("model");
        anim = go->AddComponent<Animation>();
        // With automatic play off, a clip runs only when a test starts it, so the frame counts
        // below begin at a known time.
        anim->playAutomatically = false;
    }
    // Adds the clip to the player and also hands it back, so that a test can read the sample time
    // recorded on it.
    std::shared_ptr<AnimationClip> Clip(const std::string& name, float length, WrapMode mode = WrapMode::Default) {
        auto c = std::make_shared<AnimationClip>(name, length, 30.0f, mode);
        anim->AddClip(c);
        return c;
    }
    // The time the state would be sampled at.
    float Sampled(const std::shared_ptr<AnimationClip>& c) {
        // The clip records the wrapped time, while the state's own time keeps growing: a looping 1
        // s clip at 1.25 s is sampled at 0.25.
        anim->Sample();
        return c->lastSampledTime();
    }
    GameObject* go = nullptr;
    Animation* anim = nullptr;
};

TEST_F(AnimationTest, WrapModesAtChosenTimesIncludingTheExactEnd) {
    struct Case {
        const char* name;
        WrapMode stateMode;
        WrapMode clipMode;
        int quarters;  // frames of 0.25 s on a clip of 1 s
        bool playing;
        float time;
        float sampled;
    };
    // Five quarters make 1.25 s: a loop samples 0.25, and ping-pong runs back to 2 - 1.25 = 0.75.
    // A clip played once stops at its end and its time returns to 0. Quarters are exact in binary,
    // so four of them hit the end precisely.
    const Case cases[] = {
        {"once midway", WrapMode::Once, WrapMode::Default, 2, true, 0.5f, 0.5f},
        {"once at the exact end", WrapMode::Once, WrapMode::Default, 4, false, 0, 0},
        {"default resolves to once", WrapMode::Default, WrapMode::Default, 4, false, 0, 0},
        {"default takes the clip's loop", WrapMode::Default, WrapMode::Loop, 5, true, 1.25f, 0.25f},
        {"loop at the exact end", WrapMode::Loop, WrapMode::Default, 4, true, 1.0f, 0},
        {"ping-pong on the way back", WrapMode::PingPong, WrapMode::Default, 5, true, 1.25f, 0.75f},
        {"clamp forever holds the end", WrapMode::ClampForever, WrapMode::Default, 6, true, 1.5f, 1.0f},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto clip = Clip("clip", 1.0f, c.clipMode);
        // The state's mode wins over the clip's. Default on the state falls back to the clip, and
        // Default on both plays once.
        anim->GetState("clip")->wrapMode = c.stateMode;
        ASSERT_TRUE(anim->Play("clip"));
        TickFrames(c.quarters, 0.25);
        EXPECT_EQ(anim->IsPlaying("clip"), c.playing);
        EXPECT_FLOAT_EQ(anim->GetState("clip")->time(), c.time);
        // A stopped state is not sampled, so the sampled time is checked only while the clip
        // plays.
        if (c.playing) {
            EXPECT_FLOAT_EQ(Sampled(clip), c.sampled);
        }
        // The next row adds a clip of the same name and needs a new state that starts at time 0.
        anim->RemoveClip("clip");
    }
}

TEST_F(AnimationTest, ZeroLengthClipsAndNonNumbersNeverHang) {
    Clip("empty_once", 0, WrapMode::Once);
    auto loop = Clip("empty_loop", 0, WrapMode::Loop);
    // Play stops other clips on the same layer, so the two clips need separate layers to run side
    // by side.
    anim->GetState("empty_loop")->layer = 1;
    anim->Play("empty_once");
    anim->Play("empty_loop");
    Tick();
    EXPECT_FALSE(anim->IsPlaying("empty_once")) << "a clip without length is at its end at once";
    EXPECT_TRUE(anim->IsPlaying("empty_loop"));
    // A clip of length 0 counts as fully played, which avoids dividing zero by zero.
    EXPECT_FLOAT_EQ(anim->GetState("empty_loop")->normalizedTime(), 1.0f);
    EXPECT_FLOAT_EQ(Sampled(loop), 0.0f);

    AnimationState* s = anim->GetState("empty_loop");
    // The setters turn a value that is not finite into 0, so it cannot spread into later frames.
    s->SetTime(NAN);
    EXPECT_EQ(s->time(), 0.0f);
    s->SetSpeed(NAN);
    EXPECT_EQ(s->speed(), 0.0f);
    // Infinity times a length of 0 would itself be NaN.
    s->SetNormalizedTime(INFINITY);
    EXPECT_EQ(s->time(), 0.0f);
    EXPECT_EQ(AnimationClip("bad", NAN).length(), 0.0f);
}

TEST_F(AnimationTest, SpeedScaledTimeAndDisabledPlayerStandsStill) {
    Clip("walk", 1, WrapMode::Loop);
    anim->Play("walk");
    anim->GetState("walk")->SetSpeed(2);
    Time::timeScale = 0.5f;
    Tick(0.2);
    // 0.2 s of real time, times a time scale of 0.5, times a speed of 2, gives 0.2 s of clip time.
    EXPECT_FLOAT_EQ(anim->GetState("walk")->time(), 0.2f);
    anim->SetEnabled(false);
    TickFrames(3, 0.2);
    EXPECT_FLOAT_EQ(anim->GetState("walk")->time(), 0.2f);
    anim->SetEnabled(true);
    Time::timeScale = 1;
    Tick(0.1);
    // The three disabled frames added nothing. The last frame adds 0.1 × 1 × 2 = 0.2 to the 0.2
    // reached before.
    EXPECT_FLOAT_EQ(anim->GetState("walk")->time(), 0.4f);
}

TEST_F(AnimationTest, CrossFadeMovesWeightsLinearlyAndLayersPlayOn) {
    Clip("idle", 1, WrapMode::Loop);
    Clip("run", 1, WrapMode::Loop);
    Clip("wave", 1, WrapMode::Loop);
    anim->GetState("wave")->layer = 1;
    anim->Play("idle");
    anim->Play("wave");
    // Over a fade of 0.5 s, one frame of 0.25 s brings both weights to 0.5, one falling and the
    // other rising.
    anim->CrossFade("run", 0.5f);
    Tick(0.25);
    EXPECT_FLOAT_EQ(anim->GetState("idle")->weight(), 0.5f);
    EXPECT_FLOAT_EQ(anim->GetState("run")->weight(), 0.5f);
    EXPECT_FLOAT_EQ(anim->GetState("wave")->weight(), 1.0f) << "another layer is not faded";
    Tick(0.25);
    EXPECT_FALSE(anim->IsPlaying("idle")) << "faded out means stopped";
    // A state that has faded out is also rewound, so playing it later starts from its beginning.
    EXPECT_FLOAT_EQ(anim->GetState("idle")->time(), 0.0f);
    EXPECT_FLOAT_EQ(anim->GetState("run")->weight(), 1.0f);
    EXPECT_TRUE(anim->IsPlaying("wave"));

    anim->CrossFade("idle", 0.5f, PlayMode::StopAll);
    TickFrames(2, 0.25);
    EXPECT_FALSE(anim->IsPlaying("wave")) << "StopAll fades every layer";
    EXPECT_TRUE(anim->IsPlaying("idle"));
    EXPECT_FALSE(anim->Play("missing"));
    // An unknown clip name is reported in the log and by the return value, without an exception.
    EXPECT_TRUE(log.Contains("[Animation]"));
}

TEST_F(AnimationTest, QueuedFadeWaitsForTheOthersToComplete) {
    Clip("born", 0.5f, WrapMode::Once);
    Clip("idle", 1, WrapMode::Loop);
    anim->Play("born");
    AnimationState* queued = anim->CrossFadeQueued("idle", 0.2f, QueueMode::CompleteOthers, PlayMode::StopAll);
    // The queued call returns the clip's own state and not a copy, so settings made through it
    // apply to the state that will play.
    EXPECT_EQ(queued, anim->GetState("idle"));
    Tick(0.25);
    EXPECT_FALSE(anim->IsPlaying("idle"));
    // The queued clip starts in the very frame in which the other one ends, but its weight moves
    // only from the following frame: 0.1 of 0.2 s then gives 0.5.
    Tick(0.25);  // born reaches its end
    EXPECT_FALSE(anim->IsPlaying("born"));
    EXPECT_TRUE(anim->IsPlaying("idle"));
    EXPECT_FLOAT_EQ(anim->GetState("idle")->weight(), 0.0f) << "the fade starts now";
    Tick(0.1);
    EXPECT_FLOAT_EQ(anim->GetState("idle")->weight(), 0.5f);

    // With nothing else playing a queued fade starts at once; Stop clears the queue.
    anim->Stop();
    anim->CrossFadeQueued("born", 0.1f);
    EXPECT_TRUE(anim->IsPlaying("born"));
    // "born" is playing, so isPlaying is true and the check comes down to "idle" having stopped.
    EXPECT_FALSE(anim->isPlaying() && anim->IsPlaying("idle"));
}

TEST_F(AnimationTest, PlayKeepsTimeRewindStopAndSampleAnimationRecorded) {
    auto clip = Clip("idle", 2, WrapMode::Loop);
    anim->clip = clip;
    // Play without a name uses the clip assigned to the player's clip member.
    EXPECT_TRUE(anim->Play());
    Tick(0.3);
    anim->Play("idle");
    EXPECT_FLOAT_EQ(anim->GetState("idle")->time(), 0.3f) << "playing again does not rewind";
    anim->Rewind("idle");
    EXPECT_EQ(anim->GetState("idle")->time(), 0.0f);
    anim->Stop("idle");
    EXPECT_FALSE(anim->isPlaying());
    auto* other = GameObject::Create("other");
    // Sampling works directly on an object that has no Animation component, and the clip remembers
    // the object and the time.
    clip->SampleAnimation(other, 1.5f);
    EXPECT_EQ(clip->lastSampledObject(), other);
    EXPECT_FLOAT_EQ(clip->lastSampledTime(), 1.5f);
}

TEST(AnimationCurveTest, HermiteBetweenKeysClampedOutside) {
    // A key is written as time, value, incoming tangent and outgoing tangent.
    AnimationCurve curve({{0, 0, 0, 0}, {1, 1, 0, 0}});
    EXPECT_FLOAT_EQ(curve.Evaluate(-1), 0);
    EXPECT_FLOAT_EQ(curve.Evaluate(0.5f), 0.5f) << "flat tangents give a smooth step";
    // With flat tangents the value is 3t² - 2t³: for t = 0.25 that is 0.1875 - 0.03125 = 0.15625.
    EXPECT_FLOAT_EQ(curve.Evaluate(0.25f), 0.15625f);
    EXPECT_FLOAT_EQ(curve.Evaluate(2), 1);
    EXPECT_FLOAT_EQ(curve.Evaluate(NAN), 0);

    AnimationCurve line({{0, 0, 1, 1}, {2, 2, 1, 1}});
    EXPECT_FLOAT_EQ(line.Evaluate(0.5f), 0.5f) << "unit tangents reproduce the line";
    // AddKey returns the index at which the key was sorted in: time 1 falls between the keys at 0
    // and 2. The refused second key leaves the length at 3.
    EXPECT_EQ(line.AddKey(1, 5), 1);
    EXPECT_EQ(line.AddKey(1, 6), -1) << "one key per time";
    EXPECT_EQ(line.length(), 3);

    AnimationCurve step({{0, 3, 0, INFINITY}, {1, 7, 0, 0}});
    EXPECT_FLOAT_EQ(step.Evaluate(0.9f), 3) << "an infinite tangent holds the value";
    // A curve without keys evaluates to 0.
    EXPECT_EQ(AnimationCurve().Evaluate(1), 0);
}

// --- state machines ----------------------------------------------------------------------

nlohmann::json DoorJson() {
    // Each call parses a new copy, so a test can damage its own without touching the others. An
    // exit time is a fraction of the source state, so 1.0 on Opening means after 0.5 s, while the
    // duration is in seconds. A transition without an exit time can be taken as soon as its
    // conditions hold.
    return nlohmann::json::parse(R"({
      "parameters": {"DoorOpen": false, "DoorClose": false},
      "layers": [{"name": "Base Layer", "defaultState": "Default",
                  "states": [{"name": "Default", "length": 1, "loop": true},
                             {"name": "Opening", "length": 0.5},
                             {"name": "DoorOpen", "length": 2, "loop": true},
                             {"name": "Closing", "length": 0.5, "speed": 2}],
                  "transitions": [{"from": "Default", "to": "Opening", "conditions": ["DoorOpen"]},
                                  {"from": "Opening", "to": "DoorOpen", "exitTime": 1.0, "duration": 0.25},
                                  {"from": "DoorOpen", "to": "Closing", "conditions": ["DoorClose"]},
                                  {"from": "Closing", "to": "Default", "exitTime": 1.0}]}]})");
}

class AnimatorTest : public qvtest::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        controller = AnimatorController::FromJson("Door", DoorJson());
        // A fatal failure in SetUp keeps the test body from running, so the tests never work with
        // a missing controller.
        ASSERT_TRUE(controller);
        animator = GameObject::Create("door")->AddComponent<Animator>();
        animator->SetRuntimeAnimatorController(controller);
    }
    // During a transition with a duration this is still the source state; the target is reported
    // as the next state.
    std::string Current() { return animator->GetCurrentAnimatorStateInfo(0).name; }
    std::shared_ptr<AnimatorController> controller;
    Animator* animator = nullptr;
};

TEST_F(AnimatorTest, DoorOpensWithExitTimeAndDurationThenCloses) {
    // An eighth of a second is exact in binary, so four frames reach the end of the 0.5 s state
    // without rounding.
    const double f = 0.125;
    EXPECT_EQ(Current(), "Default");
    Tick(f);
    EXPECT_EQ(Current(), "Default") << "no condition holds";
    animator->SetBool("DoorOpen", true);
    EXPECT_TRUE(animator->GetBool("DoorOpen"));
    Tick(f);
    EXPECT_EQ(Current(), "Opening") << "a duration of 0 switches in the same frame";
    // The new state begins at 0: the frame that makes the switch does not also advance it.
    EXPECT_FLOAT_EQ(animator->GetCurrentAnimatorStateInfo(0).normalizedTime, 0);
    TickFrames(3, f);
    // Three frames of 0.125 s out of 0.5 s are 0.75.
    EXPECT_FLOAT_EQ(animator->GetCurrentAnimatorStateInfo(0).normalizedTime, 0.75f);
    EXPECT_FALSE(animator->IsInTransition(0)) << "the exit time is not reached yet";
    Tick(f);
    EXPECT_TRUE(animator->IsInTransition(0));
    EXPECT_TRUE(animator->GetCurrentAnimatorStateInfo(0).IsName("Opening")) << "the source stays current";
    EXPECT_TRUE(animator->GetNextAnimatorStateInfo(0).IsName("DoorOpen"));
    // The transition lasts 0.25 s, which is two frames counted after the one that started it.
    Tick(f);
    EXPECT_EQ(Current(), "Opening");
    Tick(f);
    EXPECT_EQ(Current(), "DoorOpen") << "the duration has passed";
    EXPECT_FALSE(animator->GetNextAnimatorStateInfo(0).IsName("DoorOpen"));
    EXPECT_FLOAT_EQ(animator->GetCurrentAnimatorStateInfo(0).length, 2);

    // Parameters keep their value until they are set again. If DoorOpen stayed true, the door
    // would be sent to Opening again as soon as it was back in Default.
    animator->SetBool("DoorOpen", false);
    animator->SetBool("DoorClose", true);
    Tick(f);
    EXPECT_EQ(Current(), "Closing");
    Tick(f);  // speed 2: half of a 0.5 s state
    EXPECT_FLOAT_EQ(animator->GetCurrentAnimatorStateInfo(0).normalizedTime, 0.5f);
    Tick(f);
    EXPECT_EQ(Current(), "Default") << "the exit time is reached and taken in the same frame";
}

TEST_F(AnimatorTest, DisabledStandsStillSwappingResetsUnknownNamesChangeNothing) {
    animator->SetBool("DoorOpen", true);
    animator->SetEnabled(false);
    TickFrames(5, 0.1);
    EXPECT_EQ(Current(), "Default");
    EXPECT_FLOAT_EQ(animator->GetCurrentAnimatorStateInfo(0).normalizedTime, 0);
    animator->SetEnabled(true);
    // The parameter set before disabling is kept, so the transition is taken in the first enabled
    // frame.
    Tick(0.1);
    EXPECT_EQ(Current(), "Opening");

    animator->SetBool("Nope", true);
    EXPECT_FALSE(animator->GetBool("Nope"));
    EXPECT_TRUE(log.Contains("[Animator]"));
    // Asking for a layer that does not exist gives an info that does not match the state name, and
    // does not fail.
    EXPECT_FALSE(animator->GetCurrentAnimatorStateInfo(3).IsName("Default"));

    animator->SetRuntimeAnimatorController(AnimatorController::FromJson("Door2", DoorJson()));
    EXPECT_EQ(Current(), "Default") << "assigning resets to the default state";
    // Swapping the controller also puts the parameters back to the values in its data.
    EXPECT_FALSE(animator->GetBool("DoorOpen"));
}

TEST_F(AnimatorTest, AnyStateTransitionsAndDamagedControllers) {
    auto j = DoorJson();
    j["parameters"]["Reset"] = false;
    j["layers"][0]["transitions"].push_back({{"from", "Any State"}, {"to", "Default"}, {"conditions", {"Reset"}}});
    animator->SetRuntimeAnimatorController(AnimatorController::FromJson("Door", j));
    animator->SetBool("DoorOpen", true);
    Tick(0.1);
    EXPECT_EQ(Current(), "Opening");
    // DoorOpen has to be cleared first, or Default would pass straight on to Opening in the frame
    // after the reset.
    animator->SetBool("DoorOpen", false);
    animator->SetBool("Reset", true);
    Tick(0.1);
    EXPECT_EQ(Current(), "Default");
    // Reset is still true here. Re-entering would put the time back to 0, but it advances to 0.1
    // of the 1 s state.
    Tick(0.1);
    EXPECT_EQ(Current(), "Default") << "any state does not re-enter the current state";
    EXPECT_FLOAT_EQ(animator->GetCurrentAnimatorStateInfo(0).normalizedTime, 0.1f);

    // A negated condition holds while its parameter is false.
    j = DoorJson();
    j["layers"][0]["transitions"].push_back({{"from", "Any State"}, {"to", "Default"}, {"conditions", {"!DoorOpen"}}});
    animator->SetRuntimeAnimatorController(AnimatorController::FromJson("Door", j));
    // Set before the first frame, so that the negated condition does not hold while the door moves
    // on to Opening.
    animator->SetBool("DoorOpen", true);
    Tick(0.1);
    EXPECT_EQ(Current(), "Opening");
    animator->SetBool("DoorOpen", false);
    Tick(0.1);
    EXPECT_EQ(Current(), "Default");

    auto bad = DoorJson();
    // The name behind the "!" is checked against the parameters as well, so a misspelt negated
    // condition refuses the whole controller.
    bad["layers"][0]["transitions"][0]["conditions"] = {"!Unknown"};
    EXPECT_EQ(AnimatorController::FromJson("bad", bad), nullptr);
    bad = DoorJson();
    bad["layers"][0]["transitions"][0]["to"] = "Nowhere";
    EXPECT_EQ(AnimatorController::FromJson("bad", bad), nullptr);
    bad = DoorJson();
    bad["layers"][0]["transitions"][0]["conditions"] = {"Unknown"};
    EXPECT_EQ(AnimatorController::FromJson("bad", bad), nullptr);
    // A root that is not an object is refused in the same way as a bad reference inside it.
    EXPECT_EQ(AnimatorController::FromJson("bad", nlohmann::json::array()), nullptr);
    EXPECT_TRUE(log.Contains("[Animator] controller 'bad'"));
}

TEST_F(AnimatorTest, MembersOfTheWrongTypeAreLoggedRefusals) {
    // Each row damages one member of a good controller or clip; none may throw.
    struct Case {
        const char* name;
        const char* pointer;  // the member, as a JSON pointer
        nlohmann::json value;
    };
    const Case controllerCases[] = {
        {"layer name a number", "/layers/0/name", 5},
        {"loop a text", "/layers/0/states/0/loop", "yes"},
        {"default state a number", "/layers/0/defaultState", 3},
        {"transition from a number", "/layers/0/transitions/0/from", 1},
        {"transition to a list", "/layers/0/transitions/0/to", nlohmann::json::array({"Opening"})},
        {"state name a number", "/layers/0/states/1/name", 2},
        {"length a text", "/layers/0/states/1/length", "long"},
        {"duration a bool", "/layers/0/transitions/1/duration", true},
        {"states an object", "/layers/0/states", nlohmann::json::object()},
        {"transitions a number", "/layers/0/transitions", 4},
        {"conditions a text", "/layers/0/transitions/0/conditions", "DoorOpen"},
        {"parameters a list", "/parameters", nlohmann::json::array()},
        {"layers an object", "/layers", nlohmann::json::object()},
    };
    for (const Case& c : controllerCases) {
        SCOPED_TRACE(c.name);
        // Emptied for each row, so the message found below belongs to this row's damage.
        log.Clear();
        nlohmann::json j = DoorJson();
        // The pointer names a member that exists in the good data, so this replaces one value and
        // leaves the rest intact.
        j[nlohmann::json::json_pointer(c.pointer)] = c.value;
        std::shared_ptr<AnimatorController> loaded;
        EXPECT_NO_THROW(loaded = AnimatorController::FromJson("bad", j));
        EXPECT_EQ(loaded, nullptr);
        EXPECT_TRUE(log.Contains("[Animator] controller 'bad'"));
    }
    const nlohmann::json clip = nlohmann::json::parse(R"({"length": 1, "wrapMode": 2, "frameRate": 30,
        "tracks": [{"path": "Arm", "position": [[0, 0, 0, 0], [1, 0, 0, 10]]}]})");
    // The undamaged clip must load first; only then does a refusal below point to the replaced
    // member.
    ASSERT_TRUE(AnimationClip::FromJson("good", clip));
    // Values are not converted: the text "1" is no length, and 1.5 is not rounded to a wrap mode.
    // 1e300 is a finite double but too large for a float.
    const Case clipCases[] = {
        {"wrap mode a text", "/wrapMode", "loop"},
        {"wrap mode a fraction", "/wrapMode", 1.5},
        {"frame rate a text", "/frameRate", "fast"},
        {"track path a number", "/tracks/0/path", 7},
        {"length a text", "/length", "1"},
        {"length beyond a float", "/length", 1e300},
        {"tracks an object", "/tracks", nlohmann::json::object()},
    };
    for (const Case& c : clipCases) {
        SCOPED_TRACE(c.name);
        log.Clear();
        nlohmann::json j = clip;
        j[nlohmann::json::json_pointer(c.pointer)] = c.value;
        std::shared_ptr<AnimationClip> loaded;
        EXPECT_NO_THROW(loaded = AnimationClip::FromJson("bad", j));
        EXPECT_EQ(loaded, nullptr);
        EXPECT_TRUE(log.Contains("[AnimationClip] 'bad'"));
    }
    // Absent or null members keep their defaults.
    auto plain = AnimationClip::FromJson("plain", {{"length", 2}, {"wrapMode", nullptr}});
    ASSERT_TRUE(plain);
    // A null member is treated like an absent one and does not count as a wrong type.
    EXPECT_EQ(plain->wrapMode, WrapMode::Default);
    EXPECT_FLOAT_EQ(plain->frameRate(), 30);
}

// --- bundles and templates ---------------------------------------------------------------

TEST_F(AnimationTest, BundleCarriesClipsAndControllersAndTemplatesRoundTrip) {
    auto bundle = AssetBundle::LoadFromFile(std::string(QV_BINARY_DIR) + "/fixtures/plain/Linux/world.vanta3d");
    ASSERT_TRUE(bundle);
    // LoadAsset returns a general asset pointer, so the cast is null if the bundle delivers
    // another type.
    auto open = std::dynamic_pointer_cast<AnimationClip>(bundle->LoadAsset("Ani_Door_Open_01", "AnimationClip"));
    ASSERT_TRUE(open);
    EXPECT_FLOAT_EQ(open->length(), 0.5f);
    EXPECT_EQ(open->wrapMode, WrapMode::Once);
    auto door = std::dynamic_pointer_cast<AnimatorController>(bundle->LoadAsset("Door", "AnimatorController"));
    ASSERT_TRUE(door);
    EXPECT_EQ(door->layers.at(0).states.size(), 4u);

    // The template refers to its clips and controller by bundle and asset name. The resolver must
    // be set before Instantiate, and it finds only bundles that are still loaded.
    SerializeReader::SetAssetResolver([](const std::string& b, const std::string& name, const std::string& type) {
        auto opened = AssetBundle::FindLoaded(b);
        return opened ? opened->LoadAsset(name, type) : nullptr;
    });
    auto tmpl = std::dynamic_pointer_cast<Template>(bundle->LoadAsset("door_model", "GameObject"));
    ASSERT_TRUE(tmpl);
    GameObject* model = tmpl->Instantiate();
    ASSERT_TRUE(model);
    auto* a = model->GetComponent<Animation>();
    ASSERT_TRUE(a);
    EXPECT_EQ(a->GetClipCount(), 2);
    EXPECT_EQ(a->GetStateAt(1)->name(), "Ani_Door_Open_01");
    // Automatic play begins with a frame, not with Instantiate.
    Tick();
    EXPECT_TRUE(a->IsPlaying("Ani_Door_Idle_01")) << "the default clip plays automatically";
    auto* animator = model->GetComponent<Animator>();
    ASSERT_TRUE(animator);
    // The same pointer as the asset loaded above: the instance shares the controller and holds no
    // copy.
    EXPECT_EQ(animator->runtimeAnimatorController(), door);
    EXPECT_TRUE(animator->GetCurrentAnimatorStateInfo(0).IsName("Default"));
    EXPECT_TRUE(model->GetComponent<BoxCollider>()->isTrigger);
    EXPECT_EQ(model->GetComponent<Rigidbody>()->constraints, RigidbodyConstraints::FreezeAll);

    // Written back out and built again, the components carry the same data.
    GameObject* copy = ObjectTree::Build(ObjectTree::Write(model));
    ASSERT_TRUE(copy);
    EXPECT_EQ(copy->GetComponent<Animation>()->GetClipCount(), 2);
    // Writing stores references to assets, so the rebuilt object points at the same clip. The
    // resolver is still needed for this.
    EXPECT_EQ(copy->GetComponent<Animation>()->clip, a->clip);
    EXPECT_EQ(copy->GetComponent<Animator>()->runtimeAnimatorController(), door);
    EXPECT_EQ(copy->GetComponent<BoxCollider>()->size, glm::vec3(2, 2, 0.5f));
    EXPECT_FALSE(copy->GetComponent<Rigidbody>()->useGravity);
    // The resolver is static and would otherwise stay in place for later tests. The bundle is
    // unloaded last, after everything that reads its assets.
    SerializeReader::SetAssetResolver(nullptr);
    bundle->Unload(true);
}

}  // namespace

// --- clip keys ---------------------------------------------------------------------------

namespace {

// Gives an object a clip that moves it from z = 0 to z = 10 in one second, so z is ten times the
// clip time and each frame's effect can be read from the transform.
class ClipKeysTest : public qvtest::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        clip = std::make_shared<AnimationClip>("Slide", 1.0f, 30, WrapMode::Once);
        clip->AddPositionKey(0, {0, 0, 0});
        clip->AddPositionKey(1, {0, 0, 10});
        go = GameObject::Create("mover");
        player = go->AddComponent<Animation>();
        player->playAutomatically = false;
        player->AddClip(clip);
    }
    float Z() const { return go->transform()->localPosition().z; }
    std::shared_ptr<AnimationClip> clip;
    GameObject* go = nullptr;
    Animation* player = nullptr;
};

TEST_F(ClipKeysTest, ClipMovesOnScaledFramesAndEndsOnItsLastKey) {
    ASSERT_TRUE(player->Play("Slide"));
    for (float want : {2.5f, 5.0f, 7.5f, 10.0f}) {
        Tick(0.25);
        EXPECT_FLOAT_EQ(Z(), want);
    }
    // The last frame applies the final key before the player stops. The object then stays at 10,
    // although the state's time goes back to 0.
    EXPECT_FALSE(player->isPlaying());
    Tick(0.25);
    EXPECT_FLOAT_EQ(Z(), 10);
}

TEST_F(ClipKeysTest, SpeedZeroFreezesAndRemoveClipStops) {
    player->Play("Slide");
    Tick(0.25);
    // A speed of 0 holds the pose but does not stop the clip, so it carries on from 2.5 once the
    // speed is 1 again.
    player->GetState("Slide")->SetSpeed(0);
    TickFrames(3, 0.25);
    EXPECT_FLOAT_EQ(Z(), 2.5f);
    player->GetState("Slide")->SetSpeed(1);
    Tick(0.25);
    EXPECT_FLOAT_EQ(Z(), 5);
    // Removing a clip while it plays stops it and leaves the object where the last frame put it.
    player->RemoveClip("Slide");
    EXPECT_FALSE(player->isPlaying());
    TickFrames(2, 0.25);
    EXPECT_FLOAT_EQ(Z(), 5);
}

TEST_F(ClipKeysTest, RotationScaleFieldOfViewOnChildrenAndZeroLengthClips) {
    auto* child = GameObject::Create("eye");
    // Keys given the path "eye" are applied to the child of that name, so it must be parented
    // before sampling. Keys without a path act on the object itself.
    child->transform()->SetParent(go->transform());
    auto* camera = child->AddComponent<Camera>();
    auto turn = std::make_shared<AnimationClip>("Turn", 2.0f, 30, WrapMode::Loop);
    turn->AddRotationKey(0, Transform::FromEuler({0, 0, 0}), "eye");
    turn->AddRotationKey(2, Transform::FromEuler({0, 90, 0}), "eye");
    turn->AddScaleKey(0, {1, 1, 1});
    turn->AddScaleKey(2, {3, 3, 3});
    turn->AddFieldOfViewKey(0, 60, "eye");
    turn->AddFieldOfViewKey(2, 40, "eye");
    // One second is halfway through the clip: 45 of 90 degrees, scale 2 between 1 and 3, and field
    // of view 50 between 60 and 40.
    turn->SampleAnimation(go, 1.0f);
    // The angle is worked back from a rotation, so it is compared with a tolerance.
    EXPECT_NEAR(child->transform()->localEulerAngles().y, 45, 1e-3f);
    EXPECT_FLOAT_EQ(go->transform()->localScale().x, 2);
    EXPECT_FLOAT_EQ(camera->fieldOfView, 50);

    // A clip of no length, keys at one time: the pose is the key, never NaN.
    auto still = std::make_shared<AnimationClip>("Still", 0.0f);
    still->AddPositionKey(0, {1, 2, 3});
    still->AddPositionKey(0, {4, 5, 6});
    player->AddClip(still);
    player->Play("Still");
    Tick(0.25);
    // Of two keys at the same time, the one added later decides the pose.
    EXPECT_EQ(go->transform()->localPosition(), glm::vec3(4, 5, 6));
}

TEST_F(ClipKeysTest, KeysLoadFromClipData) {
    auto loaded = AnimationClip::FromJson("Cam", nlohmann::json::parse(R"({"length": 1,
        "tracks": [{"path": "", "position": [[0, 0, 0, 0], [1, 0, 0, 10], [2, "bad"]],
                    "fieldOfView": [[0, 30], [1, 60]]}]})"));
    ASSERT_TRUE(loaded);
    ASSERT_EQ(loaded->tracks().size(), 1u);
    // The malformed third key is dropped alone; the track and its two good keys stay.
    EXPECT_EQ(loaded->tracks()[0].position.size(), 2u);
    // The object has no Camera, so the field-of-view keys have nothing to act on, and the position
    // must still be applied.
    loaded->SampleAnimation(go, 0.5f);
    EXPECT_FLOAT_EQ(Z(), 5);
}

TEST_F(AnimatorTest, SpeedScalesTheAnimatorsTimeAndZeroFreezesIt) {
    animator->SetBool("DoorOpen", true);
    Tick(0.125);
    ASSERT_EQ(Current(), "Opening");
    animator->speed = 0;
    // Four frames make 0.5 s, enough to finish Opening at normal speed, yet the state stays at 0.
    TickFrames(4, 0.125);
    EXPECT_FLOAT_EQ(animator->GetCurrentAnimatorStateInfo(0).normalizedTime, 0);
    animator->speed = 2;
    Tick(0.125);
    // 0.125 s at speed 2 is 0.25 s, half of the 0.5 s state.
    EXPECT_FLOAT_EQ(animator->GetCurrentAnimatorStateInfo(0).normalizedTime, 0.5f);
}

}  // namespace

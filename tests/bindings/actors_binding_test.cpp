// The actors' script side on the sample models: CreateUIModel's four forms and its error, the
// preview services through LuaHelper, the kinds by name on a live actor, an animation control
// made by a script, the voices' sources, a doll created, placed and released by a script, and
// the doll base's timers from a script.
#include <gtest/gtest.h>

#include <cmath>

#include "actors/previews/ShowUIModel.h"
#include "scenes/controllers/SceneCharCtrl.h"
#include "tests/actors/ActorsFixture.h"
#include "tests/bindings/BoundScripts.h"
#include "ui/UIManager.h"

namespace {

// Calls the bound actor, animation, doll and preview classes from Lua and checks the outcome on
// the native objects. Objects go in as script globals through Push, and results come back in the
// global table r, which R() reads. Globals such as ctrl and doll outlive their chunk, so a later
// chunk can use the same handle again after frames have passed or its object has gone. The scripts
// open once the actors' fixture is up and close before it is taken down.
class ActorsBindingTest : public qvtest::ActorsTest {
protected:
    void SetUp() override {
        ActorsTest::SetUp();
        // A failure here leaves SetUp before the scripts open. TearDown still runs then, and
        // closing scripts that were never opened does nothing.
        ASSERT_NE(qv::UIManager::GetInst(), nullptr);
        scripts.Open();
        engine::GameObject* panel = engine::GameObject::Create("Panel");
        panel->transform()->SetParent(qv::UIManager::UICanvasObj()->transform(), false);
        scripts.Push("panel", panel);
    }
    void TearDown() override {
        // The preview service is reached through GetInst and is not owned by the test, so its
        // dolls are dropped here, while the script state and the engine are both still up.
        qv::ShowUIModel::GetInst().ClearAllModeDoll();
        scripts.Close();
        ActorsTest::TearDown();
    }
    // Looks r up by name on each call, so it sees the table that the latest chunk assigned. A
    // chunk that writes r = {} discards the earlier results.
    engine::lua::LuaTable R() { return scripts.state->GetTable("r"); }
    qvtest::BoundScripts scripts;
};

TEST_F(ActorsBindingTest, CreateUIModelFormsAndTheirError) {
    // The four forms differ in what follows the parent transform: nothing, a number, a rotation,
    // or a rotation and a number. The two bad calls pass a string in that place and stop after
    // three arguments; both must raise the binding's own argument error.
    ASSERT_TRUE(scripts.Run(R"(
        local m = LuaHelper.GetShowUIModel()
        assert(m == ShowUIModel.GetInst())
        local t = panel.transform
        r = {}
        ids = {
            m:CreateUIModel(1, "C012", 4, 0, 0, t),
            m:CreateUIModel(2, "C012", 4, 0, 0, t, 7),
            m:CreateUIModel(1, "C013", 4, 0, 0, t, Vector3.New(0, 30, 0)),
            m:CreateUIModel(3, "C013", 4, 0, 0, t, Vector3.New(0, 60, 0), 7),
        }
        local ok, err = pcall(function() return m:CreateUIModel(1, "C012", 4, 0, 0, t, "seven") end)
        r.bad1 = not ok and tostring(err)
        ok, err = pcall(function() return m:CreateUIModel(1, "C012", 4) end)
        r.bad2 = not ok and tostring(err)
        assert(LuaHelper.GetShowCharacterModel() == ShowCharacterModel.GetInst())
    )"));
    auto ids = scripts.state->GetTable("ids");
    // The first two calls give no rotation, so 133 and -133 are what the service chooses itself.
    // The last two must show the y of the rotation passed in.
    const float angles[] = {133, -133, 30, 60};
    for (int i = 0; i < 4; ++i) {
        SCOPED_TRACE(i);
        qv::DollControl* doll = qv::ShowUIModel::GetInst().Doll(static_cast<int>(ids.Get(i + 1).AsInteger()));
        ASSERT_NE(doll, nullptr);
        // Compares the angles modulo a full turn. If -133 reads back as 227, the difference is 360
        // and its remainder is 0.
        EXPECT_NEAR(std::remainder(doll->transform()->localEulerAngles().y - angles[i], 360.0f), 0, 1e-3);
    }
    for (const char* name : {"bad1", "bad2"}) {
        SCOPED_TRACE(name);
        // The chunk stores false when the call goes through, so the string check fails if a bad
        // call was accepted.
        engine::lua::LuaValue error = R().Get(name);
        ASSERT_TRUE(error.IsString());
        EXPECT_NE(error.AsString().find("invalid arguments to method: ShowUIModel.CreateUIModel"), std::string::npos);
    }
}

TEST_F(ActorsBindingTest, KindsByNameOnALiveActor) {
    qv::VantaActorCtrl* actor = Spawn("C012");
    ASSERT_TRUE(actor);
    scripts.Push("actor", actor);
    // The script passes kinds by their AnimType and RootType names. CallAnim's fourth argument,
    // 1.5, is looked for below as the speed of the Skill_03 clip's state.
    ASSERT_TRUE(scripts.Run(R"(
        r = {}
        actor:PlayAnim(AnimType.WALK, 0.1)
        r.walking = actor:IsPlayingAnim(AnimType.WALK)
        r.length = actor.m_kAnimCtrl:GetAnimLength(AnimType.DIE)
        r.head = actor:GetRoot(RootType.HEAD).name
        actor.ForceID = 2
        r.picked = actor.m_kAnimCtrl:CallAnim(AnimType.SKILL3, 0.2, 0, 1.5, false)
    )"));
    EXPECT_TRUE(R().Get("walking").AsBool());
    EXPECT_FLOAT_EQ(static_cast<float>(R().Get("length").AsNumber()), 3.0f);
    EXPECT_EQ(R().Get("head").AsString(), "Socket_Head");
    EXPECT_EQ(actor->ForceID, 2);
    EXPECT_FLOAT_EQ(actor->AnimCtrl()->Player()->GetState("Ani_C012_Skill_03")->speed(), 1.5f);
}

TEST_F(ActorsBindingTest, DollBaseTimersFromAScript) {
    auto* ctrl = engine::GameObject::Create("Ctrl")->AddComponent<qv::SceneCharCtrl>();
    scripts.Push("ctrl", ctrl);
    ASSERT_TRUE(scripts.Run(R"(
        r = {once = 0, every = 0}
        ctrl:SetDelayTimeCallback(0.5, function() r.once = r.once + 1 end)
        local timer = ctrl:SetCDTimeCallback(0.25, function() r.every = r.every + 1 end)
        assert(timer ~= nil, "the repeating timer comes back")
    )"));
    TickFrames(60);  // 1 s
    EXPECT_EQ(R().Get("once").AsInteger(), 1);
    // One second holds four periods of 0.25 s. A fifth call is allowed, so the test does not
    // depend on how the edges of the periods fall on the frames.
    const int every = static_cast<int>(R().Get("every").AsInteger());
    EXPECT_GE(every, 4);
    EXPECT_LE(every, 5);
    // Releasing must end the repeating timer too: after a second more of frames the count has to
    // be unchanged.
    ASSERT_TRUE(scripts.Run("ctrl:ReleaseAll()"));
    TickFrames(60);
    EXPECT_EQ(R().Get("every").AsInteger(), every);
}

TEST_F(ActorsBindingTest, AScriptMadeAnimationControlPlaysOnItsActorAndGoesWithIt) {
    qv::VantaActorCtrl* actor = Spawn("C012");
    ASSERT_TRUE(actor);
    scripts.Push("actor", actor);
    // The script makes a second control for an actor that already has one, and sets its clip names
    // before the first play. Without an actor, New must raise instead of returning a control.
    ASSERT_TRUE(scripts.Run(R"(
        r = {}
        ctrl = AnimationCtrl.New(actor)
        ctrl:SetAnimNames()
        r.picked = ctrl:CallAnim(AnimType.BORN)
        r.length = ctrl:GetAnimLength(AnimType.DIE)
        local ok, err = pcall(function() return AnimationCtrl.New(nil) end)
        r.noActor = not ok and tostring(err)
    )"));
    EXPECT_EQ(R().Get("picked").AsInteger(), 0);  // one clip per kind: index 0
    // Asked of the player that belongs to the actor's own control, which shows that the script's
    // control plays on that same player.
    EXPECT_TRUE(actor->AnimCtrl()->Player()->IsPlaying("Ani_C012_Born_01"));
    EXPECT_FLOAT_EQ(static_cast<float>(R().Get("length").AsNumber()), 3.0f);
    ASSERT_TRUE(R().Get("noActor").IsString());
    EXPECT_NE(R().Get("noActor").AsString().find("AnimationCtrl.New needs a live actor"), std::string::npos);

    // The control goes with its actor: the script's handle then reads as gone, not freed memory.
    engine::Object::DestroyImmediate(actor->gameObject());
    ASSERT_TRUE(scripts.Run(R"(
        local ok, err = pcall(function() return ctrl:CallAnim(AnimType.IDLE) end)
        r.afterActor = not ok and tostring(err)
    )"));
    EXPECT_TRUE(R().Get("afterActor").IsString());
}

TEST_F(ActorsBindingTest, TheShortVoiceFormsGiveTheirSourceToTheScript) {
    qv::VantaActorCtrl* actor = Spawn("C012");  // voices Idle1 and Skill1, no Idle2, no death voice
    ASSERT_TRUE(actor);
    scripts.Push("actor", actor);
    // Idle2 has no clip on this model, so a playing source from the random pick can only be
    // Skill1's. For the missing death voice, either nil or a source that is not playing will do.
    ASSERT_TRUE(scripts.Run(R"(
        r = {}
        local played = actor:PlayVoice(VoiceType.Idle1)
        r.playing = played ~= nil and played.isPlaying
        local picked = actor:RandomPlayVoice(VoiceType.Idle2, VoiceType.Skill1)
        r.picked = picked ~= nil and picked.isPlaying
        local none = actor:PlayVoice(VoiceType.Die)
        r.none = none == nil or not none.isPlaying
    )"));
    EXPECT_TRUE(R().Get("playing").AsBool());
    EXPECT_TRUE(R().Get("picked").AsBool());
    EXPECT_TRUE(R().Get("none").AsBool());
}

TEST_F(ActorsBindingTest, AScriptCreatesPlacesAndReleasesADoll) {
    // The model arrives later, so the call returns a doll whose ModelObj is still nil. By the time
    // the callback runs, the global doll is assigned and can be compared with the one passed in.
    ASSERT_TRUE(scripts.Run(R"(
        r = {loaded = 0}
        doll = DollControl.CreateDollAsync("C012", 150, "ScriptDoll", nil, Vector3.New(0, 0, 0),
            Vector3.New(0, 0, 0), DollTypeEnum.Npc, false, false, false,
            function(d) r.loaded = r.loaded + 1; r.same = (d == doll) end, false, 500, 500)
        r.type = doll.DollType
        r.name = doll.ModelName
        r.early = doll.ModelObj == nil
    )"));
    EXPECT_EQ(R().Get("type").AsInteger(), static_cast<int>(qv::DollTypeEnum::Npc));
    EXPECT_EQ(R().Get("name").AsString(), "C012");
    EXPECT_TRUE(R().Get("early").AsBool());
    ASSERT_TRUE(TickUntil([&] { return R().Get("loaded").AsInteger() == 1; }));
    EXPECT_TRUE(R().Get("same").AsBool());
    qv::DollControl* doll = engine::GameObject::Find("ScriptDoll")->GetComponent<qv::DollControl>();
    ASSERT_NE(doll, nullptr);

    // Runs only after the load callback, since it reads ModelObj.name and switches the model off
    // and on, which need a loaded model.
    ASSERT_TRUE(scripts.Run(R"(
        doll:SetBornPos(4, 0, 2, 90)
        r.model = doll.ModelObj.name
        doll.HPOffsetY = 250
        doll:SetPosOffset(Vector3.New(0, 1, 0))
        doll:SetLayerID("Default")
        doll:SetModelActive(false)
        r.hidden = not doll.ModelObj.activeSelf
        doll:SetModelActive(true)
        r.actor = doll.ActorCtrl ~= nil and doll.ActorCtrl.ForceID == 1 and doll.ActorCtrl.FormationID == 1
        r.noImage = doll.TextureRTObj == nil
    )"));
    EXPECT_EQ(doll->HPOffsetY, 250);
    // Born at (4, 0, 2) and then offset by (0, 1, 0), the doll ends at x 4 and y 1.
    EXPECT_NEAR(doll->transform()->position().x, 4, 1e-4);
    EXPECT_NEAR(doll->transform()->position().y, 1, 1e-4);  // the offset moves the doll only
    EXPECT_NEAR(doll->transform()->localEulerAngles().y, 90, 1e-3);
    ASSERT_NE(doll->ModelObj(), nullptr);
    EXPECT_NEAR(doll->ModelObj()->transform()->position().y, 0, 1e-4) << "no follow on an offset";
    EXPECT_TRUE(R().Get("hidden").AsBool());
    EXPECT_TRUE(doll->ModelObj()->activeSelf());
    EXPECT_TRUE(R().Get("noImage").AsBool());
    EXPECT_TRUE(R().Get("actor").AsBool());

    // The Ref turns false when the object is destroyed. The raw doll pointer would dangle after
    // the release, so it must not be used below.
    engine::Ref<engine::GameObject> dollObject(doll->gameObject());
    ASSERT_TRUE(scripts.Run("doll:Release()"));
    Tick();
    EXPECT_FALSE(dollObject) << "a released doll's object is gone";
}

}  // namespace

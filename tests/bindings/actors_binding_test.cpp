// The actors' script side on the sample models: CreateUIModel's four forms and its error, the
// preview services through LuaHelper, the kinds by name on a live actor, and the doll base's
// timers from a script.
#include <gtest/gtest.h>

#include <cmath>

#include "actors/previews/ShowUIModel.h"
#include "scenes/controllers/SceneCharCtrl.h"
#include "tests/actors/ActorsFixture.h"
#include "tests/bindings/BoundScripts.h"
#include "ui/UIManager.h"

namespace {

class ActorsBindingTest : public qvtest::ActorsTest {
protected:
    void SetUp() override {
        ActorsTest::SetUp();
        ASSERT_NE(qv::UIManager::GetInst(), nullptr);
        scripts.Open();
        engine::GameObject* panel = engine::GameObject::Create("Panel");
        panel->transform()->SetParent(qv::UIManager::UICanvasObj()->transform(), false);
        scripts.Push("panel", panel);
    }
    void TearDown() override {
        qv::ShowUIModel::GetInst().ClearAllModeDoll();
        scripts.Close();
        ActorsTest::TearDown();
    }
    engine::lua::LuaTable R() { return scripts.state->GetTable("r"); }
    qvtest::BoundScripts scripts;
};

TEST_F(ActorsBindingTest, CreateUIModelFormsAndTheirError) {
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
    const float angles[] = {133, -133, 30, 60};
    for (int i = 0; i < 4; ++i) {
        SCOPED_TRACE(i);
        qv::DollControl* doll = qv::ShowUIModel::GetInst().Doll(static_cast<int>(ids.Get(i + 1).AsInteger()));
        ASSERT_NE(doll, nullptr);
        EXPECT_NEAR(std::remainder(doll->transform()->localEulerAngles().y - angles[i], 360.0f), 0, 1e-3);
    }
    for (const char* name : {"bad1", "bad2"}) {
        SCOPED_TRACE(name);
        engine::lua::LuaValue error = R().Get(name);
        ASSERT_TRUE(error.IsString());
        EXPECT_NE(error.AsString().find("invalid arguments to method: ShowUIModel.CreateUIModel"), std::string::npos);
    }
}

TEST_F(ActorsBindingTest, KindsByNameOnALiveActor) {
    qv::VantaActorCtrl* actor = Spawn("C012");
    ASSERT_TRUE(actor);
    scripts.Push("actor", actor);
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
        ctrl:SetCDTimeCallback(0.25, function() r.every = r.every + 1 end)
    )"));
    TickFrames(60);  // 1 s
    EXPECT_EQ(R().Get("once").AsInteger(), 1);
    const int every = static_cast<int>(R().Get("every").AsInteger());
    EXPECT_GE(every, 4);
    EXPECT_LE(every, 5);
    ASSERT_TRUE(scripts.Run("ctrl:ReleaseAll()"));
    TickFrames(60);
    EXPECT_EQ(R().Get("every").AsInteger(), every);
}

}  // namespace

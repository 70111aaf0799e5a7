// The town, home and guild controllers as scripts reach them: the live instances, out
// parameters after the result, the stored click functions called with their `self` table first
// and let go of when replaced, and the entry sequences' callbacks.
#include <gtest/gtest.h>

#include "bindings/Bindings.h"
#include "engine/input/Input.h"
#include "engine/lua/LuaBinder.h"
#include "engine/lua/LuaState.h"
#include "scenes/controllers/GameGuildSceneControl.h"
#include "scenes/controllers/GameHomeSceneControl.h"
#include "tests/scenes/TownFixture.h"

namespace {

// Checks the script bindings from the Lua side: the tests run chunks of Lua in a private state,
// leave results in globals, and assert on those from C++. Setup builds the base fixture first,
// then registers the bindings and binds them into the state, so that chunks can name the
// controllers. One state serves a whole test, so globals such as `host`, `weak` and `other` carry
// over from chunk to chunk, while a `local town` ends with its chunk and has to be fetched again.
class TownLuaTest : public qvtest::TownTest {
protected:
    void SetUp() override {
        TownTest::SetUp();
        qv::RegisterBindings();
        engine::lua::LuaBinder::BindAll(state.L());
    }
    // A failing chunk prints its source but does not end the test, so later checks then read
    // globals that were never set.
    void Run(const std::string& code) { EXPECT_TRUE(state.DoString(code)) << code; }
    // Goes through `_G`, so a name that a chunk declares `local` can't be read here.
    engine::lua::LuaValue Global(const std::string& name) { return state.GetTable("_G").Get(name); }
    bool Bool(const std::string& name) { return Global(name).AsBool(); }
    double Number(const std::string& name) { return Global(name).AsNumber(); }
    std::string Text(const std::string& name) { return Global(name).AsString(); }
    engine::lua::LuaState state;
};

TEST_F(TownLuaTest, ScriptsDriveTheTown) {
    // Asked before MakeTown: with no controller, GetInst has to give nil rather than raise an
    // error, or the chunk itself fails.
    Run("before = GameTownSceneControl.GetInst() == nil");
    EXPECT_TRUE(Bool("before"));
    MakeTown();
    // The bool result comes first and the out parameter second, so `ok, v` takes both and
    // `missing` keeps the bool alone. Names match by case: "PF_Arena" gives true and 4, "pf_arena"
    // gives false and 0.
    Run(R"(
        local town = GameTownSceneControl.GetInst()
        ok, v = town:ChangeGameObjectNameToSceneObjEnum("PF_Arena")
        bad, zero = town:ChangeGameObjectNameToSceneObjEnum("pf_arena")
        found, pos = town:GetSceneObjPos(SceneObjEnum.PF_Arena)
        posX = pos.x
        missing = town:GetSceneObjPos(SceneObjEnum.PF_Island)
        town.PlayerMoveSpeed = 6
        town.CanClick = false
        canClick = town.CanClick
    )");
    EXPECT_TRUE(Bool("ok"));
    EXPECT_EQ(Number("v"), 4);
    EXPECT_FALSE(Bool("bad"));
    EXPECT_EQ(Number("zero"), 0);
    EXPECT_TRUE(Bool("found"));
    EXPECT_EQ(Number("posX"), 10);
    EXPECT_FALSE(Bool("missing"));
    // Read from the C++ object, which shows that the script wrote to the live controller and not
    // to a copy.
    EXPECT_EQ(town->PlayerMoveSpeed, 6.0f);
    EXPECT_FALSE(Bool("canClick"));

    // Click functions get the table first; a tap on the ground walks nothing by itself.
    Run(R"(
        local town = GameTownSceneControl.GetInst()
        town.CanClick = true
        host = {clicks = {}, done = 0}
        function host.OnClick(self, kind, point, obj, id) self.clicks[#self.clicks + 1] = kind .. ":" .. id .. ":" .. obj.name end
        function host.OnDone(self) self.done = self.done + 1 end
        town:SetClickObjCallbackLuaFunc(host, host.OnClick, host.OnDone, nil, nil, nil)
        town:CreateOwnPlayer("C012", 100, 1, "me", 0, 0, 5, false, false, 100)
        playerOk, playerPos = town:GetOwnPlayerPos()
    )");
    EXPECT_TRUE(Bool("playerOk"));
    Tick(0.25);
    const glm::vec2 centre(engine::Screen::width * 0.5f, engine::Screen::height * 0.5f);
    // Press and release fall in separate frames, 0.02 s apart, so the town sees the touch begin
    // before it ends.
    engine::Input::BeginTouch(0, centre);
    Tick(0.02);
    engine::Input::EndTouch(0, centre);
    Tick(0.02);
    Run("first = host.clicks[1]; doneCount = host.done");
    // Kind, id and object name joined by colons. The entry lands in `host.clicks` only if the
    // table arrived as `self`.
    EXPECT_EQ(Text("first"), "1:-3:Floor");
    EXPECT_EQ(Number("doneCount"), 1);

    // Replaced: the old functions and the table are let go of, the new ones are called.
    Run(R"(
        local town = GameTownSceneControl.GetInst()
        weak = setmetatable({}, {__mode = "v"})
        weak.old = host.OnClick
        weak.table = host
        host = nil
        other = {n = 0}
        town:SetClickObjCallbackLuaFunc(other, function(self) self.n = self.n + 1 end, nil, nil, nil, nil)
        collectgarbage("collect")
        collectgarbage("collect")
        oldGone = weak.old == nil and weak.table == nil
    )");
    // `weak` does not keep its values alive, and `host` is nil by now, so a reference still held
    // by the controller would leave one of the two entries set.
    EXPECT_TRUE(Bool("oldGone"));
    Tick(0.25);
    engine::Input::BeginTouch(0, centre);
    Tick(0.02);
    engine::Input::EndTouch(0, centre);
    Tick(0.02);
    Run("otherCount = other.n");
    EXPECT_EQ(Number("otherCount"), 1);
    // Released: the functions and the table go too.
    Run(R"(
        weak.other = other
        other = nil
        GameTownSceneControl.GetInst():Release()
        collectgarbage("collect")
        collectgarbage("collect")
        otherGone = weak.other == nil
    )");
    // `weak.other` watches the table alone; HasScriptFunctions below covers the stored functions.
    EXPECT_TRUE(Bool("otherGone"));
    EXPECT_FALSE(town->HasScriptFunctions());

    // The lookup helper gives the same live instance.
    Run(R"(
        sameTown = LuaHelper.GetGameTownSceneControl() == GameTownSceneControl.GetInst()
        entered = 0
        GameTownSceneControl.GetInst():TryPlayGoHome(0.5, function() entered = entered + 1 end)
    )");
    // This chunk runs after Release, so Release drops the script functions but leaves the instance
    // live and usable.
    EXPECT_TRUE(Bool("sameTown"));
    // Twenty steps of 0.05 s make 1 s, well past the 0.5 s delay, so a second call would show in
    // the count.
    for (int i = 0; i < 20; ++i) Tick(0.05);
    EXPECT_EQ(Number("entered"), 1);

    // The fixture's C++ object, not the Lua table `host` of the first chunks. The Tick after it
    // lets the destruction take effect before GetInst is asked again.
    engine::Object::Destroy(host);
    Tick();
    Run("after = GameTownSceneControl.GetInst() == nil");
    EXPECT_TRUE(Bool("after"));
}

TEST_F(TownLuaTest, ScriptsReachHomeAndGuild) {
    auto* homeObj = engine::GameObject::Create("HomeCtrl");
    homeObj->AddComponent<qv::GameHomeSceneControl>();
    auto* guildObj = engine::GameObject::Create("GuildCtrl");
    guildObj->AddComponent<qv::GameGuildSceneControl>();
    Tick();
    // The hits are filled by hand with nothing but a transform, so no physics is involved. The
    // guild gets two of them, `near` before `hit`, to pin which one it reports.
    Run(R"(
        local home = GameHomeSceneControl.GetInst()
        sameHome = home == LuaHelper.GetHomeSceneControl()
        first = GameHomeSceneControl.isFirstEnterHome
        GameHomeSceneControl.isFirstEnterHome = false
        names = {}
        home.GetClickObjFun = function(n) names[#names + 1] = n end
        local floor = GameObject.Find("Floor")
        local hit = RaycastHit()
        hit.transform = floor.transform
        home:OnClickObjFunc({hit})
        homeName = names[1]

        local guild = GameGuildSceneControl.GetInst()
        sameGuild = guild == LuaHelper.GetGuildSceneControl()
        guild:SetSceneObjPos(3, floor.transform)
        guildOk, guildPos = guild:GetSceneObjPos(3)
        guildMissing = guild:GetSceneObjPos(4)
        local near = RaycastHit()
        near.transform = GameObject.Find("SceneObjs").transform
        gnames = {}
        guild.GetClickObjFun = function(n) gnames[#gnames + 1] = n end
        guild:OnClickObjFunc({near, hit})
        guildName = gnames[1]
    )");
    EXPECT_TRUE(Bool("sameHome"));
    EXPECT_TRUE(Bool("first"));
    // A static field: the script writes it on the class table, not on an instance, and C++ sees
    // the change.
    EXPECT_FALSE(qv::GameHomeSceneControl::isFirstEnterHome);
    EXPECT_EQ(Text("homeName"), "Floor");
    EXPECT_TRUE(Bool("sameGuild"));
    EXPECT_TRUE(Bool("guildOk"));
    // Slot 3 was set from the script and slot 4 never was, so the lookup of 4 gives false.
    EXPECT_FALSE(Bool("guildMissing"));
    EXPECT_EQ(Text("guildName"), "Floor");  // the last of the hits
}

}  // namespace

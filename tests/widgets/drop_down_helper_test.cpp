// The drop-down helper: pending options appended on apply (three calls give exactly three
// options; a second apply appends the pending list again), value set and read through the
// drop-down, and the script hearing each change with the new index only.
#include <gtest/gtest.h>

#include "engine/core/GameObject.h"
#include "engine/lua/LuaState.h"
#include "tests/support/EngineTest.h"
#include "widgets/DropDownHelper.h"

namespace {

class DropDownHelperTest : public qvtest::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        ASSERT_TRUE(lua.DoString(R"(
            seen = {}
            function changed(...) seen[#seen + 1] = select('#', ...) .. ":" .. tostring((...)) end
            function log() local s = table.concat(seen, " "); seen = {}; return s end
        )"));
        auto* go = engine::GameObject::Create("Drop");
        drop = go->AddComponent<engine::Dropdown>();
        helper = go->AddComponent<qv::DropDownHelper>();
        helper->OnOptionsChanged = lua.GetFunction("changed");
        Tick();  // start: subscribes
    }
    std::string Seen() {
        auto r = lua.CallPath("log", std::span<const engine::lua::LuaValue>());
        return r && !r->empty() ? (*r)[0].ToString() : "";
    }
    std::vector<std::string> Texts() const {
        std::vector<std::string> out;
        for (const auto& o : drop->options()) out.push_back(o.text);
        return out;
    }

    engine::lua::LuaState lua;
    engine::Dropdown* drop = nullptr;
    qv::DropDownHelper* helper = nullptr;
};

TEST_F(DropDownHelperTest, PendingOptionsAreAppendedOnApply) {
    helper->AddOption("one", true, false);  // clear first on an empty list just appends
    helper->AddOption("two", false, false);
    EXPECT_TRUE(drop->options().empty());
    helper->AddOption("three", false, true);
    EXPECT_EQ(Texts(), (std::vector<std::string>{"one", "two", "three"}));

    // The pending list stays filled: an apply without clearing appends it again.
    helper->AddOption("four", false, true);
    EXPECT_EQ(Texts(), (std::vector<std::string>{"one", "two", "three", "one", "two", "three", "four"}));
    // Clearing first empties only the pending list.
    helper->AddOption("five", true, true);
    EXPECT_EQ(drop->options().size(), 8u);
    EXPECT_EQ(Texts().back(), "five");
    ASSERT_EQ(helper->pending().size(), 1u);
}

TEST_F(DropDownHelperTest, ValueChangesReachTheScriptWithTheIndexOnly) {
    helper->AddOption("a", true, false);
    helper->AddOption("b", false, false);
    helper->AddOption("c", false, true);
    helper->SetValue(2);
    EXPECT_EQ(helper->GetDropDownValue(), 2);
    EXPECT_EQ(Seen(), "1:2");
    helper->SetValue(2);  // no change, no call
    EXPECT_EQ(Seen(), "");
    drop->SetValue(0);  // a change made on the drop-down itself is heard too
    EXPECT_EQ(Seen(), "1:0");
    EXPECT_EQ(helper->GetDropDownValue(), 0);
}

TEST_F(DropDownHelperTest, WithoutADropDownItLogsAndReadsZero) {
    auto* bare = engine::GameObject::Create("Bare")->AddComponent<qv::DropDownHelper>();
    Tick();
    bare->AddOption("x", false, true);
    bare->SetValue(1);
    EXPECT_EQ(bare->GetDropDownValue(), 0);
    EXPECT_TRUE(log.Contains("[DropDownHelper] no Dropdown on Bare"));
}

}  // namespace

// DownloadManager from a script: a script function receives the downloaded text, ids count up,
// and CloseCallBack from the script drops the delivery.
#include <gtest/gtest.h>

#include <lua.hpp>
#include <memory>

#include "bindings/Bindings.h"
#include "engine/core/GameObject.h"
#include "engine/lua/LuaBinder.h"
#include "engine/lua/LuaObjects.h"
#include "engine/lua/LuaState.h"
#include "launch/DownloadManager.h"
#include "tests/launch/FileServerFixture.h"

namespace qvtest {
namespace {

// Runs script chunks against a DownloadManager component while the base fixture's file server
// answers the requests. SetUp publishes the component and the server's address as the script
// globals dm and base; scripts start downloads through them, and Drive and TickFrames advance the
// engine until the replies have reached the script functions. Results stay in script globals,
// which the test reads as text through Global.
class DownloadManagerWrapTest : public FileServerTest {
protected:
    void SetUp() override {
        FileServerTest::SetUp();
        qv::RegisterBindings();
        state = std::make_unique<engine::lua::LuaState>();
        engine::lua::LuaBinder::BindAll(state->L());
        manager = engine::GameObject::Create("GameManager")->AddComponent<qv::DownloadManager>();
        engine::lua::PushObject(state->L(), manager);
        lua_setglobal(state->L(), "dm");
        lua_pushstring(state->L(), server->BaseUrl().c_str());
        lua_setglobal(state->L(), "base");
        WriteFile("notice/a.txt", "hello from the server");
    }
    void TearDown() override {
        // The Lua state goes before the base teardown, because its global dm still refers to a
        // component made in this fixture.
        state.reset();
        FileServerTest::TearDown();
    }
    std::string Global(const std::string& name) {
        // The name is pasted in as source, and tostring lets one helper serve numbers as well as
        // strings: id 1 compares as "1".
        EXPECT_TRUE(state->DoString("__text = tostring(" + name + ")"));
        return state->GetTable("_G").Get("__text").AsString();
    }

    std::unique_ptr<engine::lua::LuaState> state;
    qv::DownloadManager* manager = nullptr;
};

TEST_F(DownloadManagerWrapTest, ScriptCallbackGetsTheText) {
    ASSERT_TRUE(
        state->DoString("got = {} "
                        "first = dm:HttpDownload(base, 'notice/a.txt', function(t) got[#got + 1] = 'a:' .. t end, 7) "
                        "second = dm:HttpDownload(base, 'notice/a.txt', function(t) got[#got + 1] = 'b:' .. t end, 7) "
                        "dm:CloseCallBack(second)"));
    EXPECT_EQ(Global("first"), "1");
    EXPECT_EQ(Global("second"), "2");
    // Closing the second callback does not cancel its request, so the server must still count 2
    // hits.
    ASSERT_TRUE(Drive([&] { return server->Hits("/notice/a.txt") == 2 && engine::WebRequest::InFlightCount() == 0; }));
    // Two spare frames give a second delivery time to show up before the list is counted.
    TickFrames(2);
    ASSERT_TRUE(state->DoString("count = #got; text = got[1]"));
    EXPECT_EQ(Global("count"), "1");
    EXPECT_EQ(Global("text"), "a:hello from the server");
}

}  // namespace
}  // namespace qvtest

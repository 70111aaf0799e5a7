// FriendChatTools from a script: a history written, read back and listed; nil for a missing
// cache and an empty table for an empty one; refusals and failures as script errors that a
// script can catch, with nothing written.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>

#include "bindings/Bindings.h"
#include "engine/core/Application.h"
#include "engine/lua/LuaBinder.h"
#include "engine/lua/LuaState.h"
#include "tests/support/EngineTest.h"

namespace {

// Calls FriendChatTools from scripts against a chat cache under the engine's persistent data path.
// Scripts leave their results in globals, which Global turns into text for comparison. Calls that
// should be refused run inside pcall, so the chunk itself succeeds and the test can look at the
// caught error. The state opens once the bindings are registered and is destroyed before the base
// teardown.
class FriendChatToolsWrapTest : public qvtest::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        // Only the data folder is made, not chatcache inside it, so the first listing meets a
        // missing cache.
        std::filesystem::create_directories(engine::Application::persistentDataPath());
        qv::RegisterBindings();
        state = std::make_unique<engine::lua::LuaState>();
        engine::lua::LuaBinder::BindAll(state->L());
    }
    void TearDown() override {
        state.reset();
        EngineTest::TearDown();
    }
    std::string Global(const std::string& name) {
        EXPECT_TRUE(state->DoString("__text = tostring(" + name + ")"));
        return state->GetTable("_G").Get("__text").AsString();
    }
    std::unique_ptr<engine::lua::LuaState> state;
};

TEST_F(FriendChatToolsWrapTest, RoundTripAndListing) {
    // The value of missing is taken before anything is written; after the write, the listing finds
    // the user's folder "me".
    ASSERT_TRUE(state->DoString(R"(
        local F = FriendChatTools
        missing = F.GetAllChatFolder() == nil
        local path = F.GetChatFileName("h.txt", "conv", "me")
        F.WriteChatHistory(path, "one\ntwo")
        text = F.ReadChatHistory(path)
        list = F.GetListFileName("me")
        local names = F.GetAllChatFolder()
        folders = #names .. ":" .. names[1]
        F.DeleteFolderByName("all")
        editor = F.IsEditor
    )"));
    EXPECT_EQ(Global("missing"), "true");
    EXPECT_EQ(Global("text"), "one\ntwo");
    EXPECT_EQ(Global("list"), engine::Application::persistentDataPath() + "/chatcache/me/listcache.txt");
    EXPECT_EQ(Global("folders"), "1:me");
    EXPECT_EQ(Global("editor"), "false");
    // Deleting "all" took the cache folder itself away, so the listing is nil again and not an
    // empty table.
    ASSERT_TRUE(state->DoString("local t = FriendChatTools.GetAllChatFolder() empty = t == nil"));
    EXPECT_EQ(Global("empty"), "true");
    std::filesystem::create_directories(engine::Application::persistentDataPath() + "/chatcache");
    // The type and length joined give "table0". A nil result would make the length operator raise
    // an error and fail the chunk, so the two cases can't be confused.
    ASSERT_TRUE(state->DoString("local t = FriendChatTools.GetAllChatFolder() empty = type(t) .. #t"));
    EXPECT_EQ(Global("empty"), "table0");
}

TEST_F(FriendChatToolsWrapTest, RefusalsAreScriptErrors) {
    // The cases cover a parent-folder name, a name with a slash, an empty name, two paths outside
    // the cache and a file that does not exist inside it.
    const char* calls[] = {
        "FriendChatTools.GetChatFileName('h', '..', 'me')",
        "FriendChatTools.GetListFileName('a/b')",
        "FriendChatTools.DeleteFolderByName('')",
        "FriendChatTools.ReadChatHistory('/etc/hostname')",
        "FriendChatTools.WriteChatHistory(tmp .. '/escaped', 'x')",
        "FriendChatTools.ReadChatHistory(data .. '/chatcache/none')",
    };
    // The call strings use tmp and data as script globals, so both must be set before the loop
    // starts.
    ASSERT_TRUE(state->DoString("tmp = '" + tempDir + "' data = '" + engine::Application::persistentDataPath() + "'"));
    for (const char* call : calls) {
        SCOPED_TRACE(call);
        ASSERT_TRUE(state->DoString(std::string("ok, err = pcall(function() return ") + call + " end)"));
        EXPECT_EQ(Global("ok"), "false");
        EXPECT_NE(Global("err").find("FriendChatTools"), std::string::npos);
    }
    // A script error alone would not prove that the write was stopped first, so the target is
    // looked up on disk.
    EXPECT_FALSE(std::filesystem::exists(tempDir + "/escaped"));
    EXPECT_TRUE(log.Contains("[FriendChatTools]"));
}

}  // namespace

// The server list: loading (a table of files, each failure leaving the earlier list in place),
// the queries, the version questions over three parts, and the two toggle components.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/ui/Toggle.h"
#include "frame/LuaBehaviour.h"
#include "login/ServerItemInfo.h"
#include "login/ServerListConfig.h"
#include "login/UILoginServerOption.h"
#include "tests/support/EngineTest.h"

namespace qvtest {
namespace {

using qv::ServerListConfig;

// The list that most tests here start from. Its odd entries are deliberate: two servers share id
// 4, and id 9 has no name and a state of 77. The table test below also uses its maximum version,
// its four servers and its patch address as marks of the earlier list, so a change here must be
// carried into those expectations.
const char* kComplete = R"({"id": 7, "name": "Main", "version_min": "1.0.0", "version_max": "1.0.9",
  "patch_url": "http://patch.example/",
  "servers": [
    {"id": 3, "name": "Three", "state": 1, "urls_login": ["127.0.0.1:4000"], "urls_game": ["127.0.0.1:5000", "127.0.0.1:5001"]},
    {"id": 4, "name": "Four", "state": 4, "urls_login": [], "urls_game": []},
    {"id": 4, "name": "Second four", "state": 2, "urls_login": [], "urls_game": []},
    {"id": 9, "state": 77, "urls_login": [], "urls_game": []}
  ]})";

class ServerListTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        // A borrowed pointer to the shared instance: whatever one Load leaves there is what the
        // later queries of a test read.
        list = &ServerListConfig::Instance();
    }
    ServerListConfig* list = nullptr;
};

TEST_F(ServerListTest, CompleteListAndItsQueries) {
    ASSERT_TRUE(list->Load(std::string_view(kComplete)));
    ASSERT_EQ(list->GetServerList().size(), 4u);
    const auto* three = list->GetServerConfig(3);
    ASSERT_NE(three, nullptr);
    EXPECT_EQ(three->urls_game, (std::vector<std::string>{"127.0.0.1:5000", "127.0.0.1:5001"}));
    EXPECT_EQ(list->GetPatchServerUrl(), "http://patch.example/");
    EXPECT_EQ(list->GetServerMinVersoin(), "1.0.0");
    EXPECT_EQ(list->GetServerMaxVersoin(), "1.0.9");
    // The first of two servers with one id answers.
    EXPECT_EQ(list->GetServerNameByID(4), "Four");
    EXPECT_EQ(list->GetServerState(4), static_cast<int>(qv::ServerState::MAINTAIN));
    // A state outside the table is held as read; a missing name is empty.
    EXPECT_EQ(list->GetServerState(9), 77);
    EXPECT_EQ(list->GetServerNameByID(9), "");
    // An unknown id answers "Error", while a known server without a name answers an empty text, so
    // a caller can tell the two apart. For the state, an unknown id gives 0.
    EXPECT_EQ(list->GetServerNameByID(5), "Error");
    EXPECT_EQ(list->GetServerState(5), 0);
    EXPECT_EQ(list->GetServerConfig(5), nullptr);
}

TEST_F(ServerListTest, NeverLoadedAnswersNothing) {
    EXPECT_TRUE(list->GetServerList().empty());
    EXPECT_EQ(list->GetServerNameByID(3), "Error");
    EXPECT_EQ(list->GetServerState(3), 0);
    EXPECT_EQ(list->GetPatchServerUrl(), "");
    EXPECT_FALSE(list->InVersion("1.0.0"));
    EXPECT_FALSE(list->IsLatestVersion("1.0.0"));
    // With no list there is no maximum to compare against, so even a high client version is not
    // reported as newer.
    EXPECT_FALSE(list->ClientVersionNewThenServer("9.0.0"));
}

TEST_F(ServerListTest, EachFileLoadsOrLeavesTheEarlierList) {
    const std::string server = R"({"id": 1, "state": 1, "urls_login": ["h:1"], "urls_game": ["h:2"]})";
    // Both arguments are pasted in after version_max, inside the object, so each non-empty one has
    // to bring its own leading comma. With both empty the text is still valid JSON, and the "no
    // servers" row therefore fails on the absent key and not on syntax.
    auto file = [&](const std::string& extra, const std::string& servers) {
        return R"({"id": 2, "name": "Other", "version_min": "2.0.0", "version_max": "2.0.5")" + extra + servers + "}";
    };
    // A row that loads must hold one server, the maximum 2.0.5 and no patch address, because the
    // success branch below checks those fixed values. Rows that spoil the head of the file write
    // out their whole text instead of calling file().
    struct Case {
        const char* name;
        std::string text;
        bool loads;
    } cases[] = {
        {"no patch_url", file("", R"(, "servers": [)" + server + "]"), true},
        {"null patch_url", file(R"(, "patch_url": null)", R"(, "servers": [)" + server + "]"), true},
        {"server without name", file("", R"(, "servers": [{"id": 1, "state": 1, "urls_login": [], "urls_game": []}])"),
         true},
        {"server without state", file("", R"(, "servers": [{"id": 1, "urls_login": [], "urls_game": []}])"), false},
        {"no servers", file("", ""), false},
        {"servers not a list", file("", R"(, "servers": {})"), false},
        {"server not an object", file("", R"(, "servers": [3])"), false},
        {"login urls not texts",
         file("", R"(, "servers": [{"id": 1, "state": 1, "urls_login": [1], "urls_game": []}])"), false},
        {"broken JSON", R"({"id": 2, "name": )", false},
        {"null root", "null", false},
        {"array root", "[]", false},
        {"bad version text", R"({"id": 2, "name": "x", "version_min": "2.a.0", "version_max": "2.0.5", "servers": []})",
         false},
        {"empty version part",
         R"({"id": 2, "name": "x", "version_min": "2..0", "version_max": "2.0.5", "servers": []})", false},
        {"version not a text", R"({"id": 2, "name": "x", "version_min": 2, "version_max": "2.0.5", "servers": []})",
         false},
        {"id not an integer",
         R"({"id": "2", "name": "x", "version_min": "2.0.0", "version_max": "2.0.5", "servers": []})", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Loaded again for each row, so that a rejected text is measured against a known list and
        // not against what the row before left behind.
        ASSERT_TRUE(list->Load(std::string_view(kComplete)));
        EXPECT_EQ(list->Load(c.text), c.loads);
        if (c.loads) {
            EXPECT_EQ(list->GetServerMaxVersoin(), "2.0.5");
            EXPECT_EQ(list->GetServerList().size(), 1u);
            // The complete list had a patch address. Finding it empty shows that a successful load
            // replaces the whole list and carries nothing over for an absent or null key.
            EXPECT_EQ(list->GetPatchServerUrl(), "");
        } else {
            // Many rejected texts have a valid head with 2.0.5 and fail only at their servers.
            // Still reading 1.0.9 shows that no part of a rejected file is taken over.
            EXPECT_EQ(list->GetServerMaxVersoin(), "1.0.9");
            EXPECT_EQ(list->GetServerList().size(), 4u);
            EXPECT_EQ(list->GetPatchServerUrl(), "http://patch.example/");
        }
    }
    // The last row is rejected, so the complete list is still loaded at this point and Clear has
    // something to remove.
    list->Clear();
    EXPECT_FALSE(list->IsLoaded());
}

TEST_F(ServerListTest, VersionQuestionsCompareThreeParts) {
    struct Case {
        const char* min;
        const char* max;
        const char* version;
        bool in, latest, newer;
    } cases[] = {
        {"1.2.0", "1.2.3", "1.2.3.9", true, true, false},
        {"1.0.0", "1.2.9", "1.3.0", false, true, true},
        {"1.2.0", "1.2.3", "1.2.1", true, false, false},
        {"1.2.0", "1.2.3", "1.1.9", false, false, false},
        // Two parts against three: the parts run out, so 1.2 is below 1.2.0.
        {"1.2.0", "1.2.3", "1.2", false, false, false},
        {"1.2.0", "1.2.3", "1.10.0", false, true, true},
        // A client version that is no dotted decimal answers false to every question.
        {"1.2.0", "1.2.3", "1.2.x", false, false, false},
        {"1.2.0", "1.2.3", "", false, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.version);
        const std::string text = std::string(R"({"id": 1, "name": "n", "version_min": ")") + c.min +
                                 R"(", "version_max": ")" + c.max + R"(", "servers": []})";
        ASSERT_TRUE(list->Load(text));
        EXPECT_EQ(list->InVersion(c.version), c.in);
        EXPECT_EQ(list->IsLatestVersion(c.version), c.latest);
        EXPECT_EQ(list->ClientVersionNewThenServer(c.version), c.newer);
    }
}

TEST_F(ServerListTest, ServerItemInfoKeepsItsValues) {
    qv::ServerItemInfo info(12, "Twelve", 3);
    EXPECT_EQ(info.serverId(), 12);
    EXPECT_EQ(info.serverName(), "Twelve");
    EXPECT_EQ(info.serverState(), 3);
}

TEST_F(ServerListTest, OptionToggleAndServerItem) {
    std::vector<int> sounds;
    // The link holds a reference to the local vector, so it must not be called after this test has
    // returned.
    qv::LuaBehaviour::links().playSound = [&sounds](int32_t id) {
        sounds.push_back(id);
        return true;
    };
    // Both ids are static and outlive the components, so they are set here to keep earlier clicks
    // out of the results.
    qv::UILoginServerOption::serverOptionId = 0;
    qv::UIServerItem::serverItemId = 0;
    // The rows build on each other: sounds is the running total and optionId the id held after the
    // click. "5" is off, so it neither plays nor changes the id. "mine" plays but is no number, so
    // 3 stays. "0" is a valid id, and "4x" then leaves that 0, where reading only the leading
    // digit would have given 4.
    struct Case {
        const char* name;
        bool on;
        int sounds;
        int optionId;
    } cases[] = {
        {"3", true, 1, 3}, {"5", false, 1, 3}, {"mine", true, 2, 3}, {"0", true, 3, 0}, {"4x", true, 4, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto* go = engine::GameObject::Create(c.name);
        // Set without notifying, so that the direct call on the next line is the one click that
        // counts.
        go->AddComponent<engine::Toggle>()->SetIsOnWithoutNotify(c.on);
        go->AddComponent<qv::UILoginServerOption>()->OnServerOptionToggleClick();
        EXPECT_EQ(static_cast<int>(sounds.size()), c.sounds);
        EXPECT_EQ(qv::UILoginServerOption::serverOptionId, c.optionId);
    }
    EXPECT_EQ(sounds, std::vector<int>(4, 201));

    // A server item needs no Toggle beside it and plays no sound: the total stays at four. A name
    // that is no number leaves the earlier id of 42.
    engine::GameObject::Create("42")->AddComponent<qv::UIServerItem>()->OnToggleServerItemClick();
    EXPECT_EQ(qv::UIServerItem::serverItemId, 42);
    engine::GameObject::Create("item")->AddComponent<qv::UIServerItem>()->OnToggleServerItemClick();
    EXPECT_EQ(qv::UIServerItem::serverItemId, 42);
    EXPECT_EQ(sounds.size(), 4u);
}

}  // namespace
}  // namespace qvtest

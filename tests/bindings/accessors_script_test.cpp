// The script accessors and the languages as the scripts see them, in a real script state over
// the frame's game manager.
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>

#include "bindings/Bindings.h"
#include "engine/core/Application.h"
#include "engine/core/Clock.h"
#include "engine/lua/ScriptLoader.h"
#include "foundation/BadWordFilter.h"
#include "foundation/LanguageMgr.h"
#include "foundation/LanguageService.h"
#include "foundation/ServerTime.h"
#include "frame/AppConst.h"
#include "frame/Facade.h"
#include "frame/GameManager.h"
#include "frame/LuaHelper.h"
#include "frame/LuaManager.h"
#include "frame/Main.h"
#include "platform/PelkSDKMgr.h"
#include "platform/SDKManager.h"
#include "tests/support/EngineTest.h"

namespace {

// Runs Lua chunks against the bound LuaHelper, LanguageMgr and LanguageService, with most checks
// written as Lua asserts that fail the chunk. SetUp registers the bindings, routes the string
// files to an in-memory map and starts a LuaManager host, and the test bodies send their chunks to
// that host. The chunks of one test share its script state, so a global set by one is there for
// the next. Native state such as the clock offset, the name filter or a string file is changed
// between chunks to see what the scripts then read.
class AccessorsScriptTest : public qvtest::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        qv::RegisterBindings();
        qv::Main::RegisterComponents();
        engine::Application::systemLanguage = engine::SystemLanguage::English;
        // The link looks in the map at each call, so a test can swap a string file halfway
        // through. A path that is not in the map gives nullopt, which is a missing file and not an
        // empty one.
        qv::LanguageService::links().loadStringFile = [this](const std::string& path) {
            auto it = files.find(path);
            return it == files.end() ? std::nullopt
                                     : std::optional<std::vector<uint8_t>>(
                                           std::vector<uint8_t>(it->second.begin(), it->second.end()));
        };
        // The source must be in place before the host starts. Its one script has an empty Main, so
        // only the tests' own chunks do any work.
        auto scripts = std::make_shared<engine::lua::MemoryScriptSource>();
        scripts->Add("Main.lua", "function Main() end");
        qv::LuaLoader::SetScriptSource(scripts);
        engine::GameObject::Create("GameManager");
        host = qv::AppFacade::Instance().AddManager<qv::LuaManager>(qv::ManagerName::Lua);
        host->InitStart();
        ASSERT_TRUE(host->IsStarted());
    }
    // False when the chunk raises, so a failed Lua assert becomes a failed expectation at the
    // calling line.
    bool Lua(const std::string& code) { return host->DoString(code); }

    // String file path to its JSON text, read through the loadStringFile link.
    std::map<std::string, std::string> files;
    qv::LuaManager* host = nullptr;
};

TEST_F(AccessorsScriptTest, TimeAndTimePoints) {
    // With the clock held at the server epoch, the offset alone makes up the time: 1999 ms gives a
    // tick count of 1999 and a time of 1 s, and 2000 ms gives 2 s. The seconds are cut down, not
    // rounded.
    auto clock = engine::Clock::InstallManual();
    clock->SetUtcTicks(qv::ServerTime::Epoch);
    qv::ServerTime::UtcOffsetMs = 1999;
    EXPECT_TRUE(Lua("assert(LuaHelper.GetCurTime() == 1); assert(LuaHelper.GetTickCount() == 1999)"));
    qv::ServerTime::UtcOffsetMs = 2000;
    EXPECT_TRUE(Lua("assert(LuaHelper.GetCurTime() == 2)"));

    // Without a game manager there is no time point.
    EXPECT_TRUE(Lua("assert(LuaHelper.RegisterNormalTimePoint(0) == nil)"));
    auto* gm = engine::GameObject::Find("GameManager")->AddComponent<qv::GameManager>();
    qv::AppFacade::Instance().AddManager<qv::GameManager>(qv::ManagerName::Game);
    (void)gm;
    Tick();
    // The callback stores the point it is handed, and the script keeps the point that the
    // registration returned, so the two can be compared once it fires.
    EXPECT_TRUE(Lua("fired = {}; LuaHelper.RegesiterTimerCallBack(function(p, s) fired[#fired + 1] = p end); "
                    "point = LuaHelper.RegisterNormalTimePoint(0)"));
    // The point is registered for time 0, so a few frames are enough. The count must be exactly
    // one, which also shows that it does not fire again on later frames.
    TickFrames(6);
    EXPECT_TRUE(Lua("assert(#fired == 1 and fired[1] == point, tostring(fired[1]) .. ' ' .. tostring(point))"));
}

TEST_F(AccessorsScriptTest, NamesTypesAndTheCustomDispatcher) {
    // The first table bans one word, the second gives one allowed character range. So 'hero'
    // passes, 'badboy' fails for the word inside it and 'HERO' fails on its capitals. Filtering
    // 'bad' puts one mask character in place of each letter, hence three stars.
    ASSERT_TRUE(qv::BadWordFilter::Instance().Initialize(R"({"id": [1], "string": ["bad"]})",
                                                         R"({"id": [1], "from": ["61"], "to": ["7A"]})"));
    EXPECT_TRUE(Lua("assert(LuaHelper.IsValidName('hero')); assert(not LuaHelper.IsValidName('badboy')); "
                    "assert(not LuaHelper.IsValidName('HERO')); assert(LuaHelper.FilterWord('bad', '*') == '***')"));
    EXPECT_TRUE(Lua("assert(LuaHelper.GetType('LuaHelper') == LuaHelper); assert(LuaHelper.GetType('io') == nil)"));
    // 'English' is the system language that SetUp put in the application.
    EXPECT_TRUE(Lua("assert(LuaHelper.GetSystemLanguageName() == 'English'); "
                    "assert(LuaHelper.GetCSLangTypeList() == nil); assert(LuaHelper.GetPlatformFlag() == 2); "
                    "assert(LuaHelper.IsReviewMode() == false)"));
    // The local player and guild go out as their bound views, the same view every time.
    EXPECT_TRUE(Lua("local me = LuaHelper.GetMe(); assert(me == LuaHelper.GetMe()); assert(me.Id ~= nil); "
                    "assert(LuaHelper.GetMyGuild().Name ~= nil)"));

    // Each row is one dispatcher call, the rise it must cause in the upload count and a text its
    // log must hold. The first row's JSON is 23 characters long, which is the figure logged. A
    // name change needs exactly one argument: two are dropped without a word, while one of the
    // wrong type is logged.
    struct Case {
        const char* call;
        int uploads;
        const char* logged;  // null: nothing of the dispatcher's
    } cases[] = {
        {"LuaHelper.Lua2CSCustomFunc('UploadGameInfo', {'{\"role\": \"secret-name\"}'})", 1, "UploadGameInfo:23 bytes"},
        {"LuaHelper.Lua2CSCustomFunc('UploadGameInfo', {})", 0, "UploadGameInfo: no JSON text"},
        {"LuaHelper.Lua2CSCustomFunc('UploadGameInfo', {5})", 0, "UploadGameInfo: no JSON text"},
        {"LuaHelper.Lua2CSCustomFunc('OnPlayerNameChange', {'a', 'b'})", 0, nullptr},
        {"LuaHelper.Lua2CSCustomFunc('OnPlayerNameChange', {'newname'})", 1, "SubmitGameData"},
        {"LuaHelper.Lua2CSCustomFunc('OnPlayerNameChange', {7})", 0, "the name is no text"},
        {"LuaHelper.Lua2CSCustomFunc('OnPlayerNameChange', nil)", 0, "the arguments are no array"},
        {"LuaHelper.Lua2CSCustomFunc('Other', {'x'})", 0, nullptr},
    };
    // A name change is reported for the role in the game.
    qv::SDKManager::roleAttribute() = qv::SDKManager::RoleAttribute{};
    for (const auto& c : cases) {
        // The upload count is a running total, so each row is judged by the difference, and the
        // log is emptied so that a row sees only its own lines.
        int before = qv::PelkSDKMgr::Inst().Uploads();
        log.Clear();
        EXPECT_TRUE(Lua(c.call)) << c.call;
        EXPECT_EQ(qv::PelkSDKMgr::Inst().Uploads() - before, c.uploads) << c.call;
        if (c.logged)
            EXPECT_TRUE(log.Contains(c.logged)) << c.call;
        else
            EXPECT_EQ(log.Lines().size(), 0u) << c.call;
        // The payload's content must stay out of the log, which carries its size only.
        EXPECT_FALSE(log.Contains("secret-name"));
    }
}

TEST_F(AccessorsScriptTest, LanguagesFromScripts) {
    files["string/StringConfig_Hint"] = R"({"id": [1, 2], "string": ["hello", "{0} of {1}"]})";
    // The language starts as Chinese although SetUp made the system language English. Saving
    // Korean switches the variant at once.
    EXPECT_TRUE(Lua("local m = LanguageMgr.Instance; assert(m.LanguageName == 'Chinese'); "
                    "m:SetSavedLanguage('Korean'); assert(m.Variant == 'kr'); "
                    "assert(m:FindVariant('ChineseTraditional', false) == 'tw'); "
                    "assert(m:IsSupport(6) == 0); assert(#m:GetUnusedVariant('English') == 7); "
                    "assert(m.SupportList[1].Variant == 'cn')"));
    // An unknown language name raises a script error instead of giving an empty list.
    EXPECT_TRUE(Lua("local ok, err = pcall(function() return LanguageMgr.Instance:GetUnusedVariant('Japanese') end); "
                    "assert(not ok and tostring(err):find('no language named Japanese'), tostring(err))"));

    // The parameters fill the placeholders by index, so {3, 'ten'} turns '{0} of {1}' into '3 of
    // ten'. One value for two placeholders gives the red error text with the type and id, and
    // raises nothing.
    EXPECT_TRUE(Lua("local s = LanguageService.Instance; assert(s:GetFromFile(TextType.HINT, 1) == 'hello'); "
                    "assert(s:GetFromFile(TextType.HINT, 1, 'ignored') == 'hello'); "
                    "assert(s:GetFromFileWithParam(TextType.HINT, 2, {3, 'ten'}) == '3 of ten'); "
                    "assert(s:GetFromFileWithParam(TextType.HINT, 2, {3}) == "
                    "'<color=red>GetFromFileWithParam Error:HINT,2</color>'); "
                    "assert(LanguageService.Default == 'Chinese')"));
    log.Clear();
    // No string file was supplied for DESC, so the whole type is missing: the script gets
    // ERROR_TEXT, and the log gets the warning with a script traceback.
    EXPECT_TRUE(Lua("function caller() return LanguageService.Instance:GetFromFile(TextType.DESC, 4) end; "
                    "assert(caller() == 'ERROR_TEXT')"));
    EXPECT_TRUE(log.Contains("Localization Type Not Found : DESC"));
    EXPECT_TRUE(log.Contains("stack traceback"));
    EXPECT_TRUE(log.Contains("caller"));

    // The scripts' copy of a type holds only found texts: a missing id of a known type warns on
    // every lookup, and a text that is no text type still raises.
    log.Clear();
    EXPECT_TRUE(Lua("local s = LanguageService.Instance; assert(s:GetFromFile(TextType.HINT, 1) == 'hello'); "
                    "assert(s:GetFromFile(TextType.HINT, 9) == 'ERROR_TEXT'); "
                    "assert(s:GetFromFile(TextType.HINT, 9) == 'ERROR_TEXT')"));
    // One line for each of the two failed lookups; the found id 1 adds none.
    EXPECT_EQ(log.Count("HINT Localization ID Not Found : 9"), 2u);
    EXPECT_TRUE(Lua("assert(not pcall(function() return LanguageService.Instance:GetFromFile('HINT', 1) end))"));

    // Found texts are kept by the scripts' lookups until the texts reload.
    files["string/StringConfig_Hint"] = R"({"id": [1], "string": ["reloaded"]})";
    EXPECT_TRUE(Lua("assert(LanguageService.Instance:GetFromFile(TextType.HINT, 1) == 'hello')"));
    // Assigning the language is what reloads the texts, so the changed file shows only from here
    // on.
    EXPECT_TRUE(Lua("LanguageService.Instance.Language = 'Chinese'; "
                    "assert(LanguageService.Instance:GetFromFile(TextType.HINT, 1) == 'reloaded')"));
    // The old text goes back before the service is dropped, because the last check expects a fresh
    // service to read 'hello' again.
    files["string/StringConfig_Hint"] = R"({"id": [1], "string": ["hello"]})";
    qv::LanguageService::Clear();

    // A service held by a script reads as gone once dropped.
    EXPECT_TRUE(Lua("held = LanguageService.Instance; LanguageService.Clear(); "
                    "assert(not pcall(function() return held:GetFromFile(TextType.HINT, 1) end)); "
                    "assert(LanguageService.Instance:GetFromFile(TextType.HINT, 1) == 'hello')"));
}

}  // namespace

// The audio manager in the start-up's "AudioMgr" place: the audio table's rows, readiness,
// and the warning with the scripts' traceback for a sound id the table lacks. The click-sound
// component's id from template data.
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <iterator>
#include <map>
#include <memory>
#include <nlohmann/json.hpp>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "diagnostics/AudioManager.h"
#include "diagnostics/DiagnosticsSetup.h"
#include "diagnostics/SoundID.h"
#include "engine/core/ComponentRegistry.h"
#include "engine/core/GameObject.h"
#include "engine/core/Serialization.h"
#include "engine/lua/ScriptLoader.h"
#include "frame/AppConst.h"
#include "frame/Facade.h"
#include "frame/LuaManager.h"
#include "tests/support/EngineTest.h"

namespace qvtest {
namespace {

using qv::AudioConfig;
using qv::AudioManager;
using qv::SoundType;

// Ids 1, 2 and 2 again (the later row wins), in the column format of the configuration tables.
constexpr std::string_view kTable = R"({
  "id":           [1, 2, 2],
  "priority":     [3, 9, 4],
  "ctrl_fadein":  [250, 0, 0],
  "ctrl_fadeout": [1500, 0, 0],
  "ctrl_bgm":     [100, 0, 40],
  "ctrl_time":    [2000, 0, 0],
  "content": [
    [{"path": "se/click", "times": 1, "volume": 80}],
    [{"path": "se/old", "times": 1, "volume": 100}],
    [{"path": "se/a", "times": 0, "volume": 50}, {"path": "se/b", "times": 3, "volume": 25},
     {"path": "se/c", "times": 2, "volume": 100}]
  ]
})";

// Feeds the audio manager tables written as JSON text and checks the parsed rows, its readiness
// and what it logs when asked to play. The fixture adds the manager but loads no table, so each
// test picks the moment: before Init and after Clear, Play returns null silently, while a ready
// manager warns about an id it cannot find. That warning goes to the engine log and, with a script
// state running, to the scripts' warning function as well. Messages pile up in log, so tests clear
// it before the call they examine.
std::vector<uint8_t> Bytes(std::string_view text) { return {text.begin(), text.end()}; }

class AudioManagerTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        host = engine::GameObject::Create("GameManager");
        audio = qv::AppFacade::Instance().AddManager<AudioManager>(qv::ManagerName::AudioMgr);
        ASSERT_NE(audio, nullptr);
    }
    // The bytes live only until this function returns, so later lookups run on what Init has
    // parsed and not on the text.
    void InitTable() {
        const std::vector<uint8_t> bytes = Bytes(kTable);
        audio->Init(bytes);
    }
    engine::GameObject* host = nullptr;
    AudioManager* audio = nullptr;
};

// A bare fixture, because AudioManagerTest adds the manager by hand and would hide whether the
// start-up does so.
class AudioStartUpTest : public EngineTest {};

TEST_F(AudioStartUpTest, StartUpHoldsTheAudioManagerUnderAudioMgr) {
    // The registration has to come before StartUp, which otherwise has nothing to put under the
    // "AudioMgr" name.
    qv::RegisterDiagnosticsWithFrame();
    engine::GameObject* gm = engine::GameObject::Create("GameManager");
    qv::AppFacade::Instance().StartUp();
    auto* held = dynamic_cast<AudioManager*>(qv::AppFacade::Instance().GetManager<engine::Object>("AudioMgr"));
    ASSERT_NE(held, nullptr);
    EXPECT_EQ(held->gameObject(), gm);
    EXPECT_FALSE(log.Contains("no subsystem provides manager \"AudioMgr\""));
}

TEST_F(AudioManagerTest, TableRowsScaleTheirCellsAndTheLaterDuplicateWins) {
    InitTable();
    // Three rows give two entries, since id 2 occurs twice.
    ASSERT_EQ(audio->TableSize(), 2u);
    const AudioConfig* click = audio->FindConfig(1);
    ASSERT_NE(click, nullptr);
    EXPECT_EQ(click->Priority, 3);
    // Times are given in milliseconds and kept in seconds, so 250 becomes 0.25. Volumes and music
    // rates are percentages kept as fractions, so 80 becomes 0.8.
    EXPECT_FLOAT_EQ(click->FadeinTime, 0.25f);
    EXPECT_FLOAT_EQ(click->FadeoutTime, 1.5f);
    EXPECT_FLOAT_EQ(click->BgmCtrl.VolumeRate, 1.0f);
    EXPECT_FLOAT_EQ(click->BgmCtrl.CtrlTime, 2.0f);
    ASSERT_EQ(click->ClipUnits.size(), 1u);
    EXPECT_EQ(click->ClipUnits[0].ClipPath, "se/click");
    EXPECT_EQ(click->ClipUnits[0].PlayTimes, 1);
    EXPECT_FLOAT_EQ(click->ClipUnits[0].Volume, 0.8f);

    const AudioConfig* two = audio->FindConfig(2);
    ASSERT_NE(two, nullptr);
    // The later row replaces the earlier one as a whole: priority 4 instead of 9, music rate 0.4
    // instead of 0, and three units where the first row had one. Nothing is merged.
    EXPECT_EQ(two->Priority, 4);
    EXPECT_FLOAT_EQ(two->BgmCtrl.VolumeRate, 0.4f);
    ASSERT_EQ(two->ClipUnits.size(), 3u);
    EXPECT_EQ(two->ClipUnits[0].ClipPath, "se/a");
    EXPECT_EQ(two->ClipUnits[0].PlayTimes, 0);  // loops
    EXPECT_FLOAT_EQ(two->ClipUnits[1].Volume, 0.25f);
    EXPECT_EQ(audio->FindConfig(3), nullptr);
}

TEST_F(AudioManagerTest, MissingCellsReadAsZero) {
    audio->Init(Bytes(R"({"id": [5], "content": [[{"path": "se/x"}]]})"));
    const AudioConfig* row = audio->FindConfig(5);
    ASSERT_NE(row, nullptr);
    EXPECT_EQ(row->Priority, 0);
    EXPECT_FLOAT_EQ(row->FadeinTime, 0.0f);
    EXPECT_FLOAT_EQ(row->BgmCtrl.VolumeRate, 0.0f);  // no "ctrl_bgm": the music is silenced
    ASSERT_EQ(row->ClipUnits.size(), 1u);
    // A unit without "times" reads as 0, the value that stands for looping, and without "volume"
    // it is mute.
    EXPECT_EQ(row->ClipUnits[0].PlayTimes, 0);
    EXPECT_FLOAT_EQ(row->ClipUnits[0].Volume, 0.0f);
}

TEST_F(AudioManagerTest, RowsWithoutUnitsAreLoggedAndLeftOutSoTheirIdIsMissing) {
    // Rows are judged one at a time: an empty list and a number in place of a list both drop their
    // own row, while id 6 after them is still read.
    audio->Init(Bytes(R"({"id": [4, 5, 6], "content": [[], 7, [{"path": "se/ok", "times": 1, "volume": 100}]]})"));
    EXPECT_EQ(audio->TableSize(), 1u);
    EXPECT_NE(audio->FindConfig(6), nullptr);
    EXPECT_TRUE(log.Contains("[AudioManager] audio id=4 has no \"content\" units and is skipped"));
    EXPECT_TRUE(log.Contains("[AudioManager] audio id=5 has no \"content\" units and is skipped"));
    log.Clear();
    // A skipped row leaves no trace in the table, so playing its id is reported just like an id
    // that was never listed.
    EXPECT_EQ(audio->Play(SoundType::SE, 4), nullptr);
    EXPECT_TRUE(log.Contains("Can't play audio for id=4"));
}

TEST_F(AudioManagerTest, PlayInfoPicksEveryUnitAndNoneFromAnEmptyList) {
    InitTable();
    const AudioConfig* two = audio->FindConfig(2);
    ASSERT_NE(two, nullptr);
    std::map<std::string, int> seen;
    // 600 draws over three units average 200 each with a standard deviation of about 11.5. The
    // bounds of 120 and 280 are some seven deviations away, so a uniform choice practically never
    // fails by chance.
    for (int i = 0; i < 600; ++i) ++seen[two->GetPlayInfo()->ClipPath];
    ASSERT_EQ(seen.size(), 3u);
    for (const auto& [path, count] : seen) {
        // About a third each; far outside that means the choice is not uniform.
        EXPECT_GT(count, 120) << path;
        EXPECT_LT(count, 280) << path;
    }
    // The pick is an optional, and a configuration without units gives an empty one, so a caller
    // has to test it before use.
    EXPECT_FALSE(AudioConfig().GetPlayInfo().has_value());
}

TEST_F(AudioManagerTest, PlayAnswersNoneSilentlyUntilReadyAndAgainAfterClear) {
    struct Step {
        const char* what;
        bool init;
        bool clear;
    };
    // Both steps end in a manager that is not ready, one never filled and one filled and then
    // cleared. Id 1 is in the table and 42 is not, yet neither may cause a warning.
    const Step steps[] = {{"before Init", false, false}, {"after Clear", true, true}};
    for (const Step& s : steps) {
        if (s.init) InitTable();
        if (s.clear) audio->Clear();
        log.Clear();
        EXPECT_FALSE(audio->IsReady()) << s.what;
        EXPECT_EQ(audio->Play(SoundType::SE, 1), nullptr) << s.what;
        EXPECT_EQ(audio->Play(SoundType::SE, 42), nullptr) << s.what;
        EXPECT_FALSE(log.Contains("Can't play audio")) << s.what;
    }
    EXPECT_EQ(audio->TableSize(), 0u);
    InitTable();  // the table is read again
    EXPECT_TRUE(audio->IsReady());
    EXPECT_EQ(audio->TableSize(), 2u);
}

TEST_F(AudioManagerTest, UnknownIdWarnsWithTheScriptsTracebackAndGivesNone) {
    auto scripts = std::make_shared<engine::lua::MemoryScriptSource>();
    // The script's Debug.LogWarning is a stub that collects its texts, which lets the test count
    // the warnings sent to the scripts and read the last one. LastWarning falls back to '' so that
    // it returns a string even when nothing was collected.
    scripts->Add("Main.lua",
                 "Warnings = {}\n"
                 "Debug = { LogWarning = function(text) Warnings[#Warnings + 1] = text end }\n"
                 "function Main() end\n"
                 "function LastWarning() return Warnings[#Warnings] or '' end\n"
                 "function WarningCount() return #Warnings end");
    qv::LuaLoader::SetScriptSource(scripts);
    auto* lua = qv::AppFacade::Instance().AddManager<qv::LuaManager>(qv::ManagerName::Lua);
    ASSERT_NE(lua, nullptr);
    lua->InitStart();
    ASSERT_TRUE(lua->IsStarted());
    InitTable();
    log.Clear();

    EXPECT_EQ(audio->Play(SoundType::SE, 42), nullptr);
    // One failed play reports twice over: a single line with the id in the engine log, and a
    // single call of the script stub whose text holds the traceback.
    EXPECT_EQ(log.Count("Can't play audio for id=42"), 1u);
    auto count = lua->CallFunction("WarningCount");
    ASSERT_TRUE(count && !count->empty());
    EXPECT_EQ((*count)[0].ToString(), "1");
    auto last = lua->CallFunction("LastWarning");
    ASSERT_TRUE(last && !last->empty());
    EXPECT_NE((*last)[0].ToString().find("stack traceback"), std::string::npos) << (*last)[0].ToString();

    // A known id is not reported missing and runs no script.
    log.Clear();
    audio->Play(SoundType::SE, 1);
    EXPECT_FALSE(log.Contains("Can't play audio"));
    count = lua->CallFunction("WarningCount");
    ASSERT_TRUE(count && !count->empty());
    // The count is still 1 from the unknown id, so the known one added nothing.
    EXPECT_EQ((*count)[0].ToString(), "1");
}

TEST_F(AudioManagerTest, TheSampleTableHoldsTheSoundsTheClientPlaysItself) {
    // Opened in binary mode so the parser gets the file's bytes unchanged. A file that is not
    // found fails at the assertion below and not later as an empty table.
    std::ifstream in(std::string(QV_SOURCE_DIR) + "/content/config/client/AudioConfig.json", std::ios::binary);
    ASSERT_TRUE(in);
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    audio->Init(Bytes(text));
    ASSERT_TRUE(audio->IsReady());
    const struct {
        int32_t id;
        const char* who;
    } sounds[] = {{201, "the login panel's click"}, {235, "the town's door"}};
    for (const auto& s : sounds) {
        SCOPED_TRACE(s.who);
        EXPECT_NE(audio->FindConfig(s.id), nullptr);
        log.Clear();
        audio->Play(SoundType::SE, s.id);
        // This covers the id lookup alone; whether a clip can be loaded and heard is not checked.
        EXPECT_FALSE(log.Contains("Can't play audio"));
    }
}

TEST_F(AudioManagerTest, UnknownIdWithoutAScriptStateStillWarns) {
    InitTable();
    log.Clear();
    // No LuaManager is added in this test, so there is no traceback to take, and the engine log
    // must still get its line. A negative id is simply one that is not found.
    EXPECT_EQ(audio->Play(SoundType::Skill, -7), nullptr);
    EXPECT_TRUE(log.Contains("Can't play audio for id=-7"));
}

TEST_F(AudioManagerTest, InitWithoutConfigurationBundlesLogsAndHasAnEmptyTable) {
    audio->Init();
    EXPECT_TRUE(log.Contains("[AudioManager] no audio table \"client/AudioConfig\""));
    // A missing table still makes the manager ready, just with no rows. That is why the play below
    // warns, whereas before Init it would be silent.
    EXPECT_TRUE(audio->IsReady());
    EXPECT_EQ(audio->TableSize(), 0u);
    log.Clear();
    EXPECT_EQ(audio->Play(SoundType::SE, 201), nullptr);
    EXPECT_TRUE(log.Contains("Can't play audio for id=201"));
}

TEST_F(AudioManagerTest, MalformedTableIsRejectedWithALogAndLeavesItEmpty) {
    // The first text is not JSON at all. The second parses, but has two ids and only one content
    // cell; the table is refused as a whole, including id 1, whose cells are complete.
    const char* tables[] = {"{not json", R"({"id": [1, 2], "content": [[{"path": "a"}]]})"};
    for (const char* table : tables) {
        log.Clear();
        audio->Init(Bytes(table));
        EXPECT_EQ(audio->TableSize(), 0u) << table;
        // Either log type will do: the check fails only if both the error and the exception lists
        // are empty.
        EXPECT_FALSE(log.Lines(engine::LogType::Error).empty() && log.Lines(engine::LogType::Exception).empty())
            << table;
    }
}

TEST_F(AudioManagerTest, SoundIdComesFromTemplateData) {
    qv::RegisterDiagnosticsWithFrame();
    // Creation by name needs the registration above. The component belongs to the unique_ptr and
    // is attached to no object, so this tests its data alone.
    std::unique_ptr<engine::Component> made = engine::ComponentRegistry::Create("SoundID");
    auto* sound = dynamic_cast<qv::SoundID*>(made.get());
    ASSERT_NE(sound, nullptr);
    EXPECT_EQ(sound->soundID, 201);
    engine::SerializeReader reader;
    sound->Deserialize(nlohmann::json{{"soundID", 305}}, reader);
    EXPECT_EQ(sound->soundID, 305);

    nlohmann::json out;
    engine::SerializeWriter writer;
    sound->Serialize(out, writer);
    // The fallback of 0 differs from both 201 and 305, so a key that was not written cannot pass.
    EXPECT_EQ(out.value("soundID", 0), 305);
}

}  // namespace
}  // namespace qvtest

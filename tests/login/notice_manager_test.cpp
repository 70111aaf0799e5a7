// The notice manager: loading (null root, failures, duplicates, damaged stored versions), the
// presence question, the once-a-day and version rules over days on the manual clock, message
// box versus panel, text 301, multilingual texts and the answer of ShowNoticeUI.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Clock.h"
#include "engine/prefs/PlayerPrefs.h"
#include "foundation/LanguageMgr.h"
#include "foundation/PlayerPrefsX.h"
#include "foundation/StringConst.h"
#include "foundation/StringFormat.h"
#include "launch/LaunchManager.h"
#include "login/LoginSetup.h"
#include "tests/login/NoticeFixture.h"

namespace qvtest {
namespace {

using qv::NoticeInfoType;
using qv::NoticeManager;

// Builds one list entry as JSON text with show, messagebox, stringconst and onceoneday all set to
// 1. The extra text is pasted in before the closing brace, so it has to begin with a comma:
// Entry(3, R"(, "noticeversion": "1.0.2")") gives a login notice with a version. The caller adds
// the square brackets of the list.
std::string Entry(int type, const std::string& extra = "") {
    return R"({"type": )" + std::to_string(type) + R"(, "show": 1, "messagebox": 1, "stringconst": 1,
               "content": "notice )" +
           std::to_string(type) + R"(", "onceoneday": 1)" + extra + "}";
}

// Short forms for the calls that nearly every test makes. What was put up is read from the
// fixture's boxes and panelRequests, and time moves only when a test calls NextDay, which needs a
// ManualClock as the clock source because its cast is unchecked.
class NoticeManagerTest : public NoticeTest {
protected:
    bool Load(const std::string& text) { return notices().Load(text); }
    // Passes no continuation, no button text and no link, so the answer depends on the loaded
    // entry, the stored state and force alone.
    bool Show(NoticeInfoType type, bool force = false) { return notices().ShowNoticeUI(type, nullptr, "", "", force); }
    // A day and a second: the clock starts at a midnight, and only a time after the next one
    // is a new day.
    void NextDay() { static_cast<engine::ManualClock&>(engine::Clock::Source()).Advance(86401); }
};

// The rows are one story and not separate cases: each starts from the day stamp, the stored
// version and the list that the rows before it left behind. Moving or removing a row changes what
// the later ones should expect.
TEST_F(NoticeManagerTest, OnceADayAndVersionRulesOverDays) {
    // An empty version leaves the noticeversion field out of the entry altogether, which is how
    // the rows without a version are made.
    auto login = [](const std::string& version) {
        return "[" + Entry(3, version.empty() ? "" : R"(, "noticeversion": ")" + version + "\"") + "]";
    };
    // Within a step the clock moves first, then the list is loaded, then the notice is asked for.
    struct Step {
        const char* what;
        bool nextDay;
        std::string load;  // empty: keep the loaded list
        NoticeInfoType type;
        bool force;
        bool shown;
    } steps[] = {
        {"no version: first call of the day", false, login(""), NoticeInfoType::LoginNotice, false, true},
        {"no version: again that day", false, "", NoticeInfoType::LoginNotice, false, false},
        {"forced", false, "", NoticeInfoType::LoginNotice, true, true},
        {"next day", true, "", NoticeInfoType::LoginNotice, false, true},
        {"a version never shown lifts the rule", false, login("1.0.1"), NoticeInfoType::LoginNotice, false, true},
        {"same version that day", false, "", NoticeInfoType::LoginNotice, false, false},
        {"newer version", false, login("1.0.2"), NoticeInfoType::LoginNotice, false, true},
        {"older version", false, login("1.0.0"), NoticeInfoType::LoginNotice, false, false},
        {"older version next day", true, "", NoticeInfoType::LoginNotice, false, true},
        {"0.0.0 shows on every call", false, login("0.0.0"), NoticeInfoType::LoginNotice, false, true},
        {"0.0.0 again", false, "", NoticeInfoType::LoginNotice, false, true},
        {"a version that is no dotted number counts as none", true, login("1.x"), NoticeInfoType::LoginNotice, false,
         true},
        {"... and is held back that day", false, "", NoticeInfoType::LoginNotice, false, false},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.what);
        if (s.nextDay) NextDay();
        if (!s.load.empty()) {
            ASSERT_TRUE(Load(s.load));
        }
        // Boxes pile up over the whole table, so each step compares with the count just before it.
        // Checking both the answer and the count catches a show that answers true without a box,
        // or puts one up and answers false.
        const size_t before = boxes.size();
        EXPECT_EQ(Show(s.type, s.force), s.shown);
        EXPECT_EQ(boxes.size(), before + (s.shown ? 1 : 0));
    }
    // The 0.0.0 notice replaced the higher version stored earlier, so the record follows the last
    // valid version shown and not the highest. The "1.x" notice came after it and was shown too,
    // but left no trace here.
    EXPECT_EQ(NoticeManager::NoticeVersions().at(NoticeInfoType::LoginNotice), "0.0.0");
    // The prefs hold a list of objects with a type and a version. There is one object for type 3
    // although several versions were shown, so recording replaces the old value and does not
    // append.
    const auto stored = qv::PlayerPrefsX::Get(NoticeManager::kNoticePrefsKey);
    EXPECT_EQ(stored, nlohmann::json::parse(R"([{"type": 3, "version": "0.0.0"}])"));
}

// A version and a day stamp are two separate records. A forced show writes the first and leaves
// the second alone, so it doesn't use up the ordinary show of that day.
TEST_F(NoticeManagerTest, ForcedShowRecordsTheVersionButNotTheDay) {
    ASSERT_TRUE(Load("[" + Entry(3, R"(, "noticeversion": "2.0.0")") + "]"));
    EXPECT_TRUE(Show(NoticeInfoType::LoginNotice, true));
    EXPECT_EQ(NoticeManager::NoticeVersions().at(NoticeInfoType::LoginNotice), "2.0.0");
    EXPECT_FALSE(qv::PlayerPrefsX::HasKey(NoticeManager::kDayTickKey));
    // The version is no longer new, but no day stamp holds it back yet.
    EXPECT_TRUE(Show(NoticeInfoType::LoginNotice));
    // The unforced show just above has now set the day stamp, and 2.0.0 is already recorded, so
    // neither rule lets the notice through again.
    EXPECT_FALSE(Show(NoticeInfoType::LoginNotice));
}

// Whether a version is new is not asked afresh from the prefs at each show: clearing them has no
// effect on the list in memory until a list is loaded again.
TEST_F(NoticeManagerTest, ClearedVersionsMakeEveryVersionNewAgain) {
    const std::string list = "[" + Entry(3, R"(, "noticeversion": "1.0.2")") + "]";
    ASSERT_TRUE(Load(list));
    EXPECT_TRUE(Show(NoticeInfoType::LoginNotice));
    // Version 1.0.2 was recorded by the first show and the day is stamped, so the notice is held
    // back before the clear as well.
    EXPECT_FALSE(Show(NoticeInfoType::LoginNotice));
    NoticeManager::ClearNoticeVersion();
    EXPECT_FALSE(qv::PlayerPrefsX::HasKey(NoticeManager::kNoticePrefsKey));
    // Held until the next load.
    EXPECT_FALSE(Show(NoticeInfoType::LoginNotice));
    // The same text is loaded a second time. With nothing stored, 1.0.2 counts as new and lifts
    // the once-a-day rule, although the clock has not moved.
    ASSERT_TRUE(Load(list));
    EXPECT_TRUE(Show(NoticeInfoType::LoginNotice));
}

// The day stamp is shared by the kinds and not kept for each one. Neither entry carries a version,
// so nothing can lift the rule for the second notice until the day changes.
TEST_F(NoticeManagerTest, OneKindShownTodayHoldsBackAnother) {
    ASSERT_TRUE(Load("[" + Entry(3) + "," + Entry(2) + "]"));
    EXPECT_TRUE(Show(NoticeInfoType::LoginNotice));
    EXPECT_FALSE(Show(NoticeInfoType::UpdateNotice));
    NextDay();
    EXPECT_TRUE(Show(NoticeInfoType::UpdateNotice));
}

// Two questions are kept apart here: GetNotice tells whether an entry was stored, CheckNoticeExist
// whether its kind is flagged to be shown. A load that succeeds replaces the answers to both, and
// one that fails must leave both as they were.
TEST_F(NoticeManagerTest, LoadsReplaceTablesAndFlagsOnlyOnSuccess) {
    // The null at the end of the list does not make the load fail, unlike the number and the text
    // among the broken lists below.
    ASSERT_TRUE(Load(R"([{"type": 3, "show": 1, "content": "first"}, {"type": 1, "show": 0},
                          {"type": 0, "show": 1}, {"type": 5, "show": 1}, null])"));
    EXPECT_TRUE(notices().CheckNoticeExist(NoticeInfoType::LoginNotice));
    // Type 1 came with show 0, so its entry can be fetched while the presence question still says
    // no.
    EXPECT_FALSE(notices().CheckNoticeExist(NoticeInfoType::CloseServerNotice));
    EXPECT_NE(notices().GetNotice(NoticeInfoType::CloseServerNotice), nullptr);
    EXPECT_NE(notices().GetNotice(NoticeInfoType::None), nullptr);
    // The entry of type 0 has show 1 and is stored, yet None is never reported as present.
    EXPECT_FALSE(notices().CheckNoticeExist(NoticeInfoType::None));
    EXPECT_FALSE(notices().CheckNoticeExist(NoticeInfoType::Num));

    // The third list is the telling one: a good entry of type 2 stands before the bad element. If
    // entries were taken over while parsing, UpdateNotice would be present after the failure. The
    // others are a root that is an object, an element that is a number, and text that breaks off.
    for (const char* broken : {"{}", "[1]", R"([{"type": 2, "show": 1}, "text"])", "[{"}) {
        SCOPED_TRACE(broken);
        EXPECT_FALSE(Load(broken));
        EXPECT_TRUE(notices().CheckNoticeExist(NoticeInfoType::LoginNotice));
        EXPECT_FALSE(notices().CheckNoticeExist(NoticeInfoType::UpdateNotice));
        ASSERT_NE(notices().GetNotice(NoticeInfoType::LoginNotice), nullptr);
    }

    // A null root is a load with no entries: no flag of an earlier load survives it.
    EXPECT_TRUE(Load("null"));
    // The load answers true and still logs that the root is no list, so the return value alone
    // does not tell a null root from a proper list.
    EXPECT_TRUE(log.Contains("Notice Parse Error:base node is not list"));
    EXPECT_FALSE(notices().CheckNoticeExist(NoticeInfoType::LoginNotice));
    EXPECT_EQ(notices().GetNotice(NoticeInfoType::LoginNotice), nullptr);
}

// The entry and the flag can come from different elements. The first has show 0 and stays the
// stored one, while the second, refused as a duplicate, still turns the flag on with its show 1.
// The result is a kind that is present with the content "first".
TEST_F(NoticeManagerTest, FirstEntryOfAKindWinsAndDuplicatesStillSetTheFlag) {
    ASSERT_TRUE(Load(R"([{"type": 3, "show": 0, "content": "first"}, {"type": 3, "show": 1, "content": "second"}])"));
    EXPECT_TRUE(log.Contains("ShowNoticeUI Error: Notice Type [LoginNotice] is exist!"));
    EXPECT_EQ(notices().GetNotice(NoticeInfoType::LoginNotice)->GetString(qv::NoticeInfoValueEnum::content), "first");
    EXPECT_TRUE(notices().CheckNoticeExist(NoticeInfoType::LoginNotice));
}

// Unusable stored versions must not stop a load: the notices are still read, and the versions
// start out empty.
TEST_F(NoticeManagerTest, DamagedStoredVersionsReadAsNone) {
    for (const char* stored : {R"({"type": 3})", "not json", "3"}) {
        SCOPED_TRACE(stored);
        // Written through the engine's prefs as raw text, because one of the samples is no JSON at
        // all and could not be stored as a JSON value.
        engine::PlayerPrefs::SetString(NoticeManager::kNoticePrefsKey, stored);
        EXPECT_TRUE(Load("[" + Entry(3, R"(, "noticeversion": "1.0.0")") + "]"));
        // The entry brings version 1.0.0, but loading records nothing; only a show does.
        EXPECT_TRUE(NoticeManager::NoticeVersions().empty());
        EXPECT_TRUE(log.Contains("[NoticeManager]NoticePrefsKey is not a list"));
    }
    // A stored version that is no dotted number counts as older than any.
    qv::PlayerPrefsX::Set(NoticeManager::kNoticePrefsKey, nlohmann::json::parse(R"([{"type": 3, "version": "x.y"}])"));
    ASSERT_TRUE(Load("[" + Entry(3, R"(, "noticeversion": "1.0.0")") + "]"));
    // The odd text is kept as it was read. It is replaced by 1.0.0 once the notice has been shown,
    // not at the load.
    EXPECT_EQ(NoticeManager::NoticeVersions().at(NoticeInfoType::LoginNotice), "x.y");
    EXPECT_TRUE(Show(NoticeInfoType::LoginNotice));
    EXPECT_EQ(NoticeManager::NoticeVersions().at(NoticeInfoType::LoginNotice), "1.0.0");
}

// The fourth argument of ShowNoticeUI ends up in the text in two ways. With stringconst 0 it is
// turned into a number and put into string 301; with stringconst 1 it replaces {0} in the entry's
// own content as it stands.
TEST_F(NoticeManagerTest, MessageBoxWithTheSizeText) {
    ASSERT_TRUE(Load(R"([{"type": 2, "show": 1, "messagebox": 1, "stringconst": 0},
                          {"type": 3, "show": 1, "messagebox": 1, "stringconst": 1, "content": "go to {0}"}])"));
    std::vector<engine::GameObject*> calls;
    auto action = [&calls](engine::GameObject* go) { calls.push_back(go); };
    ASSERT_TRUE(notices().ShowNoticeUI(NoticeInfoType::UpdateNotice, action, "", "12.5", false));
    ASSERT_EQ(boxes.size(), 1u);
    // The expected text is built from the string table, so a change of wording in string 301 does
    // not break the test. The search for "12.50" then pins down the two decimals that the input
    // "12.5" has to gain.
    const std::string expected = qv::StringFormat::Format(*qv::StringConst::GetText(301), {qv::FormatArg(12.5f)});
    EXPECT_EQ(boxes[0].content, expected);
    EXPECT_NE(boxes[0].content.find("12.50"), std::string::npos);
    EXPECT_EQ(boxes[0].title, "");
    EXPECT_FALSE(boxes[0].showCancel);
    EXPECT_FALSE(boxes[0].okIcon);
    EXPECT_TRUE(boxes[0].needUnique);
    EXPECT_TRUE(boxes[0].stackCurrent);
    // A message box has no button object to hand over, so the continuation gets null. It must cope
    // with that, unlike one called from a panel, which receives the button.
    boxes[0].onOk();
    EXPECT_EQ(calls, (std::vector<engine::GameObject*>{nullptr}));
    EXPECT_EQ(boxCloses, 1);

    // With no continuation given, OK has nothing to call but still has to close the box.
    ASSERT_TRUE(notices().ShowNoticeUI(NoticeInfoType::LoginNotice, nullptr, "", "http://x/", true));
    EXPECT_EQ(boxes.back().content, "go to http://x/");
    boxes.back().onOk();
    EXPECT_EQ(boxCloses, 2);
    EXPECT_TRUE(panelRequests.empty());
}

// The kind picks the template: a login notice uses the one that is not local, while the
// close-server, force-update and custom notices use the local one. None of these entries sets
// onceoneday, so repeated shows are not held back.
TEST_F(NoticeManagerTest, PanelTemplatesByKindAndTheOpenPanelReused) {
    ASSERT_TRUE(Load(R"([{"type": 1, "show": 1, "title": "closed"}, {"type": 3, "show": 1, "title": "login"},
                          {"type": 4, "show": 1, "stringconst": 1, "title": "force"}])"));
    ASSERT_TRUE(notices().ShowNoticeUI(NoticeInfoType::LoginNotice, nullptr, "", "", false));
    ASSERT_EQ(panelRequests.size(), 1u);
    EXPECT_EQ(panelRequests[0].path, "UI_ServerNotice2_Panel");
    EXPECT_FALSE(panelRequests[0].local);
    ASSERT_NE(notices().NoticePanel(), nullptr);
    EXPECT_EQ(notices().NoticePanel()->m_TextTitle->text(), "login");

    // The open panel shows the next notice, whatever template it came from.
    ASSERT_TRUE(notices().ShowNoticeUI(NoticeInfoType::CloseServerNotice, nullptr, "", "", false));
    EXPECT_EQ(panelRequests.size(), 1u);
    EXPECT_EQ(notices().NoticePanel()->m_TextTitle->text(), "closed");

    // The close is reported at once, but the manager's panel becomes null only after a tick. Code
    // that shows a notice in between can't count on getting a new panel.
    notices().CloseNoticeUI();
    EXPECT_EQ(panelCloses, 1);
    Tick();
    EXPECT_EQ(notices().NoticePanel(), nullptr);
    for (NoticeInfoType local : {NoticeInfoType::CloseServerNotice, NoticeInfoType::ForceUpdateNotice}) {
        ASSERT_TRUE(notices().ShowNoticeUI(local, nullptr, "", "", false));
        EXPECT_EQ(panelRequests.back().path, "UIPrefab/UI_ServerNotice_Panel");
        EXPECT_TRUE(panelRequests.back().local);
        // Closing and ticking in each round makes the next kind request its own template. Without
        // them the open panel would be reused and panelRequests would not grow.
        notices().CloseNoticeUI();
        Tick();
    }

    notices().ShowNoticeUICustom("custom", "body", "OK", "", nullptr, true);
    EXPECT_EQ(panelRequests.back().path, "UIPrefab/UI_ServerNotice_Panel");
    EXPECT_EQ(notices().NoticePanel()->m_TextTitle->text(), "custom");
}

// False means that nothing was put up and the continuation will not be called, so the caller has
// to go on by itself. This covers a kind without an entry, a missing panel link and a missing
// message box link.
TEST_F(NoticeManagerTest, ShowNoticeUIAnswersWhetherSomethingWasPutUp) {
    ASSERT_TRUE(Load(R"([{"type": 3, "show": 1}, {"type": 2, "show": 1, "messagebox": 1}])"));
    int calls = 0;
    auto action = [&calls](engine::GameObject*) { ++calls; };
    EXPECT_FALSE(notices().ShowNoticeUI(NoticeInfoType::ForceUpdateNotice, action, "", "", false));
    EXPECT_TRUE(log.Contains("ShowNoticeUI Error: can't find _eNoticeType[ForceUpdateNotice]"));
    // Type 3 goes to a panel and type 2 to a message box, so taking away both links covers the two
    // paths with one call each.
    qv::FrameLinks::Get().createPanel = nullptr;
    qv::FrameLinks::Get().showMessageBox = nullptr;
    EXPECT_FALSE(notices().ShowNoticeUI(NoticeInfoType::LoginNotice, action, "", "", false));
    EXPECT_FALSE(notices().ShowNoticeUI(NoticeInfoType::UpdateNotice, action, "", "", false));
    EXPECT_EQ(calls, 0);
}

// The rule is that the flow goes on exactly once. A failure before the answer is reported as false
// and leaves the next step to the caller; after the answer true only the continuation can go on.
TEST_F(NoticeManagerTest, APanelThatCannotBePutUpRunsTheContinuationOnlyWhenItWasAnsweredShown) {
    ASSERT_TRUE(Load(R"([{"type": 3, "show": 1}, {"type": 2, "show": 1}])"));
    std::vector<std::function<void()>> later;
    bool failInCall = true;
    // Stands in for panel creation and ignores the success callback, so no panel ever arrives. It
    // either fails before returning or keeps the failure callback for the test to run later.
    qv::FrameLinks::Get().createPanelOrFail = [&](const std::string& path, std::function<void(engine::GameObject*)>,
                                                  bool local, std::function<void()> failed) {
        panelRequests.push_back({path, local});
        if (failInCall)
            failed();
        else
            later.push_back(std::move(failed));
    };
    int calls = 0;
    // Starts as a real object, so that null at the end proves the continuation was called with
    // null and was not simply left out.
    engine::GameObject* got = engine::GameObject::Create("marker");
    auto action = [&](engine::GameObject* go) {
        ++calls;
        got = go;
    };
    // Failed inside the call: answered "not shown", the caller goes on by itself.
    EXPECT_FALSE(notices().ShowNoticeUI(NoticeInfoType::LoginNotice, action, "", "", true));
    EXPECT_EQ(calls, 0);
    EXPECT_TRUE(log.Contains("[NoticeManager]the notice panel"));

    // Failed after the answer "shown": the continuation runs once, with no panel.
    failInCall = false;
    ASSERT_TRUE(notices().ShowNoticeUI(NoticeInfoType::UpdateNotice, action, "", "12", true));
    EXPECT_EQ(calls, 0);
    ASSERT_EQ(later.size(), 1u);
    later[0]();
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(got, nullptr);

    // The custom notice has no answer: a failure inside the call goes on at once.
    failInCall = true;
    // The count goes from 1 to 2 within this call, as there is no return value through which a
    // caller could learn of the failure.
    notices().ShowNoticeUICustom("t", "c", "b", "", action, false);
    EXPECT_EQ(calls, 2);
    EXPECT_EQ(panelRequests.size(), 3u);
}

// The fallback works field by field. A language block that has only a title changes the title and
// leaves the entry's own content in place; none of the cases gives a button text, so that one is
// always the plain one.
TEST_F(NoticeManagerTest, MultilingualTextsFollowTheLanguage) {
    // The test builds its data from whatever language is current, so it does not depend on the
    // settings it runs under.
    const std::string language = qv::LanguageMgr::Instance().LanguageName();
    const std::string own = R"("title": "plain title", "content": "plain body", "btntext": "plain button")";
    struct Case {
        const char* what;
        std::string multilingual;
        const char* title;
        const char* content;
    } cases[] = {
        {"the language's texts", R"({")" + language + R"(": {"title": "own title", "content": "own body"}})",
         "own title", "own body"},
        {"as JSON text", R"(")" + std::string("{\\\"") + language + R"(\": {\"title\": \"text title\"}}")",
         "text title", "plain body"},
        {"another language only", R"({"Klingon": {"title": "other"}})", "plain title", "plain body"},
        {"not an object", "3", "plain title", "plain body"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The multilingual value is pasted in without quotes, so each case brings its own JSON
        // type: an object, a quoted string that holds JSON, or a bare number.
        ASSERT_TRUE(Load(R"([{"type": 3, )" + own + R"(, "multilingual": )" + c.multilingual + "}]"));
        const qv::NoticeInfo* info = notices().GetNotice(NoticeInfoType::LoginNotice);
        EXPECT_EQ(info->GetString(qv::NoticeInfoValueEnum::title), c.title);
        EXPECT_EQ(info->GetString(qv::NoticeInfoValueEnum::content), c.content);
        EXPECT_EQ(info->GetString(qv::NoticeInfoValueEnum::btntext), "plain button");
    }
}

// Entries may carry values of the wrong JSON type, and none of them fails the load. For integers
// "1", true and 1.0 all read as 1, while "x" and a missing field read as 0. For strings 12 reads
// as "12", and null or a missing field as empty.
TEST_F(NoticeManagerTest, EntryValuesConvert) {
    ASSERT_TRUE(Load(R"([{"type": 3, "show": "1", "skip": true, "onceoneday": 1.0, "messagebox": "x",
                          "url": 12, "noticeversion": null}])"));
    const qv::NoticeInfo* info = notices().GetNotice(NoticeInfoType::LoginNotice);
    using K = qv::NoticeInfoValueEnum;
    EXPECT_EQ(info->GetInt(K::show), 1);
    EXPECT_EQ(info->GetInt(K::skip), 1);
    EXPECT_EQ(info->GetInt(K::onceoneday), 1);
    EXPECT_EQ(info->GetInt(K::messagebox), 0);
    EXPECT_EQ(info->GetInt(K::stringconst), 0);
    EXPECT_EQ(info->GetString(K::url), "12");
    EXPECT_EQ(info->GetString(K::noticeversion), "");
    EXPECT_EQ(info->GetString(K::title), "");
    // The flag goes by the converted value, so show given as the text "1" counts as well.
    EXPECT_TRUE(notices().CheckNoticeExist(NoticeInfoType::LoginNotice));
}

}  // namespace
}  // namespace qvtest

namespace qvtest {
namespace {

// The launch's links to the notices: the update notice before a large download keeps the
// once-a-day rule (held back, it is not put up and the download goes on), the others are forced.
TEST_F(NoticeManagerTest, LaunchShowsTheUpdateNoticeOnceADayAndTheOthersForced) {
    // Fills in the launch manager's links. Both are checked for being set before use, since
    // calling an empty std::function throws.
    qv::RegisterLoginWithFrame();
    const qv::LaunchManager::Links& launch = qv::LaunchManager::Instance().links;
    ASSERT_TRUE(launch.showUpdateNotice && launch.showNotice);
    ASSERT_TRUE(Load(R"([{"type": 2, "show": 1, "messagebox": 1, "stringconst": 0, "onceoneday": 1},)" + Entry(1) +
                     "]"));
    int confirmed = 0;
    auto confirm = [&confirmed] { ++confirmed; };

    ASSERT_TRUE(launch.showUpdateNotice(confirm, "Updating configuration file (2.5)", "2.5"));
    ASSERT_EQ(boxes.size(), 1u);
    // The size travels through the link as the text "2.5" and comes out with two decimals, so it
    // was formatted as a number and not taken from the longer message.
    EXPECT_NE(boxes[0].content.find("2.50"), std::string::npos) << boxes[0].content;
    boxes[0].onOk();
    EXPECT_EQ(confirmed, 1);
    EXPECT_FALSE(launch.showUpdateNotice(confirm, "Updating configuration file (2.5)", "2.5"))
        << "held back for the rest of the day";
    EXPECT_EQ(boxes.size(), 1u);
    NextDay();
    EXPECT_TRUE(launch.showUpdateNotice(confirm, "Updating configuration file (2.5)", "2.5"));

    // The close-server notice stops the launch: it is shown whatever the day.
    EXPECT_TRUE(launch.showNotice(1, confirm, ""));
    // The same day and the same entry, whose onceoneday is 1: only a forced show gets through a
    // second time.
    EXPECT_TRUE(launch.showNotice(1, confirm, ""));
}

}  // namespace
}  // namespace qvtest

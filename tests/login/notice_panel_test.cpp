// The notice panel controller: the line split, fills with and without a list (a second fill
// showing exactly its own lines), the action button's visibility, skip, callback versus link,
// the link filter (button and text links) and the force-update texts 302-304.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Application.h"
#include "foundation/Client.h"
#include "foundation/StringConst.h"
#include "foundation/StringFormat.h"
#include "login/ServerListConfig.h"
#include "tests/login/NoticeFixture.h"

namespace qvtest {
namespace {

using Panel = qv::UI_LoginNotice_Panel_Update;

// Drives the panel controller without going through the manager's show rules; MakePanel's argument
// decides whether the panel has a line list.
class NoticePanelTest : public NoticeTest {
protected:
    // Fires the button's click event directly.
    void Click(Panel& panel) { panel.m_ButtonGoto->onClick.Invoke(); }
    const std::vector<std::string>& Opened() { return engine::Application::openedURLs(); }
};

// The separator is a line break directly followed by a bar; either one alone is ordinary text. In
// "a\n||b" the first bar belongs to the separator and the second opens the next piece, which gives
// "a" and "|b".
TEST_F(NoticePanelTest, SplitsAtTheSeparatorDroppingEmptyPieces) {
    struct Case {
        const char* content;
        std::vector<std::string> lines;
    } cases[] = {
        {"one\n|two", {"one", "two"}},
        {"\n|one\n|\n|two\n|", {"one", "two"}},
        {"one line\nwith a break | and a bar", {"one line\nwith a break | and a bar"}},
        {"", {}},
        {"\n|", {}},
        {"a\n||b", {"a", "|b"}},
    };
    for (const Case& c : cases) EXPECT_EQ(Panel::SplitLines(c.content), c.lines) << c.content;
}

// Filling again must not leave lines of the earlier, longer text behind. The lines are checked
// right after the fill and again after a tick, so a removal that takes effect late would show up
// as well.
TEST_F(NoticePanelTest, ListShowsExactlyTheLinesOfTheLastFill) {
    Panel* panel = MakePanel(true);
    panel->ShowByCustom("T", "first\n|second\n|third", "OK", "", nullptr, false);
    // With a list the lines replace the single text field, which has to be hidden or the body
    // would show twice.
    EXPECT_FALSE(panel->m_TextContent->gameObject()->activeSelf());
    EXPECT_EQ(ListLines(*panel), (std::vector<std::string>{"first", "second", "third"}));
    panel->ShowByCustom("T", "only\n|two", "OK", "", nullptr, false);
    EXPECT_EQ(ListLines(*panel), (std::vector<std::string>{"only", "two"}));
    Tick();
    EXPECT_EQ(panel->m_ContentWarp->ItemCount(), 2u);
    EXPECT_EQ(ListLines(*panel), (std::vector<std::string>{"only", "two"}));
}

TEST_F(NoticePanelTest, WithoutListTheWholeBodyShows) {
    Panel* panel = MakePanel(false);
    // Hidden beforehand, so the test proves that the fill itself turns the text field on.
    panel->m_TextContent->gameObject()->SetActive(false);
    panel->ShowByCustom("Title", "a\n|b", "Go", "", nullptr, false);
    EXPECT_TRUE(panel->m_TextContent->gameObject()->activeSelf());
    // Without a list nothing is split, and the separators stay in the text as they came.
    EXPECT_EQ(panel->m_TextContent->text(), "a\n|b");
    EXPECT_EQ(panel->m_TextTitle->text(), "Title");
    EXPECT_EQ(panel->m_TextBtn->text(), "Go");
    EXPECT_TRUE(panel->m_ButtonGoto->gameObject()->activeSelf());
    // An empty button text hides the button. The fill before it had shown the button, so
    // visibility is set anew on each fill.
    panel->ShowByCustom("Title", "a", "", "", nullptr, false);
    EXPECT_FALSE(panel->m_ButtonGoto->gameObject()->activeSelf());
}

// A callback takes the place of the link: with both given, only the callback runs. Skip is
// independent of either and closes the panel after the click, even when there is nothing to open.
TEST_F(NoticePanelTest, ButtonRunsTheCallbackOrOpensTheLink) {
    struct Case {
        const char* what;
        bool callback;
        bool skip;
        std::string url;
        int calls;
        std::vector<std::string> opened;
        int closes;
    } cases[] = {
        {"callback, no skip", true, false, "http://a/", 1, {}, 0},
        {"callback, skip", true, true, "http://a/", 1, {}, 1},
        {"link, no skip", false, false, "http://a/", 0, {"http://a/"}, 0},
        {"link, skip", false, true, "https://b/", 0, {"https://b/"}, 1},
        {"no link, skip", false, true, "", 0, {}, 1},
        {"not a web link", false, false, "javascript:alert(1)", 0, {}, 0},
        {"a file link", false, false, "file:///etc/passwd", 0, {}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The opened links are kept in static state and would otherwise carry over from one case
        // into the next.
        engine::Application::Reset();
        panelCloses = 0;
        Panel* panel = MakePanel(false);
        std::vector<engine::GameObject*> calls;
        Panel::Action action;
        // Without a callback the action stays an empty std::function, which the panel must treat
        // as "use the link".
        if (c.callback) action = [&calls](engine::GameObject* go) { calls.push_back(go); };
        panel->ShowByCustom("T", "body", "Go", c.url, action, c.skip);
        Click(*panel);
        EXPECT_EQ(static_cast<int>(calls.size()), c.calls);
        if (!calls.empty()) {
            // The callback gets the button's own object, not the panel's root.
            EXPECT_EQ(calls[0], panel->m_ButtonGoto->gameObject());
        }
        EXPECT_EQ(Opened(), c.opened);
        EXPECT_EQ(panelCloses, c.closes);
        // A later fill replaces the binding: one click, one action.
        calls.clear();
        // Only a panel that is still open can be filled again; the cases with skip have closed
        // theirs. The second fill passes an empty link, so a handler left over from the first
        // would show up as a second call.
        if (!panelCloses) {
            panel->ShowByCustom("T", "body", "Go", "", action, false);
            Click(*panel);
            EXPECT_EQ(static_cast<int>(calls.size()), c.callback ? 1 : 0);
        }
        // Lets a close from this case finish before the next panel is made.
        Tick();
    }
    EXPECT_TRUE(log.Contains("refused to open a link that is not http or https: javascript:alert(1)"));
}

// Links inside the text pass the same filter as the button's link. The handler has to stop while
// the panel is inactive and come back once when it is active again: a doubled registration would
// list the last link twice.
TEST_F(NoticePanelTest, TextLinksOpenOnlyWhileEnabledAndOnlyWebUrls) {
    Panel* panel = MakePanel(false);
    panel->m_TextContent->onHrefClick.Invoke("http://link/");
    panel->m_TextContent->onHrefClick.Invoke("ftp://link/");
    panel->gameObject()->SetActive(false);
    panel->m_TextContent->onHrefClick.Invoke("http://hidden/");
    panel->gameObject()->SetActive(true);
    panel->m_TextContent->onHrefClick.Invoke("https://again/");
    EXPECT_EQ(Opened(), (std::vector<std::string>{"http://link/", "https://again/"}));
}

// An empty button text or link argument means "take the entry's", and a given one wins over the
// entry. Title and body have no such override.
TEST_F(NoticePanelTest, EntryFillsWithOverridesAndForceUpdateTexts) {
    // The force-update body names the lowest and highest version allowed, which come from the
    // server list and not from the notice, so this has to be loaded before the panel is filled.
    ASSERT_TRUE(qv::ServerListConfig::Instance().Load(
        std::string_view(R"({"id": 1, "name": "n", "version_min": "1.0.3", "version_max": "1.0.8", "servers": []})")));
    ASSERT_TRUE(notices().Load(R"([
        {"type": 3, "title": "Login", "content": "Body", "btntext": "Enter", "url": "http://entry/", "skip": 1},
        {"type": 4, "stringconst": 0, "title": "ignored", "content": "ignored", "btntext": "ignored"},
        {"type": 1, "stringconst": 1, "title": "Own", "content": "Own body", "btntext": "Own button"}])"));
    struct Case {
        qv::NoticeInfoType type;
        std::string btnStr, btnUrl;
        std::string title, body, button, url;
        bool skip;
    } cases[] = {
        {qv::NoticeInfoType::LoginNotice, "", "", "Login", "Body", "Enter", "http://entry/", true},
        {qv::NoticeInfoType::LoginNotice, "Now", "http://given/", "Login", "Body", "Now", "http://given/", true},
        {qv::NoticeInfoType::ForceUpdateNotice, "", "http://store/", *qv::StringConst::GetText(302),
         qv::StringFormat::Format(*qv::StringConst::GetText(303), {qv::FormatArg(qv::Client::Version()),
                                                                   qv::FormatArg("1.0.3"), qv::FormatArg("1.0.8")}),
         *qv::StringConst::GetText(304), "http://store/", false},
        // With its own texts a force-update entry keeps them: no versions filled in.
        {qv::NoticeInfoType::CloseServerNotice, "", "", "Own", "Own body", "Own button", "", false},
    };
    // One panel serves all the rows, so a value that a fill fails to reset, such as the link or
    // skip from the login rows, would surface in a later row.
    Panel* panel = MakePanel(false);
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.type));
        panel->ShowByNoticeInfo(*notices().GetNotice(c.type), nullptr, c.btnStr, c.btnUrl);
        EXPECT_EQ(panel->noticeType(), c.type);
        EXPECT_EQ(panel->m_TextTitle->text(), c.title);
        EXPECT_EQ(panel->m_TextContent->text(), c.body);
        EXPECT_EQ(panel->m_TextBtn->text(), c.button);
        EXPECT_EQ(panel->gotoUrl(), c.url);
        EXPECT_EQ(panel->skip(), c.skip);
        if (c.type == qv::NoticeInfoType::ForceUpdateNotice) {
            // The body was already compared with this expected text; here the expected text itself
            // is checked for the range, in the order lowest, then highest.
            EXPECT_NE(c.body.find("[1.0.3-1.0.8]"), std::string::npos) << c.body;
        }
    }
    // The same kind with stringconst 1 keeps its own title and content, so it is the flag and not
    // the kind alone that brings in texts 302 to 304.
    ASSERT_TRUE(notices().Load(R"([{"type": 4, "stringconst": 1, "title": "Own force", "content": "x"}])"));
    panel->ShowByNoticeInfo(*notices().GetNotice(qv::NoticeInfoType::ForceUpdateNotice), nullptr, "", "");
    EXPECT_EQ(panel->m_TextTitle->text(), "Own force");
    EXPECT_EQ(panel->m_TextContent->text(), "x");
}

}  // namespace
}  // namespace qvtest

// The shared message box: the package panel, the stack of replaced requests, the unique
// filter, the tips layout, the captions and the button actions, driven by taps.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "foundation/LanguageMgr.h"
#include "tests/ui/UiFixture.h"
#include "engine/animation/AnimationClip.h"
#include "ui/UI_MessageBox_Manager.h"
#include "ui/UI_MessageInfo_Update.h"

namespace {

using qv::UI_MessageBox_Manager;

// Sends requests to the shared message box manager and checks what its current view shows, which
// requests wait beneath it and which texts count as listed. Showing and closing act inside the
// call, so most expectations need no tick; frames are run before taps and before checks on
// destroyed panels. A request that replaces another either stacks it or drops it, and closing
// brings the newest stacked one back. The last test leaves the manager aside and follows the
// floating message item to the end of its animation.
class MessageBoxTest : public qvtest::UiTest {
protected:
    UI_MessageBox_Manager& Box() { return UI_MessageBox_Manager::GetInst(); }
    // The last flag decides what happens to the box on screen: with true it is stacked and returns
    // later, with false it is dropped. Requests made here also pass the unique filter, so
    // repeating a listed text shows nothing new.
    void Ok(const std::string& text, std::function<void()> action = nullptr) {
        Box().ShowMessageBox_OK("", text, std::move(action), "", "", true, true, true);
    }
    std::string Shown() {
        // The marker text stands for a missing view or text, so a comparison fails with a readable
        // value instead of following a null pointer.
        auto* view = Box().View();
        return view && view->text_content ? view->text_content->text() : "<none>";
    }
    // Asks for the state in the hierarchy, so a button under a hidden parent counts as hidden, and
    // so does an empty reference.
    bool Active(const engine::Ref<engine::GameObject>& go) { return go && go->activeInHierarchy(); }
};

TEST_F(MessageBoxTest, ShowsBeforeAnyBundleWithTheOkLayout) {
    Ok("No network");
    auto* view = Box().View();
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(view->gameObject()->name(), "UI_MessageBox_Local");
    EXPECT_EQ(Shown(), "No network");
    EXPECT_TRUE(Active(view->btn_ok));
    EXPECT_FALSE(Active(view->btn_cancel));
    EXPECT_FALSE(Active(view->btn_bg));
    EXPECT_FALSE(Active(view->btn_close));
    EXPECT_FALSE(Active(view->text_title_obj));
    EXPECT_TRUE(Active(view->image_btn_icon_obj));

    // Goes over the first box without a tick between them, so the layout must switch inside the
    // call: cancel appears and the icon disappears.
    Box().ShowMessageBox_OKCancel("", "Both", nullptr, nullptr, nullptr, nullptr, true, "Yes", "", false, true, true);
    // The view is fetched again after the new request instead of trusting the pointer taken before
    // it.
    view = Box().View();
    EXPECT_TRUE(Active(view->btn_ok));
    EXPECT_TRUE(Active(view->btn_cancel));
    EXPECT_FALSE(Active(view->btn_bg));
    EXPECT_FALSE(Active(view->image_btn_icon_obj));
    EXPECT_EQ(view->text_btn_ok->text(), "Yes");
}

TEST_F(MessageBoxTest, ReplacedBoxesComeBackNewestFirst) {
    Ok("A");
    Ok("B");
    Ok("C");
    Tick();
    EXPECT_EQ(Shown(), "C");
    // A and B wait while C is shown. Three requests still share one open panel, as the next check
    // shows.
    EXPECT_EQ(UI_MessageBox_Manager::WaitingCount(), 2u);
    EXPECT_EQ(qv::PanelManager::OpenPanelCount(), 1u);
    Box().CloseUI();
    EXPECT_EQ(Shown(), "B");
    Box().CloseUI();
    EXPECT_EQ(Shown(), "A");
    Box().CloseUI();
    // The box no longer exists as soon as the last close returns, but the panel count is read
    // after a tick.
    EXPECT_FALSE(UI_MessageBox_Manager::IsExist());
    Tick();
    EXPECT_EQ(qv::PanelManager::OpenPanelCount(), 0u);
    // Closing must also take the texts off the unique list, or A, B and C could not be shown
    // again.
    EXPECT_TRUE(Box().UniqueList().empty());
}

TEST_F(MessageBoxTest, UniqueContentIsDroppedWhileListed) {
    Ok("A");
    // The first A is on screen and therefore listed, so this one is neither shown nor stacked.
    Ok("A");
    EXPECT_EQ(UI_MessageBox_Manager::WaitingCount(), 0u);
    Ok("B");
    Ok("A");  // still waiting: dropped
    EXPECT_EQ(Shown(), "B");
    EXPECT_EQ(UI_MessageBox_Manager::WaitingCount(), 1u);
    // The first close removes B and brings A back; the second removes A and frees its text.
    Box().CloseUI();
    Box().CloseUI();
    Ok("A");  // closed: shows again
    EXPECT_EQ(Shown(), "A");

    // Texts that differ are never taken for each other.
    Ok("Aa");
    EXPECT_EQ(Shown(), "Aa");

    // A box replaced without being kept is gone: its content may show again.
    Box().ShowMessageBox_OK("", "D", nullptr, "", "", true, true, false);
    EXPECT_EQ(Shown(), "D");
    // D was shown with its last flag false, so the "Aa" it replaced was dropped along with its
    // entry in the unique list.
    Ok("Aa");
    EXPECT_EQ(Shown(), "Aa");
}

TEST_F(MessageBoxTest, ABoxDestroyedFromOutsideNoLongerBlocksItsText) {
    Ok("Lost");
    ASSERT_EQ(Shown(), "Lost");
    qv::PanelManager::Clear();  // as the game manager's reset does
    Tick();
    ASSERT_EQ(Box().View(), nullptr);
    Ok("Lost");
    EXPECT_EQ(Shown(), "Lost");
    EXPECT_EQ(UI_MessageBox_Manager::WaitingCount(), 0u);
    // Exactly one entry: the one left by the destroyed box was removed, not joined by a second.
    EXPECT_EQ(Box().UniqueList(), std::vector<std::string>{"Lost"});

    // A gone box is not stacked under the next one: closing that one leaves nothing behind.
    qv::PanelManager::Clear();
    Tick();
    Ok("Other");
    EXPECT_EQ(UI_MessageBox_Manager::WaitingCount(), 0u);
    EXPECT_EQ(Box().UniqueList(), std::vector<std::string>{"Other"});
}

TEST_F(MessageBoxTest, TappedButtonRunsOnlyItsOwnAction) {
    Tick();  // the root's first frame
    std::vector<std::string> ran;
    // Each action writes its own name, so the list shows both which button ran and that no other
    // action ran with it.
    Box().ShowMessageBox_OKCancel(
        "", "Quit?", [&] { ran.push_back("ok"); }, [&] { ran.push_back("cancel"); }, [&] { ran.push_back("close"); },
        [&] { ran.push_back("bg"); }, true, "", "", true, true, true);
    Tick();
    Tap(ScreenCentre(Box().View()->btn_cancel.get()));
    EXPECT_EQ(ran, std::vector<std::string>{"cancel"});
    EXPECT_EQ(Shown(), "Quit?");  // a box never closes by itself
    // This second tap is possible because the cancel action left the box open; the caller has to
    // close it.
    Tap(ScreenCentre(Box().View()->btn_ok.get()));
    EXPECT_EQ(ran, (std::vector<std::string>{"cancel", "ok"}));
}

TEST_F(MessageBoxTest, RestoredTipsBoxKeepsItsBackgroundButtonAndAction) {
    Tick();
    int bg = 0;
    Box().ShowMessageBox_Tips("Tip", [&] { ++bg; });
    auto* view = Box().View();
    EXPECT_FALSE(Active(view->btn_ok));
    EXPECT_FALSE(Active(view->btn_cancel));
    EXPECT_TRUE(Active(view->btn_bg));
    // The plain OK layout hides the background button, so bringing the tip back has to apply the
    // tip's own layout again, not just its text.
    Ok("Over the tip");
    Box().CloseUI();
    view = Box().View();
    ASSERT_EQ(Shown(), "Tip");
    EXPECT_FALSE(Active(view->btn_ok));
    EXPECT_FALSE(Active(view->btn_cancel));
    EXPECT_TRUE(Active(view->btn_bg));
    Tick();
    Tap(glm::vec2(20, 20));  // outside the dialog, on the background button
    EXPECT_EQ(bg, 1);
}

TEST_F(MessageBoxTest, ClearAllForgetsTheWaitingRequests) {
    int ran = 0;
    Ok("A", [&] { ++ran; });
    Ok("B", [&] { ++ran; });
    Ok("C");
    Box().ClearAll();
    EXPECT_FALSE(UI_MessageBox_Manager::IsExist());
    EXPECT_EQ(UI_MessageBox_Manager::WaitingCount(), 0u);
    // A was waiting when the requests were cleared. That it shows now means its unique entry went
    // too, and the count below means clearing ran no action.
    Ok("A");
    EXPECT_EQ(Shown(), "A");
    EXPECT_EQ(ran, 0);
}

TEST_F(MessageBoxTest, CloseBoxWithdrawsOnlyTheBoxOfItsHandle) {
    int ran = 0;
    // Returns the handle of the new box. Both buttons count into the same variable, so any action
    // run by a withdrawal would be noticed.
    auto show = [&](const std::string& text) {
        return Box().ShowMessageBox_OKCancel(
            "", text, [&] { ++ran; }, [&] { ++ran; }, nullptr, nullptr, true, "", "", true, true, true);
    };
    const uint64_t a = show("A");
    const uint64_t b = show("B");
    const uint64_t c = show("C");
    ASSERT_NE(a, 0u);
    EXPECT_NE(a, b);
    EXPECT_NE(b, c);
    EXPECT_EQ(show("B"), 0u) << "a duplicate that is dropped has no handle";

    // A waiting box leaves the stack; the one on screen stays, and its content may come again.
    EXPECT_TRUE(Box().CloseBox(b));
    EXPECT_EQ(Shown(), "C");
    EXPECT_EQ(UI_MessageBox_Manager::WaitingCount(), 1u);
    EXPECT_FALSE(Box().CloseBox(b)) << "gone already";
    // B's text is free again after the withdrawal, but the new box gets a fresh handle, so the old
    // one cannot close it by mistake.
    const uint64_t b2 = show("B");
    EXPECT_NE(b2, 0u);
    EXPECT_NE(b2, b);
    // Closes the second B, which leaves C on screen and A waiting; its handle is dead from here
    // on.
    Box().CloseUI();
    EXPECT_EQ(Shown(), "C");

    // The box on screen closes and the newest waiting one shows, keeping its own handle.
    EXPECT_TRUE(Box().CloseBox(c));
    EXPECT_EQ(Shown(), "A");
    EXPECT_FALSE(Box().CloseBox(c));
    // Zero is what a dropped request returns, so a caller may pass it back without affecting the
    // box on screen.
    EXPECT_FALSE(Box().CloseBox(0));
    EXPECT_FALSE(Box().CloseBox(b2)) << "a handle that is no longer listed touches nothing";
    EXPECT_EQ(Shown(), "A");
    // A has been waiting since B first opened, and the handle from its creation still closes it.
    EXPECT_TRUE(Box().CloseBox(a));
    EXPECT_FALSE(UI_MessageBox_Manager::IsExist());
    EXPECT_EQ(ran, 0) << "a withdrawn box runs none of its actions";
    Tick();
    EXPECT_EQ(qv::PanelManager::OpenPanelCount(), 0u);
}

TEST_F(MessageBoxTest, EmptyCaptionsShowTheBuiltInTextsOfTheLanguage) {
    const std::map<std::string, std::pair<std::string, std::string>> want = {
        {"cn", {"确定", "取消"}},       {"en", {"CONFIRM", "CANCEL"}},   {"tw", {"確定", "取消"}},
        {"kr", {"확인", "취소"}},       {"de", {"Bestätigen", "Abbrechen"}}, {"th", {"ยืนยัน", "ยกเลิก"}},
        {"fr", {"Déterminer", "Annuler"}}, {"vi", {"Xác nhận", "Hủy"}},
    };
    std::map<std::string, bool> seen;
    for (const auto& row : qv::LanguageMgr::Instance().Configs()) {
        auto it = want.find(row.Variant);
        // The lookup comes first, so a variant without expected captions never enters the map of
        // seen ones. A variant with several rows is tried once.
        if (it == want.end() || seen[row.Variant]) continue;
        seen[row.Variant] = true;
        qv::LanguageMgr::Instance().SetSavedLanguage(row.LanguageName());
        // The variant in the text keeps the unique filter from dropping the request, and the last
        // flag false keeps replaced boxes from piling up.
        Box().ShowMessageBox_OKCancel("", "Caption " + row.Variant, nullptr, nullptr, nullptr, nullptr, true, "", "",
                                      true, true, false);
        EXPECT_EQ(Box().View()->text_btn_ok->text(), it->second.first) << row.Variant;
        EXPECT_EQ(Box().View()->text_btn_cancel->text(), it->second.second) << row.Variant;
    }
    // Fails if a wanted variant has no row in the language configuration, which the loop alone
    // would pass over in silence.
    EXPECT_EQ(seen.size(), want.size());
}

}  // namespace

namespace {

// The floating message item ends as its completion type says once its animation stops.
TEST_F(MessageBoxTest, FloatingItemEndsThreeWays) {
    engine::lua::LuaState state;
    ASSERT_TRUE(state.DoString("done = 0 function finished() done = done + 1 end"));
    using Type = qv::UI_MessageInfo_Update::CompleteEventTypeEnum;
    struct Case {
        Type type;
        bool activeAfter, aliveAfter;
        bool finishesEveryFrame;
    } cases[] = {
        {Type::Hide, false, true, false},
        {Type::Destory, false, false, false},
        {Type::None, true, true, true},
    };
    for (const Case& c : cases) {
        // The script state is shared by the cases, so the counter starts again from zero.
        ASSERT_TRUE(state.DoString("done = 0"));
        auto* go = engine::GameObject::Create("Float");
        auto* ani = go->AddComponent<engine::Animation>();
        ani->clip = std::make_shared<engine::AnimationClip>("float", 0.5f);
        ani->AddClip(ani->clip);
        auto* text = engine::GameObject::Create("Text")->AddComponent<engine::Text>();
        text->transform()->SetParent(go->transform(), false);
        auto* item = go->AddComponent<qv::UI_MessageInfo_Update>();
        item->m_ani = ani;
        item->m_Text = text;
        item->m_CompleteType = c.type;
        item->SetCompleteFunc(state.GetFunction("finished"));
        // This reference turns false once the object is destroyed, so it can be tested where the
        // raw pointer could not.
        engine::Ref<engine::GameObject> ref(go);
        item->SetMessageInfoText("+100 gold");
        EXPECT_EQ(text->text(), "+100 gold");
        TickFrames(20);  // a third of the clip
        EXPECT_EQ(state.GetTable("_G").Get("done").AsInteger(), 0);
        TickFrames(40);
        const int64_t done = state.GetTable("_G").Get("done").AsInteger();
        // With type None the item stays active after the clip has ended and keeps reporting
        // completion, so the count grows by the frame. The other types end it after one report.
        if (c.finishesEveryFrame) {
            EXPECT_GT(done, 5);
        } else {
            EXPECT_EQ(done, 1);
        }
        EXPECT_EQ(static_cast<bool>(ref), c.aliveAfter);
        if (ref) {
            EXPECT_EQ(ref->activeSelf(), c.activeAfter);
            // The surviving items are removed at once, so that the None item cannot add to the
            // counter of a later case.
            engine::Object::DestroyImmediate(ref.get());
        }
    }
}

}  // namespace

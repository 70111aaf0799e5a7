// The logo panel's layout by logo type, the skipped texts, the live instance, and the loading
// panel's bridge to its script module.
#include <gtest/gtest.h>

#include "foundation/Client.h"
#include "foundation/ClientConfig.h"
#include "tests/ui/UiFixture.h"
#include "ui/PanelManager.h"
#include "ui/UI_Logo_Panel.h"

namespace {

using qv::UI_Logo_Panel;

// Opens the logo panel from its package template under several logo types set in the client
// configuration, then reads the live instance back to check its nodes and texts. The second test
// runs the loading component against a small script module that records its calls in a string.
// Both rely on frames passing: the panel needs a tick after creation and another after closing,
// and the component reaches the script through ticks.
class LogoTest : public qvtest::UiTest {};

TEST_F(LogoTest, LayoutFollowsTheLogoType) {
    // In the type 1 row the line is hidden, yet its text is still checked and reads as the
    // template's.
    struct Case {
        int type;
        std::string logoText;
        bool first, second, line;
        std::string lineText, info1, info2;
    } cases[] = {
        {0, "Studio", true, false, true, "Studio", "health 1", "health"},
        {1, "Studio", false, false, false, "logo", "health 1", "health"},
        {2, "Studio", false, true, true, "Studio", "health 1", "health"},
        {3, "0", false, true, false, "logo", "health 1", "health"},  // "0" keeps the template's text
        {7, "", true, false, true, "logo", "health 1", "health"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.type);
        auto config = qv::Client::Client_Config();
        ASSERT_NE(config, nullptr);
        config->LogoType = c.type;
        config->LogoText = c.logoText;
        engine::GameObject* panel = nullptr;
        qv::PanelManager::CreatePanel("UIPrefab/UI_Logo_Panel", [&](engine::GameObject* p) { panel = p; }, true);
        ASSERT_NE(panel, nullptr);
        Tick();  // the panel's start
        UI_Logo_Panel* logo = UI_Logo_Panel::GetInst();
        ASSERT_NE(logo, nullptr);
        EXPECT_EQ(logo->m_NodeType1->activeSelf(), c.first);
        EXPECT_EQ(logo->m_NodeType2->activeSelf(), c.second);
        EXPECT_EQ(logo->m_TextInfoB->gameObject()->activeSelf(), c.line);
        EXPECT_EQ(logo->m_TextInfoB->text(), c.lineText);
        ASSERT_TRUE(logo->m_TextInfo1 && logo->m_TextInfo1Sub && logo->m_TextInfo2);
        EXPECT_EQ(logo->m_TextInfo1->text(), c.info1);
        EXPECT_EQ(logo->m_TextInfo2->text(), c.info2);
        EXPECT_TRUE(log.Contains("UI_Logo_Panel,LogoType:" + std::to_string(c.type)));
        // The next row opens the same path, which the factory refuses while a panel lives there,
        // so the close needs its tick first.
        logo->CloseUI();
        Tick();
        EXPECT_EQ(UI_Logo_Panel::GetInst(), nullptr);
    }
}

TEST_F(LogoTest, LoadingBridgeCallsItsModule) {
    engine::lua::LuaState state;
    ASSERT_TRUE(state.DoString("calls = '' UI_Loading_Panel = {} "
                               "function UI_Loading_Panel.Update() calls = calls .. 'u' end "
                               "function UI_Loading_Panel.Close() calls = calls .. 'c' end"));
    UseScripts(&state);
    auto* go = engine::GameObject::Create("UI_Loading_Panel");
    go->AddComponent<qv::UI_Loading_Update>();
    TickFrames(3);
    engine::Object::Destroy(go);
    Tick();
    // Three frames give three updates. The destroyed object still gets its update in the last
    // tick, which makes four, and the close follows.
    EXPECT_EQ(state.GetTable("_G").Get("calls").AsString(), "uuuuc");
}

}  // namespace

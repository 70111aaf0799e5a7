#include <gtest/gtest.h>

#include <vector>

#include "engine/assets/Resources.h"
#include "engine/core/GameObject.h"
#include "frame/LogoManager.h"
#include "frame/LuaBehaviour.h"
#include "tests/foundation/test_files.h"
#include "tests/support/EngineTest.h"
#include "ui/PanelManager.h"
#include "ui/UIManager.h"
#include "ui/UiSetup.h"

namespace {

class PanelFactoryTest : public qvtest::EngineTest {};

TEST_F(PanelFactoryTest, PackageTemplatesBecomeOnePanelPerPathWithItsComponent) {
    ASSERT_TRUE(qvtest::WriteText(engine::Resources::Root() + "UIPrefab/UI_Logo_Panel.prefab",
                                  R"({"name": "UI_Logo_Panel", "children": [{"name": "Logo"}]})"));
    std::vector<engine::GameObject*> made;
    auto keep = [&](engine::GameObject* panel) { made.push_back(panel); };
    qv::PanelManager::CreatePanel("UIPrefab/UI_Logo_Panel", keep, true);
    qv::PanelManager::CreatePanel("UIPrefab/UI_Logo_Panel", keep, true);
    ASSERT_EQ(made.size(), 2u);
    EXPECT_EQ(made[0], made[1]);
    EXPECT_NE(made[0]->GetComponent<qv::LuaBehaviour>(), nullptr);
    EXPECT_EQ(made[0]->transform()->parent(), qv::UIManager::GetInst().Root()->transform());
    EXPECT_EQ(qv::UIManager::GetInst().Root()->name(), "UICanvas");

    qv::PanelManager::CreatePanel("UIPrefab/Missing", keep, true);
    qv::PanelManager::CreatePanel("UIPrefab/UI_Logo_Panel_Remote", keep, false);
    EXPECT_EQ(made.size(), 2u);
    EXPECT_TRUE(log.Contains("PanelManager::LoadPrefab::InvalidPrefab, path=UIPrefab/Missing, local=True"));
    EXPECT_TRUE(log.Contains("PanelManager::LoadPrefab::InvalidPrefab, path=UIPrefab/UI_Logo_Panel_Remote, local=False"));
}

TEST_F(PanelFactoryTest, RegistrationServesTheLogoStart) {
    qv::RegisterUiWithFrame();
    const auto& logo = qv::LogoManager::links();
    ASSERT_TRUE(logo.ensureUIRoot && logo.createPanel);
    logo.ensureUIRoot();
    EXPECT_NE(engine::GameObject::Find("UICanvas"), nullptr);
}

}  // namespace

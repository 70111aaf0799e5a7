// The layout debug views: the island points' levels and gizmo colours, tags made once and only
// while playing; the test panel's description of its close button and the interface camera.
#include <gtest/gtest.h>

#include <string>

#include "diagnostics/views/IsleDrawGizmosView.h"
#include "diagnostics/views/UI_TestFull_Panel.h"
#include "engine/core/Application.h"
#include "engine/core/GameObject.h"
#include "engine/graphics/Gizmos.h"
#include "engine/ui/RectTransform.h"
#include "tests/support/EngineTest.h"
#include "tests/ui/UiFixture.h"
#include "ui/UIManager.h"

namespace qvtest {
namespace {

using qv::IsleDrawGizmosView;

// Checks two debug views by building small object trees by hand, running a draw pass or a frame,
// and reading back what was recorded. For the gizmo view, CreateTags collects one tag per child,
// DrawGizmos turns the tags into spheres, and the spheres are compared with the children's names
// and positions. For the panel, Tick makes it write its description into a text component.
// Application::isPlaying is shared global state, so it has to be set before CreateTags is called.
constexpr engine::Color kYellow{1.0f, 0.92f, 0.016f, 1.0f};

// Only the part between the first and second at sign counts, and all of it must be a number:
// "A@2@5" gives 2, while "Point@2x" gives 0.
TEST(IsleLevels, TheNumberAfterTheAtSignIsTheLevel) {
    struct Case {
        const char* name;
        int level;
    } cases[] = {
        {"Point@3", 3}, {"Point@2", 2}, {"Point@1", 1},  {"Point@12", 12}, {"Point@-1", -1}, {"Point", 0},
        {"Point@", 0},  {"Point@a", 0}, {"Point@2x", 0}, {"@7", 7},        {"A@2@5", 2},
    };
    for (const Case& c : cases) EXPECT_EQ(IsleDrawGizmosView::LevelOf(c.name), c.level) << c.name;

    EXPECT_EQ(IsleDrawGizmosView::ColorOf(3), engine::Colors::blue);
    EXPECT_EQ(IsleDrawGizmosView::ColorOf(2), kYellow);
    EXPECT_EQ(IsleDrawGizmosView::ColorOf(1), engine::Colors::red);
    // Level 0 is also what an unreadable name gives, so a misnamed point is drawn green and not
    // left out.
    for (int other : {0, 4, -3}) EXPECT_EQ(IsleDrawGizmosView::ColorOf(other), engine::Colors::green);
}

class IsleViewTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        engine::Application::isPlaying = true;
        auto* root = engine::GameObject::Create("Isle");
        const char* names[] = {"A@3", "B@c", "C"};
        for (int i = 0; i < 3; ++i) {
            auto* child = engine::GameObject::Create(names[i]);
            child->transform()->SetParent(root->transform());
            // Every child gets a different position, for example (2, 4, -1) for i = 2, so spheres
            // in the wrong order would show.
            child->transform()->SetLocalPosition({float(i), 2.0f * i, -1.0f});
        }
        view = root->AddComponent<IsleDrawGizmosView>();
    }
    IsleDrawGizmosView* view = nullptr;
};

TEST_F(IsleViewTest, OneSpherePerPointColouredByLevel) {
    view->CreateTags();
    engine::Gizmos::DrawGizmos();
    const auto& spheres = engine::Gizmos::Spheres();
    ASSERT_EQ(spheres.size(), 3u);
    const engine::Color want[] = {engine::Colors::blue, engine::Colors::green, engine::Colors::green};
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(spheres[i].color, want[i]) << i;
        EXPECT_EQ(spheres[i].center, glm::vec3(float(i), 2.0f * i, -1.0f)) << i;
        EXPECT_EQ(spheres[i].radius, 1.0f);
    }
    EXPECT_EQ(engine::Gizmos::color, engine::Colors::black);  // set back after each sphere
}

TEST_F(IsleViewTest, TagsAreMadeOnceAndOnlyWhilePlaying) {
    engine::Application::isPlaying = false;
    view->CreateTags();
    EXPECT_FALSE(view->created());
    EXPECT_TRUE(view->tags().empty());

    engine::Application::isPlaying = true;
    view->CreateTags();
    // The repeated call must add nothing: three tags, not six.
    view->CreateTags();
    EXPECT_TRUE(view->created());
    EXPECT_EQ(view->tags().size(), 3u);

    // A disabled view draws nothing.
    view->SetEnabled(false);
    // The tags exist by now, so an empty sphere list can only come from the view being disabled.
    engine::Gizmos::DrawGizmos();
    EXPECT_TRUE(engine::Gizmos::Spheres().empty());
}

class TestPanelTest : public UiTest {};

TEST_F(TestPanelTest, DescribesTheCloseButtonAndTheCameraSize) {
    ASSERT_NE(qv::UIManager::GetInst(), nullptr);
    qv::UIManager::SetUICameraOrthographicSize(3.5f);

    auto* holder = engine::GameObject::Create("Holder");
    // The offset makes world and local positions differ: 100 + 30 = 130 and 50 - 20 = 30, the
    // values expected after "p[" below.
    holder->transform()->SetLocalPosition({100.0f, 50.0f, 0.0f});
    auto* closeObject = engine::GameObject::Create("Button_Close");
    auto* rect = closeObject->EnsureTransform<engine::RectTransform>();
    rect->SetParent(holder->transform(), false);
    rect->SetLocalPosition({30.0f, -20.0f, 0.0f});
    auto* button = closeObject->AddComponent<engine::Button>();
    auto* text = engine::GameObject::Create("Text_Desc")->AddComponent<engine::Text>();

    auto* panel = engine::GameObject::Create("UI_TestFull_Panel")->AddComponent<qv::UI_TestFull_Panel>();
    Tick();  // nothing to describe yet
    EXPECT_EQ(text->text(), "");
    panel->Text_Desc = engine::Ref<engine::Text>(text);
    panel->Button_Close = engine::Ref<engine::Button>(button);
    Tick();
    const std::string desc = text->text();
    // rfind with position 0 tests for a prefix. The numbers after "ap[" are not checked.
    EXPECT_EQ(desc.rfind("name[Button_Close]\np[130,30,0]\nlp[30,-20,0]\nap[", 0), 0u) << desc;
    EXPECT_TRUE(desc.ends_with("]\nsize[3.5]")) << desc;

    // Every frame: a moved button shows in the next frame's text.
    rect->SetLocalPosition({-5.0f, 0.25f, 0.0f});
    Tick();
    EXPECT_NE(text->text().find("lp[-5,0.25,0]"), std::string::npos) << text->text();
}

}  // namespace
}  // namespace qvtest

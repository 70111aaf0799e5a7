// The ticker's rotation on unscaled time with the game paused (its moves too, so each line is
// destroyed after its own exit), and the world-anchored label through a perspective main camera
// and an orthographic UI camera, also for a target behind the main camera.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/core/Application.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/graphics/Camera.h"
#include "engine/ui/Text.h"
#include "tests/support/EngineTest.h"
#include "widgets/UIAutoScrollText.h"
#include "widgets/UI_WorldText_Update.h"

namespace {

using qv::UI_WorldText_Update;
using qv::UIAutoScrollText;

class TickerTest : public qvtest::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        auto* root = engine::GameObject::Create("ticker");
        chat = engine::GameObject::Create("chat");
        chat->AddComponent<engine::Text>();
        chat->transform()->SetPosition({0, 0, 0});
        // The new lines are expected at scale 1, so one that kept this scale of 2 would fail the
        // test.
        chat->transform()->SetLocalScale(glm::vec3(2.0f));
        content = engine::GameObject::Create("content");
        // Lines are children of this object but are expected at x 0 in the world, so one placed by
        // local position would be off by 5.
        content->transform()->SetPosition({5, 0, 0});
        born = engine::GameObject::Create("born");
        born->transform()->SetPosition({0, -100, 0});
        gone = engine::GameObject::Create("gone");
        gone->transform()->SetPosition({0, 100, 0});
        ticker = root->AddComponent<UIAutoScrollText>();
        ticker->chatText = chat;
        ticker->content = content;
        ticker->bornPoint = born;
        ticker->gonePoint = gone;
        ticker->tempText = {"first", "second", "third"};
        // Scaled time stands still from here on, so any timer or move that used it would never
        // advance.
        engine::Time::timeScale = 0;
    }
    static std::string TextOf(engine::GameObject* line) {
        return line ? line->GetComponent<engine::Text>()->text() : "<none>";
    }
    engine::GameObject* Newest() const {
        // Counts on new lines being added as the last child; null when there are none, which
        // TextOf accepts.
        int n = content->transform()->childCount();
        return n ? content->transform()->GetChild(n - 1)->gameObject() : nullptr;
    }
    // A quarter is exact in binary, so twelve steps add up to exactly 3 s and the frame counts in
    // the tests cannot slip through rounding.
    static constexpr double kDt = 0.25;

    engine::GameObject *chat = nullptr, *content = nullptr, *born = nullptr, *gone = nullptr;
    UIAutoScrollText* ticker = nullptr;
};

TEST_F(TickerTest, LinesRotateEveryThreeSecondsWhilePaused) {
    // The timer reads its counters before adding each frame's time: 3 s have passed before the
    // 13th update.
    TickFrames(12, kDt);
    EXPECT_EQ(content->transform()->childCount(), 0);
    Tick(kDt);
    ASSERT_EQ(content->transform()->childCount(), 1);
    engine::GameObject* first = Newest();
    EXPECT_EQ(TextOf(first), "first");
    EXPECT_EQ(first->transform()->position(), glm::vec3(0, -100, 0)) << "starts at the entry point";
    EXPECT_EQ(first->transform()->localScale(), glm::vec3(1.0f));
    EXPECT_EQ(ticker->currentLine(), nullptr) << "the first line slides in with none leaving";

    // The move takes its first step in the next frame: four steps of 0.25 s.
    TickFrames(4, kDt);
    EXPECT_EQ(first->transform()->position(), glm::vec3(0, 0, 0));
    EXPECT_EQ(ticker->currentLine(), first);

    TickFrames(8, kDt);  // the 25th update adds the second line
    // The Ref turns false once the object is destroyed, whereas the raw pointer could not be
    // tested after that.
    engine::Ref<engine::GameObject> leaving(first);
    ASSERT_EQ(content->transform()->childCount(), 2);
    engine::GameObject* second = Newest();
    EXPECT_EQ(TextOf(second), "second");
    TickFrames(3, kDt);
    ASSERT_TRUE(leaving) << "alive while its exit tween runs";
    EXPECT_GT(leaving->transform()->position().y, 0.0f);
    Tick(kDt);
    EXPECT_FALSE(leaving) << "destroyed once its own exit tween ended";
    EXPECT_EQ(ticker->currentLine(), second);

    // Lines are added at updates 13, 25, 37 and 49. These twelve frames lead from update 29 to 41,
    // past the third line, and the next twelve to 53, past the return to the first.
    TickFrames(12, kDt);
    EXPECT_EQ(TextOf(Newest()), "third");
    TickFrames(12, kDt);
    EXPECT_EQ(TextOf(Newest()), "first") << "then again from the first";
    TickFrames(5, kDt);
    // At update 58 the line before has been gone since 53 and the next is not due until 61, so
    // exactly one is left.
    EXPECT_EQ(content->transform()->childCount(), 1) << "lines never pile up";
    EXPECT_EQ(ticker->nextIndex, 1);
}

TEST_F(TickerTest, EmptyListShowsNothingAndAddTextWorksAlone) {
    ticker->tempText.clear();
    // 7.5 s, enough for two rotations if the list had lines.
    TickFrames(30, kDt);
    EXPECT_EQ(content->transform()->childCount(), 0);
    ticker->AddText("by hand");
    EXPECT_EQ(TextOf(Newest()), "by hand");
    EXPECT_EQ(Newest()->transform()->parent(), content->transform());
}

class WorldLabelTest : public qvtest::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        // Expected has the screen size, the 60 degree view, the UI camera's x of 1000 and its half
        // height of 5 written into it, so a change here must be made there too.
        engine::Screen::width = 800;
        engine::Screen::height = 600;
        auto* mainObject = engine::GameObject::Create("Main");
        mainObject->SetTag("MainCamera");
        mainCamera = mainObject->AddComponent<engine::Camera>();
        mainCamera->fieldOfView = 60;
        auto* uiObject = engine::GameObject::Create("UICamera");
        uiObject->transform()->SetPosition({1000, 0, 0});
        uiCamera = uiObject->AddComponent<engine::Camera>();
        uiCamera->orthographic = true;
        uiCamera->orthographicSize = 5;
        target = engine::GameObject::Create("target");
        label = engine::GameObject::Create("label")->AddComponent<UI_WorldText_Update>();
        label->target = target;
    }
    // The expected place by the projection rules: perspective to pixels, then the UI camera's
    // orthographic box back to world units, the depth carried over.
    static glm::vec3 Expected(glm::vec3 p, glm::vec3 offset) {
        // For (2, 1, 10) the pixel is about (503.9, 352.0). The UI box is 13.33 × 10 units, so the
        // place is about (1001.73, 0.87, 10) before the offset.
        const float aspect = 800.0f / 600.0f, t = std::tan(glm::radians(30.0f));
        const float sx = (p.x / (p.z * t * aspect) + 1) * 0.5f * 800, sy = (p.y / (p.z * t) + 1) * 0.5f * 600;
        return glm::vec3(1000 + (sx / 800 - 0.5f) * 10 * aspect, (sy / 600 - 0.5f) * 10, p.z) + offset;
    }
    static void ExpectNear(glm::vec3 got, glm::vec3 want, const char* what) {
        for (int i = 0; i < 3; ++i) EXPECT_NEAR(got[i], want[i], 1e-3f) << what << " axis " << i;
    }

    engine::Camera *mainCamera = nullptr, *uiCamera = nullptr;
    engine::GameObject* target = nullptr;
    UI_WorldText_Update* label = nullptr;
};

TEST_F(WorldLabelTest, FollowsThroughBothCameras) {
    target->transform()->SetPosition({2, 1, 10});
    label->offset = {0, 0.5f, 0};
    Tick();
    // The test hands the label no camera; it has found the UI camera itself by the end of the
    // first frame.
    EXPECT_EQ(label->uiCamera(), uiCamera);
    ExpectNear(label->transform()->position(), Expected({2, 1, 10}, {0, 0.5f, 0}), "in front");

    target->transform()->SetPosition({-3, 2, 20});
    label->offset = {1, 0, 0};
    Tick();
    ExpectNear(label->transform()->position(), Expected({-3, 2, 20}, {1, 0, 0}), "moved, new offset");

    // Behind the main camera the depth is negative and the same rule places the label.
    target->transform()->SetPosition({2, 1, -10});
    Tick();
    glm::vec3 behind = label->transform()->position();
    EXPECT_NEAR(behind.z, -10, 1e-3f);
    // Dividing by a negative depth mirrors the point through the screen centre: x is about 1000 -
    // 1.73 + 1 = 999.27 and y about -0.87.
    ExpectNear(behind, Expected({2, 1, -10}, {1, 0, 0}), "behind");
}

TEST_F(WorldLabelTest, WithoutAUICameraTheLabelStays) {
    // Destroyed at once and before any frame of this test, so the label gets no chance to pick the
    // camera up first.
    engine::Object::DestroyImmediate(uiCamera->gameObject());
    label->transform()->SetPosition({7, 7, 7});
    target->transform()->SetPosition({2, 1, 10});
    TickFrames(2);
    // With the camera the label would have gone to about x 1001.73, so an unchanged position shows
    // that both frames left it alone.
    EXPECT_EQ(label->transform()->position(), glm::vec3(7, 7, 7));
}

}  // namespace

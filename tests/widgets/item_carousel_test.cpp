// The item carousel: five items on an arc in front of the main camera (item 2 nearest), each
// with its own material colour and a box collider. The ring kept across set-ups, the jump to an
// index, a slide with its two centre reports, the pan direction, taps on and off the centre
// item behind the click throttle (also one touched in and recognised by the gesture kit), the
// grey state and the colliders.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/assets/Material.h"
#include "engine/core/Application.h"
#include "engine/core/GameObject.h"
#include "engine/graphics/Camera.h"
#include "engine/graphics/MeshRenderer.h"
#include "engine/input/Input.h"
#include "engine/physics/BoxCollider.h"
#include "tests/support/EngineTest.h"
#include "widgets/EnhancedScrollView.h"

namespace {

using qv::EnhancedScrollView;
using qv::SlideType;

class ItemCarouselTest : public qvtest::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        engine::Screen::width = 800;
        engine::Screen::height = 600;
        auto* cameraObject = engine::GameObject::Create("Main");
        cameraObject->SetTag("MainCamera");
        cameraObject->transform()->SetPosition({0, 0, -10});
        camera = cameraObject->AddComponent<engine::Camera>();
        auto* root = engine::GameObject::Create("Carousel");
        for (int k = 0; k < 5; ++k) {
            auto* item = engine::GameObject::Create("i" + std::to_string(k));
            item->transform()->SetParent(root->transform(), false);
            const float x = 2.0f * static_cast<float>(k - 2);
            item->transform()->SetPosition({x, 0, std::abs(x)});
            auto material = std::make_shared<engine::Material>("m" + std::to_string(k));
            material->SetColor("_Color", {0.1f * static_cast<float>(k), 0, 0, 1});
            item->AddComponent<engine::MeshRenderer>()->SetSharedMaterial(material);
            item->AddComponent<engine::BoxCollider>();
            items.push_back(item);
        }
        view = root->AddComponent<EnhancedScrollView>();
        view->CenterFunc = [this](engine::GameObject* go, bool finished, int32_t index) {
            reports.push_back((go ? go->name() : std::string("none")) + (finished ? " end " : " start ") +
                              std::to_string(index));
        };
        view->ClickFunc = [this](engine::GameObject* go) { clicks.push_back(go->name()); };
        for (auto* item : items) start.push_back(qv::ScrollViewItem::PoseOf(item));
    }
    std::vector<std::string> Names() const {
        std::vector<std::string> out = {"i0", "i1", "i2", "i3", "i4"};
        return out;
    }
    glm::vec3 At(int k) const { return items[static_cast<size_t>(k)]->transform()->position(); }
    glm::vec4 ColorOf(int k) const {
        return items[static_cast<size_t>(k)]->GetComponent<engine::MeshRenderer>()->sharedMaterial()->GetColor(
            "_Color");
    }
    glm::vec2 ScreenOf(int k) const { return glm::vec2(camera->WorldToScreenPoint(At(k))); }
    static constexpr double kDt = 1.0 / 16;

    engine::Camera* camera = nullptr;
    std::vector<engine::GameObject*> items;
    std::vector<qv::ScrollViewItem::Pose> start;
    EnhancedScrollView* view = nullptr;
    std::vector<std::string> reports, clicks;
};

TEST_F(ItemCarouselTest, RingIsKeptAndTheJumpShiftsEveryPose) {
    ASSERT_TRUE(view->InitScroll(Names(), 2));
    EXPECT_TRUE(view->ready());
    EXPECT_EQ(view->GetCenterObj(), items[2]);
    EXPECT_EQ(At(0), start[0].position) << "already centred: nothing moves";
    const qv::ScrollViewItem* kept = view->scrollViewItems[1].get();
    EXPECT_EQ(kept->neighbor.left.get(), items[0]);
    EXPECT_EQ(view->scrollViewItems[4]->neighbor.right.get(), items[0]) << "the ends are linked";

    ASSERT_TRUE(view->InitScroll(Names(), 3));
    EXPECT_EQ(view->scrollViewItems[1].get(), kept) << "the same names keep the same components";
    // Item 3 takes the centre's pose, item 4 that of item 3, item 0 that of item 4.
    EXPECT_EQ(At(3), start[2].position);
    EXPECT_EQ(At(4), start[3].position);
    EXPECT_EQ(At(0), start[4].position);
    EXPECT_EQ(ColorOf(3), start[2].color);
    EXPECT_EQ(view->GetCenterObj(), items[3]);

    // An index outside the ring moves nothing.
    ASSERT_TRUE(view->InitScroll(Names(), 9));
    EXPECT_EQ(At(3), start[2].position);
}

TEST_F(ItemCarouselTest, UnknownNameLeavesTheCarouselNotReady) {
    std::string error;
    EXPECT_FALSE(view->InitScroll({"i0", "nope", "i1"}, 0, &error));
    EXPECT_EQ(error, "EnhancedScrollView.InitScroll: no object named nope");
    EXPECT_FALSE(view->ready());
    ASSERT_EQ(view->scrollViewItems.size(), 1u) << "the items found before it stay";
    view->StartSliding(SlideType::Right);
    EXPECT_TRUE(reports.empty());
}

TEST_F(ItemCarouselTest, SlideReportsAtItsStartAndOnTheFirstFramePastPlayTime) {
    ASSERT_TRUE(view->InitScroll(Names(), 2));
    view->StartSliding(SlideType::Right);
    view->StartSliding(SlideType::Left);  // inside the slide: ignored
    EXPECT_EQ(reports, std::vector<std::string>{"i2 start 2"});
    TickFrames(4, kDt);  // 0.25 s
    EXPECT_TRUE(view->sliding());
    Tick(kDt);  // 0.3125 s
    EXPECT_FALSE(view->sliding());
    // Every item stands where its right neighbour stood; the centre is now item 1.
    for (int k = 0; k < 5; ++k) {
        EXPECT_EQ(At(k), start[(k + 1) % 5].position) << k;
        EXPECT_EQ(ColorOf(k), start[(k + 1) % 5].color) << k;
    }
    EXPECT_EQ(reports, (std::vector<std::string>{"i2 start 2", "i1 end 1"}));

    // A pan that ends where it started (in x) slides Left: everything goes back.
    view->OnPan();
    view->OnPanComplete({100, 100}, {100, 300}, false);
    TickFrames(6, kDt);
    for (int k = 0; k < 5; ++k) EXPECT_EQ(At(k), start[k].position) << k;
    view->OnPanComplete({100, 100}, {300, 100}, true);
    EXPECT_FALSE(view->sliding()) << "a pan over the interface slides nothing";
}

TEST_F(ItemCarouselTest, TapsClickTheCentreOnceInsideTheThrottle) {
    ASSERT_TRUE(view->InitScroll(Names(), 2));
    TickFrames(5, kDt);  // past the throttle's start
    view->OnTap(ScreenOf(3), false);
    EXPECT_TRUE(clicks.empty()) << "the nearest hit is not the centre item";
    TickFrames(4, kDt);
    view->OnTap(ScreenOf(2), false);
    view->OnTap(ScreenOf(2), false);
    EXPECT_EQ(clicks, std::vector<std::string>{"i2"}) << "the second tap falls inside the throttle";
    TickFrames(4, kDt);
    view->OnTap(ScreenOf(2), true);
    EXPECT_EQ(clicks.size(), 1u) << "a tap over the interface";
    TickFrames(4, kDt);
    view->OnPan();
    view->OnTap(ScreenOf(2), false);
    EXPECT_EQ(clicks.size(), 1u) << "a tap during a pan";
}

TEST_F(ItemCarouselTest, ATouchTapRecognisedByTheGestureKitClicksTheCentre) {
    ASSERT_TRUE(view->InitScroll(Names(), 2));
    TickFrames(5, kDt);  // past the throttle's start
    auto tap = [&](glm::vec2 at) {
        engine::Input::BeginTouch(0, at);
        Tick(kDt);
        engine::Input::EndTouch(0, at);
        Tick(kDt);
        TickFrames(4, kDt);  // past the throttle again
    };
    tap(ScreenOf(3));
    EXPECT_TRUE(clicks.empty()) << "the nearest hit is not the centre item";
    tap(ScreenOf(2));
    EXPECT_EQ(clicks, std::vector<std::string>{"i2"});
    // A touch held past the tap's time is no tap.
    engine::Input::BeginTouch(0, ScreenOf(2));
    TickFrames(12, kDt);
    engine::Input::EndTouch(0, ScreenOf(2));
    Tick(kDt);
    EXPECT_EQ(clicks.size(), 1u);
}

TEST_F(ItemCarouselTest, GreyStateCollidersAndMovesWithoutATarget) {
    ASSERT_TRUE(view->InitScroll(Names(), 2));
    auto material = items[1]->GetComponent<engine::MeshRenderer>()->sharedMaterial();
    EXPECT_TRUE(view->SetPageGrayState("i1", 1));
    EXPECT_EQ(material->GetFloat("_Gray"), 1);
    EXPECT_TRUE(view->SetPageGrayState("i1", 7));
    EXPECT_EQ(material->GetFloat("_Gray"), 0);
    EXPECT_FALSE(view->SetPageGrayState("nope", 1));

    view->HideColliders();
    EXPECT_FALSE(items[0]->GetComponent<engine::BoxCollider>()->enabled());
    view->ShowColliders();
    EXPECT_TRUE(items[0]->GetComponent<engine::BoxCollider>()->enabled());

    // Up before any sideways move has no target: nothing moves and the item is not stuck.
    view->scrollViewItems[0]->StartMove(SlideType::Up);
    EXPECT_FALSE(view->scrollViewItems[0]->moving());
    TickFrames(6, kDt);
    EXPECT_EQ(At(0), start[0].position);
}

}  // namespace

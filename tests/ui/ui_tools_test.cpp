// The UI tools: configured sprites where the latest request of an image wins whatever the
// arrival order, button sprite slots, grey buttons and the UI switch.
#include <gtest/gtest.h>

#include <filesystem>

#include "engine/assets/Material.h"
#include "engine/core/Application.h"
#include "engine/io/Files.h"

#include "engine/graphics/Camera.h"
#include "engine/ui/Button.h"
#include "engine/ui/EventSystem.h"
#include "resources/AssetBundleModule.h"
#include "tests/ui/UiFixture.h"
#include "ui/AutoAdjustAllScreen.h"
#include "ui/UIManager.h"
#include "ui/UITools.h"

namespace {

using qv::UITools;

// Exercises the static UI helpers on one image that SetUp creates after starting the resources.
// Sprite requests finish some frames later, so the tests tick until the pending counts fall to
// zero or a callback has run, then tick further to catch late arrivals. Grey states, hiding and
// child searches take effect within the call and are checked without a tick. Materials, used
// sprite names and pending requests are held by the helpers, not by the image.
class UIToolsTest : public qvtest::UiTest {
protected:
    void SetUp() override {
        UiTest::SetUp();
        StartResources();
        image = engine::GameObject::Create("Icon")->AddComponent<engine::Image>();
    }
    // Answers a placeholder for an empty image, so a failed comparison prints a name and no null
    // sprite is followed.
    std::string SpriteName() { return image->sprite() ? image->sprite()->name() : "<none>"; }
    engine::Image* image = nullptr;
};

TEST_F(UIToolsTest, LatestRequestWinsInBothArrivalOrders) {
    // Same bundle, same frame: the earlier request arrives first and is dropped.
    std::vector<std::string> done;
    UITools::SetImageSpriteWithCallback(image, 3, 1, [&] { done.push_back("red"); });
    UITools::SetImageSpriteWithCallback(image, 3, 2, [&] { done.push_back("green"); });
    ASSERT_TRUE(TickUntil([&] { return UITools::PendingImageCount() == 0; }));
    // The extra frames give a dropped sprite time to show up, should it still be applied.
    TickFrames(5);
    EXPECT_EQ(SpriteName(), "icon_green");
    // A dropped request loses its callback together with its sprite.
    EXPECT_EQ(done, std::vector<std::string>{"green"});

    // The later request arrives first (its bundle is loaded, the earlier one's is not): the
    // earlier sprite arriving afterwards is dropped.
    done.clear();
    // The reversed order depends on this bundle not being loaded yet; with both bundles in memory
    // the first request would no longer be the slower one.
    ASSERT_EQ(qv::AssetBundleModule::LoadedBundles().count("ui_icons.vanta3d"), 0u);
    UITools::SetImageSpriteWithCallback(image, 2, 1, [&] { done.push_back("big"); });
    UITools::SetImageSpriteWithCallback(image, 3, 1, [&] { done.push_back("red"); });
    ASSERT_TRUE(TickUntil([&] { return !done.empty(); }));
    // The wait goes on until the slow bundle is in, and the frames after it let its sprite arrive.
    // Checking right after the first callback would prove nothing about the late one.
    ASSERT_TRUE(TickUntil([&] { return qv::AssetBundleModule::LoadedBundles().count("ui_icons.vanta3d") > 0; }));
    TickFrames(10);
    EXPECT_EQ(SpriteName(), "icon_red");
    EXPECT_EQ(done, std::vector<std::string>{"red"});
}

TEST_F(UIToolsTest, SameRowTwiceRunsTheFirstCallbackAndAMissingRowNothing) {
    int first = 0, second = 0;
    UITools::SetImageSpriteWithCallback(image, 3, 1, [&] { ++first; });
    // Asking again for the row that is already pending changes nothing, so the first callback
    // stays and the second is dropped. A request for another row would have replaced the first.
    UITools::SetImageSpriteWithCallback(image, 3, 1, [&] { ++second; });
    TickFrames(20);
    EXPECT_EQ(first, 1);
    EXPECT_EQ(second, 0);
    EXPECT_EQ(SpriteName(), "icon_red");

    int missing = 0;
    UITools::SetImageSpriteWithCallback(image, 3, 99, [&] { ++missing; });
    // No row means no load to wait for, so a fixed number of frames passes; the image keeps its
    // sprite.
    TickFrames(20);
    EXPECT_EQ(missing, 0);
    EXPECT_EQ(SpriteName(), "icon_red");

    UITools::SetImageSprite(nullptr, 3, 1);
    EXPECT_TRUE(log.Contains("ChangeImageSprite error: image is null"));
}

TEST_F(UIToolsTest, ButtonSlotsAndGreyButtons) {
    auto* go = image->gameObject();
    auto* button = go->AddComponent<engine::Button>();
    // A new button does not use sprite swapping, and the call is refused until the transition is
    // set to it.
    UITools::SetButtonSpriteState(go, 3, 1, 1);
    EXPECT_TRUE(log.Contains("SetButtonSpriteState error: button component is null or transition error"));
    button->transition = engine::Selectable::Transition::SpriteSwap;
    // The two requests fill different slots of one button, so unlike two requests for one image
    // the later does not displace the earlier: 2, 2 ends as the green disabled sprite and 1, 1 as
    // the red pressed one.
    UITools::SetButtonSpriteState(go, 3, 2, 2);
    UITools::SetButtonSpriteState(go, 3, 1, 1);
    ASSERT_TRUE(TickUntil([&] { return UITools::PendingButtonCount() == 0; }));
    ASSERT_TRUE(button->spriteState.disabledSprite && button->spriteState.pressedSprite);
    EXPECT_EQ(button->spriteState.disabledSprite->name(), "icon_green");
    EXPECT_EQ(button->spriteState.pressedSprite->name(), "icon_red");

    // Without a source sprite no helper is attached, so a later call checks again.
    UITools::SetButtonGray(go, true);
    EXPECT_TRUE(log.Contains("Please Set Source Image for Icon"));
    EXPECT_EQ(go->GetComponent<qv::UIButtonHelper>(), nullptr);
    // The image now shows red and the disabled slot holds green. This is the pair the helper picks
    // up on the next call, so grey switches to green and back to red.
    image->SetSprite(button->spriteState.pressedSprite);
    UITools::SetButtonGray(go, true);
    EXPECT_EQ(SpriteName(), "icon_green");
    button->spriteState.disabledSprite = nullptr;  // the helper keeps the first pair
    UITools::SetButtonGray(go, false);
    EXPECT_EQ(SpriteName(), "icon_red");
    UITools::SetButtonGray(go, true);
    EXPECT_EQ(SpriteName(), "icon_green");
}

TEST_F(UIToolsTest, HideAllUISwitchesTheCameraAndTheEvents) {
    qv::UIManager* ui = qv::UIManager::GetInst();
    // True hides: the camera and the event system are switched off together, so nothing is drawn
    // by that camera and no input is handled.
    UITools::HideAllUI(true);
    EXPECT_FALSE(ui->UICamera()->enabled());
    EXPECT_FALSE(qv::UIManager::UIEventSystem()->enabled());
    UITools::HideAllUI(false);
    EXPECT_TRUE(ui->UICamera()->enabled());
    EXPECT_TRUE(qv::UIManager::UIEventSystem()->enabled());

    auto* parent = engine::GameObject::Create("Parent");
    auto* child = engine::GameObject::Create("Child");
    child->transform()->SetParent(parent->transform(), false);
    // The last argument becomes the child's active state, so one call both finds and switches it.
    EXPECT_EQ(UITools::GetObjByFindChild(parent->transform(), "Child", false), child);
    EXPECT_FALSE(child->activeSelf());
    EXPECT_EQ(UITools::GetObjByFindChild(parent->transform(), "Nope"), nullptr);
}

TEST_F(UIToolsTest, GreyImagesAndTheirChildren) {
    // Gray false takes the material off and still answers false; a missing image is false too.
    EXPECT_TRUE(UITools::SetGrayImageType(image, true));
    // The image holds its material through a base pointer, hence the cast before the shader name
    // can be read.
    auto gray = std::dynamic_pointer_cast<engine::Material>(image->material);
    ASSERT_TRUE(gray);
    EXPECT_EQ(gray->shaderName(), "UI/DefaultGray");
    EXPECT_FALSE(UITools::SetGrayImageType(image, false));
    EXPECT_EQ(image->material, nullptr);
    EXPECT_FALSE(UITools::SetGrayImageType(nullptr, true));

    auto* child = engine::GameObject::Create("Inner");
    child->transform()->SetParent(image->transform(), false);
    auto* inner = child->AddComponent<engine::Image>();
    // With a child name the change applies to that child alone, and the parent stays as it was.
    UITools::SetGrayImageGo(image->gameObject(), true, "Inner");
    EXPECT_EQ(inner->material, gray);  // loaded once and shared
    EXPECT_EQ(image->material, nullptr);
    // An empty name means the object itself.
    UITools::SetGrayImageGo(image->gameObject(), true, "");
    EXPECT_EQ(image->material, gray);
    UITools::SetGrayImageGo(nullptr, true, "");
    EXPECT_TRUE(log.Contains("Go为空"));
    UITools::SetGrayImageGo(image->gameObject(), false, "Missing");
    EXPECT_TRUE(log.Contains("[UITools] SetGrayImageGo: no child 'Missing' under Icon"));
    // The call asked for grey to be taken off, but a child that is not found leaves the parent's
    // material alone.
    EXPECT_EQ(image->material, gray);

    // The first component of a type on the object or its active descendants.
    EXPECT_EQ(UITools::GetComponentInChildren(image->gameObject(), "Image"), image);
    auto* holder = engine::GameObject::Create("Holder");
    // The holder has no image of its own, so the search has to descend to the child. Once that
    // child is inactive it is skipped, and the answer is null.
    child->transform()->SetParent(holder->transform(), false);
    EXPECT_EQ(UITools::GetComponentInChildren(holder, "Image"), inner);
    child->SetActive(false);
    EXPECT_EQ(UITools::GetComponentInChildren(holder, "Image"), nullptr);
    EXPECT_EQ(UITools::GetComponentInChildren(nullptr, "Image"), nullptr);
}

TEST_F(UIToolsTest, UsedSpritesReportAppendsOnlyMissingNames) {
    namespace fs = std::filesystem;
    fs::path dir = fs::path(engine::Application::persistentDataPath()) / "report";
    fs::create_directories(dir);
    fs::path old = fs::current_path();
    // The report is looked up in the working directory, which belongs to the whole process; it is
    // put back at the end for the tests that follow.
    fs::current_path(dir);
    UITools::usedSpriteNames() = {"icon_red", "icon_green"};
    UITools::OutputUsedSprites();
    EXPECT_TRUE(log.Contains("OutputUsedSprites " + (dir / "usedSprites.html").string() + " do not exist!"));
    // A missing report is logged and not created.
    EXPECT_FALSE(fs::exists(dir / "usedSprites.html"));

    // The file already names icon_red, so the run appends just icon_green and a line break tag.
    ASSERT_TRUE(engine::Files::WriteFileAtomic((dir / "usedSprites.html").string(), std::string_view("<p>icon_red</p>")));
    UITools::OutputUsedSprites();
    UITools::OutputUsedSprites();  // the second run finds both names
    EXPECT_EQ(engine::Files::ReadAllText((dir / "usedSprites.html").string()).value_or(""),
              "<p>icon_red</p>icon_green<br>");
    fs::current_path(old);
}

}  // namespace

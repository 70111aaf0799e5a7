// Head-top bubbles on the sample package's bubble templates, with the game manager's camera
// module over a main camera at (0, 0, -10) looking along +z and a stand-in string table: the
// canvas root, the shared template table, the text, id and grey refresh per type, placement
// (billboard, node rotation, auto-size), the view check, releases (delayed, custom, all) and the
// canvas switch.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/LayerMask.h"
#include "engine/graphics/Camera.h"
#include "engine/lua/LuaState.h"
#include "engine/scene/SceneManager.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasScaler.h"
#include "engine/ui/GraphicRaycaster.h"
#include "engine/ui/Image.h"
#include "engine/ui/Shadow.h"
#include "engine/ui/Text.h"
#include "foundation/LanguageService.h"
#include "frame/Facade.h"
#include "render/CameraModule.h"
#include "render/EffectMask.h"
#include "render/RenderSetup.h"
#include "tests/ui/UiFixture.h"
#include "widgets/BubbleInfo.h"

namespace {

using qv::BubbbleTypeEnum;
using qv::BubbleInfo;
using qv::BubbleTemplate;

// Drives BubbleInfo against the real resource system, with time advanced by hand through ticks.
// SetUp must finish in its order before a test touches a bubble: strings, render module, game
// manager, resources, layers, camera, then the templates, which load over several frames. Tests
// then make a node with Bubble(), change fields or call methods on the component, tick so that the
// panel catches up, and read the result from the panel's nodes through Node() and TextAt(). The
// canvas root, the template table and the head mark source are static in BubbleInfo and shared by
// all its bubbles, so tests that replace or clear them must mind what runs afterwards.
class BubbleInfoTest : public qvtest::UiTest {
protected:
    void SetUp() override {
        UiTest::SetUp();
        // Stands in for the string table: the two arrays run in parallel, so id 7 reads "Seven"
        // and id 8 "Eight". Other paths get nullopt. The loader is set before Clear() and
        // StartUp(), so it is in place before the frame starts.
        qv::LanguageService::links().loadStringFile =
            [](const std::string& path) -> std::optional<std::vector<uint8_t>> {
            if (path != "string/StringConfig_Interface") return std::nullopt;
            std::string s = R"({"id": [7, 8], "string": ["Seven", "Eight"]})";
            return std::vector<uint8_t>(s.begin(), s.end());
        };
        qv::LanguageService::Clear();
        qv::RegisterRenderWithFrame();
        // StartUp() comes after this object exists. The assertion below stops SetUp if no camera
        // module can be reached from it, because the placement test turns the camera through that
        // module.
        engine::GameObject::Create("GameManager");
        qv::AppFacade::Instance().StartUp();
        ASSERT_NE(qv::CameraModule::FromGameManager(), nullptr);
        StartResources();
        // The canvas root test looks up "Bubble3DUI" by name, which needs the project's layer
        // table.
        ASSERT_TRUE(engine::LayerMask::LoadTable(std::string(QV_SOURCE_DIR) + "/content/layers.json"));
        auto* eye = engine::GameObject::Create("Camera");
        // The tag marks this camera as the main one. The tests rely on that: the module's rotation
        // reaches it, and the canvas root takes it as its world camera.
        eye->SetTag("MainCamera");
        eye->transform()->SetPosition({0, 0, -10});
        camera = eye->AddComponent<engine::Camera>();
        // The records exist as soon as this returns, but their Obj arrives later. The wait below
        // therefore reads TemplateOf() without a null check and tests Obj alone. It lists the
        // values that have a record and leaves out 4.
        BubbleInfo::PreLoadPrefab();
        ASSERT_TRUE(TickUntil([] {
            for (int t : {0, 1, 2, 3, 5})
                if (!BubbleInfo::TemplateOf(static_cast<BubbbleTypeEnum>(t))->Obj) return false;
            return true;
        }));
    }
    // The strings are dropped before the base fixture shuts down, so "Seven" and "Eight" do not
    // stay behind for a later test.
    void TearDown() override {
        qv::LanguageService::Clear();
        UiTest::TearDown();
    }

    // A bubble of the type on a node at `at`, its panel made.
    BubbleInfo* Bubble(const std::string& name, BubbbleTypeEnum type, glm::vec3 at = glm::vec3(0)) {
        auto* go = engine::GameObject::Create(name);
        go->transform()->SetPosition(at);
        auto* b = go->AddComponent<BubbleInfo>();
        // The type has to be set before the tick: the component starts on that tick and makes its
        // panel from the type it finds.
        b->EBubbleType = type;
        Tick();
        // An EXPECT, because a gtest ASSERT returns without a value and so cannot stand in a
        // function that returns a pointer. Callers that go on to use the panel may assert it
        // again.
        EXPECT_NE(b->UIRootObj(), nullptr) << name;
        return b;
    }
    // Paths start below the panel root, so they begin with "Node_Bubble". A path that leads
    // nowhere gives null, and so does not fail by itself.
    static engine::GameObject* Node(BubbleInfo* b, const char* path) {
        engine::Transform* t = b->UIRootObj()->transform()->Find(path);
        return t ? t->gameObject() : nullptr;
    }
    // Needs a path that exists, since the node is used unchecked. The result is null if the node
    // has no Text.
    static engine::Text* TextAt(BubbleInfo* b, const char* path) { return Node(b, path)->GetComponent<engine::Text>(); }

    // Set in SetUp. The component belongs to its game object, so the fixture does not delete it.
    engine::Camera* camera = nullptr;
};

// The root is made on first request and handed out again after that, so the first two lines
// compare the same pointer. Its parent sits in the scene that survives scene changes, which keeps
// the root alive with it.
TEST_F(BubbleInfoTest, TheCanvasRootIsOneWorldSpaceCanvasKeptAcrossScenes) {
    engine::GameObject* root = BubbleInfo::UICanvas_3D_Obj();
    EXPECT_EQ(BubbleInfo::UICanvas_3D_Obj(), root);
    EXPECT_EQ(root->name(), "3DGUIRoot");
    EXPECT_EQ(root->ParentObject()->name(), "3DGUINodeRoot");
    EXPECT_EQ(root->ParentObject()->scene(), engine::SceneManager::DontDestroyOnLoadScene());
    EXPECT_EQ(root->layer(), engine::LayerMask::NameToLayer("Bubble3DUI"));
    // At 0.02, 50 canvas units make one world unit, so panels laid out in screen-like units fit a
    // world-space scene.
    EXPECT_EQ(root->transform()->localScale(), glm::vec3(0.02f));
    EXPECT_EQ(root->transform()->localPosition(), glm::vec3(0.0f));
    auto* canvas = root->GetComponent<engine::Canvas>();
    ASSERT_NE(canvas, nullptr);
    EXPECT_EQ(canvas->renderMode, engine::RenderMode::WorldSpace);
    auto* scaler = root->GetComponent<engine::CanvasScaler>();
    ASSERT_NE(scaler, nullptr);
    EXPECT_EQ(scaler->uiScaleMode, engine::CanvasScaler::ScaleMode::ScaleWithScreenSize);
    EXPECT_EQ(scaler->referenceResolution, glm::vec2(1334, 750));
    EXPECT_EQ(scaler->screenMatchMode, engine::CanvasScaler::ScreenMatchMode::MatchWidthOrHeight);
    EXPECT_EQ(scaler->matchWidthOrHeight, 1.0f);
    EXPECT_EQ(scaler->referencePixelsPerUnit, 100.0f);
    EXPECT_NE(root->GetComponent<engine::GraphicRaycaster>(), nullptr);
}

// Compares the records by address: an unchanged pointer shows that a second preload did not
// rebuild the table. The custom type has no record, since its template is named by the caller.
TEST_F(BubbleInfoTest, TemplatesArePreloadedOnceUntilTheTableIsCleared) {
    const BubbleTemplate* info = BubbleInfo::TemplateOf(BubbbleTypeEnum::BUBBLE_INFO);
    ASSERT_NE(info, nullptr);
    EXPECT_EQ(info->Name, "UI_BubbleInfo_Item");
    EXPECT_EQ(BubbleInfo::TemplateOf(BubbbleTypeEnum::BUBBLE_CUSTOM), nullptr);
    EXPECT_EQ(BubbleInfo::TemplateOf(BubbbleTypeEnum::BUBBLE_DRAWCARD)->Name, "UI_BubbleDrawEquip_Item");
    BubbleInfo::PreLoadPrefab();  // a second call keeps the same records
    EXPECT_EQ(BubbleInfo::TemplateOf(BubbbleTypeEnum::BUBBLE_INFO), info);

    // From here on, info serves only as an address to compare with. Its record left the table and
    // must not be read.
    BubbleInfo::PrefabDicClear();
    EXPECT_EQ(BubbleInfo::TemplateOf(BubbbleTypeEnum::BUBBLE_INFO), nullptr);
    // A bubble without a record starts the preload again and shows once its template is there.
    auto* go = engine::GameObject::Create("Npc");
    auto* b = go->AddComponent<BubbleInfo>();
    Tick();  // start
    // One tick is enough for the new record, but not necessarily for its template, hence the
    // TickUntil for the panel below.
    ASSERT_NE(BubbleInfo::TemplateOf(BubbbleTypeEnum::BUBBLE_INFO), nullptr);
    EXPECT_NE(BubbleInfo::TemplateOf(BubbbleTypeEnum::BUBBLE_INFO), info);
    EXPECT_TRUE(TickUntil([&] { return b->UIRootObj() != nullptr; }));
    // The panel's name is the owner's name plus a suffix for the type, here "Npc" and
    // "_BubbleInfo".
    EXPECT_EQ(b->UIRootObj()->name(), "Npc_BubbleInfo");
    EXPECT_EQ(b->UIRootObj()->transform()->parent()->gameObject(), BubbleInfo::UICanvas_3D_Obj());
}

TEST_F(BubbleInfoTest, EachTypeBindsItsPartsAndForcedSettings) {
    // One row per type with a shared template. Paths are relative to the panel root. The draw card
    // row has two texts of the same name under different backgrounds: the title goes to the one
    // under Image_OneBG, the message to the one under Image_TenBG.
    struct Case {
        BubbbleTypeEnum type;
        const char* suffix;
        const char* title;
        const char* message;  // null: no message text
        // Bubble() sets none of these three, so what the loop reads is what the component holds by
        // itself once it has started with that type.
        bool autoSize, overlay, rotate;
    } cases[] = {
        {BubbbleTypeEnum::BUBBLE_INFO, "_BubbleInfo", "Node_Bubble/Image_BubbleBG/Text_Title",
         "Node_Bubble/Image_BubbleBG/Text_Message", false, false, false},
        {BubbbleTypeEnum::BUBBLE_PLAYERNAME, "_BubblePlayerName", "Node_Bubble/Text_UserName", nullptr, true, true,
         false},
        {BubbbleTypeEnum::BUBBLE_WORD, "_BubbleWord", "Node_Bubble/Image_BG/Text_Word", nullptr, true, false, false},
        {BubbbleTypeEnum::BUBBLE_QWORLDTITLE, "_BubbleQWorldTitle", "Node_Bubble/Node_BubbleBG/Text_Title",
         "Node_Bubble/Node_BubbleBG/Image_BubbleBG/Text_Desc", false, true, true},
        {BubbbleTypeEnum::BUBBLE_DRAWCARD, "_BubbleDrawCard", "Node_Bubble/Image_OneBG/Text_Message",
         "Node_Bubble/Image_TenBG/Text_Message", false, false, false},
    };
    // Gives the owners distinct names, B0 to B4, so the second row expects "B1_BubblePlayerName".
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.suffix);
        const std::string name = "B" + std::to_string(n++);
        BubbleInfo* b = Bubble(name, c.type);
        ASSERT_NE(b->UIRootObj(), nullptr);
        EXPECT_EQ(b->UIRootObj()->name(), name + c.suffix);
        EXPECT_EQ(b->IsAutoSize, c.autoSize);
        EXPECT_EQ(b->m_NeedOverlayShader, c.overlay);
        EXPECT_EQ(b->RotateSameCamera, c.rotate);
        EXPECT_EQ(b->UIRootObj()->GetComponent<qv::AddGUIOverlayShader>() != nullptr, c.overlay);
        auto* own = b->UIRootObj()->GetComponent<engine::Canvas>();
        ASSERT_NE(own, nullptr);
        // The panel carries a canvas of its own with its own sorting, although it hangs below the
        // shared canvas root.
        EXPECT_TRUE(own->overrideSorting);
        EXPECT_NE(b->UIRootObj()->GetComponent<engine::GraphicRaycaster>(), nullptr);
        // The initial texts, refreshed on binding.
        EXPECT_EQ(TextAt(b, c.title)->text(), "Title");
        if (c.message) {
            EXPECT_EQ(TextAt(b, c.message)->text(), "Message");
        }
        b->SetText("Hello", "World");
        // TextTitle() must be the very component found by path, not another text that happens to
        // show the same string.
        EXPECT_EQ(b->TextTitle(), TextAt(b, c.title));
        EXPECT_EQ(TextAt(b, c.title)->text(), "Hello");
        if (c.message) {
            EXPECT_EQ(TextAt(b, c.message)->text(), "World");
        }
        // An id of 1 or more takes the localised text and stores it; 0 keeps the string.
        b->SetTextID(7, 0);
        EXPECT_EQ(TextAt(b, c.title)->text(), "Seven");
        EXPECT_EQ(b->m_Title, "Seven");
        if (c.message) {
            EXPECT_EQ(TextAt(b, c.message)->text(), "World");
        }
        // The roles are swapped: the title id of 0 leaves "Seven" in place, and the message now
        // takes its text from id 8.
        b->SetTextID(0, 8);
        if (c.message) {
            EXPECT_EQ(TextAt(b, c.message)->text(), "Eight");
        }
        // Checked for all rows: the message is stored even for types whose template has no message
        // text to show it.
        EXPECT_EQ(b->m_Message, "Eight");
    }
    // The title plate starts with its grey group hidden.
    BubbleInfo* plate = Bubble("Plate", BubbbleTypeEnum::BUBBLE_QWORLDTITLE);
    EXPECT_TRUE(Node(plate, "Node_Bubble/Node_BubbleBG")->activeSelf());
    EXPECT_FALSE(Node(plate, "Node_Bubble/Node_BubbleBGGray")->activeSelf());
}

// Covers two ways of greying. The title plate has two complete groups and switches between them,
// while the info bubble keeps its single group and changes the background's material and the
// title's effects.
TEST_F(BubbleInfoTest, GreyingSwapsTheTitlePlateGroupsAndGreysAPlainBackground) {
    BubbleInfo* plate = Bubble("Plate", BubbbleTypeEnum::BUBBLE_QWORLDTITLE);
    plate->SetText("Arena", "Fight here");
    plate->SetTitleGray(true);
    EXPECT_TRUE(plate->IsGray());
    EXPECT_FALSE(Node(plate, "Node_Bubble/Node_BubbleBG")->activeSelf());
    EXPECT_TRUE(Node(plate, "Node_Bubble/Node_BubbleBGGray")->activeSelf());
    // The text was set while the plate was still coloured, yet the grey group shows it too. A
    // plate must not turn grey with the template's own strings.
    EXPECT_EQ(TextAt(plate, "Node_Bubble/Node_BubbleBGGray/Text_Title")->text(), "Arena");
    EXPECT_EQ(TextAt(plate, "Node_Bubble/Node_BubbleBGGray/Image_BubbleBGGray/Text_Unlock_Level")->text(),
              "Fight here");
    // This outline sits on the coloured group's title, which is inactive by now. Its component can
    // still be reached and has its own enabled flag, which must come back when the grey ends.
    auto* outline = Node(plate, "Node_Bubble/Node_BubbleBG/Text_Title")->GetComponent<engine::Outline>();
    EXPECT_FALSE(outline->enabled());
    plate->SetTitleGray(false);
    EXPECT_TRUE(Node(plate, "Node_Bubble/Node_BubbleBG")->activeSelf());
    EXPECT_FALSE(Node(plate, "Node_Bubble/Node_BubbleBGGray")->activeSelf());
    EXPECT_TRUE(outline->enabled());

    BubbleInfo* info = Bubble("Info", BubbbleTypeEnum::BUBBLE_INFO);
    engine::GameObject* titleNode = Node(info, "Node_Bubble/Image_BubbleBG/Text_Title");
    auto* infoOutline = titleNode->GetComponent<engine::Outline>();
    engine::Shadow* infoShadow = nullptr;
    // Outline derives from Shadow, so asking for a Shadow could return the outline again. The loop
    // picks the shadow component that is not the outline.
    for (engine::Component* c : titleNode->components())
        if (auto* s = dynamic_cast<engine::Shadow*>(c); s && s != infoOutline) infoShadow = s;
    ASSERT_NE(infoShadow, nullptr);
    auto* bg = Node(info, "Node_Bubble/Image_BubbleBG")->GetComponent<engine::Image>();
    info->SetTitleGray(true);
    EXPECT_NE(bg->material, nullptr);  // the grey material
    EXPECT_FALSE(infoOutline->enabled());
    EXPECT_FALSE(infoShadow->enabled());
    info->SetTitleGray(true);  // the same request again changes nothing
    EXPECT_TRUE(info->IsGray());
    info->SetTitleGray(false);
    // Ungreying puts back a null material, the state before greying, rather than some other
    // material.
    EXPECT_EQ(bg->material, nullptr);
    EXPECT_TRUE(infoShadow->enabled());
}

// Title and message are treated differently: the background goes with the title, while an empty
// message hides its own node alone.
TEST_F(BubbleInfoTest, AnEmptyTitleHidesTitleAndBackgroundAnEmptyMessageOnlyItself) {
    BubbleInfo* b = Bubble("Info", BubbbleTypeEnum::BUBBLE_INFO);
    engine::GameObject* bg = Node(b, "Node_Bubble/Image_BubbleBG");
    engine::GameObject* title = Node(b, "Node_Bubble/Image_BubbleBG/Text_Title");
    engine::GameObject* message = Node(b, "Node_Bubble/Image_BubbleBG/Text_Message");
    b->SetText("T", "");
    EXPECT_TRUE(bg->activeSelf());
    EXPECT_TRUE(title->activeSelf());
    EXPECT_FALSE(message->activeSelf());
    b->SetText("", "M");
    EXPECT_FALSE(bg->activeSelf());
    EXPECT_FALSE(title->activeSelf());
    // activeSelf is the node's own flag. The message lies below the background that was just
    // hidden, so it is switched on and holds "M" but is not shown while the title is empty.
    EXPECT_TRUE(message->activeSelf());
    EXPECT_EQ(message->GetComponent<engine::Text>()->text(), "M");
}

// Placement happens during the frame, so each change of a field, a node or the camera is followed
// by a tick before the panel is read.
TEST_F(BubbleInfoTest, PlacementBillboardsRotatesWithTheNodeAndKeepsItsScreenSize) {
    BubbleInfo* plain = Bubble("Plain", BubbbleTypeEnum::BUBBLE_INFO, {1, 2, 5});
    plain->UIOffset = {0, 1, 0};
    plain->UIRotation = {0, 30, 0};
    plain->UIScale = {2, 2, 2};
    plain->transform()->SetLocalEulerAngles({0, 10, 0});
    Tick();
    engine::Transform* p = plain->UIRootObj()->transform();
    EXPECT_TRUE(plain->UIRootObj()->activeInHierarchy());
    // Node position plus UIOffset: (1, 2, 5) + (0, 1, 0) = (1, 3, 5).
    EXPECT_EQ(p->position(), glm::vec3(1, 3, 5));
    // The node's own yaw and UIRotation add up: 10 + 30 = 40 degrees.
    EXPECT_NEAR(p->localEulerAngles().y, 40.0f, 1e-3f);
    // Without auto-size the scale is UIScale itself, whatever the distance to the camera.
    EXPECT_NEAR(p->localScale().x, 2.0f, 1e-5f);

    // The camera is turned through its module and the tick carries the rotation over to the
    // camera, so the word bubble is made with the camera already turned.
    qv::CameraModule::FromGameManager()->SetRot(engine::Transform::FromEuler({0, 20, 0}));
    Tick();
    BubbleInfo* word = Bubble("Word", BubbbleTypeEnum::BUBBLE_WORD, {0, 0, 10});  // auto-size on
    // Set after Bubble() has ticked, so that the settings applied when the component starts cannot
    // replace it.
    word->RotateSameCamera = true;
    Tick();
    engine::Transform* w = word->UIRootObj()->transform();
    // The quaternions q and -q stand for the same rotation, so equal rotations give a dot product
    // of 1 or -1.
    EXPECT_NEAR(std::abs(glm::dot(w->rotation(), camera->transform()->rotation())), 1.0f, 1e-5f);
    const glm::vec3 eye = camera->transform()->position();
    // Depth along the viewing direction, not the straight distance. The node is 20 units from the
    // camera, but with the view turned by 20 degrees the depth is 20 * cos(20°), about 18.79.
    const float d = std::fabs(glm::dot(camera->transform()->forward(), w->position() - eye));
    // Auto-size makes the scale grow with depth at 0.05 per unit, which cancels the perspective
    // shrinking: 18.79 gives about 0.94.
    EXPECT_NEAR(w->localScale().x, d * 0.05f, 1e-4f);
    EXPECT_NEAR(d, 20.0f * std::cos(glm::radians(20.0f)), 1e-3f);

    // A followed node replaces the own node for the position, not for the view check.
    auto* mark = engine::GameObject::Create("Mark");
    mark->transform()->SetPosition({3, 3, 3});
    plain->SetCustomTrans(mark->transform());
    Tick();
    // UIOffset still applies to a followed node: (3, 3, 3) + (0, 1, 0).
    EXPECT_EQ(p->position(), glm::vec3(3, 4, 3));
    // Passing false also lets go of a node set through SetCustomTrans, so the next tick goes back
    // to the bubble's own node.
    plain->SetTransToHeadMarkPos(false);
    Tick();
    EXPECT_EQ(p->position(), glm::vec3(1, 3, 5));
}

TEST_F(BubbleInfoTest, TheHeadMarkSourceIsAskedOnlyWhenRequested) {
    auto* mark = engine::GameObject::Create("Head");
    mark->transform()->SetPosition({0, 5, 0});
    int asked = 0;
    // The source is static and holds references to asked and mark, which live in this test body.
    BubbleInfo::SetHeadMarkSource([&](engine::GameObject*) -> engine::Transform* {
        ++asked;
        return mark->transform();
    });
    BubbleInfo* b = Bubble("Doll", BubbbleTypeEnum::BUBBLE_PLAYERNAME);
    TickFrames(3);
    EXPECT_EQ(asked, 0);
    b->SetTransToHeadMarkPos(true);
    TickFrames(3);
    // Three frames but a single question: the node that was found is kept and followed, not looked
    // up on each frame.
    EXPECT_EQ(asked, 1);
    EXPECT_EQ(b->UIRootObj()->transform()->position(), glm::vec3(0, 5, 0));
    // Must run before the test returns, since the lambda's references end with this body.
    BubbleInfo::SetHeadMarkSource(nullptr);
}

// The camera looks along +z from z = -10, so a node at z = 5 is 15 units ahead: within a length of
// 50, beyond one of 12. A length of 0 turns the check off, so even a node behind the camera counts
// as visible. Sideways, one edge point inside the view is enough, and a node is out when both are
// outside.
TEST_F(BubbleInfoTest, ViewCheckTable) {
    BubbleInfo* b = Bubble("Seen", BubbbleTypeEnum::BUBBLE_INFO);
    struct Case {
        const char* what;
        float length;
        float bound;
        glm::vec3 at;
        bool visible;
    } cases[] = {
        {"length 0: always", 0, 0.1f, {0, 0, -20}, true},      {"in front and near", 50, 0.1f, {0, 0, 5}, true},
        {"behind the camera", 50, 0.1f, {0, 0, -20}, false},   {"beyond the length", 12, 0.1f, {0, 0, 5}, false},
        {"both edge points out", 50, 0.1f, {40, 0, 0}, false}, {"one edge point in", 50, 8.0f, {10, 0, 0}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        b->transform()->SetPosition(c.at);
        b->CheckCameraCanViewLength = c.length;
        b->CheckCameraCanViewBound = c.bound;
        // The direct call updates Visible() at once. The panel's own active flag is read after the
        // tick, which applies the result.
        b->CheckMainCameraCanView();
        EXPECT_EQ(b->Visible(), c.visible);
        Tick();
        EXPECT_EQ(b->UIRootObj()->activeSelf(), c.visible);
    }
    // The view check uses the own node, not the followed one.
    auto* far = engine::GameObject::Create("Far");
    // 20 units behind the camera, so a check on the followed node would fail. The bubble's own
    // node, set 15 units ahead below, has to pass.
    far->transform()->SetPosition({0, 0, -30});
    b->SetCustomTrans(far->transform());
    b->transform()->SetPosition({0, 0, 5});
    b->CheckCameraCanViewLength = 50;
    b->CheckMainCameraCanView();
    EXPECT_TRUE(b->Visible());
}

TEST_F(BubbleInfoTest, ADelayedReleaseKeepsThePanelForOneSecondAndSparesANewOne) {
    BubbleInfo* b = Bubble("Leaving", BubbbleTypeEnum::BUBBLE_WORD, {0, 0, 0});
    // A Ref can still be asked whether its object lives after it is destroyed, which a raw pointer
    // could not answer.
    engine::Ref<engine::GameObject> old(b->UIRootObj());
    b->Release3DUI(true);
    // The bubble leaves the live count at the moment of release, although its panel stays for
    // another second.
    EXPECT_EQ(BubbleInfo::LiveCount(), 0);
    b->transform()->SetPosition({2, 0, 0});
    TickFrames(30);  // 0.5 s: still there and still placed
    ASSERT_TRUE(old.IsAlive());
    EXPECT_EQ(old->transform()->position(), glm::vec3(2, 0, 0));
    // 70 frames in all, about 1.17 s at 60 frames per second, so the one-second delay is over.
    TickFrames(40);
    EXPECT_FALSE(old.IsAlive());
    EXPECT_EQ(b->UIRootObj(), nullptr);

    // Released with delay, then disabled and enabled: the new panel outlives the old timer.
    BubbleInfo* c = Bubble("Back", BubbbleTypeEnum::BUBBLE_WORD);
    engine::Ref<engine::GameObject> first(c->UIRootObj());
    c->Release3DUI(true);
    // Off and on again within the delay makes the component build a new panel while the old
    // release may still be running.
    c->SetEnabled(false);
    c->SetEnabled(true);
    Tick();
    ASSERT_NE(c->UIRootObj(), nullptr);
    engine::Ref<engine::GameObject> second(c->UIRootObj());
    EXPECT_NE(second.get(), first.get());
    // 1.5 s, well past the old delay. A timer that destroyed whatever panel the bubble holds now
    // would take the second one.
    TickFrames(90);
    EXPECT_FALSE(first.IsAlive());
    EXPECT_TRUE(second.IsAlive());
    EXPECT_EQ(c->UIRootObj(), second.get());
}

TEST_F(BubbleInfoTest, ACustomLoadIsCancelledByReleaseAndOtherwiseMakesItsPanel) {
    auto* go = engine::GameObject::Create("Shop");
    auto* b = go->AddComponent<BubbleInfo>();
    int called = 0;
    // A template of a bundle not loaded yet, so the load is still pending when released.
    b->Create3DUIByCustomPrefab("ShopSign", "Effect_Hit", false, [&](engine::GameObject*) { ++called; });
    // The call itself switches the type and both settings, before any frame has run and without
    // waiting for the load.
    EXPECT_EQ(b->EBubbleType, BubbbleTypeEnum::BUBBLE_CUSTOM);
    EXPECT_TRUE(b->RotateSameCamera);
    EXPECT_TRUE(b->IsAutoSize);
    Tick();  // start: the custom bubble waits for its load
    ASSERT_TRUE(b->PendingLoad().has_value());
    b->Release3DUI(false);
    EXPECT_FALSE(b->PendingLoad().has_value());
    // Gives a load that was not really cancelled time to arrive and call back.
    TickFrames(30);
    EXPECT_EQ(called, 0);
    EXPECT_EQ(b->UIRootObj(), nullptr);

    // The third argument asks for the overlay shader, checked below. The callback is kept with the
    // bubble: it runs again when the bubble is enabled a second time, so called must live as long
    // as that can happen.
    b->Create3DUIByCustomPrefab("ShopSign", "UI_BubbleWord_Item", true, [&](engine::GameObject* panel) {
        ++called;
        EXPECT_EQ(panel->name(), "ShopSign");
    });
    ASSERT_TRUE(TickUntil([&] { return called == 1; }));
    EXPECT_FALSE(b->PendingLoad().has_value());
    ASSERT_NE(b->UIRootObj(), nullptr);
    EXPECT_NE(b->UIRootObj()->GetComponent<qv::AddGUIOverlayShader>(), nullptr);
    EXPECT_EQ(b->TextTitle(), nullptr);  // a custom panel binds no texts
    // One and not two: the cancelled load left nothing in the count.
    EXPECT_EQ(BubbleInfo::LiveCount(), 1);

    // Disabled and enabled, it loads its template again.
    b->SetEnabled(false);
    EXPECT_EQ(BubbleInfo::LiveCount(), 0);
    b->SetEnabled(true);
    ASSERT_TRUE(TickUntil([&] { return called == 2; }));
}

// The stub event manager logs the names it receives, and seen() joins them with commas, so an
// event sent twice would show up as two names.
TEST_F(BubbleInfoTest, ReleasingEverythingTellsTheScriptsOnlyWhenTheRootExists) {
    engine::lua::LuaState lua;
    ASSERT_TRUE(lua.DoString(R"(
        EventManager = {seen = {}}
        function EventManager.OnGlobalEvent(name) EventManager.seen[#EventManager.seen + 1] = name end
        function seen() return table.concat(EventManager.seen, ",") end
    )"));
    UseScripts(&lua);
    // Reads the whole log without clearing it, so the later check for a single name also covers
    // the first release.
    auto Seen = [&] {
        auto r = lua.CallPath("seen", std::span<const engine::lua::LuaValue>());
        return r && !r->empty() ? (*r)[0].ToString() : "";
    };
    // SetUp's preload made no root: only the templates go.
    BubbleInfo::ReleaseAllSubNode();
    EXPECT_EQ(Seen(), "");
    EXPECT_EQ(BubbleInfo::TemplateOf(BubbbleTypeEnum::BUBBLE_INFO), nullptr);

    // The release above emptied the table, so the templates have to be loaded again before a
    // bubble can show at once.
    BubbleInfo::PreLoadPrefab();
    BubbleInfo* a = nullptr;
    ASSERT_TRUE(TickUntil([&] { return BubbleInfo::TemplateOf(BubbbleTypeEnum::BUBBLE_INFO)->Obj != nullptr; }));
    a = Bubble("A", BubbbleTypeEnum::BUBBLE_INFO);
    BubbleInfo* b = Bubble("B", BubbbleTypeEnum::BUBBLE_PLAYERNAME);
    Tick();
    EXPECT_EQ(BubbleInfo::LiveCount(), 2);
    auto* canvas = BubbleInfo::UICanvas_3D_Obj()->GetComponent<engine::Canvas>();
    EXPECT_EQ(canvas->worldCamera.get(), camera);
    engine::Ref<engine::GameObject> panelA(a->UIRootObj());
    BubbleInfo::ReleaseAllSubNode();
    EXPECT_EQ(Seen(), "OnReleaseAll3DUINode");
    // The canvas itself outlives the release, so its camera reference is dropped explicitly.
    EXPECT_EQ(canvas->worldCamera.get(), nullptr);
    EXPECT_EQ(BubbleInfo::LiveCount(), 0);
    // The bubbles let go of their panels at once. The panel object is checked after a tick, which
    // gives its destruction time to take place.
    EXPECT_EQ(a->UIRootObj(), nullptr);
    EXPECT_EQ(b->UIRootObj(), nullptr);
    Tick();
    EXPECT_FALSE(panelA.IsAlive());
    // Still null after the tick: the two components that remain on their nodes have not started
    // the preload again.
    EXPECT_EQ(BubbleInfo::TemplateOf(BubbbleTypeEnum::BUBBLE_INFO), nullptr);
}

// The switch works on the shared root. A panel keeps its own flag and is hidden through its
// parent, so activeInHierarchy is what changes here.
TEST_F(BubbleInfoTest, TheCanvasSwitchHidesEveryBubble) {
    BubbleInfo* a = Bubble("A", BubbbleTypeEnum::BUBBLE_INFO);
    Tick();
    engine::GameObject* root = BubbleInfo::UICanvas_3D_Obj();
    EXPECT_TRUE(a->UIRootObj()->activeInHierarchy());
    BubbleInfo::SetUICanvas3DObjShow(false);
    EXPECT_FALSE(root->activeSelf());
    EXPECT_FALSE(a->UIRootObj()->activeInHierarchy());
    // A bubble coming into view while the switch is off does not show the root.
    a->CheckCameraCanViewLength = 50;
    // Goes out of view first, 20 units behind the camera, so that the next move makes a real
    // change from hidden to visible.
    a->transform()->SetPosition({0, 0, -30});
    Tick();
    a->transform()->SetPosition({0, 0, 5});
    Tick();
    // Visible() reports the view check alone and takes no account of the switch.
    EXPECT_TRUE(a->Visible());
    EXPECT_FALSE(root->activeSelf());
    BubbleInfo::SetUICanvas3DObjShow(true);
    EXPECT_TRUE(a->UIRootObj()->activeInHierarchy());
    // The show state hides one bubble.
    a->Set3DUIShowState(false);
    // The show state reaches the panel with the next frame, whereas the canvas switch above was
    // read back without a tick.
    Tick();
    EXPECT_FALSE(a->UIRootObj()->activeSelf());
}

}  // namespace

// The UI root: the tree it builds or adopts, the screen scale and match, the drag threshold,
// the shader globals and the UI bundle configuration tables.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/graphics/Camera.h"
#include "engine/graphics/ShaderGlobals.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasScaler.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/GraphicRaycaster.h"
#include "frame/FrameLinks.h"
#include "tests/ui/UiFixture.h"
#include "ui/UIManager.h"

namespace {

using qv::UIManager;

// Checks how the UI manager comes to exist and what it sets on the way. GetInst either builds a
// canvas tree or takes over the scene's objects, and later calls return the same instance. The
// drag threshold is ready as soon as GetInst returns, while the screen scales are read after one
// tick, when the component has started. Configuration lookups go by table position and id or by
// asset name, and a failed lookup by position writes a log line and asks the script side for a
// traceback. Screen values and links are therefore set before the call that reads them.
class UIRootTest : public qvtest::UiTest {};

TEST_F(UIRootTest, BuildsTheWholeTreeWithItsSettings) {
    UIManager* ui = UIManager::GetInst();
    ASSERT_NE(ui, nullptr);
    auto* canvasObject = engine::GameObject::Find("UICanvas");
    ASSERT_EQ(canvasObject, UIManager::UICanvasObj());
    auto* canvas = canvasObject->GetComponent<engine::Canvas>();
    auto* scaler = canvasObject->GetComponent<engine::CanvasScaler>();
    // The rows below dereference these pointers, so a missing component has to stop the test here.
    ASSERT_TRUE(canvas && scaler && canvasObject->GetComponent<engine::GraphicRaycaster>());
    auto* camera = ui->UICamera();
    ASSERT_NE(camera, nullptr);
    auto* root = engine::GameObject::FindWithTag("GUIRoot");
    ASSERT_NE(root, nullptr);
    auto* safe = engine::GameObject::Find("UICanvas/SafeCamera")->GetComponent<engine::Camera>();
    auto* events = engine::GameObject::Find("UICanvas/EventSystem");
    // The anchors and offsets exist on a RectTransform only, so the root must have been built with
    // one.
    auto* rootRect = dynamic_cast<engine::RectTransform*>(root->transform());

    // The constructor takes doubles, so integers, floats, enums and flags fit one table, and the
    // label names the row that fails.
    struct Row {
        Row(const char* w, double g, double x) : what(w), got(g), want(x) {}
        const char* what;
        double got;
        double want;
    } rows[] = {
        Row("canvas layer", canvasObject->layer(), 5),
        Row("render mode", static_cast<int>(canvas->renderMode), static_cast<int>(engine::RenderMode::ScreenSpaceCamera)),
        Row("plane distance", canvas->planeDistance, 10),
        Row("scale mode", static_cast<int>(scaler->uiScaleMode), 1),
        Row("reference width", scaler->referenceResolution.x, 1334),
        Row("reference height", scaler->referenceResolution.y, 750),
        Row("match", scaler->matchWidthOrHeight, 1),
        Row("pixels per unit", scaler->referencePixelsPerUnit, 100),
        Row("camera layer", camera->gameObject()->layer(), 5),
        Row("camera z", camera->transform()->localPosition().z, -1000),
        Row("camera clear", static_cast<int>(camera->clearFlags), static_cast<int>(engine::CameraClearFlags::Depth)),
        Row("camera mask", camera->cullingMask, 32 | 256),
        Row("camera ortho", camera->orthographic ? 1 : 0, 1),
        Row("camera size", camera->orthographicSize, 3.75),
        Row("camera depth", camera->depth, 10),
        Row("camera hdr", camera->allowHDR ? 1 : 0, 0),
        Row("safe mask", safe->cullingMask, 0),
        Row("safe clear", static_cast<int>(safe->clearFlags), static_cast<int>(engine::CameraClearFlags::SolidColor)),
        Row("safe alpha", safe->backgroundColor.a, 1),
        Row("safe depth", safe->depth, -50),
        Row("root layer", root->layer(), 5),
        Row("root anchor max x", rootRect->anchorMax().x, 1),
        Row("root offset max x", rootRect->offsetMax().x, 0),
    };
    // Some values hang together: the camera size 3.75 is half the reference height 750 divided by
    // 100 pixels per unit, and the mask 32 | 256 has the bits of layers 5 and 8, the first being
    // the layer of the canvas, the camera and the root.
    for (const Row& r : rows) EXPECT_NEAR(r.got, r.want, 1e-5) << r.what;
    EXPECT_EQ(canvas->worldCamera.get(), camera);
    EXPECT_EQ(camera->gameObject()->tag(), "GuiCamera");
    EXPECT_EQ(root->transform()->parent(), canvasObject->transform());
    EXPECT_EQ(root->GetComponent<UIManager>(), ui);
    ASSERT_NE(events, nullptr);
    EXPECT_EQ(UIManager::UIEventSystem(), events->GetComponent<engine::EventSystem>());
    // A second call finds the existing instance and builds no second tree.
    EXPECT_EQ(UIManager::GetInst(), ui);
}

TEST_F(UIRootTest, AdoptsASceneTreeAndItsEventSystem) {
    // The canvas is enough to make GetInst adopt the scene and not build its own tree, so the
    // absent root and camera are reported, not created.
    auto* canvasObject = engine::GameObject::Create("UICanvas");
    canvasObject->AddComponent<engine::Canvas>();
    engine::GameObject::Create("EventSystem")->AddComponent<engine::EventSystem>();
    // Without "GUIRoot": logged, no instance.
    EXPECT_EQ(UIManager::GetInst(), nullptr);
    EXPECT_TRUE(log.Contains("Can't find GUIRoot!!!"));
    EXPECT_TRUE(log.Contains("Can't find UICamera"));
    // The scene does hold an event system, but without an instance it is not taken over.
    EXPECT_EQ(UIManager::UIEventSystem(), nullptr);

    auto* root = engine::GameObject::Create("GUIRoot");
    root->SetTag("GUIRoot");
    root->transform()->SetParent(canvasObject->transform(), false);
    // Moved off the origin after parenting, so that the reset to zero on adoption can be seen.
    root->transform()->SetLocalPosition(glm::vec3(5, 5, 0));
    auto* cameraObject = engine::GameObject::Create("UICamera");
    cameraObject->AddComponent<engine::Camera>();
    // The earlier failure is not remembered: once the objects exist, the same call succeeds.
    UIManager* ui = UIManager::GetInst();
    ASSERT_NE(ui, nullptr);
    // The component is placed on the scene's own root object.
    EXPECT_EQ(ui->gameObject(), root);
    EXPECT_EQ(root->transform()->localPosition(), glm::vec3(0));
    EXPECT_EQ(cameraObject->tag(), "GuiCamera");
    EXPECT_EQ(ui->UICamera(), cameraObject->GetComponent<engine::Camera>());
    // The scene's event system stands outside the canvas and is kept, so no second one appears
    // under it.
    EXPECT_EQ(engine::GameObject::Find("UICanvas/EventSystem"), nullptr);
}

TEST_F(UIRootTest, ScaleAndMatchFollowTheScreen) {
    // The scales are width / 1334 and height / 750. Match is 1 when the width scale is at least
    // the height scale and 0 otherwise: 2400 x 1080 gives 1.80 against 1.44, so 1; 1024 x 768
    // gives 0.77 against 1.02, so 0. In the last row both scales end up as 1, and the tie gives 1.
    struct Case {
        int width, height;
        float widthScale, heightScale, match;
    } cases[] = {
        {2400, 1080, 2400.0f / 1334, 1.44f, 1},
        {1024, 768, 1024.0f / 1334, 1.024f, 0},
        {0, 750, 1, 1, 1},  // a zero scale is logged and taken as 1
    };
    for (const Case& c : cases) {
        // The engine is restarted for each row because GetInst would otherwise return the instance
        // set up for the previous screen.
        engine::Runtime::Shutdown();
        engine::Runtime::Initialize();
        engine::Screen::width = c.width;
        engine::Screen::height = c.height;
        UIManager* ui = UIManager::GetInst();
        Tick();  // the component's start
        EXPECT_NEAR(UIManager::ScreenWidthScale(), c.widthScale, 1e-4) << c.width;
        EXPECT_NEAR(UIManager::ScreenHeightScale(), c.heightScale, 1e-4) << c.width;
        // The scaler sits on the canvas object, which is the parent of the manager's object.
        EXPECT_EQ(ui->gameObject()->transform()->parent()->gameObject()->GetComponent<engine::CanvasScaler>()
                      ->matchWidthOrHeight,
                  c.match)
            << c.width;
    }
    EXPECT_TRUE(log.Contains("m_ScreenWidthScale = 0!!"));
}

TEST_F(UIRootTest, DragThresholdFollowsTheDpi) {
    // The rows fit 10 pixels at 420 dpi, scaled and rounded down: 160 * 10 / 420 is 3.8 and gives
    // 3, and 420.9 still gives 10.
    struct Case {
        float dpi;
        int threshold;
    } cases[] = {{420, 10}, {160, 3}, {420.9f, 10}};
    for (const Case& c : cases) {
        engine::Runtime::Shutdown();
        engine::Runtime::Initialize();
        // The density has to be set before GetInst, which fixes the threshold while it sets up the
        // event system; no tick follows here.
        engine::Screen::dpi = c.dpi;
        UIManager::GetInst();
        ASSERT_NE(UIManager::UIEventSystem(), nullptr);
        EXPECT_EQ(UIManager::UIEventSystem()->pixelDragThreshold, c.threshold) << c.dpi;
    }
}

TEST_F(UIRootTest, PublishesTheShaderGlobalsFromTheCameraSize) {
    UIManager* ui = UIManager::GetInst();
    UIManager::SetUICameraOrthographicSize(7.5f);
    // The reset gives the camera its size 3.75 back, but the matrix published with it is still
    // computed from 7.5.
    UIManager::ResetUICameraOrthographicSize();
    EXPECT_FLOAT_EQ(ui->UICamera()->orthographicSize, 3.75f);
    auto projection = engine::ShaderGlobals::GetGlobalMatrix("_PerspCamProj");
    ASSERT_TRUE(projection.has_value());
    // The vertical field of view comes from the size before the reset: 2·atan(7.5 / 1000).
    const double fov = 2 * std::atan2(7.5, 1000.0);
    // This element is the cotangent of half the field of view: 1000 / 7.5 = 133.33. A matrix made
    // from the size after the reset would hold 266.67.
    EXPECT_NEAR((*projection)[1][1], 1.0 / std::tan(fov / 2), 1e-2);
    auto light = engine::ShaderGlobals::GetGlobalFloatArray("_GlobalCharLight");
    ASSERT_EQ(light.size(), 3u);
    // The light is published as a direction, the forward axis turned by these angles. A rotation
    // keeps the length, so the three floats must form a unit vector.
    glm::vec3 want = engine::Transform::FromEuler(glm::vec3(-147.02f, 13.7f, 0)) * glm::vec3(0, 0, 1);
    EXPECT_NEAR(light[0], want.x, 1e-5);
    EXPECT_NEAR(light[1], want.y, 1e-5);
    EXPECT_NEAR(light[2], want.z, 1e-5);
    EXPECT_NEAR(glm::length(glm::vec3(light[0], light[1], light[2])), 1, 1e-5);
}

TEST_F(UIRootTest, TablesLoadWithTheResourcesAndLookupsLogTheirReason) {
    // The resources have to run before GetInst, because the lookups below rely on the tables
    // loaded with the manager.
    StartResources();
    UIManager* ui = UIManager::GetInst();
    const qv::UIABConfigClass* red = ui->GetUIConfig(qv::UIConfigTypeEnum::UIOther, 1);
    ASSERT_NE(red, nullptr);
    EXPECT_EQ(red->ABName, "ui_common");
    EXPECT_EQ(red->AssetName, "icon_red");
    EXPECT_EQ(ui->GetUIConfig("icon_green")->ID, 2);
    EXPECT_EQ(ui->GetUIConfig("nothing"), nullptr);
    // Kept in a variable because the loop below clears the log; the value is checked after it.
    const bool logged = log.Contains("repeats id 1") && log.Contains("has no asset_name");

    // The rows walk through the checks in turn. Type 5 is the enum's end marker and 7 lies beyond
    // it. Type 4 is a valid name, but outside review mode four tables are loaded, at positions 0
    // to 3. Types 3 and 0 have a table, so the id is what is missing, and -1 is refused as
    // negative.
    struct Case {
        int type, id;
        const char* message;
    } cases[] = {
        {5, 1, "GetUIConfig error: type [Num] < UIConfigTypeEnum.Num[Num]"},
        {4, 1, "GetUIConfig error: type [Review] < configDicList.Count[4]"},
        {3, 99, "dic not ContainsKey type[UIOther],id[99]"},
        {0, 99, "dic not ContainsKey type[Head],id[99]"},
        {-1, 1, "GetUIConfig error: type [-1] is negative"},
        {7, 1, "GetUIConfig error: type [7] < UIConfigTypeEnum.Num[Num]"},
    };
    for (const Case& c : cases) {
        // Log and script calls are cleared per row, so a message left by an earlier row cannot
        // satisfy this one, and the count of one script call belongs to this lookup alone.
        log.Clear();
        scripts.clear();
        EXPECT_EQ(ui->GetUIConfig(c.type, c.id), nullptr) << c.message;
        EXPECT_TRUE(log.Contains(c.message)) << c.message;
        ASSERT_EQ(scripts.size(), 1u) << c.message;
        EXPECT_EQ(scripts[0], "Debug.LogWarning(debug.traceback())");
    }
    // A repeated id keeps its first row; a row without an asset name is not indexed by name.
    EXPECT_EQ(ui->GetUIConfig(1, 1)->AssetName, "icon_blue");
    EXPECT_TRUE(logged);
    EXPECT_NE(ui->GetUIConfig(1, 3), nullptr);
    EXPECT_EQ(ui->GetUIConfig("icon_red")->ABName, "ui_common");
    EXPECT_EQ(ui->GetUIConfig(""), nullptr);
    // A missing id gives an empty name, not a null result as in the other lookups.
    EXPECT_EQ(ui->GetUIConfigName(3, 99), "");
    EXPECT_EQ(ui->GetUIConfigName(3, 2), "icon_green");

    // In review mode the review table is read too, after the other four.
    qv::FrameLinks::Get().isReviewMode = [] { return true; };
    // The tables were already loaded in normal mode, so the changed mode shows only after they are
    // loaded again.
    ui->LoadUIConfig();
    const qv::UIABConfigClass* badge = ui->GetUIConfig(qv::UIConfigTypeEnum::Review, 2021);
    ASSERT_NE(badge, nullptr);
    EXPECT_EQ(badge->AssetName, "ServerStateReview_1");
    // Id 2021 exists in both tables with different assets: the review table is an extra one and
    // does not replace rows of the others.
    EXPECT_EQ(ui->GetUIConfig(qv::UIConfigTypeEnum::UIOther, 2021)->AssetName, "ServerState_1");
    log.Clear();
    // With five tables position 4 is valid, so the same lookup that failed on the table count
    // above now fails on the id.
    EXPECT_EQ(ui->GetUIConfig(4, 1), nullptr);
    EXPECT_TRUE(log.Contains("dic not ContainsKey type[Review],id[1]"));
    EXPECT_NE(ui->GetUIConfig(3, 1), nullptr);
}

TEST_F(UIRootTest, TablesThatCannotLoadAreLoggedAndKeepTheirPlaces) {
    // Without the bundle system no table loads: each is logged, and each position is kept as
    // an empty map, so a lookup reports a missing id rather than a missing table.
    UIManager* ui = UIManager::GetInst();
    qv::FrameLinks::Get().isReviewMode = [] { return true; };
    // The review mode is on before this load, so the review table is attempted as well and
    // position 4 gets its empty map.
    ui->LoadUIConfig();
    for (const std::string& name : UIManager::ConfigTableNames()) {
        EXPECT_TRUE(log.Contains("LoadUIConfigByName error,[" + name + "] Can't find !")) << name;
    }
    log.Clear();
    EXPECT_EQ(ui->GetUIConfig(4, 2021), nullptr);
    EXPECT_TRUE(log.Contains("dic not ContainsKey type[Review],id[2021]"));
    EXPECT_EQ(ui->GetUIConfig(3, 1), nullptr);
    EXPECT_TRUE(log.Contains("dic not ContainsKey type[UIOther],id[1]"));
}

}  // namespace

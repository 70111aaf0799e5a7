// The drag sweep control set up from a script and driven by real touches through the UI root's
// event system: the sweep reports over interface objects (2-D colliders under the interface
// camera) and scene objects (3-D ray casts from the main camera, up to 1000 units), the
// control following the finger's displacement wherever it was grabbed, and the press that no
// longer counts as a click.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "actors/ActorsSetup.h"
#include "actors/input/UIDragCtrl.h"
#include "engine/core/Application.h"
#include "engine/core/GameObject.h"
#include "engine/core/ObjectTree.h"
#include "engine/core/Transform.h"
#include "engine/graphics/Camera.h"
#include "engine/input/Input.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Physics2D.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "tests/bindings/BoundScripts.h"
#include "tests/support/EngineTest.h"
#include "ui/UIManager.h"

namespace {

class DragSweepTest : public qvtest::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        // The interface's design size, so one canvas unit is one screen pixel.
        engine::Screen::width = 1334;
        engine::Screen::height = 750;
        ASSERT_NE(qv::UIManager::GetInst(), nullptr);
        canvas = qv::UIManager::UICanvasObj();
        ASSERT_NE(canvas, nullptr);
        Tick();

        handle = AddRect("Handle", {100, 100}, {100, 100});
        handle->gameObject()->AddComponent<engine::Image>();
        handle->gameObject()->AddComponent<engine::Button>()->onClick.AddListener([this] { ++clicks; });
        ctrl = handle->gameObject()->AddComponent<qv::UIDragCtrl>();
        for (const char* name : {"A", "B"}) {
            engine::RectTransform* target = AddRect(name, {name[0] == 'A' ? 400.0f : 700.0f, 300}, {100, 100});
            target->gameObject()->SetLayer(5);
            auto* box = target->gameObject()->AddComponent<engine::BoxCollider2D>();
            box->size = {100, 100};
            box->offset = {50, 50};  // the pivot is the rectangle's lower-left corner
        }
        // One on a layer the control does not sweep.
        engine::RectTransform* other = AddRect("Other", {900, 300}, {100, 100});
        other->gameObject()->SetLayer(9);
        auto* box = other->gameObject()->AddComponent<engine::BoxCollider2D>();
        box->size = {100, 100};
        box->offset = {50, 50};

        scripts.Open();
        scripts.Push("ctrl", ctrl);
        ASSERT_TRUE(scripts.Run(R"(
            heard = {}
            param = {tag = "first"}
            local function mark(p) return p == param and "" or "?" end
            ctrl.FstParam = param
            ctrl.OnDragBegin = function(p) heard[#heard + 1] = mark(p) .. "begin" end
            ctrl.OnSweepObject = function(p, t)
                heard[#heard + 1] = mark(p) .. (t and t.gameObject.name or "none")
            end
            ctrl.OnDragEnd = function(p) heard[#heard + 1] = mark(p) .. "end" end
        )"));
    }
    void TearDown() override {
        scripts.Close();
        EngineTest::TearDown();
    }
    // A rectangle on the canvas whose anchored position is its lower-left corner in screen pixels.
    engine::RectTransform* AddRect(const std::string& name, glm::vec2 position, glm::vec2 size) {
        auto* go = engine::GameObject::Create(name);
        auto* rt = engine::RectTransform::Ensure(go);
        rt->SetParent(canvas->transform(), false);
        rt->SetAnchors(glm::vec2(0.0f), glm::vec2(0.0f));
        rt->SetPivot(glm::vec2(0.0f));
        rt->SetSizeDelta(size);
        rt->SetAnchoredPosition(position);
        return rt;
    }
    // What the callbacks heard since the last call, comma-separated.
    std::string Heard() {
        EXPECT_TRUE(scripts.Run("said = table.concat(heard, ','); heard = {}"));
        lua_getglobal(scripts.state->L(), "said");
        std::string said = lua_tostring(scripts.state->L(), -1) ? lua_tostring(scripts.state->L(), -1) : "";
        lua_pop(scripts.state->L(), 1);
        return said;
    }
    void Down(glm::vec2 p) {
        engine::Input::BeginTouch(0, p);
        Tick();
    }
    void Move(glm::vec2 p) {
        engine::Input::MoveTouch(0, p);
        Tick();
    }
    void Up(glm::vec2 p) {
        engine::Input::EndTouch(0, p);
        Tick();
    }

    qvtest::BoundScripts scripts;
    engine::GameObject* canvas = nullptr;
    engine::RectTransform* handle = nullptr;
    qv::UIDragCtrl* ctrl = nullptr;
    int clicks = 0;
};

TEST_F(DragSweepTest, InterfaceSweepsReportEachChangeOnceAndTheEndOnly) {
    ASSERT_TRUE(scripts.Run(R"(
        ctrl.SweepLayer = 32
        ctrl.UseUICamera = true
        assert(ctrl.SweepLayer == 32 and ctrl.UseUICamera == true)
        assert(ctrl.Viewport.gameObject.name == "UICanvas", "the viewport defaults to the interface canvas")
        assert(ctrl.RayCamera.gameObject.name == "UICamera")
        assert(ctrl.FstParam == param)
    )"));
    Down({150, 150});
    Move({170, 150});  // past the drag threshold
    EXPECT_EQ(Heard(), "begin");
    EXPECT_TRUE(scripts.Run("assert(ctrl.BeginPosition.x == 100 and ctrl.BeginPosition.y == 100)"));
    Move({450, 350});
    EXPECT_EQ(Heard(), "A");
    Move({460, 340});  // lingering over A
    Move({720, 390});
    EXPECT_EQ(Heard(), "B");
    Move({950, 350});  // over the object outside the layer mask: nothing there for the sweep
    EXPECT_EQ(Heard(), "none");
    Move({1100, 600});
    EXPECT_EQ(Heard(), "");
    Move({450, 350});
    Up({450, 350});  // ends over A: the end only
    EXPECT_EQ(Heard(), "A,end");
    EXPECT_EQ(ctrl->SweptObject(), nullptr);
    EXPECT_EQ(clicks, 0) << "a dragged press is no click";

    // The next drag that reaches A reports it again.
    const glm::vec2 at = handle->anchoredPosition() + glm::vec2(50, 50);
    Down(at);
    Move(at + glm::vec2(0, 20));
    Move({420, 320});
    Up({420, 320});
    EXPECT_EQ(Heard(), "begin,A,end");

    // A press without a drag still clicks.
    const glm::vec2 centre = handle->anchoredPosition() + glm::vec2(50, 50);
    Down(centre);
    Up(centre);
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(Heard(), "");
}

TEST_F(DragSweepTest, TheControlMovesByTheFingersDisplacementWhereverItWasGrabbed) {
    const glm::vec2 grabs[] = {{5, 5}, {50, 50}, {95, 90}};
    for (glm::vec2 grab : grabs) {
        SCOPED_TRACE(grab.x);
        handle->SetAnchoredPosition({100, 100});
        const glm::vec2 press = glm::vec2(100, 100) + grab;
        Down(press);
        const glm::vec2 begin = press + glm::vec2(15, 0);  // the drag begins here
        Move(begin);
        Move(begin + glm::vec2(120, 40));
        Move(begin + glm::vec2(200, 120));
        EXPECT_NEAR(handle->anchoredPosition().x, 300, 1e-3);
        EXPECT_NEAR(handle->anchoredPosition().y, 220, 1e-3);
        Up(begin + glm::vec2(200, 120));
        EXPECT_EQ(Heard(), "begin,end");  // the mask is empty until the scripts set one
    }
}

TEST_F(DragSweepTest, SceneSweepsCastFromTheMainCameraUpToAThousandUnits) {
    auto* eye = engine::GameObject::Create("Main Camera");
    eye->SetTag("MainCamera");
    engine::Camera* camera = eye->AddComponent<engine::Camera>();
    auto place = [](const char* name, glm::vec3 at, float size) {
        auto* go = engine::GameObject::Create(name);
        go->transform()->SetPosition(at);
        go->AddComponent<engine::BoxCollider>()->size = glm::vec3(size);
        return go;
    };
    place("Near", {0, 0, 20}, 4);
    place("Far", {400, 0, 1100}, 200);     // about 1170 units away
    place("JustIn", {-300, 0, 900}, 100);  // about 950 units away
    auto screenOf = [&](const char* name) {
        const glm::vec3 s = camera->WorldToScreenPoint(engine::GameObject::Find(name)->transform()->position());
        return glm::vec2(s.x, s.y);
    };
    ASSERT_TRUE(scripts.Run(R"(
        ctrl.SweepLayer = 1
        assert(ctrl.UseUICamera == false)
        assert(ctrl.RayCamera.gameObject.name == "Main Camera")
    )"));
    const glm::vec2 start = handle->anchoredPosition() + glm::vec2(50, 50);
    Down(start);
    Move(start + glm::vec2(0, 20));
    Move(screenOf("Near"));
    Move(screenOf("Far"));
    Move(screenOf("JustIn"));
    Up(screenOf("JustIn"));
    EXPECT_EQ(Heard(), "begin,Near,none,JustIn,end");
}

TEST_F(DragSweepTest, ATemplateSetsTheMaskTheModeAndTheViewport) {
    struct Case {
        const char* data;
        int32_t mask;
        bool ui;
        const char* viewport;
        bool logged;
    };
    const Case cases[] = {
        {R"({"SweepLayer": 32, "UseUICamera": true, "Viewport": {"ref": 1}})", 32, true, "Panel", false},
        {R"({"SweepLayer": 4294967295})", -1, false, "UICanvas", false},
        {R"({"SweepLayer": -2147483648})", INT32_MIN, false, "UICanvas", false},
        {R"({"SweepLayer": 4294967296, "Viewport": {"ref": 2}})", 0, false, "UICanvas", true},
        {R"({"SweepLayer": "everything", "UseUICamera": 1})", 0, false, "UICanvas", true},
        {R"({"SweepLayer": 1.5})", 0, false, "UICanvas", true},
    };
    qv::RegisterActorsWithFrame();  // the component names templates use
    for (const Case& c : cases) {
        SCOPED_TRACE(c.data);
        log.Clear();
        nlohmann::json tree = nlohmann::json::parse(R"({
            "name": "Panel", "transform": {"type": "RectTransform", "id": 1},
            "children": [{"name": "Drag", "transform": {"type": "RectTransform"},
                          "components": [{"type": "UIDragCtrl", "id": 2}]}]
        })");
        tree["children"][0]["components"][0]["data"] = nlohmann::json::parse(c.data);
        engine::GameObject* panel = engine::ObjectTree::Build(tree, canvas->transform());
        ASSERT_NE(panel, nullptr);
        auto* made = panel->transform()->Find("Drag")->gameObject()->GetComponent<qv::UIDragCtrl>();
        ASSERT_NE(made, nullptr);
        EXPECT_EQ(made->SweepLayer, c.mask);
        EXPECT_EQ(made->UseUICamera, c.ui);
        ASSERT_NE(made->Viewport.get(), nullptr);
        EXPECT_EQ(made->Viewport->gameObject()->name(), c.viewport);
        EXPECT_EQ(made->RectTrans(), made->transform());
        EXPECT_EQ(log.Contains("[UIDragCtrl]"), c.logged);
        engine::Object::DestroyImmediate(panel);
    }
}

}  // namespace

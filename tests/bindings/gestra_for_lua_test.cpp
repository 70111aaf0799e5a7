// Named script taps on scene objects: real touches through the gesture kit and the event
// system's UI hit test, a real camera ray against real colliders.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "actors/input/GestraForLua.h"
#include "engine/core/Application.h"
#include "engine/graphics/Camera.h"
#include "engine/physics/BoxCollider.h"
#include "tests/bindings/BoundScripts.h"
#include "tests/engine/ui_test_fixture.h"

namespace {

// Sends touches at chosen screen points and checks which script functions GestraForLua calls and
// with which object. SetUp places a camera and a crate with a collider, and defines record, a
// script function that makes tagged listeners writing to the hits list. A tap goes through the
// interface test first and then along a camera ray into the scene; Hits returns what was heard and
// empties the list, so each check sees only the taps since the last one.
class GestraForLuaTest : public qvtest::UITest {
protected:
    void SetUp() override {
        UITest::SetUp();
        scripts.Open();
        cameraObject = engine::GameObject::Create("TapCamera");
        cameraObject->AddComponent<engine::Camera>();
        // The crate gets a parent with another name so that the reported name tells whether the
        // collider's own object or its parent was passed on.
        auto* parent = engine::GameObject::Create("CrateParent");
        crate = engine::GameObject::Create("Crate");
        crate->transform()->SetParent(parent->transform());
        // The camera keeps its starting position and the box is 2 units wide at a distance of 10,
        // so a ray through the screen centre hits it while one near a corner passes by.
        crate->transform()->SetPosition({0, 0, 10});
        crate->AddComponent<engine::BoxCollider>()->size = {2, 2, 2};
        scripts.Push("cam", cameraObject);
        ASSERT_TRUE(scripts.state->DoString(R"(
            hits = {}
            function record(tag) return function(go) hits[#hits + 1] = tag .. ":" .. go.name end end
        )"));
    }
    void TearDown() override {
        scripts.Close();
        UITest::TearDown();
    }
    void Run(const std::string& code) { EXPECT_TRUE(scripts.state->DoString(code)) << code; }
    std::string Hits() {
        std::string out;
        auto hits = scripts.state->GetTable("hits");
        // Script lists start at 1, and the first entry that is no string ends the loop.
        for (int i = 1; hits.Get(i).IsString(); ++i) out += hits.Get(i).AsString() + ";";
        scripts.state->DoString("hits = {}");
        return out;
    }
    glm::vec2 Centre() const {
        return {static_cast<float>(engine::Screen::width) / 2, static_cast<float>(engine::Screen::height) / 2};
    }
    qvtest::BoundScripts scripts;
    engine::GameObject* cameraObject = nullptr;
    engine::GameObject* crate = nullptr;
};

TEST_F(GestraForLuaTest, TapsReachTheHitObjectUnlessOverTheInterfaceOrTheSky) {
    Run(R"(
        GestraForLua.SetMainCamera(cam)
        GestraForLua.AddClick("a", record("a"))
        GestraForLua.AddClick("b", record("b"))
    )");
    const glm::vec2 c = Centre();
    // The corner lies 50 pixels below and left of the centre and the size is 100 by 100, so the
    // button is centred on the tapped point.
    engine::Button* button = AddButton("Over", canvasObject, c - glm::vec2(50), {100, 100}, nullptr);
    Tap(c);
    EXPECT_EQ(Hits(), "") << "a tap on a button over the scene";
    button->gameObject()->SetActive(false);
    Tap(c);
    EXPECT_EQ(Hits(), "a:Crate;b:Crate;") << "the collider's own object, every name in order";
    Tap({20, 20});
    EXPECT_EQ(Hits(), "") << "the sky";

    Run(R"(
        local ok, err = pcall(GestraForLua.AddClick, "a", record("dup"))
        assert(not ok and err:find('the name "a" is registered already'), tostring(err))
        GestraForLua.RemoveClick("never")
        GestraForLua.RemoveClick("b")
    )");
    // Of "a" and "b" only "a" is left: the duplicate was refused, and removing the unknown name
    // "never" raised no error.
    EXPECT_EQ(qv::GestraForLua::ClickCount(), 1u);
    EXPECT_EQ(engine::GestureKit::recognizerCount(), 1) << "the refused name made no recogniser";
    Tap(c);
    EXPECT_EQ(Hits(), "a:Crate;") << "the first function stays; the removed name hears nothing";

    Run(R"(
        local ok, err = pcall(GestraForLua.SetMainCamera, nil)
        assert(not ok and err:find("no camera object given"), tostring(err))
    )");
    EXPECT_EQ(qv::GestraForLua::MainCamera(), cameraObject->GetComponent<engine::Camera>()) << "changed nothing";
    // The object is destroyed at once, so the next tap already finds no camera, though "a" is
    // still registered and the crate still stands there.
    engine::Object::DestroyImmediate(cameraObject);
    Tap(c);
    EXPECT_EQ(Hits(), "") << "no camera, no call";
}

}  // namespace

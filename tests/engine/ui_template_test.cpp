#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/core/ComponentRegistry.h"
#include "engine/input/Gestures.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Toggle.h"
#include "tests/engine/ui_test_fixture.h"

namespace {

class UITemplateTest : public qvtest::UITest {};

// A component whose template-callable method counts its calls and keeps the last argument.
class UITemplateCounter : public engine::Component {
public:
    std::string TypeName() const override { return "UITemplateCounter"; }
    int calls = 0;
    nlohmann::json last;
};

TEST_F(UITemplateTest, EveryUIComponentIsCreatableByName) {
    for (const char* name : {"RectTransform",
                             "Canvas",
                             "CanvasScaler",
                             "CanvasGroup",
                             "GraphicRaycaster",
                             "EventSystem",
                             "StandaloneInputModule",
                             "Image",
                             "RawImage",
                             "Text",
                             "Mask",
                             "RectMask2D",
                             "Selectable",
                             "Button",
                             "Toggle",
                             "ToggleGroup",
                             "Slider",
                             "Scrollbar",
                             "ScrollRect",
                             "InputField",
                             "HorizontalLayoutGroup",
                             "VerticalLayoutGroup",
                             "GridLayoutGroup",
                             "ContentSizeFitter",
                             "LayoutElement",
                             "Dropdown",
                             "Shadow",
                             "Outline"}) {
        auto c = engine::ComponentRegistry::Create(name);
        ASSERT_NE(c, nullptr) << name;
        EXPECT_EQ(c->TypeName(), name);
    }
}

TEST_F(UITemplateTest, CopiedPanelKeepsItsTemplateCallsApartFromCodeListeners) {
    int codeClicks = 0;
    auto* panel = AddRect("Panel", canvasObject, {0, 0}, {400, 400});
    auto* button = AddButton("Close", panel->gameObject(), {0, 0}, {100, 100}, &codeClicks);
    auto* popup = AddImage("Popup", panel->gameObject(), {200, 200}, {100, 100});
    button->onClick.SetPersistentCalls({{popup->gameObject(), "SetActive", false}});
    auto* toggle =
        AddImage("Check", panel->gameObject(), {200, 0}, {100, 100})->gameObject()->AddComponent<engine::Toggle>();
    toggle->SetIsOn(true);

    auto* copy = engine::Object::Instantiate(panel->gameObject(), canvasObject->transform());
    ASSERT_NE(copy, nullptr);
    static_cast<engine::RectTransform*>(copy->transform())->SetAnchoredPosition({600, 0});
    auto* copyButton = copy->transform()->Find("Close")->gameObject()->GetComponent<engine::Button>();
    auto* copyPopup = copy->transform()->Find("Popup")->gameObject();
    ASSERT_NE(copyButton, nullptr);
    EXPECT_EQ(copyButton->onClick.GetListenerCount(), 0) << "code listeners are not copied";
    EXPECT_EQ(copyButton->onClick.GetPersistentEventCount(), 1);
    EXPECT_TRUE(copy->transform()->Find("Check")->gameObject()->GetComponent<engine::Toggle>()->isOn());

    copyButton->onClick.RemoveAllListeners();
    Tap({650, 50});
    EXPECT_FALSE(copyPopup->activeSelf()) << "the template call points into the copy";
    EXPECT_TRUE(popup->gameObject()->activeSelf());
    EXPECT_EQ(codeClicks, 0);

    button->onClick.SetPersistentCalls({{popup->gameObject(), "NoSuchMethod", nullptr}});
    Tap({50, 50});
    EXPECT_EQ(codeClicks, 1);
    EXPECT_TRUE(log.Contains("[UIEvent] no method 'NoSuchMethod'"));
}

TEST_F(UITemplateTest, TemplateCallsReachMethodsRegisteredForTheTargetsType) {
    engine::ComponentRegistry::Register<UITemplateCounter>("UITemplateCounter");
    engine::PersistentCalls::RegisterMethod("UITemplateCounter", "Count",
                                            [](engine::Component& c, const nlohmann::json& arg) {
                                                auto& counter = static_cast<UITemplateCounter&>(c);
                                                ++counter.calls;
                                                counter.last = arg;
                                            });
    auto* panel = AddRect("Panel", canvasObject, {0, 0}, {400, 400});
    auto* counter = panel->gameObject()->AddComponent<UITemplateCounter>();
    auto* button = AddButton("Go", panel->gameObject(), {0, 0}, {100, 100}, nullptr);
    // The panel's own method, then one the counter's type does not have.
    button->onClick.SetPersistentCalls({{counter, "Count", 7}, {counter, "Missing", nullptr}});
    Tap({50, 50});
    EXPECT_EQ(counter->calls, 1);
    EXPECT_EQ(counter->last, 7);
    EXPECT_TRUE(log.Contains("[UIEvent] no method 'Missing'"));

    // In a copy the call points at the copy's counter, not the original's.
    auto* copy = engine::Object::Instantiate(panel->gameObject(), canvasObject->transform());
    static_cast<engine::RectTransform*>(copy->transform())->SetAnchoredPosition({600, 0});
    Tap({650, 50});
    EXPECT_EQ(counter->calls, 1);
    EXPECT_EQ(copy->GetComponent<UITemplateCounter>()->calls, 1);

    // A destroyed target is skipped.
    engine::Object::DestroyImmediate(copy->GetComponent<UITemplateCounter>());
    log.Clear();
    Tap({650, 50});
    EXPECT_FALSE(log.Contains("[UIEvent]"));
}

TEST_F(UITemplateTest, GesturesSeeTheUIObjectUnderTheTouch) {
    AddImage("Backdrop", canvasObject, {0, 0}, {1280, 200});
    auto* button = AddButton("Go", canvasObject, {100, 50}, {100, 100}, nullptr);
    auto tap = std::make_shared<engine::TapRecognizer>();
    bool overUI = false;
    engine::GameObject* under = nullptr;
    int taps = 0;
    tap->onRecognized.Add([&](engine::TapRecognizer& r) {
        ++taps;
        overUI = r.IsOverUI();
        under = r.UIObjectUnder();
    });
    engine::GestureKit::AddRecognizer(tap);
    Tick();
    Tap({150, 100});
    ASSERT_EQ(taps, 1);
    EXPECT_TRUE(overUI);
    EXPECT_EQ(under, button->gameObject());
    Tap({600, 100});
    EXPECT_TRUE(overUI) << "the backdrop is UI";
    EXPECT_EQ(under, nullptr) << "but nothing interactive";
    Tap({600, 600});
    EXPECT_FALSE(overUI);
}

}  // namespace

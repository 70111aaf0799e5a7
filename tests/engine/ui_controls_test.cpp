/*
 * Exercises toggles, buttons, a slider and an input field through simulated input and direct
 * setter calls. Listeners write what a control reports into vectors or counters, so a test can
 * compare the control's state with its notifications. Logs are cleared between steps where earlier
 * reports would blur the next check. Text entry depends on focus: a tap gives it to the field,
 * typing and keys then edit, and Return, Escape or a tap elsewhere ends the edit.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/assets/Texture2D.h"
#include "engine/ui/InputField.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "engine/ui/Toggle.h"
#include "tests/engine/ui_test_fixture.h"

namespace {

using engine::Toggle;
using engine::ToggleGroup;

class UIControlsTest : public qvtest::UITest {
protected:
    // Group and log may be null, which leaves the toggle on its own or unrecorded. The listener is
    // added after SetGroup, and it copies name but keeps the log pointer, so the vector has to
    // outlive the toggle's last change.
    Toggle* AddToggle(const std::string& name, glm::vec2 pos, ToggleGroup* group, std::vector<std::string>* log) {
        auto* img = AddImage(name, canvasObject, pos, {100, 50});
        auto* t = img->gameObject()->AddComponent<Toggle>();
        if (group) t->SetGroup(group);
        if (log) t->onValueChanged.AddListener([log, name](bool on) { log->push_back(name + (on ? "+" : "-")); });
        return t;
    }
};

TEST_F(UIControlsTest, TogglesInAGroupStayExclusive) {
    auto* group = canvasObject->AddComponent<ToggleGroup>();
    std::vector<std::string> log;
    auto* a = AddToggle("A", {0, 0}, group, &log);
    auto* b = AddToggle("B", {200, 0}, group, &log);
    auto* c = AddToggle("C", {400, 0}, group, &log);
    Tick();
    EXPECT_TRUE(a->isOn()) << "a group that cannot be all off turns its first toggle on";
    log.clear();

    Tap({250, 25});
    EXPECT_FALSE(a->isOn());
    EXPECT_TRUE(b->isOn());
    EXPECT_FALSE(c->isOn());
    // The toggle that was on reports off before the tapped one reports on.
    EXPECT_EQ(log, (std::vector<std::string>{"A-", "B+"}));

    log.clear();
    Tap({250, 25});  // tapping the one that is on cannot switch it off
    EXPECT_TRUE(b->isOn());
    EXPECT_EQ(group->ActiveToggles().size(), 1u);

    group->allowSwitchOff = true;
    Tap({250, 25});
    EXPECT_FALSE(b->isOn());
    EXPECT_FALSE(group->AnyTogglesOn());

    // C goes on silently, and the log is cleared. Turning A on from code then applies the group's
    // rule and pushes C off with a normal report, even though C's own switch-on was not reported.
    c->SetIsOnWithoutNotify(true);
    log.clear();
    a->SetIsOn(true);
    EXPECT_FALSE(c->isOn());
    EXPECT_EQ(log, (std::vector<std::string>{"C-", "A+"}));
}

TEST_F(UIControlsTest, ToggleWithoutGroupFlipsAndNotInteractableIgnoresTaps) {
    std::vector<std::string> log;
    auto* t = AddToggle("T", {0, 0}, nullptr, &log);
    Tap({10, 10});
    Tap({10, 10});
    EXPECT_EQ(log, (std::vector<std::string>{"T+", "T-"}));
    t->SetInteractable(false);
    Tap({10, 10});
    EXPECT_FALSE(t->isOn());
    EXPECT_EQ(log.size(), 2u);
}

TEST_F(UIControlsTest, CodeListenersAreKeptApartFromTemplateListeners) {
    int persistent = 0, code = 0;
    auto* b = AddButton("B", canvasObject, {0, 0}, {100, 100}, nullptr);
    b->onClick.AddPersistentListener([&] { ++persistent; });
    int handle = b->onClick.AddListener([&] { ++code; });
    Tap({50, 50});
    EXPECT_EQ(persistent, 1);
    EXPECT_EQ(code, 1);
    // Drops the code listener, so its handle is no longer known and the RemoveListener call below
    // returns false.
    b->onClick.RemoveAllListeners();
    Tap({50, 50});
    EXPECT_EQ(persistent, 2) << "RemoveAllListeners leaves template listeners";
    EXPECT_EQ(code, 1);
    EXPECT_FALSE(b->onClick.RemoveListener(handle));
    EXPECT_EQ(b->onClick.GetPersistentEventCount(), 1);
}

TEST_F(UIControlsTest, ButtonTransitionsShowState) {
    auto tex = std::make_shared<engine::Texture2D>("t", 4, 4);
    auto pressed = engine::Sprite::Create(tex, engine::Rect(0, 0, 2, 2));
    auto disabled = engine::Sprite::Create(tex, engine::Rect(2, 2, 2, 2));
    auto* b = AddButton("B", canvasObject, {0, 0}, {100, 100}, nullptr);
    b->transition = engine::Selectable::Transition::SpriteSwap;
    b->spriteState.pressedSprite = pressed;
    b->spriteState.disabledSprite = disabled;
    // The touch is held across the frame, so the pressed sprite is still showing when it is
    // checked; EndTouch and another frame take it away.
    engine::Input::BeginTouch(0, {50, 50});
    Tick();
    EXPECT_EQ(b->image()->overrideSprite(), pressed);
    engine::Input::EndTouch(0, {50, 50});
    Tick();
    EXPECT_NE(b->image()->overrideSprite(), pressed);
    b->SetInteractable(false);
    EXPECT_EQ(b->image()->overrideSprite(), disabled);

    auto* tint = AddButton("Tint", canvasObject, {300, 0}, {100, 100}, nullptr);
    tint->colors.fadeDuration = 0.1f;
    engine::Input::BeginTouch(1, {350, 50});
    // Half of the 0.1 second fade passes here, and the three further frames bring the total to
    // 0.2, well past its end.
    TickFrames(1, 0.05);
    engine::Color halfway = tint->targetGraphic->canvasRendererColor();
    TickFrames(3, 0.05);
    EXPECT_EQ(tint->targetGraphic->canvasRendererColor(), tint->colors.pressedColor);
    EXPECT_GT(halfway.r, tint->colors.pressedColor.r) << "the tint fades over fadeDuration";
}

TEST_F(UIControlsTest, SliderTakesTheValueUnderThePointer) {
    auto* track = AddRect("Slider", canvasObject, {100, 100}, {200, 20});
    auto* area = AddRect("Fill Area", track->gameObject(), {0, 0}, {200, 20});
    auto* fill = AddImage("Fill", area->gameObject(), {0, 0}, {0, 0})->rectTransform();
    track->gameObject()->AddComponent<engine::Image>();
    auto* s = track->gameObject()->AddComponent<engine::Slider>();
    s->SetFillRect(fill);
    s->SetMinValue(0);
    s->SetMaxValue(10);
    std::vector<float> values;
    s->onValueChanged.AddListener([&](float v) { values.push_back(v); });

    // The track runs from x = 100 to 300, so 150 gives (150 - 100) / 200 = 0.25 of the range 0 to
    // 10. The fill's right anchor takes the same fraction, and the later drag to 250 gives 0.75,
    // or 7.5.
    Tap({150, 110});  // a quarter along
    EXPECT_FLOAT_EQ(s->value(), 2.5f);
    EXPECT_FLOAT_EQ(fill->anchorMax().x, 0.25f);
    Drag({150, 110}, {250, 110}, 2);  // no threshold: every move counts
    EXPECT_FLOAT_EQ(s->value(), 7.5f);
    // Switching to whole numbers rounds the current value at once, 7.5 to 8.
    s->SetWholeNumbers(true);
    EXPECT_FLOAT_EQ(s->value(), 8.0f);
    Drag({150, 110}, {400, 110}, 1);
    EXPECT_FLOAT_EQ(s->value(), 10.0f) << "clamped at the end of the track";
    EXPECT_EQ(values.front(), 2.5f);
    s->SetValueWithoutNotify(3);
    EXPECT_EQ(values.back(), 10.0f);
}

class UIInputFieldTest : public qvtest::UITest {
protected:
    void SetUp() override {
        UITest::SetUp();
        auto* bg = AddImage("Input", canvasObject, {0, 0}, {300, 40});
        auto* label = AddRect("Text", bg->gameObject(), {0, 0}, {300, 40})->gameObject()->AddComponent<engine::Text>();
        field = bg->gameObject()->AddComponent<engine::InputField>();
        field->textComponent = label;
        field->onValueChanged.AddListener([this](const std::string& t) { changes.push_back(t); });
        field->onEndEdit.AddListener([this](const std::string& t) { ended.push_back(t); });
    }

    void Type(const std::string& s) {
        engine::Input::TypeText(s);
        Tick();
    }
    void Press(engine::KeyCode k) {
        engine::Input::PressKey(k);
        Tick();
        Tick();
    }

    engine::InputField* field = nullptr;
    std::vector<std::string> changes, ended;
};

TEST_F(UIInputFieldTest, TapFocusesTypingEditsAndReturnEnds) {
    Type("ignored");
    EXPECT_EQ(field->text(), "") << "not focused yet";
    Tap({10, 10});
    ASSERT_TRUE(field->isFocused());
    Type("héllo");
    EXPECT_EQ(field->text(), "héllo");
    // The caret counts characters, not bytes: é takes two bytes in UTF-8, yet the position is 5.
    // From there Left moves to 4 and Backspace removes the second l.
    EXPECT_EQ(field->caretPosition(), 5);
    Press(engine::KeyCode::LeftArrow);
    Press(engine::KeyCode::Backspace);
    EXPECT_EQ(field->text(), "hélo");
    Press(engine::KeyCode::Home);
    Type("O");
    EXPECT_EQ(field->text(), "Ohélo");
    EXPECT_EQ(field->textComponent->text(), "Ohélo");
    Press(engine::KeyCode::Return);
    EXPECT_FALSE(field->isFocused());
    EXPECT_EQ(ended, (std::vector<std::string>{"Ohélo"}));
    EXPECT_EQ(changes.back(), "Ohélo");
}

TEST_F(UIInputFieldTest, LimitValidationPasswordAndCancel) {
    field->SetCharacterLimit(4);
    field->SetContentType(engine::InputField::ContentType::Pin);
    Tap({10, 10});
    // Rejected characters do not use up the limit: the a, the dash and the space are dropped, 1 to
    // 4 fit, and 5 is cut off.
    Type("1a2-3 45");
    EXPECT_EQ(field->text(), "1234") << "digits only, at most 4";
    EXPECT_EQ(field->textComponent->text(), "****");
    Press(engine::KeyCode::Escape);
    EXPECT_EQ(field->text(), "") << "escape restores the text from before editing";
    // Cancelling still fires onEndEdit, with the restored text.
    EXPECT_EQ(ended, (std::vector<std::string>{""}));

    field->SetContentType(engine::InputField::ContentType::Standard);
    field->SetCharacterLimit(0);
    // Returning 0 drops the character, so both x's vanish; the return to Standard content is what
    // lets letters in at all.
    field->onValidateInput = [](const std::u16string&, int, char16_t c) -> char16_t { return c == u'x' ? 0 : c; };
    Tap({10, 10});
    Type("axbxc");
    EXPECT_EQ(field->text(), "abc");
}

TEST_F(UIInputFieldTest, TappingElsewhereEndsEditing) {
    Tap({10, 10});
    Type("abc");
    // The tap lands outside the 300 x 40 field; unlike Escape, this keeps the typed text and
    // reports it.
    Tap({900, 600});
    EXPECT_FALSE(field->isFocused());
    EXPECT_EQ(ended, (std::vector<std::string>{"abc"}));
    field->SetInteractable(false);
    Tap({10, 10});
    EXPECT_FALSE(field->isFocused());
}

}  // namespace

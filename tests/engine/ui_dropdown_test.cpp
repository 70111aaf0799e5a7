// The drop-down's state: options added and cleared, the value clamped to them and reported only
// when it changes, the caption following the chosen option, and a copy keeping its options.
#include <gtest/gtest.h>

#include "engine/ui/Dropdown.h"
#include "engine/ui/Text.h"
#include "tests/engine/ui_test_fixture.h"

namespace {

// Holds a drop-down whose caption is a child label, with changes collecting the values reported by
// onValueChanged. The caption being a child matters for the copy test, since the label is copied
// along with the drop-down.
class DropdownStateTest : public qvtest::UITest {
protected:
    void SetUp() override {
        UITest::SetUp();
        auto* rect = AddRect("Drop", canvasObject, {0, 0}, {200, 40});
        drop = rect->gameObject()->AddComponent<engine::Dropdown>();
        caption = AddRect("Label", rect->gameObject(), {0, 0}, {200, 40})->gameObject()->AddComponent<engine::Text>();
        drop->captionText = caption;
        drop->onValueChanged.AddListener([this](int v) { changes.push_back(v); });
    }
    engine::Dropdown* drop = nullptr;
    engine::Text* caption = nullptr;
    std::vector<int> changes;
};

TEST_F(DropdownStateTest, ValueIsClampedShownAndReportedOnChange) {
    drop->SetValue(3);  // no options: stays 0, nothing reported
    EXPECT_EQ(drop->value(), 0);
    EXPECT_TRUE(changes.empty());

    drop->AddOptions(std::vector<std::string>{"red", "green"});
    drop->AddOptions(std::vector<engine::Dropdown::OptionData>{{"blue", nullptr}});
    ASSERT_EQ(drop->options().size(), 3u);
    EXPECT_EQ(drop->options()[2].text, "blue");
    // Adding options to an empty drop-down fills the caption at once, without SetValue or a frame.
    EXPECT_EQ(caption->text(), "red");

    // The cases run in order and share one drop-down, so reported depends on the value the case
    // before left. Setting 9 clamps to 2, which is already set, so nothing is reported; -4 then
    // clamps to 0 and is reported as a change from 2.
    struct Case {
        int set;
        int value;
        bool reported;
    } cases[] = {{2, 2, true}, {2, 2, false}, {9, 2, false}, {-4, 0, true}, {1, 1, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.set);
        changes.clear();
        drop->SetValue(c.set);
        EXPECT_EQ(drop->value(), c.value);
        EXPECT_EQ(caption->text(), drop->options()[static_cast<size_t>(c.value)].text);
        EXPECT_EQ(changes, c.reported ? std::vector<int>{c.value} : std::vector<int>{});
    }

    changes.clear();
    drop->SetValueWithoutNotify(2);
    EXPECT_EQ(drop->value(), 2);
    EXPECT_TRUE(changes.empty());

    // Clearing takes the value from 2 back to 0, so no index is left pointing past the options.
    drop->ClearOptions();
    EXPECT_TRUE(drop->options().empty());
    EXPECT_EQ(drop->value(), 0);
    EXPECT_EQ(caption->text(), "");
}

TEST_F(DropdownStateTest, ACopyKeepsOptionsAndValue) {
    drop->AddOptions(std::vector<std::string>{"a", "b", "c"});
    drop->SetValue(1);
    auto* copy = engine::Object::Instantiate(drop->gameObject(), canvasObject->transform());
    ASSERT_NE(copy, nullptr);
    auto* other = copy->GetComponent<engine::Dropdown>();
    ASSERT_NE(other, nullptr);
    ASSERT_EQ(other->options().size(), 3u);
    EXPECT_EQ(other->options()[2].text, "c");
    EXPECT_EQ(other->value(), 1);
    // The copy's caption is its own label, not the original's.
    ASSERT_NE(other->captionText.get(), nullptr);
    EXPECT_NE(other->captionText.get(), caption);
    // The copied label is checked after a frame has run; "b" is option 1, the value carried over
    // by the copy.
    Tick();
    EXPECT_EQ(other->captionText->text(), "b");
}

}  // namespace

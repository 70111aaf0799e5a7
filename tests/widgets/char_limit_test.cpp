// The input limit: trimming at end of editing (never inside a surrogate pair) and the field's
// limit only ever raised.
#include <gtest/gtest.h>

#include "engine/core/GameObject.h"
#include "engine/core/Utf.h"
#include "engine/ui/InputField.h"
#include "tests/support/EngineTest.h"
#include "widgets/UICharLimit.h"

namespace {

using qv::UICharLimit;

// Checks the length rule alone and then on a live input field. Trim works on UTF-16 units, cuts
// from the end, and leaves the text alone for a limit below 1. On a field, the component trims
// through the end-of-edit event, separately from the field's own character limit.
TEST(UICharLimit, Trim) {
    struct Case {
        std::u16string text;
        int limit;
        std::u16string expected;
    } cases[] = {
        {std::u16string(50, u'a'), 20, std::u16string(20, u'a')},
        {u"abc", 0, u"abc"},
        {u"abc", 3, u"abc"},
        {u"ab\xD83D\xDE00z", 3, u"ab"},  // the pair would be cut: it goes whole
        {u"ab\xD83D\xDE00z", 4, u"ab\xD83D\xDE00"},
        {u"\xD83D\xDE00", 1, u""},
    };
    for (const Case& c : cases) EXPECT_EQ(UICharLimit::Trim(c.text, c.limit), c.expected) << c.limit;
}

class UICharLimitOnField : public qvtest::EngineTest {};

// Two limits are in play: the field's own, which SetCharLimit may raise but not lower, and the
// component's, which applies when editing ends.
TEST_F(UICharLimitOnField, TrimsWhenEditingEndsAndRaisesTheFieldLimit) {
    auto* go = engine::GameObject::Create("input");
    auto* field = go->AddComponent<engine::InputField>();
    auto* limit = go->AddComponent<UICharLimit>();
    EXPECT_EQ(limit->_input.get(), field);
    limit->SetCharLimit(20);
    EXPECT_EQ(field->characterLimit(), 20) << "a field without a limit gets it";
    field->SetCharacterLimit(60);
    limit->SetCharLimit(30);
    EXPECT_EQ(field->characterLimit(), 60) << "never lowered";
    limit->OnEnable();  // a second registration adds nothing

    // 50 characters fit under the field's limit of 60, so the cut to 30 can only come from the
    // component.
    field->SetText(std::string(50, 'x'));
    int ends = 0;
    field->onEndEdit.AddListener([&](const std::string&) { ++ends; });
    // Raised by hand, as no real editing takes place here.
    field->onEndEdit.Invoke(field->text());
    EXPECT_EQ(field->text(), std::string(30, 'x'));

    limit->SetCharLimit(0);
    field->SetText(std::string(50, 'y'));
    field->onEndEdit.Invoke(field->text());
    EXPECT_EQ(field->text().size(), 50u) << "below 1: no trimming";
    // One per Invoke: writing the trimmed text back does not raise a further end of edit.
    EXPECT_EQ(ends, 2);
}

}  // namespace

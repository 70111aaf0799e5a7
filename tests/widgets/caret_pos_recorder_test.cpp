// The caret recorder: snapping out of codes (a table of texts and carets), inserting at the
// recorded caret, the caret following an insertion made while unfocused, and the cleaner.
#include <gtest/gtest.h>

#include "engine/core/GameObject.h"
#include "engine/core/Utf.h"
#include "engine/ui/InputField.h"
#include "foundation/Util.h"
#include "tests/support/EngineTest.h"
#include "widgets/CaretPosRecorder.h"

namespace {

using qv::CaretPosRecorder;

// Checks how the recorder keeps a caret out of bracketed codes and puts new codes at the right
// place. The first two tests call the recorder's text functions directly, with no game object or
// frame. The fixture tests place it beside an InputField, where it follows text changes and passes
// new text through a script cleaner that is installed globally. In the table, "ab[e01]cd" has its
// code from 2 to 7: caret 4 snaps back to 2, caret 5 forward to 7.
TEST(CaretPosRecorder, SnapsOutOfCodes) {
    struct Case {
        const char* text;
        int caret;
        int expected;  // 0: stays
    } cases[] = {
        {"ab[e01]cd", 4, 2}, {"ab[e01]cd", 5, 7}, {"ab[e01]cd", 6, 0}, {"[abcd]", 3, 0},
        {"[e1]x", 1, 0},     {"[e01]x", 1, 0},    {"ab[e01]cd", 9, 0}, {"ab[e01]cd", 0, 0},
        {"x[e]", 3, 4},      {"", 0, 0},          {"ab]", 50, 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CaretPosRecorder::SnapCaretOutOfCode(c.caret, engine::Utf8ToUtf16(c.text)), c.expected)
            << c.text << " @" << c.caret;
}

// A recorded caret outside the text is clamped: 9 in "hello" inserts at the end, -2 at the start.
TEST(CaretPosRecorder, InsertsAtTheRecordedCaret) {
    CaretPosRecorder r;
    struct Case {
        int caret;
        const char* expected;
    } cases[] = {{3, "hel[e01]lo"}, {5, "hello[e01]"}, {0, "[e01]hello"}, {9, "hello[e01]"}, {-2, "[e01]hello"}};
    for (const Case& c : cases) {
        r.caretPosition = c.caret;
        EXPECT_EQ(r.GetEmojiString("hello", "[e01]"), c.expected) << c.caret;
    }
}

class CaretPosRecorderOnField : public qvtest::EngineTest {
protected:
    // The script caller is global, so it is removed here even when a test fails before its own
    // reset.
    void TearDown() override {
        qv::Util::SetScriptCaller(nullptr);
        EngineTest::TearDown();
    }
    // Static, so the capture-free caller can count into it. The value survives between tests,
    // which is why a test sets it to 0 first.
    static int& Calls() {
        static int calls = 0;
        return calls;
    }
};

TEST_F(CaretPosRecorderOnField, CaretFollowsAnUnfocusedInsertion) {
    auto* go = engine::GameObject::Create("input");
    auto* field = go->AddComponent<engine::InputField>();
    auto* rec = go->AddComponent<CaretPosRecorder>();
    field->SetText("hello");
    Tick();
    rec->caretPosition = 3;  // as recorded while the field had focus
    field->SetText(rec->GetEmojiString(field->text(), "[e01]"));
    Tick();
    // The code is 5 units long, so the caret moves from 3 to 8, just behind the insertion, in both
    // the recorder and the field.
    EXPECT_EQ(rec->caretPosition, 8);
    EXPECT_EQ(field->caretPosition(), 8);

    field->SetText("");
    Tick();
    EXPECT_EQ(rec->caretPosition, 0);
}

// The cleaner's result is written back to the field, which is a text change too. That write must
// not call the cleaner again, or "a" would grow to "a!!" and beyond.
TEST_F(CaretPosRecorderOnField, CleanerRunsOncePerChange) {
    Calls() = 0;
    // Never settles: every call appends another mark.
    qv::Util::SetScriptCaller([](const std::string& module, const std::string& function,
                                 std::span<const engine::lua::LuaValue> args) -> std::optional<engine::lua::LuaValues> {
        if (module != "Str" || function != "DeleteInvalidChar" || args.size() != 1) return std::nullopt;
        ++Calls();
        return engine::lua::LuaValues{engine::lua::LuaValue(args[0].ToString() + "!")};
    });
    auto* go = engine::GameObject::Create("input");
    auto* field = go->AddComponent<engine::InputField>();
    go->AddComponent<CaretPosRecorder>();
    Tick();
    field->SetText("a");
    EXPECT_EQ(field->text(), "a!");
    EXPECT_EQ(Calls(), 1);

    qv::Util::SetScriptCaller(nullptr);  // no cleaner: the text stays as typed
    field->SetText("b");
    EXPECT_EQ(field->text(), "b");
}

}  // namespace

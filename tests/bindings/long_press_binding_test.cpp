// LongPressEventTrigger from a script: its settings, its events and its pointer handlers.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "actors/input/LongPressEventTrigger.h"
#include "engine/core/GameObject.h"
#include "tests/bindings/BoundScripts.h"
#include "tests/support/EngineTest.h"

namespace {

// Puts a long-press trigger on an element, gives it to scripts as the global trigger, and lets
// them set its fields, add listeners and call its pointer handlers. Each listener appends a word
// to the script table seen, so the joined text shows which events fired and in what order. The one
// test is a single run of steps: globals and the held pointer carry over from chunk to chunk, so
// the chunks can't be reordered.
class LongPressBindingTest : public qvtest::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        scripts.Open();
        element = engine::GameObject::Create("Button");
        trigger = element->AddComponent<qv::LongPressEventTrigger>();
        scripts.Push("trigger", trigger);
    }
    void TearDown() override {
        scripts.Close();
        EngineTest::TearDown();
    }
    void Run(const std::string& code) { EXPECT_TRUE(scripts.state->DoString(code)) << code; }
    qvtest::BoundScripts scripts;
    engine::GameObject* element = nullptr;
    qv::LongPressEventTrigger* trigger = nullptr;
};

TEST_F(LongPressBindingTest, ScriptsSetTheFieldsListenAndDriveTheHandlers) {
    // The first assert reads the defaults, so it has to come before the assignments. A down and an
    // up with no frame between them count as a short press: "down,press,up". The chunk ends with a
    // second down and no up, which leaves the pointer held for the frames that follow.
    Run(R"(
        assert(math.abs(trigger.TimeInterval - 0.1) < 1e-6 and trigger.TimeDelay == 1 and trigger.IsRepeat == false)
        trigger.TimeDelay = 0.5
        trigger.TimeInterval = 0.25
        trigger.IsRepeat = false
        seen = {}
        trigger.OnDown:AddListener(function() seen[#seen + 1] = "down" end)
        trigger.OnPress:AddListener(function() seen[#seen + 1] = "press" end)
        trigger.OnLongPress:AddListener(function() seen[#seen + 1] = "long" end)
        trigger.OnUp:AddListener(function() seen[#seen + 1] = "up" end)
        local e = PointerEventData.New()
        trigger:OnPointerDown(e)
        trigger:OnPointerUp(e)
        assert(table.concat(seen, ",") == "down,press,up", table.concat(seen, ","))
        seen = {}
        trigger:OnPointerDown(e)
    )");
    EXPECT_FLOAT_EQ(trigger->TimeDelay, 0.5f);
    EXPECT_FLOAT_EQ(trigger->TimeInterval, 0.25f);
    // The hold lasts through these frames, long enough to pass the 0.5 delay. With IsRepeat off,
    // "long" is then seen once, and the later up adds no "press".
    TickFrames(40);
    Run(R"(
        local e = PointerEventData.New()
        e.dragging = true
        trigger:OnPointerUp(e)
        assert(table.concat(seen, ",") == "down,long,up", table.concat(seen, ","))
        seen = {}
        trigger:OnPointerDown(e)
        trigger:OnPointerExit(e)
        trigger:OnPointerUp(e)
        assert(table.concat(seen, ",") == "down,up", "an exit ends the hold: " .. table.concat(seen, ","))
        -- Assigning an event copies its listeners; removing them empties it.
        trigger.OnPress = trigger.OnUp
        assert(trigger.OnPress:GetListenerCount() == 1)
        trigger.OnLongPress:RemoveAllListeners()
        assert(trigger.OnLongPress:GetListenerCount() == 0)
        held = trigger.OnDown
    )");
    // The script still holds the event in held after its element is destroyed. Invoking it then
    // passes without an error, while adding a listener raises one that the script can catch.
    engine::Object::DestroyImmediate(element);
    Run(R"(
        held:Invoke()
        local ok, err = pcall(function() held:AddListener(function() end) end)
        assert(not ok and err:find("the event's element is gone"), tostring(err))
    )");
}

}  // namespace

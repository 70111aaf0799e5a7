// The UI frame as scripts see it: the panel factory's script form, the waiting overlay and the
// fade service through the bindings, in the script host over the sample package's bundles.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "bindings/Bindings.h"
#include "engine/lua/ScriptLoader.h"
#include "frame/AppConst.h"
#include "frame/Facade.h"
#include "frame/LuaManager.h"
#include "tests/ui/UiFixture.h"
#include "engine/ui/Image.h"
#include "ui/HollowOutMask.h"
#include "ui/UITools.h"
#include "ui/UI_MessageInfo_Update.h"
#include "ui/UI_FadeInOut_Manager.h"
#include "ui/UI_Waiting_Panel_Manager.h"

namespace {

// Runs one Lua script inside the script host and checks from C++ what its functions return, log
// and change. The fixture supplies the text as Main.lua before the host starts, so each test can
// fetch the script's global functions by name. The functions answer through return values and
// Debug.Log, and the tests read both. Results that may need later frames are awaited with
// TickUntil before they are checked.
constexpr const char* kScripts = R"(
function Main() end
EventManager = {OnGlobalEvent = function(name, visible) Debug.Log('event ' .. name .. ' ' .. tostring(visible)) end}
owner = {tag = 'owner'}
function created(self, panel) Debug.Log('created ' .. self.tag .. ' ' .. panel.name) end
function open() PanelManager.GetInst():CreatePanel('UI_FadeInOut_Panel', created, owner) end
function close() PanelManager.GetInst():ClosePanelUI(GameObject.Find('UI_FadeInOut_Panel')) end
function connect()
  local w = UI_Waiting_Panel_Manager.GetInstance()
  w:ShowUI(UI_Waiting_Panel_Manager.FloatType.NETCONNECTING, 0)
  return w._netConnectingState
end
function stop() LuaHelper.GetNetConnectingControl():HideUI(UI_Waiting_Panel_Manager.FloatType.NETCONNECTING) end
function fade() LuaHelper.GetFadeInOutControl():FadeIn(0, function() Debug.Log('faded') end) end
function shake(go)
  local t = TweenShake.Begin(go, Vector3.New(2, 2, 2), 0, 0)
  return t.enabled, TweenBezierPath.GetQuadraticPoint(0.5, Vector3.New(0, 0, 0), Vector3.New(2, 2, 0), Vector3.New(4, 0, 0)).y
end
function tools(img)
  local go = img.gameObject
  UITools.SetImageSprite(img, 3, 2)
  UITools.LoadSpriteAsync(3, 1, function(sprite) Debug.Log('loaded ' .. sprite.name) end, true)
  UITools.IsPassedEvent = true
  UITools.SetRectSize(go, 40, 30)
  local kid = UITools.GetObjByFindChild(go.transform, 'Kid', false)
  UITools.SetGrayImageGo(go, true)
  return UITools.SetGrayImageType(img, false), UITools.IsPassedEvent, kid.name, kid.activeSelf,
    UITools.GetComponentInChildren(go, 'Image') == img
end
function info(item)
  item.m_CompleteType = UI_MessageInfo_Update.CompleteEventTypeEnum.Destory
  item:SetCompleteFunc(function() Debug.Log('info done') end)
  item:FinishEvent()
  return pcall(function() item.m_CompleteType = 7 end)
end
function hole(mask, target) mask:SetTarget(target) mask.IsHollowEvent = true return HollowOutMask.Sqrt2 end
)";

class UiFrameBindingTest : public qvtest::UiTest {
protected:
    // Bindings and script source are in place before InitStart, because the host needs both once
    // it starts to run Main.lua.
    void SetUp() override {
        UiTest::SetUp();
        qv::RegisterBindings();
        auto scripts = std::make_shared<engine::lua::MemoryScriptSource>();
        scripts->Add("Main.lua", kScripts);
        qv::LuaLoader::SetScriptSource(scripts);
        engine::GameObject::Create("GameManager");
        host = qv::AppFacade::Instance().AddManager<qv::LuaManager>(qv::ManagerName::Lua);
        host->InitStart();
        // A fatal failure in SetUp makes GoogleTest skip the test body, so no test calls into a
        // host that did not start.
        ASSERT_TRUE(host->IsStarted());
        StartResources();
    }
    // Calls a global script function without arguments. A failed call is recorded under the
    // function's name and gives an empty list, so check the size before taking an element.
    engine::lua::LuaValues Call(const char* function) {
        auto results = host->LuaVM()->GetFunction(function).Call();
        EXPECT_TRUE(results.has_value()) << function;
        return results ? *results : engine::lua::LuaValues();
    }
    qv::LuaManager* host = nullptr;
};

TEST_F(UiFrameBindingTest, ScriptsOpenAndClosePanelsWithTheirSelf) {
    Call("open");
    // The word "owner" comes from self.tag, which shows that the table given to CreatePanel
    // returns as the callback's self.
    ASSERT_TRUE(TickUntil([&] { return log.Contains("created owner UI_FadeInOut_Panel"); }));
    Call("close");
    Tick();
    EXPECT_EQ(engine::GameObject::Find("UI_FadeInOut_Panel"), nullptr);
}

TEST_F(UiFrameBindingTest, ScriptsDriveTheOverlayAndTheFade) {
    qv::UI_Waiting_Panel_Manager::GetInstance();
    ASSERT_TRUE(TickUntil([] { return qv::UI_Waiting_Panel_Manager::GetInstance().IsReady(); }));
    auto state = Call("connect");
    ASSERT_EQ(state.size(), 1u);
    EXPECT_EQ(state[0].AsInteger(), 1);  // SHOW
    // The event passes through the script's own EventManager table, whose OnGlobalEvent writes the
    // name and the flag to the log.
    ASSERT_TRUE(TickUntil([&] { return log.Contains("event OnWaittingPanelVisible true"); }));
    Call("stop");
    // No frame runs between the stop and this check, so HideUI has to raise the event before it
    // returns.
    EXPECT_TRUE(log.Contains("event OnWaittingPanelVisible false"));
    // The handle reaches a rebuilt instance after the overlay was closed.
    qv::UI_Waiting_Panel_Manager::GetInstance().ClosedUI();
    ASSERT_TRUE(TickUntil([] { return qv::UI_Waiting_Panel_Manager::GetInstance().IsReady(); }));
    Call("connect");
    // One connect on the rebuilt instance counts as 1, so nothing is carried over from the closed
    // one.
    EXPECT_EQ(qv::UI_Waiting_Panel_Manager::GetInstance().ConnectingCount(), 1);

    Call("fade");
    ASSERT_TRUE(TickUntil([&] { return log.Contains("faded"); }));
}

TEST_F(UiFrameBindingTest, ScriptsStartTweensAndPlaceTheHole) {
    auto* go = engine::GameObject::Create("Shaken");
    // A place away from the origin, so a shake that reset the position to zero would fail the last
    // check on this object.
    go->transform()->SetLocalPosition({1, 2, 3});
    auto results = host->LuaVM()->GetFunction("shake").Call({engine::lua::LuaValue(static_cast<engine::Object*>(go))});
    ASSERT_TRUE(results && results->size() == 2);
    EXPECT_FALSE((*results)[0].AsBool());  // a zero duration ends at once, disabled
    // At 0.5 the quadratic curve weighs its points 0.25, 0.5 and 0.25, so y is 0.5 * 2 = 1.
    EXPECT_DOUBLE_EQ((*results)[1].AsNumber(), 1.0);
    EXPECT_EQ(go->transform()->localPosition(), glm::vec3(1, 2, 3));

    auto* maskObject = engine::GameObject::Create("Mask");
    engine::RectTransform::Ensure(maskObject);
    auto* mask = maskObject->AddComponent<qv::HollowOutMask>();
    auto* target = engine::RectTransform::Ensure(engine::GameObject::Create("Target"));
    target->SetSizeDelta({10, 10});
    auto hole = host->LuaVM()->GetFunction("hole").Call(
        {engine::lua::LuaValue(static_cast<engine::Object*>(mask)), engine::lua::LuaValue(static_cast<engine::Object*>(target))});
    ASSERT_TRUE(hole && hole->size() == 1);
    EXPECT_NEAR((*hole)[0].AsNumber(), 1.4142135, 1e-6);
    EXPECT_TRUE(mask->IsHollowEvent);
    // Half of the 10 by 10 target, measured from its centre at the origin.
    EXPECT_EQ(mask->HoleMax(), glm::vec2(5, 5));
}

TEST_F(UiFrameBindingTest, ScriptsUseTheUITools) {
    auto* go = engine::GameObject::Create("Icon");
    auto* rect = engine::RectTransform::Ensure(go);
    auto* image = go->AddComponent<engine::Image>();
    engine::GameObject::Create("Kid")->transform()->SetParent(go->transform(), false);
    auto results = host->LuaVM()->GetFunction("tools").Call({engine::lua::LuaValue(static_cast<engine::Object*>(image))});
    ASSERT_TRUE(results && results->size() == 5);
    EXPECT_FALSE((*results)[0].AsBool());  // gray false answers false
    EXPECT_TRUE((*results)[1].AsBool());
    EXPECT_EQ((*results)[2].AsString(), "Kid");
    // Kid starts active; the false given to GetObjByFindChild switches the found child off.
    EXPECT_FALSE((*results)[3].AsBool());
    EXPECT_TRUE((*results)[4].AsBool());
    EXPECT_TRUE(qv::UITools::IsPassedEvent);
    // The script grays the whole object and then clears this image, so a gray material left behind
    // would show here.
    EXPECT_EQ(image->material, nullptr);
    EXPECT_EQ(rect->sizeDelta(), glm::vec2(40, 30));
    ASSERT_TRUE(TickUntil([&] { return image->sprite() && log.Contains("loaded icon_red"); }));
    // The pair (3, 2) set on the image gives icon_green, while (3, 1), requested in the same
    // script call, gives icon_red to the callback only.
    EXPECT_EQ(image->sprite()->name(), "icon_green");
    // The flag is static and outlives the test, so it is put back for the tests that follow.
    qv::UITools::IsPassedEvent = false;

    // The floating item: its ending and completion set from scripts; a type outside the
    // enumeration is refused.
    auto* item = engine::GameObject::Create("Info")->AddComponent<qv::UI_MessageInfo_Update>();
    auto refused = host->LuaVM()->GetFunction("info").Call({engine::lua::LuaValue(static_cast<engine::Object*>(item))});
    // pcall turns the refused write into two results, false and the error, so the script call
    // itself still succeeds.
    ASSERT_TRUE(refused && refused->size() == 2);
    EXPECT_FALSE((*refused)[0].AsBool());
    EXPECT_TRUE(log.Contains("info done"));
    EXPECT_EQ(item->m_CompleteType, qv::UI_MessageInfo_Update::CompleteEventTypeEnum::Destory);
}

}  // namespace

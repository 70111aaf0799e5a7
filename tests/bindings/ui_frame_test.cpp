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
#include "ui/UI_FadeInOut_Manager.h"
#include "ui/UI_Waiting_Panel_Manager.h"

namespace {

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
function stop() UI_Waiting_Panel_Manager.GetInstance():HideUI(UI_Waiting_Panel_Manager.FloatType.NETCONNECTING) end
function fade() UI_FadeInOut_Manager.GetInst():FadeIn(0, function() Debug.Log('faded') end) end
)";

class UiFrameBindingTest : public qvtest::UiTest {
protected:
    void SetUp() override {
        UiTest::SetUp();
        qv::RegisterBindings();
        auto scripts = std::make_shared<engine::lua::MemoryScriptSource>();
        scripts->Add("Main.lua", kScripts);
        qv::LuaLoader::SetScriptSource(scripts);
        engine::GameObject::Create("GameManager");
        host = qv::AppFacade::Instance().AddManager<qv::LuaManager>(qv::ManagerName::Lua);
        host->InitStart();
        ASSERT_TRUE(host->IsStarted());
        StartResources();
    }
    engine::lua::LuaValues Call(const char* function) {
        auto results = host->LuaVM()->GetFunction(function).Call();
        EXPECT_TRUE(results.has_value()) << function;
        return results ? *results : engine::lua::LuaValues();
    }
    qv::LuaManager* host = nullptr;
};

TEST_F(UiFrameBindingTest, ScriptsOpenAndClosePanelsWithTheirSelf) {
    Call("open");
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
    ASSERT_TRUE(TickUntil([&] { return log.Contains("event OnWaittingPanelVisible true"); }));
    Call("stop");
    EXPECT_TRUE(log.Contains("event OnWaittingPanelVisible false"));
    // The handle reaches a rebuilt instance after the overlay was closed.
    qv::UI_Waiting_Panel_Manager::GetInstance().ClosedUI();
    ASSERT_TRUE(TickUntil([] { return qv::UI_Waiting_Panel_Manager::GetInstance().IsReady(); }));
    Call("connect");
    EXPECT_EQ(qv::UI_Waiting_Panel_Manager::GetInstance().ConnectingCount(), 1);

    Call("fade");
    ASSERT_TRUE(TickUntil([&] { return log.Contains("faded"); }));
}

}  // namespace

#include "ui/UiSetup.h"

#include "frame/AppConst.h"
#include "frame/FrameLinks.h"
#include "frame/FrameRegistry.h"
#include "ui/PanelManager.h"
#include "ui/UI_FadeInOut_Manager.h"
#include "ui/UI_Waiting_Panel_Manager.h"

namespace qv {

void RegisterUiWithFrame() {
    FrameRegistry::RegisterManager<PanelManager>(ManagerName::Panel);

    FrameLinks& links = FrameLinks::Get();
    links.ensureWaitingPanel = [] { UI_Waiting_Panel_Manager::GetInstance(); };
    links.setWaitingPanelForceSilent = [](bool on) { UI_Waiting_Panel_Manager::GetInstance().SetForceSilentMode(on); };
    links.closeFadePanel = [] {
        if (UI_FadeInOut_Manager::IsExist()) UI_FadeInOut_Manager::GetInst().CloseUI();
    };
    links.clearPanels = [] { PanelManager::Clear(); };
}

}  // namespace qv

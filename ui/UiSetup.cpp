/*
 * Connects the UI classes to the lower layers, which call them through function slots instead of
 * including them. RegisterUiWithFrame first registers the components, then installs the colour
 * hooks and the panel manager, and finally fills the slots for the frame, logo, resources and
 * language code. The lambdas look up their manager at call time, so wiring them creates no UI and
 * they keep working when an instance is dropped and rebuilt. Slots that close something check
 * IsExist first, so that a close does not create a manager.
 */
#include "ui/UiSetup.h"

#include <memory>
#include <string>

#include "engine/assets/Texture2D.h"
#include "engine/core/ComponentRegistry.h"
#include "engine/core/Debug.h"
#include "engine/io/Files.h"
#include "engine/tween/TweenColorBinding.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Image.h"
#include "foundation/LanguageService.h"
#include "foundation/PackageCustomCfgMgr.h"
#include "foundation/Util.h"
#include "frame/AppConst.h"
#include "frame/FrameLinks.h"
#include "frame/FrameRegistry.h"
#include "frame/LogoManager.h"
#include "resources/ResourcesLinks.h"
#include "ui/AutoAdjustAllScreen.h"
#include "ui/EventForward.h"
#include "ui/FloatDelayCtrl.h"
#include "ui/HollowOutMask.h"
#include "ui/HpBarFollow3DGameObject.h"
#include "ui/PanelManager.h"
#include "ui/TweenAdditions.h"
#include "ui/UIManager.h"
#include "ui/UITools.h"
#include "ui/UI_FadeInOut_Manager.h"
#include "ui/UI_FadeInOut_Update.h"
#include "ui/UI_Logo_Panel.h"
#include "ui/UI_MaskScreenSwitch_Update.h"
#include "ui/UI_MessageBox_Manager.h"
#include "ui/UI_MessageBox_Update.h"
#include "ui/UI_MessageInfo_Update.h"
#include "ui/UI_Waiting_Panel_Manager.h"

namespace qv {
// The string is the lookup name of the type. A new UI component needs its own line here to be
// known to the registry by name.
void RegisterUiComponents() {
    engine::ComponentRegistry::Register<UIManager>("UIManager");
    engine::ComponentRegistry::Register<PanelManager>("PanelManager");
    engine::ComponentRegistry::Register<AutoAdjustAllScreen>("AutoAdjustAllScreen");
    engine::ComponentRegistry::Register<UIButtonHelper>("UIButtonHelper");
    engine::ComponentRegistry::Register<UI_MessageBox_Update>("UI_MessageBox_Update");
    engine::ComponentRegistry::Register<FloatDelayCtrl>("FloatDelayCtrl");
    engine::ComponentRegistry::Register<UI_FadeInOut_Update>("UI_FadeInOut_Update");
    engine::ComponentRegistry::Register<EventForward>("EventForward");
    engine::ComponentRegistry::Register<HollowOutMask>("HollowOutMask");
    engine::ComponentRegistry::Register<UI_Logo_Panel>("UI_Logo_Panel");
    engine::ComponentRegistry::Register<UI_MaskScreenSwitch_Update>("UI_MaskScreenSwitch_Update");
    engine::ComponentRegistry::Register<UI_Loading_Update>("UI_Loading_Update");
    engine::ComponentRegistry::Register<TweenObjectTranslate>("TweenObjectTranslate");
    engine::ComponentRegistry::Register<TweenObjectTranslatePosToScreen>("TweenObjectTranslatePosToScreen");
    engine::ComponentRegistry::Register<TweenBezierPath>("TweenBezierPath");
    engine::ComponentRegistry::Register<TweenScrollbarSize>("TweenScrollbarSize");
    engine::ComponentRegistry::Register<TweenShake>("TweenShake");
    engine::ComponentRegistry::Register<UI_MessageInfo_Update>("UI_MessageInfo_Update");
    engine::ComponentRegistry::Register<HpBarFollow3DGameObject>("HpBarFollow3DGameObject");
}

void RegisterUiWithFrame() {
    // Done first, so the component types are known before any slot that creates panels can be
    // called.
    RegisterUiComponents();
    // Colour tweens (the fade) reach the colour a UI graphic shows.
    engine::TweenColorBinding::Install(
        [](engine::GameObject* go, engine::Color& out) {
            // Returning false reports that the object is null or has no graphic; out is then left
            // untouched.
            auto* graphic = go ? go->GetComponent<engine::Graphic>() : nullptr;
            if (graphic) out = graphic->color();
            return graphic != nullptr;
        },
        [](engine::GameObject* go, const engine::Color& color) {
            // The setter follows the same rule as the getter: false means that no colour was
            // written.
            auto* graphic = go ? go->GetComponent<engine::Graphic>() : nullptr;
            if (graphic) graphic->SetColor(color);
            return graphic != nullptr;
        });
    FrameRegistry::RegisterManager<PanelManager>(ManagerName::Panel);

    FrameLinks& links = FrameLinks::Get();
    // Called for its side effect: the first GetInstance creates the manager and requests its
    // panel.
    links.ensureWaitingPanel = [] { UI_Waiting_Panel_Manager::GetInstance(); };
    // Creates the manager if needed, so turning the mode on before the first wait is remembered.
    // Turning it off on a fresh instance changes nothing, as the flag is already false.
    links.setWaitingPanelForceSilent = [](bool on) { UI_Waiting_Panel_Manager::GetInstance().SetForceSilentMode(on); };
    links.closeFadePanel = [] {
        // The check keeps a close request from building a fade manager just to close it.
        if (UI_FadeInOut_Manager::IsExist()) UI_FadeInOut_Manager::GetInst().CloseUI();
    };
    links.clearPanels = [] { PanelManager::Clear(); };
    // The kind is cast unchecked and must be 0 for NETCONNECTING or 1 for NORMALWAITTING; no other
    // value is counted.
    links.showWaiting = [](int kind) {
        UI_Waiting_Panel_Manager::GetInstance().ShowUI(static_cast<UI_Waiting_Panel_Manager::FloatType>(kind));
    };
    // A hide without an earlier show is harmless to the counts: on a new instance the count goes
    // to -1 and is set back to 0.
    links.hideWaiting = [](int kind) {
        UI_Waiting_Panel_Manager::GetInstance().HideUI(static_cast<UI_Waiting_Panel_Manager::FloatType>(kind));
    };
    // Shared by the two slots below, so both kinds of caller get the same box. The two nullptr
    // arguments are the close and background actions, so pressing the background does nothing. The
    // callbacks are moved out of the by-value request, while the strings are passed by reference.
    // stackCurrent decides whether the box on screen waits or is discarded.
    auto showBox = [](MessageBoxRequest box) {
        return UI_MessageBox_Manager::GetInst().ShowMessageBox_OKCancel(
            box.title, box.content, std::move(box.onOk), std::move(box.onCancel), nullptr, nullptr, box.showCancel,
            box.okText, box.cancelText, box.okIcon, box.needUnique, box.stackCurrent);
    };
    // Same box, but the handle is dropped, so this caller cannot withdraw it later.
    links.showMessageBox = [showBox](MessageBoxRequest box) { showBox(std::move(box)); };
    // Returns the handle for withdrawMessageBox; 0 means the request was dropped as a duplicate
    // and there is nothing to withdraw.
    links.showHandledMessageBox = showBox;
    // Closes whichever box is on screen, even one opened by another caller, and the newest waiting
    // box takes its place.
    links.closeMessageBox = [] {
        if (UI_MessageBox_Manager::IsExist()) UI_MessageBox_Manager::GetInst().CloseUI();
    };
    // Unlike closeMessageBox this names one box, so a caller can take back its own request while a
    // different box is on screen. The result of CloseBox is discarded, so an outdated handle
    // passes silently.
    links.withdrawMessageBox = [](uint64_t handle) {
        if (UI_MessageBox_Manager::IsExist()) UI_MessageBox_Manager::GetInst().CloseBox(handle);
    };
    links.createPanel = [](const std::string& path, std::function<void(engine::GameObject*)> done, bool local) {
        PanelManager::CreatePanel(path, done, local);
    };
    // Same as createPanel with an extra callback for a failed load, for callers that must not wait
    // forever for done.
    links.createPanelOrFail = [](const std::string& path, std::function<void(engine::GameObject*)> done, bool local,
                                 std::function<void()> failed) {
        PanelManager::CreatePanel(path, done, local, failed);
    };
    // With keep set the panel's template stays loaded after the panel is closed.
    links.closePanel = [](engine::GameObject* panel, bool keep) { PanelManager::ClosePanelUI(panel, keep); };
    // Also discards the waiting requests, whereas closeMessageBox would bring up the next one.
    links.clearMessageBoxes = [] {
        if (UI_MessageBox_Manager::IsExist()) UI_MessageBox_Manager::GetInst().ClearAll();
    };

    LogoManager::Links& logo = LogoManager::links();
    // The returned manager is ignored; the call is there to make sure the UI root exists.
    logo.ensureUIRoot = [] { UIManager::GetInst(); };
    // The camera is fetched on each call instead of being stored, so users never hold one from an
    // earlier UI root. They must accept null while there is no UI manager.
    Util::SetUICameraSource([]() -> engine::Camera* {
        UIManager* ui = UIManager::GetInst();
        return ui ? ui->UICamera() : nullptr;
    });

    ResourcesLinks& resources = ResourcesLinks::Get();
    resources.showOkBox = [](const std::string& text, std::function<void()> onOk) {
        // The three true values are the OK icon, uniqueness and keeping the previous box. If the
        // same text is already shown or waiting, the second request is dropped and its onOk never
        // runs.
        UI_MessageBox_Manager::GetInst().ShowMessageBox_OK("", text, std::move(onOk), "", "", true, true, true);
    };
    // Copies the slot filled above, so this line must stay after that assignment; earlier it would
    // copy an empty function.
    resources.closeMessageBox = links.closeMessageBox;
    resources.showHandledOkBox = [](const std::string& text, std::function<void()> onOk) {
        // Goes through the OK/cancel call because ShowMessageBox_OK returns no handle. The false
        // hides the cancel button, which gives the same one-button layout.
        return UI_MessageBox_Manager::GetInst().ShowMessageBox_OKCancel("", text, std::move(onOk), nullptr, nullptr,
                                                                        nullptr, false, "", "", true, true, true);
    };
    resources.withdrawMessageBox = links.withdrawMessageBox;
    resources.getUIConfigRow = [](int type, int id) -> std::optional<UIABConfigRow> {
        UIManager* ui = UIManager::GetInst();
        // A missing manager and an unknown type and id pair both end as nullopt, so the caller
        // cannot tell them apart.
        const UIABConfigClass* row = ui ? ui->GetUIConfig(type, id) : nullptr;
        if (!row) return std::nullopt;
        return UIABConfigRow{row->ABName, row->AssetName, UIManager::TypeText(type)};
    };
    resources.loadUIConfig = [] {
        if (UIManager* ui = UIManager::GetInst()) ui->LoadUIConfig();
    };
    // The same call as createPanelOrFail, given to the logo code through its own set of links.
    logo.createPanel = [](const std::string& path, std::function<void(engine::GameObject*)> done, bool local,
                          std::function<void()> failed) { PanelManager::CreatePanel(path, done, local, failed); };
    LanguageService::links().setImageSprite = [](engine::Image* image, int32_t type, int32_t id, int32_t unused) {
        UITools::SetImageSprite(image, type, id, unused);
    };

    // The login logo and the review-mode loading picture of the package customisation. The slot
    // lives in a session slot: a runtime reset removes it.
    PackageCustomSystem::PackageCustomCfgMgr::SetImageByLocalPath() = &UITools::SetImageOverrideSpriteByLocalPath;
}

}  // namespace qv

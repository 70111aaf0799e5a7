// The operations of higher subsystems that the game manager drives (login road, SDK flags,
// bundle loader, panels, screen switch, localised texts, the word filter's tables). Each subsystem fills
// its slots at start-up from its registration function; a slot left empty is skipped, so the
// frame runs before every neighbour exists. The runtime reset empties the slots.
// Main thread only.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "engine/core/Task.h"

namespace engine {
class GameObject;
}

namespace qv {

class GameModule;

// A message box as UI_MessageBox_Manager.ShowMessageBox_OKCancel takes it. Empty button texts
// give the default labels; the button actions do not close the box themselves.
struct MessageBoxRequest {
    std::string title;
    std::string content;
    std::function<void()> onOk;
    std::function<void()> onCancel;
    bool showCancel = false;
    std::string okText;
    std::string cancelText;
    bool okIcon = true;
    bool needUnique = true;  // a box whose content is already queued is dropped
    bool stackCurrent = true;
};

struct FrameLinks {
    // Resources and bundles.
    std::function<void(std::function<void()>)> loadResources;  // the resource manager's LoadResource
    std::function<bool()> resourcesLoaded;                      // ResourceLoadOk
    std::function<bool()> isLoadingBundle;                      // the bundle manager's IsLoadingAB
    std::function<void()> resetBundles;                         // AssetBundleModuleReset
    std::function<void()> resetResourceRequests;                // the resource manager's class-wide Reset

    // Panels.
    std::function<void()> ensureWaitingPanel;                   // the waiting-panel manager exists
    std::function<void(bool)> setWaitingPanelForceSilent;
    std::function<void()> closeFadePanel;                       // closes the fade panel when it exists
    std::function<void()> clearPanels;                          // PanelManager.Clear
    // UI_Waiting_Panel_Manager ShowUI / HideUI with a FloatType (NETCONNECTING 0,
    // NORMALWAITTING 1); empty: no overlay.
    std::function<void(int)> showWaiting;
    std::function<void(int)> hideWaiting;
    // UI_MessageBox_Manager; empty: the caller logs and takes the box as answered with Cancel.
    std::function<void(MessageBoxRequest)> showMessageBox;
    std::function<void()> closeMessageBox;                      // UI_MessageBox_Manager.CloseUI
    // The same box answering its handle (0 when it was dropped as a duplicate), and the
    // withdrawal of that one box, on screen or waiting (UI_MessageBox_Manager.CloseBox).
    std::function<uint64_t(MessageBoxRequest)> showHandledMessageBox;
    std::function<void(uint64_t)> withdrawMessageBox;
    // PanelManager.CreatePanel (template path, callback, local) and ClosePanelUI (object, keep
    // template); empty: no panel opens.
    std::function<void(const std::string&, std::function<void(engine::GameObject*)>, bool)> createPanel;
    std::function<void(engine::GameObject*, bool)> closePanel;
    // The same creation with the failure told: the last function runs when the template cannot
    // be loaded (inside the call for a local one). Empty: createPanel, which tells none.
    std::function<void(const std::string&, std::function<void(engine::GameObject*)>, bool, std::function<void()>)>
        createPanelOrFail;

    // Launch.
    std::function<bool()> isReviewMode;                         // the update module's IsIOSSPMode
    std::function<engine::Task(std::function<void()>)> checkAppState;
    std::function<engine::Task(std::string, std::function<void(bool)>)> checkFunctionState;

    // Login road.
    std::function<bool()> isInGame;
    std::function<void()> logout;
    std::function<void()> jumpToCheckUpdate;

    // Channel SDK and device.
    std::function<bool()> sdkLogoutSucceeded;                   // SDKManager.isLogoutSucc
    std::function<void()> sdkInitialize;                        // SDKManager.Initialize
    std::function<bool()> sdkSwitchedAccount;                   // SDKManager.isSwitchAcc
    std::function<void()> clearSdkSwitchedAccount;
    std::function<void()> keepResolution;                       // DeviceTool.KeepResolution

    // Cameras, scenes.
    std::function<void(GameModule&)> resetCameraModule;         // CameraModule.ResetModule
    std::function<void()> releaseScreenSwitch;                  // UI_SwitchScreen_Update.ReleaseAll
    std::function<void()> markFirstEnterHome;                   // GameHomeSceneControl.isFirstEnterHome = true

    // Localised texts; the word filter's tables come from the configuration bundles.
    std::function<void()> clearLocalisedTexts;                  // LanguageService.Clear
    std::function<void()> initBadWordFilter;                    // BadWordFilter.Initialize

    // The update screen's road: the channel SDK's init and review answer (none until it has
    // arrived), the privacy window (CheckShowPrivacy opens it; HasShowPrivacy once settled), the
    // package's runtime permissions, and the login manager's panel.
    std::function<void()> sdkInit;                              // SDKManager.Init
    std::function<std::optional<bool>()> sdkReviewAnswer;
    std::function<bool()> checkShowPrivacy;                     // PrivacyResMgr.CheckShowPrivacy
    std::function<bool()> hasShowPrivacy;                       // PrivacyResMgr.HasShowPrivacy
    std::function<engine::Task()> requestPermissions;           // AndroidPermissionMgr.RequestPermissionScript
    std::function<bool()> loginManagerExists;                   // LoginManager.Instance exists
    std::function<void()> showLoginPanel;                       // LoginManager.ShowLoginPanel
    // A confirmed cache wipe and the game manager's reset: every queued message box goes
    // (UI_MessageBox_Manager.ClearAll); on a wipe without a game manager the server link is
    // closed too (Net.Close).
    std::function<void()> clearMessageBoxes;
    std::function<void()> closeNet;

    static FrameLinks& Get();
};

}  // namespace qv

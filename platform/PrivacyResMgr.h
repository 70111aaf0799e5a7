// The privacy-consent gate of the launch. Switched on per package by the customisation record;
// when on and no consent is stored in "GameSetting" ("ShowPrivacy"), it opens the privacy
// window from the package and the update screen waits for HasShowPrivacy. Consent is never
// assumed: a package without its record switches the gate off (warned), and when the window
// cannot be filled (configuration missing, unreadable, without pages, or a window without its
// controller) a box with built-in text 208 offers only to quit. Writers of "GameSetting" keep
// the keys they do not own. Main thread only.
#pragma once

#include <functional>
#include <optional>
#include <string>

#include "engine/core/Ref.h"
#include "platform/PrivacyCfg.h"

namespace engine {
class GameObject;
}

namespace qv {

class UI_PrivacyRes_Panel_Update;

class PrivacyResMgr {
public:
    static constexpr const char* GameSettingKey = "GameSetting";
    static constexpr const char* PrivacyKey = "ShowPrivacy";
    static constexpr const char* kPanelPath = "UIPrefab/UI_PrivacyRes_Panel";
    static constexpr int kNoPrivacyTextId = 208;

    // The panel factory and the message box, filled at start-up; empty: logged, nothing shown.
    struct Links {
        // PanelManager.CreatePanel with local true: the callback comes inside the call or never.
        std::function<void(const std::string& path, std::function<void(engine::GameObject*)> done)> createLocalPanel;
        // PanelManager.ClosePanelUI.
        std::function<void(engine::GameObject* panel, bool keep)> closePanel;
        // UI_MessageBox_Manager boxes with an empty title, default labels and both dedupe flags.
        std::function<void(const std::string& content, std::function<void()> ok, std::function<void()> cancel)>
            showOkCancelBox;
        std::function<void(const std::string& content, std::function<void()> ok)> showOkBox;
        std::function<void()> closeMessageBox;
    };
    static Links& links();

    static inline bool HasShowPrivacy = false;
    static inline std::optional<PrivacyCfg> m_PrivacyCfg;
    static engine::Ref<UI_PrivacyRes_Panel_Update>& m_UI_Panel_Ctrl();

    // True when it opened the window (or, when that cannot be, the box that quits).
    static bool CheckShowPrivacy();
    // True when consent still has to be asked.
    static bool ReadGameSettingPrivacyKey();
    static void SaveGameSettingPrivacyKey();
    static void TryShowPrivacyPanel();
    static void PrivacyOk() { SaveGameSettingPrivacyKey(); }

    // The box of text 208 whose OK quits; `reason` goes to the error log.
    static void ShowCannotAsk(const std::string& reason);
    static void Reset();
};

}  // namespace qv

/*
 * Decides at launch whether privacy consent is still owed, and then asks for it or offers to quit.
 * CheckShowPrivacy loads the configuration, looks for stored consent and, when there is none,
 * opens the window or the message box. Reading and saving consent both go through ReadSettings, so
 * they agree on what counts as usable settings. The panel and the box are reached through Links,
 * which must be filled before the check runs.
 */
#include "platform/PrivacyResMgr.h"

#include "engine/core/Application.h"
#include "engine/core/Debug.h"
#include "engine/core/GameObject.h"
#include "engine/prefs/PlayerPrefs.h"
#include "engine/runtime/Runtime.h"
#include "foundation/BundleConfigLoader.h"
#include "foundation/JsonManager.h"
#include "foundation/PackageCustomCfgMgr.h"
#include "foundation/PlayerPrefsX.h"
#include "foundation/StringConst.h"
#include "platform/OrderedJson.h"
#include "platform/UI_PrivacyRes_Panel_Update.h"

namespace qv {
namespace {

// The links outlive Reset; the controller and the problem text are cleared by it.
struct GateState {
    PrivacyResMgr::Links links;
    engine::Ref<UI_PrivacyRes_Panel_Update> ctrl;
    // Why the loaded configuration cannot fill the window; empty when it can.
    std::string cfgProblem;
};

// Built on first use and never deleted. The initialiser of the static runs once, so the reset
// handler is registered once too.
GateState& G() {
    static auto* state = [] {
        auto* s = new GateState();
        engine::Runtime::AddResetHandler([] { PrivacyResMgr::Reset(); });
        return s;
    }();
    return *state;
}

// None covers a missing key and an empty text; Damaged is a stored value that does not parse to an
// object. Both callers treat the two alike, and `out` is written for Object alone.
enum class Stored { None, Object, Damaged };

// The settings object of "GameSetting": the JSON form of a text holding the object's JSON.
Stored ReadSettings(nlohmann::ordered_json& out) {
    if (!PlayerPrefsX::HasKey(PrivacyResMgr::GameSettingKey)) {
        engine::Debug::Log("===> PrivacyResMgr no GameSetting ");
        return Stored::None;
    }
    // The value is encoded twice: Get returns a JSON string whose text is itself JSON, such as
    // {"ShowPrivacy":"True"}, so it has to be parsed once more below.
    nlohmann::json stored = PlayerPrefsX::Get(PrivacyResMgr::GameSettingKey);
    if (stored.is_string() && stored.get_ref<const std::string&>().empty()) {
        engine::Debug::Log("===> PrivacyResMgr no GameSetting ");
        return Stored::None;
    }
    if (!stored.is_string()) {
        engine::Debug::LogError("[PrivacyResMgr] GameSetting is not the JSON text of an object; no consent");
        return Stored::Damaged;
    }
    const std::string& text = stored.get_ref<const std::string&>();
    engine::Debug::Log("===> PrivacyResMgr start GameSetting: " + text);
    auto parsed = ParseOrderedJson(text);
    if (!parsed || !parsed->is_object()) {
        engine::Debug::LogError("[PrivacyResMgr] GameSetting is not the JSON text of an object; no consent");
        return Stored::Damaged;
    }
    out = std::move(*parsed);
    return Stored::Object;
}

// For the log: a string appears without its quotes, any other value as its JSON text.
std::string ShownValue(const nlohmann::ordered_json& value) {
    return value.is_string() ? value.get<std::string>() : value.dump();
}

}  // namespace

PrivacyResMgr::Links& PrivacyResMgr::links() { return G().links; }
engine::Ref<UI_PrivacyRes_Panel_Update>& PrivacyResMgr::m_UI_Panel_Ctrl() { return G().ctrl; }

// Keeps the links, so the gate can run again without being wired anew.
void PrivacyResMgr::Reset() {
    HasShowPrivacy = false;
    m_PrivacyCfg.reset();
    G().ctrl = nullptr;
    G().cfgProblem.clear();
}

bool PrivacyResMgr::CheckShowPrivacy() {
    const auto& record = PackageCustomSystem::PackageCustomCfgMgr::GetInst().GetPkgCustomCfg();
    if (!record) {
        engine::Debug::LogWarning("[PrivacyResMgr] the package has no customisation record; no privacy window");
        return false;
    }
    if (record->isShowPrivacyWin == 0) return false;

    const std::string& name = record->privacyConfigName;
    // A problem left from an earlier check would otherwise send this one to the quit box.
    G().cfgProblem.clear();
    if (name.empty()) {
        G().cfgProblem = "the package names no privacy configuration";
    } else {
        // Problems are only noted here. Showing them waits until the stored consent has been
        // looked up.
        std::string error;
        m_PrivacyCfg = BundleConfigLoader::LoadBundleConfig<PrivacyCfg>(name, error);
        if (!m_PrivacyCfg)
            G().cfgProblem = "privacy configuration " + name + " does not read" + (error.empty() ? "" : ": " + error);
        else if (!m_PrivacyCfg->privacyContent)
            G().cfgProblem = "privacy configuration " + name + " has no privacyContent";
        else if (m_PrivacyCfg->privacyContent->empty() || m_PrivacyCfg->privacyContent->front().empty())
            G().cfgProblem = "privacy configuration " + name + " has an empty first page";
    }

    // Comes before the problem is shown, so a player whose consent is stored passes even when the
    // configuration does not load.
    if (!ReadGameSettingPrivacyKey()) return false;
    if (!G().cfgProblem.empty()) {
        ShowCannotAsk(G().cfgProblem);
        return true;
    }
    TryShowPrivacyPanel();
    return true;
}

bool PrivacyResMgr::ReadGameSettingPrivacyKey() {
    nlohmann::ordered_json settings;
    if (ReadSettings(settings) != Stored::Object) return true;
    // The presence of the key decides; its value is only logged.
    auto it = settings.find(PrivacyKey);
    if (it == settings.end()) return true;
    HasShowPrivacy = true;
    engine::Debug::Log("===> PrivacyResMgr ,ShowPrivacy:" + ShownValue(*it));
    return false;
}

void PrivacyResMgr::SaveGameSettingPrivacyKey() {
    nlohmann::ordered_json settings;
    // Missing or damaged settings start from an empty object; otherwise the other keys stay and
    // one is added or replaced.
    if (ReadSettings(settings) != Stored::Object) settings = nlohmann::ordered_json::object();
    settings[PrivacyKey] = "True";
    // dump gives the object's text and the json around it makes that a JSON string, the double
    // form ReadSettings expects.
    PlayerPrefsX::Set(GameSettingKey, nlohmann::json(settings.dump()));
    // The consent must outlive the process: written to the settings file now.
    engine::PlayerPrefs::Save();
    // Set last, so code waiting for the flag goes on after the save has been requested.
    HasShowPrivacy = true;
}

void PrivacyResMgr::TryShowPrivacyPanel() {
    if (!G().links.createLocalPanel) {
        ShowCannotAsk("no panel factory for " + std::string(kPanelPath));
        return;
    }
    // The callback writes this local by reference, so it must not run after createLocalPanel has
    // returned.
    bool created = false;
    G().links.createLocalPanel(kPanelPath, [&created](engine::GameObject* panel) {
        created = true;
        auto* ctrl = panel ? panel->GetComponent<UI_PrivacyRes_Panel_Update>() : nullptr;
        // Stored before the test, so a failed creation also replaces the controller of an earlier
        // window.
        G().ctrl = ctrl;
        if (!ctrl) {
            engine::Debug::LogError("UI_PrivacyRes_Panel_Update m_UI_Panel_Ctrl is null");
            // The panel without a controller is closed before the box goes up; nothing could fill
            // it.
            if (panel && G().links.closePanel) G().links.closePanel(panel, true);
            ShowCannotAsk("the privacy window has no controller");
            return;
        }
        ctrl->SetWin(m_PrivacyCfg);
    });
    // A package template comes inside the call; none means it cannot be loaded.
    if (!created) ShowCannotAsk("the privacy window " + std::string(kPanelPath) + " was not created");
}

void PrivacyResMgr::ShowCannotAsk(const std::string& reason) {
    engine::Debug::LogError("[PrivacyResMgr] cannot ask for privacy consent: " + reason);
    // A missing text gives an empty box instead of none, so the way to quit is still offered.
    const std::string text = StringConst::GetText(kNoPrivacyTextId).value_or("");
    if (!G().links.showOkBox) {
        engine::Debug::LogError("[PrivacyResMgr] no message box to show text 208");
        return;
    }
    G().links.showOkBox(text, [] {
        // Closing the box is optional, quitting is not: Quit runs even when no closeMessageBox is
        // linked.
        if (G().links.closeMessageBox) G().links.closeMessageBox();
        engine::Application::Quit();
    });
}

}  // namespace qv

/*
 * Runs the logo step of the launch and then switches on the m_ResourceUpdate object. Start first
 * applies the stored graphics level and language, then either shows the logo panel, on the first
 * start, or goes straight to the activation. The links and the first-start flag live in a session
 * slot outside the component, so a later LogoManager in the same session skips the logo.
 */
#include "frame/LogoManager.h"

#include <nlohmann/json.hpp>
#include <optional>

#include "engine/core/Debug.h"
#include "engine/core/SessionSlot.h"
#include "engine/core/Task.h"
#include "foundation/JsonManager.h"
#include "foundation/LanguageMgr.h"
#include "foundation/PackageCustomCfgMgr.h"
#include "foundation/PlayerPrefsX.h"

namespace qv {
namespace {

struct LogoState {
    LogoManager::Links links;
    bool isFirstStart = true;
    // Assigning a fresh state empties the links as well as making the next start a first one.
    void reset() { *this = LogoState(); }
};

LogoState& State() { return engine::SessionSlot<LogoState>(); }

// The stored settings as an object; anything else counts as no setting (logged).
std::optional<nlohmann::json> ReadGameSetting() {
    nlohmann::json stored = PlayerPrefsX::Get(LogoManager::GameSettingKey);
    if (!stored.is_string()) {
        engine::Debug::LogError("[LogoManager] GameSetting is no text: " + stored.dump());
        return std::nullopt;
    }
    // A reference into stored, valid only while that local lives; get_ref throws on any other
    // type, hence the check above.
    const std::string& text = stored.get_ref<const std::string&>();
    engine::Debug::Log("===> LogoManager start GameSetting: " + text);
    std::optional<nlohmann::json> setting = JsonManager::ParseJson(text);
    // Valid JSON is not enough: a text such as [1] parses but has no keys to look up, so it is
    // refused too.
    if (!setting || !setting->is_object()) {
        engine::Debug::LogError("[LogoManager] GameSetting is no JSON object; the defaults stay");
        return std::nullopt;
    }
    return setting;
}

// The Ref is passed by value and read again after the wait, since the component may be gone by
// then.
engine::Task SplashWait(engine::Ref<LogoManager> self, float seconds) {
    // The wait always ends on a later frame, even without a splash time.
    if (seconds > 0)
        co_await engine::WaitForSeconds{seconds};
    else
        co_await engine::NextFrame{};
    if (LogoManager* logo = self.get()) {
        if (engine::GameObject* update = logo->m_ResourceUpdate.get(); update && !update->activeSelf())
            update->SetActive(true);
    }
}

}  // namespace

LogoManager::Links& LogoManager::links() { return State().links; }

bool LogoManager::IsFirstStart() { return State().isFirstStart; }

void LogoManager::Serialize(nlohmann::json& out, engine::SerializeWriter& writer) const {
    engine::Component::Serialize(out, writer);
    out["m_ResourceUpdate"] = writer.WriteRef(m_ResourceUpdate.get());
}

void LogoManager::Deserialize(const nlohmann::json& in, engine::SerializeReader& reader) {
    engine::Component::Deserialize(in, reader);
    m_ResourceUpdate = reader.ReadRef<engine::GameObject>(in, "m_ResourceUpdate");
}

void LogoManager::ApplyGameSetting() {
    bool stored = PlayerPrefsX::HasKey(GameSettingKey);
    engine::Debug::Log(std::string("===> LogoManager start PlayerPrefsX GameSetting ") + (stored ? "True" : "False"));
    // With no setting, or an unreadable one, neither the graphics level nor the language is
    // touched. A readable setting without GraphicLevel still applies the default level.
    if (!stored) return;
    std::optional<nlohmann::json> setting = ReadGameSetting();
    if (!setting) return;

    int level = DefaultGraphicLevel;
    if (auto it = setting->find("GraphicLevel"); it != setting->end()) {
        // The value is read as 64 bits first because a direct read as int would cut it. 3000000000
        // is above INT32_MAX, so it is logged and the default level stays.
        if (it->is_number_integer() && it->get<int64_t>() >= INT32_MIN && it->get<int64_t>() <= INT32_MAX)
            level = it->get<int>();
        else
            engine::Debug::LogError("[LogoManager] GraphicLevel is no 32-bit integer: " + it->dump());
    }
    engine::Debug::Log("===> LogoManager start lv: " + std::to_string(level));
    if (links().applyGraphicLevel) links().applyGraphicLevel(level);

    // A missing key leaves the saved language as it is, unlike a value of the wrong type.
    if (auto it = setting->find("LanguageType"); it != setting->end()) {
        // A language that is no text is handed on as none, which names no language.
        LanguageMgr::Instance().SetSavedLanguage(it->is_string() ? it->get<std::string>() : std::string());
    }
}

void LogoManager::ActivateResourceUpdate() {
    if (engine::GameObject* update = m_ResourceUpdate.get(); update && !update->activeSelf()) update->SetActive(true);
}

void LogoManager::Start() {
    auto& package = PackageCustomSystem::PackageCustomCfgMgr::GetInst();
    if (links().ensureUIRoot) links().ensureUIRoot();
    ApplyGameSetting();

    if (State().isFirstStart) {
        if (links().createPanel) {
            engine::Ref<LogoManager> self(this);
            float splash = package.SplashShowTime();
            // Success starts the splash wait and failure activates the update at once, so both
            // answers lead to the same object.
            links().createPanel(
                LogoPanel,
                [self, splash](engine::GameObject*) {
                    // Started on the component itself, so StopAllCoroutines in OnDestroy also ends
                    // a running splash.
                    if (LogoManager* logo = self.get()) logo->StartCoroutine(SplashWait(self, splash));
                },
                true,
                [self] {
                    // Without the logo the road still goes on: only its splash is lost.
                    engine::Debug::LogError(std::string("[LogoManager] the logo panel ") + LogoPanel +
                                            " cannot be loaded; the update starts without it");
                    if (LogoManager* logo = self.get()) logo->ActivateResourceUpdate();
                });
        } else {
            ActivateResourceUpdate();
        }
    } else {
        ActivateResourceUpdate();
    }
    // Set without waiting for the panel's answer; neither callback reads the flag.
    State().isFirstStart = false;
}

void LogoManager::OnDestroy() {
    // Once the reference is empty, ActivateResourceUpdate finds no object and does nothing.
    m_ResourceUpdate.Reset();
    StopAllCoroutines();
}

}  // namespace qv

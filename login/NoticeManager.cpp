/*
 * Decides which operator notices are shown and puts them up as a panel or a message box. Parse
 * replaces the notice list, the show flags and the remembered versions together; ShowNoticeUI then
 * picks an entry, applies the once-a-day rule and hands over to ShowNoticeBox or WithPanel. A
 * panel may arrive after the call has returned, so the callbacks hold copies of what they need. A
 * false answer means that nothing was shown and that the action has not run.
 */
#include "login/NoticeManager.h"

#include <charconv>
#include <memory>
#include <stdexcept>

#include "engine/core/Debug.h"
#include "engine/core/SessionSlot.h"
#include "foundation/PlayerPrefsX.h"
#include "foundation/StringConst.h"
#include "foundation/StringFormat.h"
#include "foundation/Util.h"
#include "frame/FrameLinks.h"
#include "login/UI_LoginNotice_Panel_Update.h"

namespace qv {
namespace {

using Key = NoticeInfoValueEnum;

// The text that ShowNoticeBox formats when the notice does not bring its own.
constexpr int kSizeTextId = 301;
constexpr int kVersionParts = 3;

// The versions last shown, class-wide like the stored record they mirror.
std::map<NoticeInfoType, std::string>& Versions() {
    auto& slot = engine::SessionSlot<std::unique_ptr<std::map<NoticeInfoType, std::string>>>();
    if (!slot) slot = std::make_unique<std::map<NoticeInfoType, std::string>>();
    return *slot;
}

// Operators publish versions of dotted integers; anything else counts as no version.
std::string DottedVersion(const std::string& text) {
    if (text.empty() || text.front() == '.' || text.back() == '.') return "";
    // Starting with a dot makes the first character count as the start of a part. Two dots in a
    // row are refused, so "1.2.3" passes while "1..2" and "1.2a" give an empty text.
    char previous = '.';
    for (char c : text) {
        if (c == '.' ? previous == '.' : (c < '0' || c > '9')) return "";
        previous = c;
    }
    return text;
}

bool IsPanelKindLocal(NoticeInfoType type) {
    return type == NoticeInfoType::CloseServerNotice || type == NoticeInfoType::ForceUpdateNotice;
}

// The text as a whole single-precision number, or none.
std::optional<float> AsNumber(const std::string& text) {
    // The whole text has to be numeric: "12.5" gives 12.5, "12MB" gives none.
    if (text.empty()) return std::nullopt;
    float v = 0;
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), v);
    if (ec != std::errc() || end != text.data() + text.size()) return std::nullopt;
    return v;
}

}  // namespace

NoticeManager& NoticeManager::Instance() {
    auto& slot = engine::SessionSlot<std::unique_ptr<NoticeManager>>();
    if (!slot) slot = std::make_unique<NoticeManager>();
    return *slot;
}

const std::map<NoticeInfoType, std::string>& NoticeManager::NoticeVersions() { return Versions(); }

std::map<NoticeInfoType, std::string> NoticeManager::LoadNoticeVersions() {
    std::map<NoticeInfoType, std::string> versions;
    if (!PlayerPrefsX::HasKey(kNoticePrefsKey)) return versions;
    const nlohmann::json stored = PlayerPrefsX::Get(kNoticePrefsKey);
    // A damaged record must not fail every later load: it reads as no versions.
    if (!stored.is_array()) {
        engine::Debug::LogError(std::string("[NoticeManager]") + kNoticePrefsKey + " is not a list; read as empty");
        return versions;
    }
    for (const auto& e : stored) {
        if (!e.is_object()) continue;
        NoticeInfo record(e);
        auto version = e.find("version");
        if (version == e.end() || version->is_null()) continue;
        // For two records of one type the later wins. A record without a type reads as 0, which is
        // None.
        versions[static_cast<NoticeInfoType>(record.GetInt(Key::type))] = JsonConfigBase::TextForm(*version);
    }
    return versions;
}

void NoticeManager::SetNoticeVersion(NoticeInfoType type, const std::string& version) {
    Versions()[type] = version;
    nlohmann::json list = nlohmann::json::array();
    // The stored list is rewritten whole from memory, so the versions of the other kinds survive
    // only because Parse has loaded them before.
    for (const auto& [kind, v] : Versions()) list.push_back({{"type", static_cast<int32_t>(kind)}, {"version", v}});
    PlayerPrefsX::Set(kNoticePrefsKey, list);
}

void NoticeManager::ClearNoticeVersion() { PlayerPrefsX::DeleteKey(kNoticePrefsKey); }

void NoticeManager::Parse(const nlohmann::json& root) {
    // Everything is gathered in locals and taken over at the end, so a throw on a malformed list
    // leaves the previous notices and flags in force. A null root does not throw: it ends with no
    // notices and all flags down.
    std::map<NoticeInfoType, NoticeInfo> notices;
    std::array<bool, 5> flags{};
    if (root.is_null()) {
        engine::Debug::LogError("Notice Parse Error:base node is not list");
    } else {
        if (!root.is_array()) throw std::runtime_error("the notice list is not a list");
        for (const auto& e : root) {
            if (e.is_null()) continue;
            if (!e.is_object()) throw std::runtime_error("a notice entry is not an object");
            NoticeInfo info(e);
            // Both numbers are read before info is moved into the map below.
            const int32_t show = info.GetInt(Key::show);
            const int32_t kind = info.GetInt(Key::type);
            const auto type = static_cast<NoticeInfoType>(kind);
            if (notices.count(type)) {
                engine::Debug::LogError("ShowNoticeUI Error: Notice Type [" + NoticeInfoTypeName(type) + "] is exist!");
            } else {
                notices.emplace(type, std::move(info));
            }
            // Kinds 1 to 4 index the array directly, slot 0 stays unused; a kind outside that
            // range is kept in the map but has no flag.
            if (show == 1 && kind >= 1 && kind <= 4) flags[kind] = true;
        }
    }
    Versions() = LoadNoticeVersions();
    m_Notices = std::move(notices);
    m_ShowFlags = flags;
}

bool NoticeManager::CheckNoticeExist(NoticeInfoType type) const {
    const auto kind = static_cast<int32_t>(type);
    // The range test comes before the indexing, and the flags are absent until the first Parse,
    // which also answers false.
    return kind >= 1 && kind <= 4 && m_ShowFlags && (*m_ShowFlags)[kind];
}

const NoticeInfo* NoticeManager::GetNotice(NoticeInfoType type) const {
    auto it = m_Notices.find(type);
    // The pointer leads into the map and is valid only until the next Parse replaces it.
    return it == m_Notices.end() ? nullptr : &it->second;
}

bool NoticeManager::ShowNoticeUI(NoticeInfoType type, Action kFunc, const std::string& btnStr,
                                 const std::string& btnUrl, bool forceShow) {
    const NoticeInfo* found = GetNotice(type);
    if (!found) {
        engine::Debug::LogError("ShowNoticeUI Error: can't find _eNoticeType[" + NoticeInfoTypeName(type) + "]");
        return false;
    }
    // A copy, because the panel's callback may use the entry after a later Parse has replaced the
    // map.
    const NoticeInfo info = *found;
    if (info.GetInt(Key::onceoneday) == 1) {
        // An empty version leaves only the daily rule in force; the version record is then neither
        // read nor written.
        const std::string version = DottedVersion(info.GetString(Key::noticeversion));
        bool isNew = true;
        if (!version.empty()) {
            isNew = false;
            auto stored = Versions().find(type);
            // A stored version that cannot be compared counts as older.
            const auto older = stored == Versions().end()
                                   ? std::optional<int>(-1)
                                   : Util::VersionCompare(DottedVersion(stored->second), version, kVersionParts);
            // With "1.2.0" stored and "1.3.0" published, the notice is new and the version is
            // recorded. With "1.3.0" on both sides it is not new and the daily rule decides. A
            // published "0.0.0" counts as new each time.
            if (stored == Versions().end() || !older || *older < 0 ||
                Util::VersionCompare(version, "0.0.0", kVersionParts) == 0) {
                SetNoticeVersion(type, version);
                isNew = true;
            }
        }
        // A forced show has still recorded its version above, but neither reads nor writes the
        // day's mark.
        if (!forceShow) {
            // A new version is shown even if the notice was already seen today; otherwise the
            // first show of the day is needed.
            if (!(isNew && !version.empty()) && !PlayerPrefsX::ChecIsNewDayByKey(m_sDayTickKey)) return false;
            PlayerPrefsX::SaveNowTickByKey(m_sDayTickKey);
        }
    }
    if (info.GetInt(Key::messagebox) == 1) return ShowNoticeBox(info, std::move(kFunc), btnUrl);
    return WithPanel(
        IsPanelKindLocal(type) ? "UIPrefab/UI_ServerNotice_Panel" : "UI_ServerNotice2_Panel", IsPanelKindLocal(type),
        [info, kFunc, btnStr, btnUrl](UI_LoginNotice_Panel_Update& panel) {
            panel.ShowByNoticeInfo(info, kFunc, btnStr, btnUrl);
        },
        [kFunc] {
            // Runs when the panel fails after true was already answered: the flow continues as if
            // the button had been pressed, with no button object to pass.
            if (kFunc) kFunc(nullptr);
        });
}

bool NoticeManager::ShowNoticeBox(const NoticeInfo& info, Action kFunc, const std::string& btnUrl) {
    // A non-zero stringconst takes the format from the notice's own content; otherwise it is the
    // shared text, empty when that is missing.
    std::string format = info.GetInt(Key::stringconst) != 0 ? info.GetString(Key::content)
                                                            : StringConst::GetText(kSizeTextId).value_or("");
    // A url that is wholly numeric goes into the format as a number, any other as text.
    const auto number = AsNumber(btnUrl);
    const std::string text =
        number ? StringFormat::Format(format, {FormatArg(*number)}) : StringFormat::Format(format, {FormatArg(btnUrl)});
    FrameLinks& links = FrameLinks::Get();
    if (!links.showMessageBox) {
        engine::Debug::LogError("[NoticeManager]no message box service for the notice: " + text);
        return false;
    }
    MessageBoxRequest box;
    box.content = text;
    box.onOk = [kFunc] {
        if (kFunc) kFunc(nullptr);
        // Looked up again at the press, since the box can outlive this call; the action runs
        // before the box closes.
        if (FrameLinks::Get().closeMessageBox) FrameLinks::Get().closeMessageBox();
    };
    box.okIcon = false;
    box.needUnique = true;
    box.stackCurrent = true;
    links.showMessageBox(std::move(box));
    return true;
}

void NoticeManager::ShowNoticeUICustom(const std::string& title, const std::string& content, const std::string& btnStr,
                                       const std::string& btnUrl, Action kFunc, bool skip) {
    // Serves both failures: WithPanel runs it for a late one, and the false answer below triggers
    // it for one inside the call, where WithPanel has not run it.
    auto goOn = [kFunc] {
        if (kFunc) kFunc(nullptr);
    };
    // The caller hears no answer: a panel that cannot be put up goes on at once.
    if (!WithPanel(
            "UIPrefab/UI_ServerNotice_Panel", true,
            [=](UI_LoginNotice_Panel_Update& panel) {
                panel.ShowByCustom(title, content, btnStr, btnUrl, kFunc, skip);
            },
            goOn))
        goOn();
}

bool NoticeManager::WithPanel(const std::string& path, bool local,
                              std::function<void(UI_LoginNotice_Panel_Update&)> fill, std::function<void()> failed) {
    // A panel that is already open is filled anew; path, local and failed then play no part.
    if (UI_LoginNotice_Panel_Update* open = m_NoticePanel.get()) {
        fill(*open);
        return true;
    }
    FrameLinks& links = FrameLinks::Get();
    if (!links.createPanelOrFail && !links.createPanel) {
        engine::Debug::LogError("[NoticeManager]no panel factory for " + path);
        return false;
    }
    // A failure inside the call is answered "not shown"; a later one has already been answered
    // "shown", so the caller's continuation runs instead of waiting for a button never drawn.
    auto answered = std::make_shared<bool>(false);
    // Both flags are shared because the callbacks may run after this function has returned and its
    // locals are gone.
    auto failedInCall = std::make_shared<bool>(false);
    auto fail = [path, answered, failedInCall, failed] {
        engine::Debug::LogError("[NoticeManager]the notice panel " + path + " cannot be put up");
        // Still unanswered means the factory failed before returning: only the flag is set, and
        // the false answer leaves the next step to the caller.
        if (!*answered) {
            *failedInCall = true;
            return;
        }
        if (failed) failed();
    };
    auto arrived = [fill, fail](engine::GameObject* go) {
        auto* panel = go ? go->GetComponent<UI_LoginNotice_Panel_Update>() : nullptr;
        // The manager is asked for at arrival, not captured, so the panel goes to the instance of
        // that moment. It is stored before it is filled, so code that fill runs already finds it
        // open.
        NoticeManager::Instance().m_NoticePanel = panel;
        if (panel)
            fill(*panel);
        else
            fail();
    };
    // The plain createPanel has no failure callback; there a failure shows only when arrived gets
    // no object or one without the panel component.
    if (links.createPanelOrFail)
        links.createPanelOrFail(path, arrived, local, fail);
    else
        links.createPanel(path, arrived, local);
    *answered = true;
    return !*failedInCall;
}

void NoticeManager::CloseNoticeUI() {
    if (UI_LoginNotice_Panel_Update* open = m_NoticePanel.get()) open->CloseUI();
    // Dropped at once, so the next show asks for a new panel instead of filling the one being
    // closed.
    m_NoticePanel = nullptr;
}

}  // namespace qv

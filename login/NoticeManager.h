// The notices of the launch group ("/notice.json"): which kinds are present, and showing one as
// a message box or in the notice panel under the once-a-day rule (one day stamp shared by all
// kinds) and the notice-version rule (a newer version than the last shown lifts it). A load
// reads into new tables and replaces the held ones only on success. Main thread only.
#pragma once

#include <array>
#include <functional>
#include <map>
#include <optional>
#include <string>

#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "foundation/JsonConfigBase.h"
#include "login/NoticeInfo.h"

namespace qv {

class UI_LoginNotice_Panel_Update;

class NoticeManager : public JsonConfigBase {
public:
    using Action = std::function<void(engine::GameObject*)>;
    static constexpr const char* kNoticePrefsKey = "NoticePrefsKey";
    static constexpr const char* kDayTickKey = "LoginNoticeDataTimeTick";

    // Made on first use; dropped by the runtime reset.
    static NoticeManager& Instance();

    // True when the kind is 1 to 4, a list was loaded and an entry of that kind had "show" 1.
    bool CheckNoticeExist(NoticeInfoType type) const;
    // Shows the notice of the kind. `kFunc` runs when the player acts on it; `btnStr` and
    // `btnUrl` replace the entry's "btntext" and "url" when not empty (for a message box `btnUrl`
    // fills its placeholder); `forceShow` skips the once-a-day check. Answers whether a box or
    // panel was put up (or the open panel refilled, or a bundle panel is on its way), so a caller
    // waits for `kFunc` only then; a panel that fails after that answer runs `kFunc`(null).
    bool ShowNoticeUI(NoticeInfoType type, Action kFunc, const std::string& btnStr, const std::string& btnUrl,
                      bool forceShow);
    // Given texts in the notice panel, without an entry or a rule; a panel that cannot be put up
    // runs `kFunc`(null) at once.
    void ShowNoticeUICustom(const std::string& title, const std::string& content, const std::string& btnStr,
                            const std::string& btnUrl, Action kFunc, bool skip);
    void CloseNoticeUI();
    // Deletes the stored versions; the held ones stay until the next load.
    static void ClearNoticeVersion();
    void Clear() { m_Notices.clear(); }

    const NoticeInfo* GetNotice(NoticeInfoType type) const;
    // The last shown version of each kind, as the last load read it and later showings set it.
    static const std::map<NoticeInfoType, std::string>& NoticeVersions();
    UI_LoginNotice_Panel_Update* NoticePanel() const { return m_NoticePanel.get(); }

protected:
    RootKind Root() const override { return RootKind::Any; }
    void Parse(const nlohmann::json& root) override;

private:
    static std::map<NoticeInfoType, std::string> LoadNoticeVersions();
    static void SetNoticeVersion(NoticeInfoType type, const std::string& version);
    bool ShowNoticeBox(const NoticeInfo& info, Action kFunc, const std::string& btnUrl);
    // Opens the panel (or takes the open one) and hands it to `fill`; false when no panel can open.
    // Whether the panel was put up or is on its way; a panel that fails after this answer runs
    // `failed` (the caller's continuation) instead.
    bool WithPanel(const std::string& path, bool local, std::function<void(UI_LoginNotice_Panel_Update&)> fill,
                   std::function<void()> failed = {});

    std::map<NoticeInfoType, NoticeInfo> m_Notices;
    engine::Ref<UI_LoginNotice_Panel_Update> m_NoticePanel;
    std::optional<std::array<bool, 5>> m_ShowFlags;
    std::string m_sDayTickKey = kDayTickKey;
};

}  // namespace qv

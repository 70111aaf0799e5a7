// The controller of the notice panel templates: a title, a body (one rich text, or a list of
// lines split at "\n|" when the template has a list), and one action button that runs the
// caller's action or opens the notice's link. The references are set by the template. Links
// open only when they are http or https URLs. Main thread only.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "login/NoticeInfo.h"
#include "widgets/TextPic.h"
#include "widgets/UIDiffSizeWarpContent.h"

namespace qv {

class UI_LoginNotice_Panel_Update : public engine::Component {
public:
    using Action = std::function<void(engine::GameObject*)>;
    std::string TypeName() const override { return "UI_LoginNotice_Panel_Update"; }
    void Serialize(nlohmann::json& out, engine::SerializeWriter& w) const override;
    void Deserialize(const nlohmann::json& in, engine::SerializeReader& r) override;

    engine::Ref<engine::GameObject> m_ObjBlackBG;
    engine::Ref<engine::GameObject> m_ObjBG0;
    engine::Ref<engine::GameObject> m_ObjBG;
    engine::Ref<engine::Text> m_TextTitle;
    engine::Ref<TextPic> m_TextContent;
    engine::Ref<engine::Text> m_TextBtn;
    engine::Ref<engine::Button> m_ButtonGoto;
    engine::Ref<UIDiffSizeWarpContent> m_ContentWarp;  // optional

    void ShowByNoticeInfo(const NoticeInfo& info, Action kFunc, const std::string& btnStr, const std::string& btnUrl);
    void ShowByCustom(const std::string& title, const std::string& content, const std::string& btnStr,
                      const std::string& btnUrl, Action kFunc, bool skip);
    void CloseUI();

    // "\n|" pieces of the text, empty ones dropped.
    static std::vector<std::string> SplitLines(const std::string& content);
    // Opens the URL with the platform's link opener when it is http or https; else logs.
    static void OpenLink(const std::string& url);

    const std::vector<std::string>& contentLines() const { return m_ContentLines; }
    const std::string& gotoUrl() const { return m_sGotoUrl; }
    bool skip() const { return m_bSkip; }
    NoticeInfoType noticeType() const { return m_eNoticeType; }

protected:
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;

private:
    void OnInitContentItem(engine::GameObject* item, int index);
    void BindListItems();

    std::string m_sGotoUrl;
    bool m_bSkip = false;
    NoticeInfoType m_eNoticeType = NoticeInfoType::None;
    std::vector<std::string> m_ContentLines;
    int hrefListener_ = -1;
};

}  // namespace qv

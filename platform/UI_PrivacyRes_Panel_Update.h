// The controller of the privacy window "UIPrefab/UI_PrivacyRes_Panel": fills the window from
// the privacy configuration (background opacity, the optional first dialog, labels, the pages
// of the privacy text), pages through the text (the last page's button returns to the first),
// accepts (stores the consent, closes) or, after a confirming box, quits. The references are
// set in the window template. Main thread only.
#pragma once

#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "platform/PrivacyCfg.h"

namespace qv {

class UI_PrivacyRes_Panel_Update : public engine::Component {
public:
    std::string TypeName() const override { return "UI_PrivacyRes_Panel_Update"; }
    void Serialize(nlohmann::json& out, engine::SerializeWriter& writer) const override;
    void Deserialize(const nlohmann::json& in, engine::SerializeReader& reader) override;

    engine::Ref<engine::Image> m_Image_BlackBG;
    engine::Ref<engine::GameObject> m_Node_Privacy;
    engine::Ref<engine::Text> m_Privacy_Title;
    engine::Ref<engine::Text> m_Privacy_Content;
    engine::Ref<engine::RectTransform> m_Privacy_Content_rt;
    engine::Ref<engine::GameObject> m_Privacy_Btn_1;
    engine::Ref<engine::GameObject> m_Privacy_Btn_2;
    engine::Ref<engine::GameObject> m_Privacy_Btn_3;
    engine::Ref<engine::GameObject> m_Node_Dialog;
    engine::Ref<engine::GameObject> m_Dialog_Title_Root;
    engine::Ref<engine::Text> m_Dialog_Title;
    engine::Ref<engine::Text> m_Dialog_Content;
    engine::Ref<engine::GameObject> m_Dialog_Btn_1;
    engine::Ref<engine::GameObject> m_Dialog_Btn_2;
    int m_PageCount = 0;
    int m_CurPage = 0;
    std::vector<std::string> m_PageTexts;
    std::optional<PrivacyCfg> m_Cfg;

    // Fills the window and binds its five buttons; none: logged "SetWin cfg is null".
    void SetWin(const std::optional<PrivacyCfg>& cfg);
    void CloseUI();
    void ShowPrivacyPage(int index);
    static void SetButtonLabel(engine::GameObject* button, const std::string& text);
    void OnPrivacyButtonClick(engine::GameObject* button);
    void OnRefuseConfirmed();
};

}  // namespace qv

// The view on the message-box panel: twelve references set in the template, and the four
// button actions the manager hands it. When the panel is created the close button and the
// title area are hidden and the four buttons are bound through the panel's script component.
// A pressed button runs only its own action; closing is the action's business. Main thread
// only.
#pragma once

#include <functional>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"

namespace qv {

class UI_MessageBox_Update : public engine::Component {
public:
    using Action = std::function<void()>;

    std::string TypeName() const override { return "UI_MessageBox_Update"; }
    void Serialize(nlohmann::json& out, engine::SerializeWriter& writer) const override;
    void Deserialize(const nlohmann::json& in, engine::SerializeReader& reader) override;

    engine::Ref<engine::GameObject> node_dialog;
    engine::Ref<engine::GameObject> btn_bg;
    engine::Ref<engine::GameObject> btn_close;
    engine::Ref<engine::GameObject> btn_ok;
    engine::Ref<engine::Text> text_btn_ok;
    engine::Ref<engine::GameObject> image_btn_icon_obj;
    engine::Ref<engine::Image> image_btn_icon;
    engine::Ref<engine::GameObject> btn_cancel;
    engine::Ref<engine::Text> text_btn_cancel;
    engine::Ref<engine::GameObject> text_title_obj;
    engine::Ref<engine::Text> text_title;
    engine::Ref<engine::Text> text_content;

    void SetTitleText(const std::string& text);
    void SetContentText(const std::string& text);
    void SetOkButtonText(const std::string& text);
    void SetCancelButtonText(const std::string& text);
    void SetButtonOkFunc(Action action) { okAction_ = std::move(action); }
    void SetButtonCancelFunc(Action action) { cancelAction_ = std::move(action); }
    void SetButtonCloseFunc(Action action) { closeAction_ = std::move(action); }
    void SetButtonBGFunc(Action action) { bgAction_ = std::move(action); }
    void SetBtnShowState(bool ok, bool cancel, bool bg);
    void SetOkBtnIconShowState(bool show);
    // Destroys its own panel; the template stays loaded.
    void CloseUI();
    void OnButtonClick(engine::GameObject* button);

protected:
    void Awake() override;

private:
    Action okAction_;
    Action cancelAction_;
    Action closeAction_;
    Action bgAction_;
};

}  // namespace qv

// The queue panel of the game entry: LoginQueueManager opens "UI_LoginQueue_Panel" (loaded
// from the bundles, so it arrives a frame or more later), refreshes its message and closes it;
// UI_LoginQueue_Panel_Update is the panel's controller with its three template references.
// A close asked for while the panel is still loading is held and closes the panel when it
// arrives; a later show clears it. Main thread only.
#pragma once

#include <functional>
#include <string>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/core/Serialization.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"

namespace qv {

class UI_LoginQueue_Panel_Update : public engine::Component {
public:
    using Action = std::function<void(engine::GameObject*)>;
    std::string TypeName() const override { return "UI_LoginQueue_Panel_Update"; }

    engine::Ref<engine::Text> m_TextContent;
    engine::Ref<engine::Text> m_TextBtn;
    engine::Ref<engine::Button> m_Btn;

    // Shows the text and binds the button to the action (to CloseUI when none).
    void ShowContent(const std::string& text, Action action);
    void UpdateContent(const std::string& text);
    // Closes the panel through the panel factory, keeping its template.
    void CloseUI();
    void ButtonClick() {}

    void Serialize(nlohmann::json& out, engine::SerializeWriter& writer) const override;
    void Deserialize(const nlohmann::json& in, engine::SerializeReader& reader) override;
};

class LoginQueueManager {
public:
    static constexpr const char* kTemplate = "UI_LoginQueue_Panel";

    // Made on first use; dropped by the runtime reset.
    static LoginQueueManager& Instance();

    void ShowLoginQueueUI(const std::string& _sContentStr, UI_LoginQueue_Panel_Update::Action _kFunc);
    void UpdateContent(const std::string& text);
    void CloseNoticeUI();

    UI_LoginQueue_Panel_Update* queuePanel() const { return queuePanel_.get(); }
    bool closePending() const { return closePending_; }

private:
    engine::Ref<UI_LoginQueue_Panel_Update> queuePanel_;
    // The text and action the arriving panel shows (the latest show while it loads).
    std::string pendingText_;
    UI_LoginQueue_Panel_Update::Action pendingAction_;
    bool loading_ = false;
    bool closePending_ = false;
};

}  // namespace qv

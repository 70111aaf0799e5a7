/*
 * Keeps at most one login queue panel, created on demand through the frame's panel factory, and
 * fills it with a text and a button action. Creation answers through a callback, so requests made
 * meanwhile are held as pending text, action and close, and are settled when the panel arrives.
 */
#include "login/LoginQueueManager.h"

#include "engine/core/Debug.h"
#include "engine/core/SessionSlot.h"
#include "frame/FrameLinks.h"
#include "frame/LuaBehaviour.h"

namespace qv {

void UI_LoginQueue_Panel_Update::ShowContent(const std::string& text, Action action) {
    UpdateContent(text);
    engine::Button* button = m_Btn.get();
    if (!button) {
        engine::Debug::LogError("[LoginQueueManager] the queue panel has no button");
        return;
    }
    engine::GameObject* buttonObject = button->gameObject();
    // The click needs a LuaBehaviour: the panel's own is preferred, then the button's, and one is
    // added to the button only if both lack it.
    LuaBehaviour* behaviour = gameObject()->GetComponent<LuaBehaviour>();
    if (!behaviour) behaviour = buttonObject->GetComponent<LuaBehaviour>();
    if (!behaviour) behaviour = buttonObject->AddComponent<LuaBehaviour>();
    if (action) {
        behaviour->AddClick(buttonObject, std::move(action));
    } else {
        // The default click closes the panel. It holds a Ref, so a click arriving after the
        // panel's destruction does nothing.
        engine::Ref<UI_LoginQueue_Panel_Update> self(this);
        behaviour->AddClick(buttonObject, [self](engine::GameObject*) {
            if (self) self->CloseUI();
        });
    }
}

// The three keys must match those in Deserialize, or the references are not found again on
// loading.
void UI_LoginQueue_Panel_Update::Serialize(nlohmann::json& out, engine::SerializeWriter& w) const {
    out["m_TextContent"] = w.WriteRef(m_TextContent.get());
    out["m_TextBtn"] = w.WriteRef(m_TextBtn.get());
    out["m_Btn"] = w.WriteRef(m_Btn.get());
}

void UI_LoginQueue_Panel_Update::Deserialize(const nlohmann::json& in, engine::SerializeReader& r) {
    m_TextContent = r.ReadRef<engine::Text>(in, "m_TextContent");
    m_TextBtn = r.ReadRef<engine::Text>(in, "m_TextBtn");
    m_Btn = r.ReadRef<engine::Button>(in, "m_Btn");
}

void UI_LoginQueue_Panel_Update::UpdateContent(const std::string& text) {
    if (engine::Text* content = m_TextContent.get()) content->SetText(text);
}

void UI_LoginQueue_Panel_Update::CloseUI() {
    FrameLinks& links = FrameLinks::Get();
    if (links.closePanel)
        links.closePanel(gameObject(), true);
    else
        engine::Object::Destroy(gameObject());
}

LoginQueueManager& LoginQueueManager::Instance() {
    auto& slot = engine::SessionSlot<std::unique_ptr<LoginQueueManager>>();
    if (!slot) slot = std::make_unique<LoginQueueManager>();
    return *slot;
}

void LoginQueueManager::ShowLoginQueueUI(const std::string& _sContentStr, UI_LoginQueue_Panel_Update::Action _kFunc) {
    // A new request cancels a close still pending, so show, close, show during one creation ends
    // with the panel visible.
    closePending_ = false;
    if (UI_LoginQueue_Panel_Update* panel = queuePanel_.get()) {
        panel->ShowContent(_sContentStr, std::move(_kFunc));
        return;
    }
    FrameLinks& links = FrameLinks::Get();
    if (!links.createPanel) {
        engine::Debug::LogError(std::string("[LoginQueueManager] no panel factory for ") + kTemplate);
        return;
    }
    if (loading_) {
        // One creation at a time; the arriving panel shows the latest request.
        pendingText_ = _sContentStr;
        pendingAction_ = std::move(_kFunc);
        return;
    }
    // Set before createPanel, since a factory that answers within the call clears it in the
    // callback; setting it afterwards would leave it stuck at true.
    loading_ = true;
    pendingText_ = _sContentStr;
    pendingAction_ = std::move(_kFunc);
    links.createPanel(
        kTemplate,
        [](engine::GameObject* go) {
            LoginQueueManager& self = Instance();
            self.loading_ = false;
            auto* panel = go ? go->GetComponent<UI_LoginQueue_Panel_Update>() : nullptr;
            self.queuePanel_ = panel;
            if (!panel) {
                engine::Debug::LogError("[LoginQueueManager] the queue panel has no controller");
                return;
            }
            // A close was asked for during creation, so the panel is closed without ever receiving
            // the pending text.
            if (self.closePending_) {
                self.closePending_ = false;
                panel->CloseUI();
                self.queuePanel_ = nullptr;
                return;
            }
            panel->ShowContent(self.pendingText_, std::move(self.pendingAction_));
            // A moved-from std::function has an unspecified value, so it is emptied explicitly.
            self.pendingAction_ = nullptr;
        },
        false);
}

void LoginQueueManager::UpdateContent(const std::string& text) {
    if (UI_LoginQueue_Panel_Update* panel = queuePanel_.get()) panel->UpdateContent(text);
}

void LoginQueueManager::CloseNoticeUI() {
    if (UI_LoginQueue_Panel_Update* panel = queuePanel_.get()) {
        panel->CloseUI();
        queuePanel_ = nullptr;
    } else if (loading_) {
        // There is no panel to close yet, so the wish is noted for the creation callback. With
        // neither a panel nor a creation under way, nothing is recorded.
        closePending_ = true;
    }
}

}  // namespace qv

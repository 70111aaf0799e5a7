/*
 * Forwards texts, visibility flags and button presses between the message-box panel and whoever
 * drives it. Deserialize fills the references, Awake hides two parts and binds one shared click
 * handler to the buttons, and the setters then fill in the box for a request. A press reaches
 * OnButtonClick, which finds the button by comparing references and runs the action stored for it
 * at that moment, so actions may be set or replaced after Awake. Missing references are skipped
 * throughout.
 */
#include "ui/UI_MessageBox_Update.h"

#include "engine/core/Serialization.h"
#include "frame/LuaBehaviour.h"
#include "ui/PanelManager.h"

namespace qv {
namespace {

// A template may leave a reference unset, so the null check lets a box without that label still
// work.
void SetLabel(engine::Text* label, const std::string& text) {
    if (label) label->SetText(text);
}

void SetActive(engine::GameObject* go, bool on) {
    if (go) go->SetActive(on);
}

}  // namespace

// The keys must stay identical to those in Deserialize; a key changed on one side only loses that
// reference on a round trip.
void UI_MessageBox_Update::Serialize(nlohmann::json& out, engine::SerializeWriter& w) const {
    out["node_dialog"] = w.WriteRef(node_dialog.get());
    out["btn_bg"] = w.WriteRef(btn_bg.get());
    out["btn_close"] = w.WriteRef(btn_close.get());
    out["btn_ok"] = w.WriteRef(btn_ok.get());
    out["text_btn_ok"] = w.WriteRef(text_btn_ok.get());
    out["image_btn_icon_obj"] = w.WriteRef(image_btn_icon_obj.get());
    out["image_btn_icon"] = w.WriteRef(image_btn_icon.get());
    out["btn_cancel"] = w.WriteRef(btn_cancel.get());
    out["text_btn_cancel"] = w.WriteRef(text_btn_cancel.get());
    out["text_title_obj"] = w.WriteRef(text_title_obj.get());
    out["text_title"] = w.WriteRef(text_title.get());
    out["text_content"] = w.WriteRef(text_content.get());
}

void UI_MessageBox_Update::Deserialize(const nlohmann::json& in, engine::SerializeReader& r) {
    node_dialog = r.ReadRef<engine::GameObject>(in, "node_dialog");
    btn_bg = r.ReadRef<engine::GameObject>(in, "btn_bg");
    btn_close = r.ReadRef<engine::GameObject>(in, "btn_close");
    btn_ok = r.ReadRef<engine::GameObject>(in, "btn_ok");
    text_btn_ok = r.ReadRef<engine::Text>(in, "text_btn_ok");
    image_btn_icon_obj = r.ReadRef<engine::GameObject>(in, "image_btn_icon_obj");
    image_btn_icon = r.ReadRef<engine::Image>(in, "image_btn_icon");
    btn_cancel = r.ReadRef<engine::GameObject>(in, "btn_cancel");
    text_btn_cancel = r.ReadRef<engine::Text>(in, "text_btn_cancel");
    text_title_obj = r.ReadRef<engine::GameObject>(in, "text_title_obj");
    text_title = r.ReadRef<engine::Text>(in, "text_title");
    text_content = r.ReadRef<engine::Text>(in, "text_content");
}

void UI_MessageBox_Update::Awake() {
    SetActive(btn_close.get(), false);
    // SetTitleText only writes the label, and nothing in this class shows the title area again, so
    // a title stays invisible unless other code activates it.
    SetActive(text_title_obj.get(), false);
    // The handlers hold a Ref instead of a raw this, so a click delivered after the view was
    // destroyed finds null and does nothing.
    engine::Ref<UI_MessageBox_Update> me(this);
    for (engine::GameObject* button : {btn_ok.get(), btn_cancel.get(), btn_close.get(), btn_bg.get()}) {
        if (!button) continue;
        auto* behaviour = button->AddComponent<LuaBehaviour>();
        behaviour->AddClick(button, [me](engine::GameObject* clicked) {
            if (UI_MessageBox_Update* view = me.get()) view->OnButtonClick(clicked);
        });
    }
}

void UI_MessageBox_Update::SetTitleText(const std::string& text) { SetLabel(text_title.get(), text); }
void UI_MessageBox_Update::SetContentText(const std::string& text) { SetLabel(text_content.get(), text); }
void UI_MessageBox_Update::SetOkButtonText(const std::string& text) { SetLabel(text_btn_ok.get(), text); }
void UI_MessageBox_Update::SetCancelButtonText(const std::string& text) { SetLabel(text_btn_cancel.get(), text); }

// The close button is not covered and keeps the hidden state from Awake. Passing false, false,
// true leaves just the background button, as a tips box needs.
void UI_MessageBox_Update::SetBtnShowState(bool ok, bool cancel, bool bg) {
    SetActive(btn_ok.get(), ok);
    SetActive(btn_cancel.get(), cancel);
    SetActive(btn_bg.get(), bg);
}

void UI_MessageBox_Update::SetOkBtnIconShowState(bool show) {
    engine::GameObject* icon = image_btn_icon_obj.get();
    // SetActive is called only on a real change, so repeating the same value has no effect on the
    // icon object.
    if (icon && icon->activeSelf() != show) icon->SetActive(show);
}

void UI_MessageBox_Update::CloseUI() { PanelManager::ClosePanelUI(gameObject(), true); }

void UI_MessageBox_Update::OnButtonClick(engine::GameObject* button) {
    // A null button would otherwise equal the first unset reference below and run that button's
    // action.
    if (!button) return;
    // Copied: the action may close the box, which destroys this view.
    Action action;
    if (button == btn_ok.get()) {
        action = okAction_;
    } else if (button == btn_cancel.get()) {
        action = cancelAction_;
    } else if (button == btn_close.get()) {
        action = closeAction_;
    } else if (button == btn_bg.get()) {
        action = bgAction_;
    }
    // Calling an empty std::function throws, so a button without an action is ignored. No member
    // may be touched after this call, because the view may be gone.
    if (action) action();
}

}  // namespace qv

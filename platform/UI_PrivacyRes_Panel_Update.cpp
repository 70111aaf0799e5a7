/*
 * Fills the privacy panel from a configuration and turns its button clicks into acceptance, page
 * turning or refusal. SetWin comes first: it stores the configuration, chooses between the short
 * dialog and the paged privacy text, and attaches the click handlers. OnPrivacyButtonClick then
 * tells the buttons apart by object identity and switches nodes, turns the page, reports
 * acceptance, or asks for confirmation before the game quits. Message boxes, and closing the panel
 * where a link is set for it, go through the links of PrivacyResMgr.
 */
#include "platform/UI_PrivacyRes_Panel_Update.h"

#include "engine/core/Application.h"
#include "engine/core/Debug.h"
#include "engine/core/GameObject.h"
#include "engine/core/Object.h"
#include "engine/core/Serialization.h"
#include "frame/LuaBehaviour.h"
#include "platform/PrivacyResMgr.h"

namespace qv {
namespace {

// Tolerates an unset reference, so a panel layout may leave out optional nodes.
void SetActive(engine::GameObject* go, bool on) {
    if (go) go->SetActive(on);
}

void SetText(engine::Text* text, const std::string& value) {
    // An empty value keeps the text that the object already shows.
    if (text && !value.empty()) text->SetText(value);
}

}  // namespace

// The keys must match those in Deserialize exactly, or a saved reference is not found again on
// loading.
void UI_PrivacyRes_Panel_Update::Serialize(nlohmann::json& out, engine::SerializeWriter& w) const {
    out["m_Image_BlackBG"] = w.WriteRef(m_Image_BlackBG.get());
    out["m_Node_Privacy"] = w.WriteRef(m_Node_Privacy.get());
    out["m_Privacy_Title"] = w.WriteRef(m_Privacy_Title.get());
    out["m_Privacy_Content"] = w.WriteRef(m_Privacy_Content.get());
    out["m_Privacy_Content_rt"] = w.WriteRef(m_Privacy_Content_rt.get());
    out["m_Privacy_Btn_1"] = w.WriteRef(m_Privacy_Btn_1.get());
    out["m_Privacy_Btn_2"] = w.WriteRef(m_Privacy_Btn_2.get());
    out["m_Privacy_Btn_3"] = w.WriteRef(m_Privacy_Btn_3.get());
    out["m_Node_Dialog"] = w.WriteRef(m_Node_Dialog.get());
    out["m_Dialog_Title_Root"] = w.WriteRef(m_Dialog_Title_Root.get());
    out["m_Dialog_Title"] = w.WriteRef(m_Dialog_Title.get());
    out["m_Dialog_Content"] = w.WriteRef(m_Dialog_Content.get());
    out["m_Dialog_Btn_1"] = w.WriteRef(m_Dialog_Btn_1.get());
    out["m_Dialog_Btn_2"] = w.WriteRef(m_Dialog_Btn_2.get());
}

// Only the object references are restored. The configuration and page state are not saved, so a
// loaded panel needs SetWin before its pages can be shown.
void UI_PrivacyRes_Panel_Update::Deserialize(const nlohmann::json& in, engine::SerializeReader& r) {
    m_Image_BlackBG = r.ReadRef<engine::Image>(in, "m_Image_BlackBG");
    m_Node_Privacy = r.ReadRef<engine::GameObject>(in, "m_Node_Privacy");
    m_Privacy_Title = r.ReadRef<engine::Text>(in, "m_Privacy_Title");
    m_Privacy_Content = r.ReadRef<engine::Text>(in, "m_Privacy_Content");
    m_Privacy_Content_rt = r.ReadRef<engine::RectTransform>(in, "m_Privacy_Content_rt");
    m_Privacy_Btn_1 = r.ReadRef<engine::GameObject>(in, "m_Privacy_Btn_1");
    m_Privacy_Btn_2 = r.ReadRef<engine::GameObject>(in, "m_Privacy_Btn_2");
    m_Privacy_Btn_3 = r.ReadRef<engine::GameObject>(in, "m_Privacy_Btn_3");
    m_Node_Dialog = r.ReadRef<engine::GameObject>(in, "m_Node_Dialog");
    m_Dialog_Title_Root = r.ReadRef<engine::GameObject>(in, "m_Dialog_Title_Root");
    m_Dialog_Title = r.ReadRef<engine::Text>(in, "m_Dialog_Title");
    m_Dialog_Content = r.ReadRef<engine::Text>(in, "m_Dialog_Content");
    m_Dialog_Btn_1 = r.ReadRef<engine::GameObject>(in, "m_Dialog_Btn_1");
    m_Dialog_Btn_2 = r.ReadRef<engine::GameObject>(in, "m_Dialog_Btn_2");
}

void UI_PrivacyRes_Panel_Update::SetWin(const std::optional<PrivacyCfg>& cfg) {
    if (!cfg) {
        engine::Debug::LogError("SetWin cfg is null");
        return;
    }
    m_Cfg = cfg;
    // A negative alpha keeps the background's present colour. Otherwise 0 is fully transparent,
    // 128 gives about 0.5, and 255 or more is held at 1.
    if (cfg->blackBGAlpha >= 0 && m_Image_BlackBG) {
        float alpha = cfg->blackBGAlpha >= 255 ? 1.0f : static_cast<float>(cfg->blackBGAlpha) / 255.0f;
        m_Image_BlackBG->SetColor(engine::Color(0, 0, 0, alpha));
    }
    // An empty title leaves the title root as it is; it is switched on here but not off.
    if (!cfg->dialogTitle.empty()) {
        SetActive(m_Dialog_Title_Root.get(), true);
        SetText(m_Dialog_Title.get(), cfg->dialogTitle);
    }
    // The dialog content alone decides which node is seen first. With content the dialog opens and
    // its first button leads on to the privacy text; without it the privacy text opens directly.
    const bool dialog = !cfg->dialogContent.empty();
    if (dialog) SetText(m_Dialog_Content.get(), cfg->dialogContent);
    SetActive(m_Node_Dialog.get(), dialog);
    SetActive(m_Node_Privacy.get(), !dialog);

    SetButtonLabel(m_Dialog_Btn_1.get(), cfg->dialogBtn1Str);
    SetButtonLabel(m_Dialog_Btn_2.get(), cfg->strOk);
    SetText(m_Privacy_Title.get(), cfg->privacyTitle);
    SetButtonLabel(m_Privacy_Btn_1.get(), cfg->strOk);
    SetButtonLabel(m_Privacy_Btn_2.get(), cfg->strRefuse);
    SetButtonLabel(m_Privacy_Btn_3.get(), cfg->strNext);

    // Tested in this order because front() needs a non-empty list. An empty first page counts as
    // no pages at all, while an empty later page is accepted and shown blank.
    if (cfg->privacyContent && !cfg->privacyContent->empty() && !cfg->privacyContent->front().empty()) {
        // The count and texts have to be in place before ShowPrivacyPage, which reads both.
        m_PageCount = static_cast<int>(cfg->privacyContent->size());
        m_PageTexts = *cfg->privacyContent;
        ShowPrivacyPage(0);
    }

    LuaBehaviour* behaviour = GetComponent<LuaBehaviour>();
    if (!behaviour) behaviour = gameObject()->AddComponent<LuaBehaviour>();
    // The handlers hold a Ref and test it on each click instead of capturing `this`, so a click is
    // dropped when the Ref no longer yields the panel.
    engine::Ref<UI_PrivacyRes_Panel_Update> me(this);
    for (engine::GameObject* button : {m_Dialog_Btn_1.get(), m_Dialog_Btn_2.get(), m_Privacy_Btn_1.get(),
                                       m_Privacy_Btn_2.get(), m_Privacy_Btn_3.get()}) {
        if (!button) continue;
        behaviour->AddClick(button, [me](engine::GameObject* clicked) {
            if (UI_PrivacyRes_Panel_Update* view = me.get()) view->OnPrivacyButtonClick(clicked);
        });
    }
}

void UI_PrivacyRes_Panel_Update::CloseUI() {
    // A set link takes over the closing; without one the panel's object is destroyed directly.
    // Either way, callers should not rely on the panel afterwards.
    if (PrivacyResMgr::links().closePanel)
        PrivacyResMgr::links().closePanel(gameObject(), true);
    else
        engine::Object::Destroy(gameObject());
}

void UI_PrivacyRes_Panel_Update::ShowPrivacyPage(int index) {
    // Without pages there is nothing to show; the page button then does nothing.
    if (m_PageCount < 1 || m_PageTexts.empty()) return;
    // A single page has nowhere to turn to, so the page button is hidden.
    if (m_PageCount == 1) SetActive(m_Privacy_Btn_3.get(), false);
    // An index outside 1 to the last page goes back to page 0. With three pages the button leads
    // from 0 to 1, then to 2, where its label becomes strFirst, and then asks for 3, which shows
    // page 0 and restores strNext. Page 1 needs no label change, since page 0 has already set
    // strNext.
    if (index >= 1 && index <= m_PageCount - 1) {
        if (index == m_PageCount - 1 && m_Cfg) SetButtonLabel(m_Privacy_Btn_3.get(), m_Cfg->strFirst);
        m_CurPage = index;
    } else {
        if (m_Cfg) SetButtonLabel(m_Privacy_Btn_3.get(), m_Cfg->strNext);
        m_CurPage = 0;
    }
    if (m_Privacy_Content) m_Privacy_Content->SetText(m_PageTexts[static_cast<size_t>(m_CurPage)]);
    // Moves the text back to its origin, so a new page does not start at the offset the last one
    // was scrolled to.
    if (m_Privacy_Content_rt) m_Privacy_Content_rt->SetAnchoredPosition({0, 0});
}

void UI_PrivacyRes_Panel_Update::SetButtonLabel(engine::GameObject* button, const std::string& text) {
    if (!button || text.empty()) return;
    // A button without a Text beneath it is left alone.
    if (auto* label = button->GetComponentInChildren<engine::Text>(true)) label->SetText(text);
}

void UI_PrivacyRes_Panel_Update::OnPrivacyButtonClick(engine::GameObject* button) {
    // Needed before the comparisons: a null button would equal the first button reference that is
    // unset and trigger its action.
    if (!button) return;
    engine::Debug::Log("ButtonFunc:" + button->name());
    if (button == m_Dialog_Btn_1.get()) {
        // Moving on to the full text accepts nothing yet.
        SetActive(m_Node_Dialog.get(), false);
        SetActive(m_Node_Privacy.get(), true);
    } else if (button == m_Dialog_Btn_2.get() || button == m_Privacy_Btn_1.get()) {
        // The acceptance is reported before CloseUI, which may destroy this panel.
        PrivacyResMgr::PrivacyOk();
        CloseUI();
    } else if (button == m_Privacy_Btn_3.get()) {
        // May ask for one page past the last; ShowPrivacyPage then starts over.
        ShowPrivacyPage(m_CurPage + 1);
    } else if (button == m_Privacy_Btn_2.get()) {
        const auto& links = PrivacyResMgr::links();
        // Without a message box the refusal is dropped: the panel stays open and the game keeps
        // running.
        if (!links.showOkCancelBox) {
            engine::Debug::LogError("[PrivacyResMgr] no message box to confirm the refusal");
            return;
        }
        // The box answers later, when the panel may be gone, so the confirmation also goes through
        // a Ref.
        engine::Ref<UI_PrivacyRes_Panel_Update> me(this);
        links.showOkCancelBox(
            m_Cfg ? m_Cfg->strRefuseMsg : std::string(),
            [me] {
                if (UI_PrivacyRes_Panel_Update* view = me.get()) view->OnRefuseConfirmed();
            },
            [] {
                // Cancelling closes the box alone, leaving the panel open for another choice.
                if (PrivacyResMgr::links().closeMessageBox) PrivacyResMgr::links().closeMessageBox();
            });
    }
}

void UI_PrivacyRes_Panel_Update::OnRefuseConfirmed() {
    // The box is closed first and the panel next. After CloseUI no member is used, since the panel
    // may already be destroyed; Quit needs none.
    if (PrivacyResMgr::links().closeMessageBox) PrivacyResMgr::links().closeMessageBox();
    CloseUI();
    engine::Application::Quit();
}

}  // namespace qv

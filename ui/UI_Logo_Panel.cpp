/*
 * Shows the start-up logo in the layout that the configuration asks for. Start loads the values,
 * records the panel as the live one, switches the layouts and then fills the labels. GetInst reads
 * that record and OnDestroy clears it. A second, separate component passes its frame and disable
 * events on to a script module.
 */
#include "ui/UI_Logo_Panel.h"

#include "engine/core/Serialization.h"
#include "engine/core/SessionSlot.h"
#include "foundation/Client.h"
#include "foundation/DebugLog.h"
#include "foundation/FileLogDebug.h"
#include "foundation/PackageCustomCfgMgr.h"
#include "foundation/Util.h"
#include "ui/PanelManager.h"
#include "ui/UITools.h"

namespace qv {
namespace {

struct LogoSlot {
    engine::Ref<UI_Logo_Panel> live;
    // Forgets the panel without closing it.
    void reset() { live = nullptr; }
};

LogoSlot& S() { return engine::SessionSlot<LogoSlot>(); }

void SetActive(const engine::Ref<engine::GameObject>& go, bool on) {
    if (go) go->SetActive(on);
}

// Empty and "0" keep the template's text.
void Write(const engine::Ref<engine::Text>& label, const std::string& value) {
    if (label && !value.empty() && value != "0") label->SetText(value);
}

// Gives null when the layout is missing, or when the path leads to no text component. Write skips
// null labels, so a template may lack one of these lines.
engine::Text* FindText(const engine::Ref<engine::GameObject>& layout, const std::string& path) {
    if (!layout) return nullptr;
    return dynamic_cast<engine::Text*>(UITools::GetComponentByFindChild(layout->transform(), path, "Text"));
}

}  // namespace

void UI_Logo_Panel::Serialize(nlohmann::json& out, engine::SerializeWriter& w) const {
    out["m_NodeType1"] = w.WriteRef(m_NodeType1.get());
    out["m_NodeType2"] = w.WriteRef(m_NodeType2.get());
    out["m_TextInfoB"] = w.WriteRef(m_TextInfoB.get());
}

void UI_Logo_Panel::Deserialize(const nlohmann::json& in, engine::SerializeReader& r) {
    m_NodeType1 = r.ReadRef<engine::GameObject>(in, "m_NodeType1");
    m_NodeType2 = r.ReadRef<engine::GameObject>(in, "m_NodeType2");
    m_TextInfoB = r.ReadRef<engine::Text>(in, "m_TextInfoB");
}

UI_Logo_Panel* UI_Logo_Panel::GetInst() { return S().live.get(); }

void UI_Logo_Panel::CloseUI() { PanelManager::ClosePanelUI(gameObject(), true); }

void UI_Logo_Panel::ShowBlackBG() {
    SetActive(m_NodeType1, false);
    SetActive(m_NodeType2, false);
    if (m_TextInfoB) m_TextInfoB->gameObject()->SetActive(false);
}

// Only gathers values and finds labels. Writing is left to Start, because the logo type decides
// which label gets which text.
void UI_Logo_Panel::LoadLogoConfig() {
    m_LogoType = Client::LogoType();
    m_LogoText = Client::LogoText();
    DebugLog::LogFormat("UI_Logo_Panel,LogoType:{0},LogoText:{1}", m_LogoType, m_LogoText);
    m_TextInfo1 = FindText(m_NodeType1, "Text_Info");
    m_TextInfo1Sub = FindText(m_NodeType1, "Text_Info/Text_Info1");
    m_TextInfo2 = FindText(m_NodeType2, "Text_Info");
    m_HealthAnn1 = PackageCustomSystem::PackageCustomCfgMgr::GetInst().LogoHealthAnnText1();
    m_HealthAnn2 = PackageCustomSystem::PackageCustomCfgMgr::GetInst().LogoHealthAnnText2();
}

void UI_Logo_Panel::Start() {
    // Logging is switched on first because LoadLogoConfig already writes a log line.
    DebugLog::SetEnableState(true, false);
    FileLogDebug::SetIsEditorState(false, true);
    LoadLogoConfig();
    S().live = this;
    // Layout by logo type: first layout, second layout, logo text line.
    bool first = true, second = false, line = true;
    // Type 0 keeps the defaults: first layout and text line. Type 1 shows neither layout nor line,
    // type 2 the second layout with the line, type 3 the second layout alone. An unlisted value
    // such as 7 looks like type 0 but keeps the template's health texts, since those are written
    // for 0, 2 and 3 only.
    switch (m_LogoType) {
        case 1: first = false; line = false; break;
        case 2: first = false; second = true; break;
        case 3: first = false; second = true; line = false; break;
        default: break;
    }
    SetActive(m_NodeType1, first);
    SetActive(m_NodeType2, second);
    if (m_TextInfoB) m_TextInfoB->gameObject()->SetActive(line);
    // Everything that could be written to is hidden for this type.
    if (m_LogoType == 1) return;
    Write(m_TextInfoB, m_LogoText);
    if (m_LogoType == 0) {
        Write(m_TextInfo1, m_HealthAnn1);
        Write(m_TextInfo1Sub, m_HealthAnn2);
    } else if (m_LogoType == 2 || m_LogoType == 3) {
        // The second layout has a single label here, so the second announcement is not shown with
        // it.
        Write(m_TextInfo2, m_HealthAnn1);
    }
}

void UI_Logo_Panel::OnDestroy() {
    // The comparison keeps a panel that is destroyed late from clearing the record of a newer one.
    if (S().live.get() == this) S().live = nullptr;
}

// The object's name selects the script module, so renaming the object in the template breaks both
// this call and the one in OnDisable.
void UI_Loading_Update::Update() { Util::CallMethod(gameObject()->name(), "Update"); }

void UI_Loading_Update::OnDisable() { Util::CallMethod(gameObject()->name(), "Close"); }

}  // namespace qv

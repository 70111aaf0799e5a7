/*
 * Fills a notice panel from a notice or from plain strings and wires its single button.
 * ShowByNoticeInfo picks the texts and hands them to ShowByCustom, which either measures the body
 * line by line and adds it to the list, or sets it as one text. The list asks back for an item's
 * text through OnInitContentItem, which reads m_ContentLines by index, so that vector has to match
 * the items added. Links from the body and from the button both end in OpenLink.
 */
#include "login/UI_LoginNotice_Panel_Update.h"

#include "engine/core/Application.h"
#include "engine/core/Debug.h"
#include "engine/core/Object.h"
#include "engine/core/Serialization.h"
#include "engine/ui/RectTransform.h"
#include "foundation/Client.h"
#include "foundation/StringConst.h"
#include "foundation/StringFormat.h"
#include "frame/FrameLinks.h"
#include "frame/LuaBehaviour.h"
#include "login/ServerListConfig.h"

namespace qv {
namespace {

using Key = NoticeInfoValueEnum;

constexpr const char* kLineSeparator = "\n|";

std::string Text(int id) { return StringConst::GetText(id).value_or(""); }

bool IsWebUrl(const std::string& url) {
    for (const std::string scheme : {"http://", "https://"}) {
        if (url.size() > scheme.size() && url.compare(0, scheme.size(), scheme) == 0) return true;
    }
    return false;
}

}  // namespace

std::vector<std::string> UI_LoginNotice_Panel_Update::SplitLines(const std::string& content) {
    std::vector<std::string> lines;
    const std::string separator = kLineSeparator;
    size_t from = 0;
    for (;;) {
        const size_t at = content.find(separator, from);
        const std::string piece = content.substr(from, at == std::string::npos ? std::string::npos : at - from);
        // "A\n|B\n|\n|C" gives A, B and C. A line break without the bar stays inside its piece.
        if (!piece.empty()) lines.push_back(piece);
        if (at == std::string::npos) return lines;
        from = at + separator.size();
    }
}

void UI_LoginNotice_Panel_Update::OpenLink(const std::string& url) {
    if (!IsWebUrl(url)) {
        engine::Debug::LogError("[UI_LoginNotice_Panel_Update]refused to open a link that is not http or https: " +
                                url);
        return;
    }
    engine::Application::OpenURL(url);
}

void UI_LoginNotice_Panel_Update::Serialize(nlohmann::json& out, engine::SerializeWriter& w) const {
    out["m_ObjBlackBG"] = w.WriteRef(m_ObjBlackBG.get());
    out["m_ObjBG0"] = w.WriteRef(m_ObjBG0.get());
    out["m_ObjBG"] = w.WriteRef(m_ObjBG.get());
    out["m_TextTitle"] = w.WriteRef(m_TextTitle.get());
    out["m_TextContent"] = w.WriteRef(m_TextContent.get());
    out["m_TextBtn"] = w.WriteRef(m_TextBtn.get());
    out["m_ButtonGoto"] = w.WriteRef(m_ButtonGoto.get());
    out["m_ContentWarp"] = w.WriteRef(m_ContentWarp.get());
}

void UI_LoginNotice_Panel_Update::Deserialize(const nlohmann::json& in, engine::SerializeReader& r) {
    m_ObjBlackBG = r.ReadRef<engine::GameObject>(in, "m_ObjBlackBG");
    m_ObjBG0 = r.ReadRef<engine::GameObject>(in, "m_ObjBG0");
    m_ObjBG = r.ReadRef<engine::GameObject>(in, "m_ObjBG");
    m_TextTitle = r.ReadRef<engine::Text>(in, "m_TextTitle");
    m_TextContent = r.ReadRef<TextPic>(in, "m_TextContent");
    m_TextBtn = r.ReadRef<engine::Text>(in, "m_TextBtn");
    m_ButtonGoto = r.ReadRef<engine::Button>(in, "m_ButtonGoto");
    m_ContentWarp = r.ReadRef<UIDiffSizeWarpContent>(in, "m_ContentWarp");
}

void UI_LoginNotice_Panel_Update::Awake() { BindListItems(); }

void UI_LoginNotice_Panel_Update::BindListItems() {
    if (m_ContentWarp) {
        // The list keeps this callback, so it holds a Ref that is tested on use instead of a raw
        // this.
        m_ContentWarp->onInitializeItem = [self = engine::Ref<UI_LoginNotice_Panel_Update>(this)](
                                              engine::GameObject* item, int index) {
            if (self) self->OnInitContentItem(item, index);
        };
    }
}

void UI_LoginNotice_Panel_Update::OnEnable() {
    // hrefListener_ is -1 while nothing is registered, so a repeated enable adds no second
    // listener and OnDisable knows whether there is one to remove.
    if (m_TextContent && hrefListener_ < 0) hrefListener_ = m_TextContent->onHrefClick.AddListener(&OpenLink);
}

void UI_LoginNotice_Panel_Update::OnDisable() {
    if (m_TextContent && hrefListener_ >= 0) m_TextContent->onHrefClick.RemoveListener(hrefListener_);
    hrefListener_ = -1;
}

void UI_LoginNotice_Panel_Update::OnInitContentItem(engine::GameObject* item, int index) {
    // After the single-text branch of ShowByCustom has cleared the lines, a late request for an
    // item ends here.
    if (!item || index < 0 || index >= static_cast<int>(m_ContentLines.size())) return;
    if (auto* text = item->GetComponentInChildren<engine::Text>(true)) text->SetText(m_ContentLines[index]);
}

void UI_LoginNotice_Panel_Update::ShowByNoticeInfo(const NoticeInfo& info, Action kFunc, const std::string& btnStr,
                                                   const std::string& btnUrl) {
    m_eNoticeType = static_cast<NoticeInfoType>(info.GetInt(Key::type));
    std::string title = info.GetString(Key::title);
    std::string body = info.GetString(Key::content);
    // A non-empty argument wins over the notice's own value, for the button text here and for the
    // link below.
    std::string button = btnStr.empty() ? info.GetString(Key::btntext) : btnStr;
    const std::string link = btnUrl.empty() ? info.GetString(Key::url) : btnUrl;
    const bool skip = info.GetInt(Key::skip) != 0;
    // A ForceUpdateNotice with stringconst 0 gets fixed texts, the body being given the client
    // version and the list's two bounds. This overrides even a btnStr passed in; link and skip
    // stay as chosen above.
    if (info.GetInt(Key::stringconst) == 0 && m_eNoticeType == NoticeInfoType::ForceUpdateNotice) {
        const ServerListConfig& list = ServerListConfig::Instance();
        title = Text(302);
        body = StringFormat::Format(Text(303), {FormatArg(Client::Version()), FormatArg(list.GetServerMinVersoin()),
                                                FormatArg(list.GetServerMaxVersoin())});
        button = Text(304);
    }
    ShowByCustom(title, body, button, link, std::move(kFunc), skip);
}

void UI_LoginNotice_Panel_Update::ShowByCustom(const std::string& title, const std::string& content,
                                               const std::string& btnStr, const std::string& btnUrl, Action kFunc,
                                               bool skip) {
    if (m_ContentWarp && m_TextContent) {
        // Bound again so that the list can fill its items even when this runs before Awake.
        BindListItems();
        // The hidden text serves as a ruler: each line is set on it in turn, and its preferred
        // height becomes the height of that line's item.
        m_TextContent->gameObject()->SetActive(false);
        // A second fill shows exactly its own lines.
        m_ContentWarp->ClearItems();
        // Has to be filled before the first AddItem, since the item callback looks its text up
        // here.
        m_ContentLines = SplitLines(content);
        auto* rect = dynamic_cast<engine::RectTransform*>(m_TextContent->gameObject()->transform());
        const float width = rect ? rect->sizeDelta().x : 0.0f;
        for (int i = 0; i < static_cast<int>(m_ContentLines.size()); ++i) {
            m_TextContent->SetText(m_ContentLines[i]);
            m_ContentWarp->AddItem(i, {width, m_TextContent->preferredHeight()});
        }
    } else if (m_TextContent) {
        m_ContentLines.clear();
        m_TextContent->gameObject()->SetActive(true);
        m_TextContent->SetText(content);
    }
    m_bSkip = skip;
    if (m_TextTitle) m_TextTitle->SetText(title);
    if (m_TextBtn) m_TextBtn->SetText(btnStr);
    m_sGotoUrl = btnUrl;
    if (!m_ButtonGoto) return;
    engine::GameObject* button = m_ButtonGoto->gameObject();
    // Without a button text, or without a component to hold it, the button stays hidden, though
    // its click is still wired below.
    button->SetActive(m_TextBtn && !m_TextBtn->text().empty());

    // The panel's own LuaBehaviour is preferred, then the button's; one is added to the button
    // only when neither exists.
    LuaBehaviour* behaviour = gameObject()->GetComponent<LuaBehaviour>();
    if (!behaviour) behaviour = button->GetComponent<LuaBehaviour>();
    if (!behaviour) behaviour = button->AddComponent<LuaBehaviour>();
    engine::Ref<UI_LoginNotice_Panel_Update> self(this);
    if (kFunc) {
        // The caller's action decides; the panel opens no link.
        behaviour->AddClick(button, [self, kFunc, skip](engine::GameObject* go) {
            kFunc(go);
            // The test comes after kFunc because the action may itself have closed the panel.
            if (skip && self) self->CloseUI();
        });
    } else {
        behaviour->AddClick(button, [self](engine::GameObject*) {
            if (!self) return;
            // Copied before CloseUI, which can destroy the panel that owns m_sGotoUrl. OpenLink is
            // static and needs no panel.
            const std::string url = self->m_sGotoUrl;
            if (self->m_bSkip) self->CloseUI();
            if (!url.empty()) OpenLink(url);
        });
    }
}

void UI_LoginNotice_Panel_Update::CloseUI() {
    FrameLinks& links = FrameLinks::Get();
    if (links.closePanel)
        links.closePanel(gameObject(), true);
    else
        engine::Object::Destroy(gameObject());
}

}  // namespace qv

// Notice tests: an engine runtime with recording message-box and panel-factory slots; the
// factory builds a notice panel in code (with or without the line list) and hands it over at
// once.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "frame/FrameLinks.h"
#include "login/NoticeManager.h"
#include "login/UI_LoginNotice_Panel_Update.h"
#include "tests/support/EngineTest.h"
#include "widgets/TextPic.h"
#include "widgets/ReScrollRect.h"
#include "widgets/UIDiffSizeWarpContent.h"

namespace qvtest {

// A test loads notices, calls the manager and reads the recorded boxes and panel requests. Set
// `withList` before the call, since the factory slot reads it at the moment of the request.
class NoticeTest : public EngineTest {
protected:
    struct PanelRequest {
        std::string path;
        bool local;
    };

    void SetUp() override {
        EngineTest::SetUp();
        qv::FrameLinks& links = qv::FrameLinks::Get();
        links.showMessageBox = [this](qv::MessageBoxRequest box) { boxes.push_back(std::move(box)); };
        links.closeMessageBox = [this] { ++boxCloses; };
        // The request is recorded first, and then the callback runs before this slot returns. The
        // caller therefore has its finished panel inside the same call, and no frame has to be
        // stepped.
        links.createPanel = [this](const std::string& path, std::function<void(engine::GameObject*)> done, bool local) {
            panelRequests.push_back({path, local});
            done(MakePanel(withList)->gameObject());
        };
        // A close has to ask for the panel to be kept. The object is destroyed here because no
        // panel factory stands behind the slot.
        links.closePanel = [this](engine::GameObject* go, bool keep) {
            ++panelCloses;
            EXPECT_TRUE(keep);
            engine::Object::Destroy(go);
        };
    }

    // A notice panel as the templates have it; built inactive so that its references are set
    // before it wakes.
    qv::UI_LoginNotice_Panel_Update* MakePanel(bool list) {
        auto* root = engine::GameObject::Create("UI_ServerNotice_Panel");
        root->SetActive(false);
        // Gives the root its rectangle before the children are attached to it.
        root->EnsureTransform<engine::RectTransform>();
        auto* panel = root->AddComponent<qv::UI_LoginNotice_Panel_Update>();
        panel->m_TextTitle = Child(root, "Title")->AddComponent<engine::Text>();
        auto* content = Child(root, "Content");
        content->EnsureTransform<engine::RectTransform>()->SetSizeDelta({400, 100});
        panel->m_TextContent = content->AddComponent<qv::TextPic>();
        auto* button = Child(root, "Goto");
        panel->m_ButtonGoto = button->AddComponent<engine::Button>();
        panel->m_TextBtn = Child(button, "Label")->AddComponent<engine::Text>();
        // Without this branch `m_ContentWarp` stays unset, which is the template that shows its
        // notice as one text. With it the notice is split into lines, one list item each.
        if (list) {
            auto* listObject = Child(root, "List");
            // The cast holds because Child gives each object a RectTransform. The view is 600
            // high, which bounds how many items are live at a time.
            dynamic_cast<engine::RectTransform*>(listObject->transform())->SetSizeDelta({400, 600});
            auto* scroll = listObject->AddComponent<qv::ReScrollRect>();
            // This `content` hides the outer one: it is the scrolled area of the list, not the
            // notice's text object.
            auto* content = Child(listObject, "Content");
            scroll->content = dynamic_cast<engine::RectTransform*>(content->transform());
            auto* warp = listObject->AddComponent<qv::UIDiffSizeWarpContent>();
            auto* item = Child(listObject, "ItemTemplate");
            Child(item, "Line")->AddComponent<engine::Text>();
            // The template item is inactive so that it does not show as a line itself; the list
            // works with copies of it.
            item->SetActive(false);
            warp->itemPrefab = item;
            panel->m_ContentWarp = warp;
        }
        root->SetActive(true);
        return panel;
    }
    // The transform is replaced by a RectTransform before the object gets its parent. The false
    // keeps the local placement as it is instead of preserving the world position.
    static engine::GameObject* Child(engine::GameObject* parent, const std::string& name) {
        auto* go = engine::GameObject::Create(name);
        go->EnsureTransform<engine::RectTransform>();
        go->transform()->SetParent(parent->transform(), false);
        return go;
    }
    // The texts of the list's live items, top first.
    static std::vector<std::string> ListLines(const qv::UI_LoginNotice_Panel_Update& panel) {
        std::vector<std::string> lines;
        // Reads the bound views and skips empty and inactive entries, which hold no current line.
        // The text is searched with inactive children included. Needs a panel built with the list,
        // as `m_ContentWarp` is used unchecked.
        for (engine::GameObject* item : panel.m_ContentWarp->BoundViews()) {
            if (item && item->activeSelf()) lines.push_back(item->GetComponentInChildren<engine::Text>(true)->text());
        }
        return lines;
    }

    qv::NoticeManager& notices() { return qv::NoticeManager::Instance(); }

    bool withList = false;
    std::vector<qv::MessageBoxRequest> boxes;
    int boxCloses = 0;
    std::vector<PanelRequest> panelRequests;
    int panelCloses = 0;
};

}  // namespace qvtest

#include "widgets/BubbleInfo.h"

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/runtime/SessionSlot.h"
#include "engine/ui/Canvas.h"

namespace qv {

namespace {

struct BubbleState {
    bool show = true;
    int live = 0;
    void reset() {
        show = true;
        live = 0;
    }
};

BubbleInfo::HeadMarkSource& HeadMarks() {
    static BubbleInfo::HeadMarkSource source;
    return source;
}

BubbleState& S() { return engine::SessionSlot<BubbleState>(); }

}  // namespace

engine::GameObject* BubbleInfo::Canvas3DObj() {
    if (engine::GameObject* found = engine::GameObject::Find("UICanvas3D")) return found;
    engine::GameObject* object = engine::GameObject::Create("UICanvas3D");
    engine::Object::DontDestroyOnLoad(object);
    object->AddComponent<engine::Canvas>()->renderMode = engine::RenderMode::WorldSpace;
    object->SetActive(S().show);
    return object;
}

void BubbleInfo::SetUICanvas3DObjShow(bool show) {
    S().show = show;
    if (engine::GameObject* canvas = engine::GameObject::Find("UICanvas3D")) canvas->SetActive(show);
}

bool BubbleInfo::UICanvas3DShow() { return S().show; }

void BubbleInfo::PreLoadPrefab() {}

void BubbleInfo::SetHeadMarkSource(HeadMarkSource source) { HeadMarks() = std::move(source); }

int BubbleInfo::LiveCount() { return S().live; }

void BubbleInfo::EnsureUIObject() {
    if (m_UIObj) return;
    engine::GameObject* ui = engine::GameObject::Create("Bubble_" + objectName());
    ui->transform()->SetParent(Canvas3DObj()->transform(), false);
    ui->SetActive(m_ShowState);
    m_UIObj = ui;
    if (!m_Listed) {
        m_Listed = true;
        ++S().live;
    }
    Place();
}

void BubbleInfo::SetText(const std::string& title, const std::string& message) {
    m_Title = title;
    m_Message = message;
    EnsureUIObject();
}

void BubbleInfo::Release3DUI(bool delayed) {
    if (m_UIObj) engine::Object::Destroy(m_UIObj.get(), delayed ? 1.0f : 0.0f);
    m_UIObj = nullptr;
    m_Title.clear();
    m_Message.clear();
    if (m_Listed) {
        m_Listed = false;
        --S().live;
    }
}

void BubbleInfo::Set3DUIShowState(bool show) {
    m_ShowState = show;
    if (m_UIObj) m_UIObj->SetActive(show);
}

void BubbleInfo::SetTransToHeadMarkPos(bool follow) { m_FollowHeadMark = follow; }

void BubbleInfo::Place() {
    engine::GameObject* ui = m_UIObj.get();
    if (!ui) return;
    engine::Transform* anchor = transform();
    if (m_FollowHeadMark && HeadMarks())
        if (engine::Transform* head = HeadMarks()(gameObject())) anchor = head;
    ui->transform()->SetPosition(anchor->position() + UIOffset);
}

void BubbleInfo::LateUpdate() { Place(); }

void BubbleInfo::OnDestroy() { Release3DUI(false); }

}  // namespace qv

#include "render/UI_SwitchScreen_Update.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/graphics/Camera.h"
#include "engine/core/Ref.h"
#include "engine/runtime/SessionSlot.h"

namespace qv {
namespace {

struct Holder {
    engine::Ref<UI_SwitchScreen_Update> panel;
    std::string prefabs[2];
    void reset() {
        panel = engine::Ref<UI_SwitchScreen_Update>();
        prefabs[0].clear();
        prefabs[1].clear();
    }
};

Holder& Slot() { return engine::SessionSlot<Holder>(); }

}  // namespace

UI_SwitchScreen_Update* UI_SwitchScreen_Update::Instance() {
    if (UI_SwitchScreen_Update* panel = Current()) return panel;
    engine::GameObject* host = engine::GameObject::Create("UI_SwitchScreen_Update");
    auto* panel = host->AddComponent<UI_SwitchScreen_Update>();
    Slot().panel = engine::Ref<UI_SwitchScreen_Update>(panel);
    return panel;
}

UI_SwitchScreen_Update* UI_SwitchScreen_Update::Current() { return Slot().panel.get(); }

void UI_SwitchScreen_Update::ReleaseAll() {
    UI_SwitchScreen_Update* panel = Current();
    if (!panel) return;
    engine::GameObject* host = panel->gameObject();
    Slot().reset();
    // At once, not at the end of the frame: the next login may open a new display in this frame.
    engine::Object::DestroyImmediate(host);
}

void UI_SwitchScreen_Update::AddCamera(engine::Camera* camera) {
    if (!camera) return;
    for (const auto& c : m_Cameras)
        if (c.get() == camera) return;
    m_Cameras.push_back(camera);
}

void UI_SwitchScreen_Update::SetSwitchScreenParam(int depthBits, int height) {
    m_DepthBits = depthBits;
    m_Height = height;
}

void UI_SwitchScreen_Update::SetPrefabName(const std::string& first, const std::string& second) {
    Slot().prefabs[0] = first;
    Slot().prefabs[1] = second;
}

const std::string& UI_SwitchScreen_Update::PrefabName(int index) { return Slot().prefabs[index == 0 ? 0 : 1]; }

void UI_SwitchScreen_Update::SetBlackBGShow(bool show) {
    if (engine::GameObject* bg = m_BlackBG.get()) bg->SetActive(show);
}

void UI_SwitchScreen_Update::DoCaptureAndPlay(float startDelay, float extraTime, bool autoCloseBlackBG,
                                              std::function<void()> finished) {
    const float start = startDelay > 0 ? startDelay : 0.01f;
    const float rest = std::max(0.0f, EffectLength) + std::max(0.0f, extraTime);
    Invoke("capture", start, [this, rest, autoCloseBlackBG, finished = std::move(finished)]() mutable {
        m_Captured.clear();
        for (const auto& c : m_Cameras)
            if (c) m_Captured.push_back(c);
        Invoke("finish", rest, [this, autoCloseBlackBG, finished = std::move(finished)] {
            if (autoCloseBlackBG) SetBlackBGShow(false);
            if (finished) finished();
        });
    });
}

}  // namespace qv

/*
 * Makes, finds and removes head-top bubbles and times quick chats through the base class's timers.
 * Bubbles and chat timers are keyed by the plain id, while FindDoll adds the doll suffix for its
 * lookup. A chat goes through GetBubbleInfo, so it reuses a live bubble and replaces its text.
 */
#include "scenes/controllers/SceneCharCtrl.h"

#include "engine/core/GameObject.h"

namespace qv {

BubbleInfo* SceneCharCtrl::GetBubbleInfo(const std::string& id) {
    if (auto it = m_BubbleDict.find(id); it != m_BubbleDict.end()) {
        if (it->second) return it->second.get();
        m_BubbleDict.erase(it);  // gone with its doll's object
    }
    DollControl* doll = FindDoll(id);
    if (!doll) return nullptr;
    auto* bubble = doll->gameObject()->AddComponent<BubbleInfo>();
    bubble->UIOffset = BubbleUIOffset;
    bubble->RotateSameCamera = true;
    m_BubbleDict[id] = bubble;
    return bubble;
}

void SceneCharCtrl::RemoveBubbleInfo(const std::string& id) {
    auto it = m_BubbleDict.find(id);
    if (it == m_BubbleDict.end()) return;
    // Copied before the erase, which would leave the iterator's value dangling.
    engine::Ref<BubbleInfo> bubble = it->second;
    m_BubbleDict.erase(it);
    if (!bubble) return;
    bubble->Release3DUI(false);
    engine::Object::Destroy(bubble.get());
}

void SceneCharCtrl::ShowPlayerQuickChat(const std::string& id, const std::string& text, float duration) {
    BubbleInfo* bubble = GetBubbleInfo(id);
    if (!bubble) return;
    bubble->EBubbleType = BubbbleTypeEnum::BUBBLE_WORD;
    bubble->SetText(text, "");
    if (duration <= 0) return;
    // Without this, a 3 second chat followed 2 seconds later by another would remove the second
    // after 1 second.
    StopQuickChatTimer(id);
    // The reference is weak, so a callback that runs after the controller is gone does nothing.
    engine::Ref<SceneCharCtrl> self(this);
    m_QuickChatTimerDict[id] = Timers().Wait(duration, 0, -1, [self, id] {
        if (!self) return;
        self->RemoveBubbleInfo(id);
        self->StopQuickChatTimer(id);
    });
}

void SceneCharCtrl::StopQuickChatTimer(const std::string& id) {
    auto it = m_QuickChatTimerDict.find(id);
    // The cleared handle stays in the map until the next timed chat overwrites it or Clear empties
    // the map.
    if (it != m_QuickChatTimerDict.end()) Timers().Clear(it->second);
}

void SceneCharCtrl::Clear() {
    ReleaseAll();
    for (auto& [id, bubble] : m_BubbleDict)
        if (bubble) bubble->Release3DUI(false);
    m_BubbleDict.clear();
    for (auto& [id, timer] : m_QuickChatTimerDict) Timers().Clear(timer);
    m_QuickChatTimerDict.clear();
}

}  // namespace qv

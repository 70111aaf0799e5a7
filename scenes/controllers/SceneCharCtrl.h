// SceneCharCtrl: the scene controller base for scenes in which players talk. On top of the
// doll registry it keeps one head-top bubble per doll id (the name the doll was added under)
// and timed quick chats shown in it. Entries are weak: a bubble that went with its doll's
// object is dropped and made afresh when the doll is registered again. Main thread only.
#pragma once

#include <map>
#include <string>

#include <glm/vec3.hpp>

#include "foundation/TimerMgr.h"
#include "scenes/controllers/SceneDollBase.h"
#include "widgets/BubbleInfo.h"

namespace qv {

class SceneCharCtrl : public SceneDollBase {
public:
    std::string TypeName() const override { return "SceneCharCtrl"; }

    // The doll's bubble, made when needed; none when no doll is registered under the id.
    BubbleInfo* GetBubbleInfo(const std::string& id);
    void RemoveBubbleInfo(const std::string& id);
    // With a doll for the id only; a duration above 0 removes the whole bubble after it.
    void ShowPlayerQuickChat(const std::string& id, const std::string& text, float duration);
    virtual void Clear();

    DollControl* FindDoll(const std::string& id) const { return FindByKey(DollKey(id)); }
    void StopQuickChatTimer(const std::string& id);

    size_t BubbleCount() const { return m_BubbleDict.size(); }

    glm::vec3 BubbleUIOffset{0, 2, 0};

private:
    std::map<std::string, engine::Ref<BubbleInfo>> m_BubbleDict;
    std::map<std::string, TimerMgr::TimerPtr> m_QuickChatTimerDict;
};

}  // namespace qv

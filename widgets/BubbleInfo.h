// The head-top bubble on an actor's or a scene object's engine object: its kind, offset and
// view limits, a title and a message, shown through one interface object that hangs under the
// shared world-space canvas object "UICanvas3D" of all head-top bubbles. The bubble's
// templates and drawing are not built yet: the interface object carries the texts as its
// state and follows its owner (or the owner's head mark) each frame. Main thread only.
#pragma once

#include <functional>
#include <string>

#include <glm/vec3.hpp>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace qv {

enum class BubbbleTypeEnum : int { BUBBLE_INFO = 0, BUBBLE_PLAYERNAME = 1, BUBBLE_WORD = 2 };

class BubbleInfo : public engine::Component {
public:
    std::string TypeName() const override { return "BubbleInfo"; }

    BubbbleTypeEnum EBubbleType = BubbbleTypeEnum::BUBBLE_INFO;
    glm::vec3 UIOffset{0, 2, 0};
    bool RotateSameCamera = false;
    float CheckCameraCanViewLength = 0;
    float CheckCameraCanViewBound = 0;

    void SetText(const std::string& title, const std::string& message);
    // Drops the interface object (1 s later when delayed) and the texts; the component stays.
    void Release3DUI(bool delayed);
    void Set3DUIShowState(bool show);
    // Follow the head-mark node of the owner's actor instead of the owner.
    void SetTransToHeadMarkPos(bool follow);
    // Where an owner's head mark is (the actors fill it at start-up); empty or none: the owner.
    using HeadMarkSource = std::function<engine::Transform*(engine::GameObject* owner)>;
    static void SetHeadMarkSource(HeadMarkSource source);

    static void SetUICanvas3DObjShow(bool show);
    static bool UICanvas3DShow();
    // Once per process; this build has no bubble templates to load.
    static void PreLoadPrefab();
    // The shared canvas object, made on first need.
    static engine::GameObject* Canvas3DObj();
    // Bubbles with an interface object.
    static int LiveCount();

    const std::string& Title() const { return m_Title; }
    const std::string& Message() const { return m_Message; }
    engine::GameObject* UIObject() const { return m_UIObj.get(); }
    bool ShowState() const { return m_ShowState; }
    bool FollowsHeadMark() const { return m_FollowHeadMark; }

protected:
    void LateUpdate() override;
    void OnDestroy() override;

private:
    void EnsureUIObject();
    void Place();

    std::string m_Title;
    std::string m_Message;
    engine::Ref<engine::GameObject> m_UIObj;
    bool m_ShowState = true;
    bool m_FollowHeadMark = false;
    bool m_Listed = false;
};

}  // namespace qv

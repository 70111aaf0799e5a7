// The tutorial guide's pointer, on the tutorial's interface layer. For a target rectangle it
// moves and sizes a proxy (and, for a target under the same root, a block) over the target,
// cuts the darkening mask's hole over the proxy, places an arrow beside it on one of eight
// sides, forwards one click to a chosen object, copies objects into the layer, waits for named
// objects to appear and reports every click. TutorialLookAt keeps an object turned toward a
// named object about the vertical axis. Both are driven by the scripts. Main thread only.
#pragma once

#include <string>
#include <vector>

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/Task.h"
#include "engine/lua/LuaFunction.h"

namespace engine {
class GameObject;
class RectTransform;
class Transform;
}  // namespace engine

namespace qv {

class EventForward;
class HollowOutMask;

enum class ElementSide : int {
    Top = 0,
    RightTop = 1,
    Right = 2,
    RightBottom = 3,
    Bottom = 4,
    LeftBottom = 5,
    Left = 6,
    LeftTop = 7,
};

class TutorialHelper : public engine::Component {
public:
    static constexpr float kPollSeconds = 0.025f;

    std::string TypeName() const override { return "TutorialHelper"; }
    void Deserialize(const nlohmann::json& in, engine::SerializeReader& reader) override;

    // Null does nothing. Fits the proxy at once and again every second while the component lives.
    void SetTarget(engine::RectTransform* target, bool holeEvent);
    void ArrowFollow(ElementSide side);
    void ReleaseFollow();
    // Polls for the object every 0.025 s; the time-out (> 0) is counted down per poll.
    void FindGameObject(const std::string& name, float waitTime, float timeOut, bool ignoreActive);
    void Wait(float seconds, engine::lua::LuaFunction function);
    void ForwardEvent(engine::GameObject* object);
    void CoypBatch(const std::vector<std::string>* names, engine::Transform* parent);

    // The proxy's fit: full (position and size, mask target) or position only.
    void RefreshTarget(bool full);
    glm::vec3 GetArrowPosition(ElementSide side) const;

    engine::Ref<engine::RectTransform> m_transProxy;
    engine::Ref<engine::RectTransform> m_transBlock;
    engine::Ref<HollowOutMask> m_hollowMask;
    engine::Ref<EventForward> m_forward;
    engine::Ref<engine::Transform> m_arrowParent;
    glm::vec2 m_arrowOffset{35.0f, 25.0f};

    engine::lua::LuaFunction FindAction;
    engine::lua::LuaFunction AnyClickAction;
    engine::lua::LuaFunction EventAction;

    engine::RectTransform* Target() const { return m_target.get(); }
    bool IsSameRoot() const { return m_isSameRoot; }
    bool IsFollowing() const { return m_isFollowing; }
    const std::string& FindName() const { return m_findName; }

protected:
    void Update() override;
    void OnDestroy() override;

private:
    void FitToSameRootTarget(bool full);
    void FitToProjectedTarget(bool full);
    engine::Task SearchTask(float waitTime, float timeOut, bool ignoreActive);
    engine::Task RepeatFit();
    void CallFind(engine::GameObject* found);

    std::string m_findName;
    engine::Ref<engine::RectTransform> m_target;
    bool m_isSameRoot = false;
    ElementSide m_arrowSide = ElementSide::Top;
    bool m_isFollowing = false;
    bool m_isPointerDown = false;
    engine::Coroutine m_repeat;
    bool m_hasRepeat = false;
};

class TutorialLookAt : public engine::Component {
public:
    std::string TypeName() const override { return "TutorialLookAt"; }

    // Empty or unknown names keep the current state.
    void LookAt(const std::string& name);
    void StopLookAt();
    void ResetTransform();

    engine::Ref<engine::Transform> Target;
    bool IsLooking() const { return m_isLooking; }

protected:
    void Update() override;

private:
    bool m_isLooking = false;
};

}  // namespace qv

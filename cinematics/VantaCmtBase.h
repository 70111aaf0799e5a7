// The base of every timeline command: a component on a timeline object (or below it) that does
// one thing between its Start and End time. The player drives it through the seven virtual
// operations; the base keeps the shared state (the timeline, the two actor controls, playing
// and paused) and offers helpers to freeze what animates under an object and to make the
// command's own effect pool. Main thread only.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "resources/PoolCtrl.h"

namespace engine {
class GameObject;
class Template;
}  // namespace engine

namespace qv {

class GameObjectPool;
class VantaCmtTimeLineCtrl;

// Counts every change of any command's window or playing state in this process.
inline uint64_t& CommandFieldEpoch() {
    static uint64_t epoch = 0;
    return epoch;
}

// A command's window or playing state, read and written like the plain value it holds. Every
// change counts in CommandFieldEpoch, so a timeline that read its commands can tell at once that
// none of them changed since, without reading them again.
template <class T>
class CommandField {
public:
    CommandField(T value = T{}) : value_(value) {}
    CommandField(const CommandField& other) : value_(other.value_) {}
    CommandField& operator=(const CommandField& other) { return *this = other.value_; }
    CommandField& operator=(T value) {
        if (!(value_ == value)) {
            value_ = value;
            ++CommandFieldEpoch();
        }
        return *this;
    }
    operator T() const { return value_; }

private:
    T value_;
};

class VantaCmtBase : public engine::Component {
public:
    // A new command may take the place (and address) of one a timeline read before.
    VantaCmtBase() { ++CommandFieldEpoch(); }
    std::string TypeName() const override { return "VantaCmtBase"; }
    // Template data: "Start" and "End" in seconds (see VantaCmtTimeLineCtrl.h for the format).
    void Deserialize(const nlohmann::json& in, engine::SerializeReader& reader) override;

    CommandField<float> Start = 0.0f;
    CommandField<float> End = 1.0f;

    virtual void Init(VantaCmtTimeLineCtrl* timeline);
    virtual void PreloadSync() {}
    virtual void Play() { Playing = true; }
    virtual std::optional<std::string> GetPrefabName() { return std::nullopt; }
    virtual void Stop(bool /*immediate*/) { Playing = false; }
    virtual void Show(bool /*visible*/) {}
    virtual void OnPause(bool pause) { Paused = pause; }

    bool IsPlaying() const { return Playing; }
    bool IsPause() const { return Paused; }

    // The actors' controls ("VantaActorCtrl" components), seen through their pooled-object
    // base because the actors layer sits above this one; commands cast where they need more.
    PoolCtrl* OwnerActorCtrl() const { return m_OwnerActorCtrl.get(); }
    PoolCtrl* TargetActorCtrl() const { return m_TargetActorCtrl.get(); }
    VantaCmtTimeLineCtrl* TimeLineCtrl() const { return m_TimeLineCtrl.get(); }

    // Freezes (speed 0, trails held at a time of 1000000 s) or resumes (speed 1, trail times
    // given back by renderer id) every legacy animation state, animator, particle system and
    // trail under the object.
    void SetObjectPaused(engine::GameObject* object, bool pause);
    // The command's own pool for a template: named template name + this command's instance id,
    // under the skill root (SKILL, OTHER) or the actor root (ACTOR); an existing one is reused.
    GameObjectPool* CreateCommandPool(const std::string& name, PoolRootType rootType,
                                      std::shared_ptr<engine::Template> tmpl);
    // Clears the pool, destroying its objects at once; null does nothing.
    static void ReleaseCommandPool(GameObjectPool* pool);

    const std::unordered_map<int32_t, float>& TrailTimes() const { return m_TrailTimes; }

protected:
    CommandField<bool> Playing = false;
    bool Paused = false;

private:
    engine::Ref<PoolCtrl> m_OwnerActorCtrl;
    engine::Ref<PoolCtrl> m_TargetActorCtrl;
    engine::Ref<VantaCmtTimeLineCtrl> m_TimeLineCtrl;
    std::unordered_map<int32_t, float> m_TrailTimes;
};

}  // namespace qv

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
class VantaCmtBase;
class VantaCmtTimeLineCtrl;

// Every change of any command's window or playing state in this process, numbered from 1 (the
// count is the number of the latest), with the command of each of the latest kKept. A timeline
// that read its commands at change n can tell at once that none changed since, or, while fewer
// than kKept came after n, which ones did, without reading the others again. Each change also
// carries two of 256 bits for its command (BitsOf), so a timeline that keeps its commands as a
// set of those bits passes over nearly every change of another timeline's command at once.
class CommandChanges {
public:
    static constexpr uint64_t kKept = 64;

    struct Change {
        const VantaCmtBase* command = nullptr;
        uint8_t bitA = 0, bitB = 0;
    };
    // The command's two bits, from its address.
    static Change BitsOf(const VantaCmtBase* command) {
        const uint64_t hash = (reinterpret_cast<uintptr_t>(command) >> 4) * 0x9E3779B97F4A7C15ull;
        return {command, static_cast<uint8_t>(hash >> 56), static_cast<uint8_t>(hash >> 48)};
    }
    static void AddTo(uint64_t (&set)[4], const VantaCmtBase* command) {
        const Change bits = BitsOf(command);
        set[bits.bitA >> 6] |= uint64_t{1} << (bits.bitA & 63);
        set[bits.bitB >> 6] |= uint64_t{1} << (bits.bitB & 63);
    }
    // False when the change's command is surely not in the set.
    static bool MayHold(const uint64_t (&set)[4], const Change& change) {
        return (set[change.bitA >> 6] >> (change.bitA & 63)) & (set[change.bitB >> 6] >> (change.bitB & 63)) & 1;
    }

    static uint64_t Count() { return Log().count; }
    static void Note(const VantaCmtBase* command) {
        Entries& log = Log();
        log.changes[++log.count % kKept] = BitsOf(command);
    }
    // Change n; only for Count() - kKept < n <= Count().
    static const Change& Of(uint64_t n) { return Log().changes[n % kKept]; }

private:
    struct Entries {
        uint64_t count = 0;
        Change changes[kKept] = {};
    };
    static Entries& Log() {
        static Entries entries;
        return entries;
    }
};

// A command's window or playing state, read and written like the plain value it holds. Every
// change is noted in CommandChanges under the command that holds the field.
template <class T>
class CommandField {
public:
    CommandField(const VantaCmtBase* owner, T value) : owner_(owner), value_(value) {}
    CommandField(const CommandField&) = delete;
    CommandField& operator=(const CommandField& other) { return *this = other.value_; }
    CommandField& operator=(T value) {
        if (!(value_ == value)) {
            value_ = value;
            CommandChanges::Note(owner_);
        }
        return *this;
    }
    operator T() const { return value_; }

private:
    const VantaCmtBase* owner_;
    T value_;
};

class VantaCmtBase : public engine::Component {
public:
    // A new command may take the place (and address) of one a timeline read before.
    VantaCmtBase() { CommandChanges::Note(this); }
    std::string TypeName() const override { return "VantaCmtBase"; }
    // Template data: "Start" and "End" in seconds (see VantaCmtTimeLineCtrl.h for the format).
    void Deserialize(const nlohmann::json& in, engine::SerializeReader& reader) override;

    CommandField<float> Start{this, 0.0f};
    CommandField<float> End{this, 1.0f};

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
    CommandField<bool> Playing{this, false};
    bool Paused = false;

private:
    engine::Ref<PoolCtrl> m_OwnerActorCtrl;
    engine::Ref<PoolCtrl> m_TargetActorCtrl;
    engine::Ref<VantaCmtTimeLineCtrl> m_TimeLineCtrl;
    std::unordered_map<int32_t, float> m_TrailTimes;
};

}  // namespace qv

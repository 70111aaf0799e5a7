// The player of a pooled timeline: its settings, its ordered commands and a run that plays
// 30 frames per second of scaled game time from the timeline clock. A run starts with
// Initialize, plays each command inside its frame window, loops when asked, follows the battle
// pause and stop events, and at its end hands the instance back to its pool and calls the
// caller once. A command that throws is logged and left out for the rest of the run, so a
// faulty command never keeps a battle waiting for its timeline. Main thread only.
//
// Template format. A timeline template is an object tree (engine/core/ObjectTree.h) whose root
// carries this player as the component "VantaCmtTimeLineCtrl" with the data
//   {"Length": 30, "IsCanPause": true, "IsLoop": false, "LoopStart": 0, "LoopEnd": 0,
//    "CtrlBgmVolume": false, "TimeLines": [{"ref": 5}, {"ref": 7}, null, ...]}
// where each "ref" is the local id of a command component on the root or a descendant
// (remapped into the copy when the template is instantiated); a null entry, a reference to
// anything that is not a command, or one outside the tree stays an empty entry that every pass
// skips. Commands are components created by their type name ("VantaCmtMove", ...) with their
// settings as data: "Start" and "End" in seconds plus the command's own fields under their
// field names; enumerations are integers. Every key is optional (the defaults hold). Bundles
// are outside input: a list longer than kMaxCommands is cut there, numbers out of range or of
// the wrong type keep their default, Length stays within 0 .. kMaxLength frames and the loop
// frames within 0 .. Length.
#pragma once

#include <cmath>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "cinematics/TimelineModule.h"
#include "engine/core/Mathf.h"
#include "engine/core/Ref.h"
#include "resources/PoolCtrl.h"

namespace engine {
class GameObject;
}

namespace qv {

class VantaCmtBase;

enum class PlayTimeLineMode : int { DEFAULT_MODE = 0, DUNGEON_MODE = 1 };
enum class CameraAnimMode : int { PLAY = 0, RANDOM = 1, SKIP = 2 };

class VantaCmtTimeLineCtrl : public PoolCtrl {
public:
    static constexpr int FRAME_RATE = 30;
    // Nearest frame of a time in seconds, the product taken in float, halves to even. Times out
    // of range from hand-made data are held at +-1e9 frames rather than overflowing.
    static int ToFrame(float seconds) {
        const float product = seconds * static_cast<float>(FRAME_RATE);
        if (!(std::fabs(product) < 1e9f)) return product > 0 ? 1000000000 : -1000000000;
        return static_cast<int>(engine::Mathf::RoundHalfEven(product));
    }
    // The RANDOM camera draw, a whole number from 1 to 99; tests replace it. Empty: uniform.
    static std::function<int()> RandomSource;

    static constexpr size_t kMaxCommands = 256;
    static constexpr int32_t kMaxLength = FRAME_RATE * 3600;

    std::string TypeName() const override { return "VantaCmtTimeLineCtrl"; }
    void Deserialize(const nlohmann::json& in, engine::SerializeReader& reader) override;

    // Settings.
    int32_t Length = 30;
    bool IsCanPause = true;
    bool IsLoop = false;
    int32_t LoopStart = 0;
    int32_t LoopEnd = 0;
    bool CtrlBgmVolume = false;
    std::vector<engine::Ref<VantaCmtBase>> TimeLines;

    double TimeStartedPlaying = 0;
    // Set by the caller and kept by the player: called each time a run of this instance stops,
    // so a pooled instance calls it again at its next run unless the caller changes it.
    std::function<void()> CompleteCallFunc;

    using PoolCtrl::Initialize;
    void Initialize(engine::GameObject* owner, engine::GameObject* target, PlayTimeLineMode mode, bool quiet,
                    CameraAnimMode cameraMode);
    void UpdateFrame();
    void Stop() { Stop(false); }
    void Stop(bool immediate);
    void StopLoop() { LoopEnabled = false; }
    bool IsStopLoop() const { return !LoopEnabled; }
    void Show(bool visible);
    void OnBattlePause(bool paused);
    void PreloadSync();
    std::vector<std::string> GetTimelineSubPrefabList();

    bool IsPlaying() const { return Playing; }
    bool IsPaused() const { return Paused; }
    int32_t GetCurrentFrame() const { return CurrentFrame; }
    CameraAnimMode CameraMode() const { return m_CameraMode; }
    PlayTimeLineMode PlayMode() const { return m_PlayMode; }
    float PersistTime() const { return static_cast<float>(Length) / FRAME_RATE; }
    engine::GameObject* OwnerActor() const { return m_OwnerActor.get(); }
    engine::GameObject* TargetActor() const { return m_TargetActor.get(); }
    void SetOwnerActor(engine::GameObject* owner) { m_OwnerActor = owner; }
    void SetTargetActor(engine::GameObject* target) { m_TargetActor = target; }

    // Older names the actors' callers use.
    PlayTimeLineMode Mode() const { return m_PlayMode; }
    engine::GameObject* Caster() const { return OwnerActor(); }
    // The immediate flag the last run was stopped with.
    bool LastStopFlag() const { return m_LastStopFlag; }

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    // Calls fn on the command; a throw is logged and leaves the command out for the run.
    template <class Fn>
    void Guarded(size_t index, const char* where, Fn&& fn);
    // The command at index unless it is empty or left out for the run.
    VantaCmtBase* ActiveCommand(size_t index) const {
        if (index < m_Faulty.size() && m_Faulty[index]) return nullptr;
        return TimeLines[index].get();
    }

    int32_t CurrentFrame = 0;
    bool Playing = false;
    bool Paused = false;
    bool LoopEnabled = true;
    bool m_LastStopFlag = false;
    engine::Ref<engine::GameObject> m_OwnerActor;
    engine::Ref<engine::GameObject> m_TargetActor;
    CameraAnimMode m_CameraMode = CameraAnimMode::PLAY;
    PlayTimeLineMode m_PlayMode = PlayTimeLineMode::DEFAULT_MODE;
    TimelineModule::Action UpdateAction;
    std::vector<char> m_Faulty;
    // A command's window in frames, kept with the seconds it was computed from: a pass rounds
    // again only when a command's Start or End changed. `inWindow` is the pass's reading of the
    // current frame; `present` and `playing` tell whether the command was there (not gone, not
    // left out) and played when it was last read. Sized with the list, so a pass allocates
    // nothing.
    struct Window {
        // Where the command's handle and fields were at the last pass, only to fetch them ahead.
        const void* handle = nullptr;
        const void* fields = nullptr;
        float start = 0, end = 0;
        int32_t startFrame = 0, endFrame = 0;
        bool known = false;
        bool inWindow = false;
        bool present = false;
        bool playing = false;
    };
    std::vector<Window> m_Windows;
    // What the last pass that called nothing found, and the frames over which it holds: between
    // `first` and `last` no command's window opens or closes, so as long as no command changed
    // or was made since change `epoch` (CommandChanges) and the list is the same, a pass in that
    // range reads the same and need not look at the commands again. A command that went reads
    // as null whenever it would be called, so its going changes nothing here. `listed` holds the
    // commands of the list as a set of bits, to pass over nearly every change of another
    // timeline's command without looking through the list.
    struct Reading {
        bool valid = false;
        bool toStart = false;
        uint64_t epoch = 0;
        const void* lines = nullptr;
        size_t count = 0;
        int64_t first = 0, last = -1;
        uint64_t listed[4] = {};
    };
    Reading m_Reading;
    // The list as the last reading saw it, packed apart from the windows so checking it touches
    // few cache lines.
    std::vector<const VantaCmtBase*> m_Held;
    // Whether the last reading holds at the current frame, brought up to date when it can be
    // without reading every command (CatchUpReading).
    bool ReadingHolds();
    // For a reading of the same list after a change or outside its range: the commands that
    // changed since are read again (when CommandChanges still names them all) and, if one of
    // them is listed or the frame left the range, the reading is made anew from the windows
    // kept. False when only a full reading will do.
    bool CatchUpReading(bool inRange);
    // Reads every command's window at the current frame, stopping those whose window ends here
    // (`called`), and tells whether one inside its window waits to start; a reading that called
    // nothing is kept.
    void ReadCommands(bool& called, bool& toStart);
    // Reads one command's window and state into its kept window; null (gone or left out) is not
    // present.
    void ReadWindow(Window& w, const VantaCmtBase* command);
    // The reading of the current frame from the windows kept, as ReadCommands would make it
    // with no command changed; false when a window ends on this frame, which only a full reading
    // may stop, in list order.
    bool ReadKeptWindows();
    int m_PauseToken = 0;
    int m_StopToken = 0;
};

}  // namespace qv

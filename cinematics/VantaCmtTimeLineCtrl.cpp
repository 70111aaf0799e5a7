#include "cinematics/VantaCmtTimeLineCtrl.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <exception>
#include <limits>
#include <random>

#include "cinematics/BattleLinks.h"
#include "cinematics/CommandSettings.h"
#include "cinematics/VantaBattleEngine.h"
#include "cinematics/VantaCmtBase.h"
#include "engine/core/Debug.h"
#include "engine/core/GameObject.h"
#include "engine/core/Mathf.h"
#include "engine/core/Serialization.h"

namespace qv {

std::function<int()> VantaCmtTimeLineCtrl::RandomSource;

namespace {

// Narrows [first, last] to the frames on the same side of the window's start and end as
// `frame`: the window opens at its start frame and closes (with a stop) at its end frame.
void NarrowRange(int64_t& first, int64_t& last, int64_t start, int64_t end, int32_t frame) {
    if (start <= frame)
        first = std::max(first, start);
    else
        last = std::min(last, start - 1);
    if (end < frame)
        first = std::max(first, end + 1);
    else
        last = std::min(last, end - 1);
}

int DrawCameraChance() {
    if (VantaCmtTimeLineCtrl::RandomSource) return VantaCmtTimeLineCtrl::RandomSource();
    static std::mt19937 engine{std::random_device{}()};
    return std::uniform_int_distribution<int>(1, 99)(engine);
}

}  // namespace

void VantaCmtTimeLineCtrl::Deserialize(const nlohmann::json& in, engine::SerializeReader& reader) {
    PoolCtrl::Deserialize(in, reader);
    Length = settings::Int(in, "Length", Length, 0, kMaxLength);
    IsCanPause = settings::Bool(in, "IsCanPause", IsCanPause);
    IsLoop = settings::Bool(in, "IsLoop", IsLoop);
    LoopStart = settings::Int(in, "LoopStart", LoopStart, 0, Length);
    LoopEnd = settings::Int(in, "LoopEnd", LoopEnd, 0, kMaxLength);
    CtrlBgmVolume = settings::Bool(in, "CtrlBgmVolume", CtrlBgmVolume);
    auto list = in.find("TimeLines");
    if (list == in.end() || !list->is_array()) return;
    TimeLines.clear();
    for (const auto& entry : *list) {
        if (TimeLines.size() >= kMaxCommands) {
            engine::Debug::LogError("[VantaCmtTimeLineCtrl]more than " + std::to_string(kMaxCommands) +
                                    " commands; the rest is left out");
            break;
        }
        // Only references inside the template: an instance id could name a command of another
        // live timeline.
        const bool local = entry.is_object() && entry.contains("ref");
        TimeLines.emplace_back(local ? reader.ReadRef<VantaCmtBase>(entry) : nullptr);
    }
}

template <class Fn>
void VantaCmtTimeLineCtrl::Guarded(size_t index, const char* where, Fn&& fn) {
    try {
        fn(*TimeLines[index]);
    } catch (const std::exception& e) {
        engine::Debug::LogError(std::string(where) + gameObject()->name() + " error");
        engine::Debug::LogError(e.what());
        if (index < m_Faulty.size()) m_Faulty[index] = 1;
        m_Reading.valid = false;
    } catch (...) {
        engine::Debug::LogError(std::string(where) + gameObject()->name() + " error");
        engine::Debug::LogError("unknown failure");
        if (index < m_Faulty.size()) m_Faulty[index] = 1;
        m_Reading.valid = false;
    }
}

void VantaCmtTimeLineCtrl::OnEnable() {
    if (!UpdateAction) {
        engine::Ref<VantaCmtTimeLineCtrl> self(this);
        UpdateAction = std::make_shared<const std::function<void()>>([self] {
            if (VantaCmtTimeLineCtrl* timeline = self.get()) timeline->UpdateFrame();
        });
    }
    if (TimelineModule* clock = TimelineModule::Find()) clock->RegisterUpdate(UpdateAction);
}

void VantaCmtTimeLineCtrl::OnDisable() {
    if (TimelineModule* clock = TimelineModule::Find()) clock->UnRegisterUpdate(UpdateAction);
}

void VantaCmtTimeLineCtrl::Initialize(engine::GameObject* owner, engine::GameObject* target, PlayTimeLineMode mode,
                                      bool quiet, CameraAnimMode cameraMode) {
    PoolCtrl::Initialize(false);
    m_OwnerActor = owner;
    m_TargetActor = target;
    CurrentFrame = 0;
    m_Faulty.assign(TimeLines.size(), 0);
    m_Windows.assign(TimeLines.size(), Window{});
    m_Reading.valid = false;
    for (size_t i = 0; i < TimeLines.size(); ++i) {
        if (!TimeLines[i]) continue;
        Guarded(i, "[VantaCmtTimeLineCtrl.Initialize]", [this](VantaCmtBase& command) { command.Init(this); });
    }
    Paused = false;
    Playing = true;
    m_PlayMode = mode;
    LoopEnabled = true;

    // A restart without a stop keeps one subscription, not two.
    VantaBattleEngine::RemovePauseHandler(m_PauseToken);
    VantaBattleEngine::RemoveStopHandler(m_StopToken);
    engine::Ref<VantaCmtTimeLineCtrl> self(this);
    if (IsCanPause) {
        m_PauseToken = VantaBattleEngine::AddPauseHandler([self](bool paused) {
            if (VantaCmtTimeLineCtrl* timeline = self.get()) timeline->OnBattlePause(paused);
        });
    }
    m_StopToken = VantaBattleEngine::AddStopHandler([self] {
        if (VantaCmtTimeLineCtrl* timeline = self.get()) timeline->Stop();
    });

    if (quiet && IsLoop) CurrentFrame = LoopStart;
    m_CameraMode = cameraMode;
    if (m_CameraMode == CameraAnimMode::RANDOM && DrawCameraChance() >= 21) m_CameraMode = CameraAnimMode::SKIP;
    if (mode != PlayTimeLineMode::DUNGEON_MODE) UpdateFrame();
    if (quiet) Show(false);
    if (CtrlBgmVolume) BattleLinks::FadeBGMTo(0.5f, true);
}

bool VantaCmtTimeLineCtrl::ReadingHolds() {
    Reading& r = m_Reading;
    const size_t count = TimeLines.size();
    if (!r.valid) return false;
    if (r.lines != TimeLines.data() || r.count != count || m_Windows.size() != count || m_Faulty.size() < count ||
        m_Held.size() != count)
        return false;
    // The list itself is public: an entry replaced in place is a changed list. Compared without
    // a branch per entry, as a list that changed is rare.
    const engine::Ref<VantaCmtBase>* lines = TimeLines.data();
    const VantaCmtBase* const* held = m_Held.data();
    uintptr_t replaced = 0;
    for (size_t i = 0; i < count; ++i)
        replaced |= reinterpret_cast<uintptr_t>(lines[i].Held()) ^ reinterpret_cast<uintptr_t>(held[i]);
    if (replaced) return false;
    const bool inRange = CurrentFrame >= r.first && CurrentFrame <= r.last;
    const uint64_t epoch = CommandChanges::Count();
    if (inRange) {
        // Changes of commands surely not listed here leave the reading as it is.
        uint64_t n = r.epoch;
        while (n < epoch && epoch - n <= CommandChanges::kKept &&
               !CommandChanges::MayHold(r.listed, CommandChanges::Of(n + 1)))
            ++n;
        r.epoch = n;
        if (n == epoch) return true;
    }
    return CatchUpReading(inRange);
}

bool VantaCmtTimeLineCtrl::CatchUpReading(bool inRange) {
    Reading& r = m_Reading;
    const uint64_t epoch = CommandChanges::Count();
    // More changes than the log keeps: which commands changed is not known.
    if (epoch - r.epoch > CommandChanges::kKept) return false;
    const size_t count = TimeLines.size();
    const engine::Ref<VantaCmtBase>* lines = TimeLines.data();
    const VantaCmtBase* const* held = m_Held.data();
    bool reread = false;
    for (uint64_t n = r.epoch + 1; n <= epoch; ++n) {
        const CommandChanges::Change& change = CommandChanges::Of(n);
        if (!CommandChanges::MayHold(r.listed, change)) continue;
        const VantaCmtBase* changed = change.command;
        // A command may be listed more than once.
        for (size_t i = 0; i < count; ++i) {
            if (held[i] != changed) continue;
            ReadWindow(m_Windows[i], m_Faulty[i] ? nullptr : lines[i].get());
            reread = true;
        }
    }
    r.epoch = epoch;
    if (!reread && inRange) return true;
    return ReadKeptWindows();
}

void VantaCmtTimeLineCtrl::ReadWindow(Window& w, const VantaCmtBase* command) {
    w.present = command != nullptr;
    if (!command) return;
    if (!w.known || w.fields != &command->Start || w.start != command->Start || w.end != command->End) {
        w.handle = command->handle().get();
        w.fields = &command->Start;
        w.start = command->Start;
        w.end = command->End;
        w.startFrame = ToFrame(w.start);
        w.endFrame = ToFrame(w.end);
        w.known = true;
    }
    w.playing = command->IsPlaying();
}

bool VantaCmtTimeLineCtrl::ReadKeptWindows() {
    // A command that went since it was read is still taken as there: at worst the reading holds
    // over fewer frames, starts nothing more (the start loop skips it), or its end on this frame
    // leaves the pass to a full reading, which passes over it.
    const size_t count = m_Windows.size();
    Window* windows = m_Windows.data();
    const int32_t frame = CurrentFrame;
    int64_t first = std::numeric_limits<int64_t>::min();
    int64_t last = std::numeric_limits<int64_t>::max();
    bool toStart = false;
    for (size_t i = 0; i < count; ++i) {
        Window& w = windows[i];
        w.inWindow = false;
        if (!w.present) continue;
        if (w.endFrame == frame) return false;
        w.inWindow = w.startFrame <= frame && frame < w.endFrame;
        toStart |= w.inWindow && !w.playing;
        NarrowRange(first, last, w.startFrame, w.endFrame, frame);
    }
    m_Reading.toStart = toStart;
    m_Reading.first = first;
    m_Reading.last = last;
    return true;
}

void VantaCmtTimeLineCtrl::ReadCommands(bool& called, bool& toStart) {
    const size_t count = TimeLines.size();
    if (m_Windows.size() != count) m_Windows.assign(count, Window{});
    if (m_Held.size() != count) m_Held.assign(count, nullptr);
    // Commands added after Initialize are not left out.
    if (m_Faulty.size() < count) m_Faulty.resize(count, 0);
    m_Reading.valid = false;
    const uint64_t epoch = CommandChanges::Count();
    // The frames around this one over which no window opens or closes.
    int64_t first = std::numeric_limits<int64_t>::min();
    int64_t last = std::numeric_limits<int64_t>::max();
    // Every stop of this frame comes before every start; the windows are read once. Until a
    // command is called, the playing flags read here still hold, so when nothing was stopped and
    // every command inside its window already plays, the start loop would call nothing.
    size_t i = 0;
    while (i < count) {
        // A run over plain arrays up to the next command to stop; a call may change the lists
        // and the frame, so they are read again after it.
        const size_t n = std::min({count, TimeLines.size(), m_Windows.size(), m_Faulty.size(), m_Held.size()});
        const engine::Ref<VantaCmtBase>* lines = TimeLines.data();
        Window* windows = m_Windows.data();
        const char* faulty = m_Faulty.data();
        const int32_t frame = CurrentFrame;
        // The commands lie apart in memory and each read waits for its handle first: both reads
        // of the first commands start together, those of later ones kPrefetchAhead steps ahead,
        // so a short list is not read one miss after the other.
        constexpr size_t kPrefetchAhead = 8;
        for (size_t k = i; k < n && k < i + kPrefetchAhead; ++k) {
            __builtin_prefetch(windows[k].handle);
            __builtin_prefetch(windows[k].fields);
        }
        for (; i < n; ++i) {
            if (i + kPrefetchAhead < n) {
                __builtin_prefetch(windows[i + kPrefetchAhead].handle);
                __builtin_prefetch(windows[i + kPrefetchAhead].fields);
            }
            Window& w = windows[i];
            w.inWindow = false;
            m_Held[i] = lines[i].Held();
            VantaCmtBase* command = faulty[i] ? nullptr : lines[i].get();
            ReadWindow(w, command);
            if (!command) continue;
            if (w.endFrame == frame) break;
            w.inWindow = w.startFrame <= frame && frame < w.endFrame;
            toStart |= w.inWindow && !w.playing;
            NarrowRange(first, last, w.startFrame, w.endFrame, frame);
        }
        if (i >= n) break;
        called = true;
        Guarded(i, "[VantaCmtTimeLineCtrl]", [](VantaCmtBase& c) { c.Stop(false); });
        ++i;
    }
    if (called) return;
    m_Reading = Reading{true, toStart, epoch, TimeLines.data(), count, first, last, {}};
    for (const VantaCmtBase* command : m_Held) CommandChanges::AddTo(m_Reading.listed, command);
}

void VantaCmtTimeLineCtrl::UpdateFrame() {
    if (!Initialized || Paused || !Playing) return;
    const size_t count = TimeLines.size();
    bool called = false;
    bool toStart = false;
    if (ReadingHolds()) {
        toStart = m_Reading.toStart;
    } else {
        ReadCommands(called, toStart);
    }
    if (called || toStart) {
        // A command's Play may stop this timeline (and release it to its pool): the commands
        // after it are then not started on the released instance.
        for (size_t j = 0; j < count && j < TimeLines.size() && j < m_Windows.size() && Playing; ++j) {
            if (!m_Windows[j].inWindow) continue;
            VantaCmtBase* command = ActiveCommand(j);
            if (command && !command->IsPlaying())
                Guarded(j, "[VantaCmtTimeLineCtrl]", [](VantaCmtBase& c) { c.Play(); });
        }
        if (!Playing) return;
    }
    if (CurrentFrame >= Length) {
        Stop(false);
        return;
    }
    const int32_t next = IsLoop && LoopEnabled && CurrentFrame >= LoopEnd ? LoopStart : CurrentFrame + 1;
    CurrentFrame = next < Length ? next : Length;
}

void VantaCmtTimeLineCtrl::Stop(bool immediate) {
    if (Initialized) {
        VantaBattleEngine::RemovePauseHandler(m_PauseToken);
        VantaBattleEngine::RemoveStopHandler(m_StopToken);
        m_PauseToken = m_StopToken = 0;
    }
    if (!Playing) return;
    for (size_t i = 0; i < TimeLines.size(); ++i) {
        if (!ActiveCommand(i) || !TimeLines[i]->IsPlaying()) continue;
        Guarded(i, "[VantaCmtTimeLineCtrl]", [immediate](VantaCmtBase& command) { command.Stop(immediate); });
    }
    Playing = false;
    m_LastStopFlag = immediate;
    Release();
    // The callback stays set for the next run of this instance; a copy is called, so a run
    // started from inside it may set its own.
    auto done = CompleteCallFunc;
    if (done) done();
    if (CtrlBgmVolume) BattleLinks::FadeBGMTo(1.0f, true);
}

void VantaCmtTimeLineCtrl::Show(bool visible) {
    for (size_t i = 0; i < TimeLines.size(); ++i) {
        if (!ActiveCommand(i) || !TimeLines[i]->IsPlaying()) continue;
        Guarded(i, "[VantaCmtTimeLineCtrl]", [visible](VantaCmtBase& command) { command.Show(visible); });
    }
}

void VantaCmtTimeLineCtrl::OnBattlePause(bool paused) {
    for (size_t i = 0; i < TimeLines.size(); ++i) {
        if (!ActiveCommand(i) || !TimeLines[i]->IsPlaying()) continue;
        Guarded(i, "[VantaCmtTimeLineCtrl]", [paused](VantaCmtBase& command) { command.OnPause(paused); });
    }
    Paused = paused;
}

void VantaCmtTimeLineCtrl::PreloadSync() {
    for (auto& command : TimeLines) {
        if (command) command->PreloadSync();
    }
}

std::vector<std::string> VantaCmtTimeLineCtrl::GetTimelineSubPrefabList() {
    std::vector<std::string> names;
    for (auto& command : TimeLines) {
        if (!command) continue;
        if (auto name = command->GetPrefabName()) names.push_back(*name);
    }
    return names;
}

}  // namespace qv

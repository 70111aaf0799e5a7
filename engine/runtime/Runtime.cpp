#include "engine/runtime/Runtime.h"

#include <chrono>
#include <map>
#include <thread>
#include <vector>

#include "engine/animation/Animation.h"
#include "engine/animation/Animator.h"
#include "engine/assets/Resources.h"
#include "engine/assets/Shader.h"
#include "engine/assets/TextureBudget.h"
#include "engine/audio/AudioMixer.h"
#include "engine/core/ComponentRegistry.h"
#include "engine/core/GameObject.h"
#include "engine/core/Invoker.h"
#include "engine/core/Lifecycle.h"
#include "engine/core/ProtobufLog.h"
#include "engine/graphics/Camera.h"
#include "engine/graphics/DebugLines.h"
#include "engine/graphics/Gizmos.h"
#include "engine/graphics/RenderSettings.h"
#include "engine/graphics/Renderer.h"
#include "engine/graphics/SystemInfo.h"
#include "engine/input/Input.h"
#include "engine/io/FtpClient.h"
#include "engine/io/WebRequest.h"
#include "engine/nav/NavMesh.h"
#include "engine/nav/NavMeshAgent.h"
#include "engine/physics/FixedUpdate.h"
#include "engine/physics/Physics.h"
#include "engine/physics/Physics2D.h"
#include "engine/physics/TriggerContacts.h"
#include "engine/prefs/PlayerPrefs.h"
#include "engine/runtime/Application.h"
#include "engine/runtime/Clock.h"
#include "engine/runtime/MemoryCleanup.h"
#include "engine/runtime/MessageDelivery.h"
#include "engine/runtime/Profiler.h"
#include "engine/runtime/Time.h"
#include "engine/scene/SceneManager.h"
#include "engine/tasks/Background.h"
#include "engine/tasks/TaskScheduler.h"
#include "engine/tween/TweenComponent.h"
#include "engine/ui/GUI.h"
#include "engine/ui/UIModule.h"

namespace engine {
namespace {

struct Hook {
    FramePhase phase;
    std::function<void()> fn;
};

struct State {
    bool initialized = false;
    std::map<int, Hook> hooks;
    int nextHook = 1;
    std::vector<std::function<void()>> resetHandlers;
};

State& S() {
    static auto* state = new State();
    return *state;
}

void RunHooks(FramePhase phase) {
    // Copy: a hook may add or remove hooks.
    std::vector<std::function<void()>> run;
    for (auto& [id, h] : S().hooks) {
        if (h.phase == phase) run.push_back(h.fn);
    }
    for (auto& fn : run) fn();
}

void ResetEngineState() {
    // Background transfers finish before the objects their completions could reach go away;
    // worker jobs (file writes among them) end before the folders are reused.
    FtpClient::Shutdown();
    Background::WaitIdle();
    TaskScheduler::Instance().Clear();
    Invoker::Clear();
    // The world is torn down, not played: its colliders' contacts end without exit notices.
    TriggerContacts::Reset();
    GameObject::DestroyAll();
    Object::ClearPendingDestroys();
    Lifecycle::Clear();
    SceneManager::Reset();
    Resources::Clear();
    WebRequest::AbortAll();
    PlayerPrefs::Reset();
    Physics::Reset();
    ProtobufLog::Reset();
    MemoryCleanup::Clear();
    MessageDelivery::Reset();
    AudioMixer::Reset();
    FixedUpdate::Reset();
    GUI::Reset();
    DebugLines::Reset();
    for (auto& handler : S().resetHandlers) handler();
}

}  // namespace

void Runtime::Initialize(const RuntimeOptions& options) {
    ResetEngineState();
    S().hooks.clear();
    ProtobufLog::Install();
    if (options.manualClock)
        Clock::InstallManual();
    else
        Clock::Install(nullptr);
    Time::Reset(Clock::MonotonicSeconds());
    Application::Reset();
    Screen::Reset();
    QualitySettings::Reset();
    SystemInfo::Reset();
    Shader::ResetGlobals();
    RenderSettings::Reset();
    Profiler::Reset();
    TextureBudget::Reset();
    Gizmos::Reset();
    // Engine facilities driven once per frame, before any component updates; messages first, so
    // they arrive at the start of the frame.
    S().hooks.emplace(S().nextHook++, Hook{FramePhase::Input, [] { MessageDelivery::DeliverPending(); }});
    S().hooks.emplace(S().nextHook++, Hook{FramePhase::Input, [] { Input::Update(); }});
    S().hooks.emplace(S().nextHook++, Hook{FramePhase::Input, [] { WebRequest::PollAll(); }});
    S().hooks.emplace(S().nextHook++, Hook{FramePhase::Input, [] { FtpClient::PollCompletions(); }});
    S().hooks.emplace(S().nextHook++, Hook{FramePhase::Input, [] { SceneManager::Update(); }});
    S().hooks.emplace(S().nextHook++, Hook{FramePhase::Input, [] { Resources::Update(); }});
    // Sound runs on unscaled time: a paused game (time scale 0) still plays and ends its sounds.
    S().hooks.emplace(S().nextHook++, Hook{FramePhase::Input, [] { AudioMixer::Step(Time::unscaledDeltaTime); }});
    UIModule::RegisterComponents();
    TweenComponent::RegisterComponents();
    Physics::RegisterComponents();
    Physics2D::RegisterComponents();
    NavMesh::RegisterComponents();
    Renderer::RegisterComponents();
    AudioMixer::RegisterComponents();
    ComponentRegistry::Register<Animation>("Animation");
    ComponentRegistry::Register<Animator>("Animator");
    S().initialized = true;
}

void Runtime::Shutdown() {
    if (!S().initialized) return;
    ResetEngineState();
    S().hooks.clear();
    S().initialized = false;
}

bool Runtime::IsInitialized() { return S().initialized; }

void Runtime::Tick(double dt) {
    if (!S().initialized) Initialize();
    Clock::Source().OnFrame(dt);
    Time::BeginFrame(dt);
    DebugLines::BeginFrame();
    RunHooks(FramePhase::Input);
    TriggerContacts::Step();
    Lifecycle::RunStart();
    FixedUpdate::RunFrame();
    Lifecycle::RunUpdate();
    Invoker::RunFrame(Time::deltaTime);
    TaskScheduler::Instance().RunFrame();
    NavMeshAgent::UpdateAll(Time::deltaTime);
    Animation::AdvanceAll(Time::deltaTime);
    Animator::AdvanceAll(Time::deltaTime);
    Lifecycle::RunLateUpdate();
    RunHooks(FramePhase::PostLateUpdate);
    Camera::RenderAll();
    GUI::RunPasses();
    TaskScheduler::Instance().RunEndOfFrame();
    Object::ProcessPendingDestroys();
}

void Runtime::TickFrames(int frames, double dt) {
    for (int i = 0; i < frames; ++i) Tick(dt);
}

int Runtime::Run(int maxFrames) {
    if (!S().initialized) Initialize(RuntimeOptions{false});
    using clock = std::chrono::steady_clock;
    auto last = clock::now();
    int frames = 0;
    while (!Application::quitRequested() && (maxFrames <= 0 || frames < maxFrames)) {
        auto now = clock::now();
        double dt = std::chrono::duration<double>(now - last).count();
        last = now;
        Tick(frames == 0 ? 0.0 : dt);
        ++frames;
        if (Application::targetFrameRate > 0) {
            auto next = now + std::chrono::duration_cast<clock::duration>(
                                  std::chrono::duration<double>(1.0 / Application::targetFrameRate));
            std::this_thread::sleep_until(next);
        }
    }
    Lifecycle::BroadcastQuit();
    PlayerPrefs::Save();
    return Application::exitCode();
}

int Runtime::AddHook(FramePhase phase, std::function<void()> hook) {
    int id = S().nextHook++;
    S().hooks.emplace(id, Hook{phase, std::move(hook)});
    return id;
}

void Runtime::RemoveHook(int id) { S().hooks.erase(id); }

void Runtime::AddResetHandler(std::function<void()> handler) { S().resetHandlers.push_back(std::move(handler)); }

}  // namespace engine

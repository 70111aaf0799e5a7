// The frame loop: the one place that knows every part of the engine, so it sits above them all.
// The hook and reset registry every part uses lives below, in core/RuntimeHooks.
#include "engine/runtime/Runtime.h"

#include <chrono>
#include <thread>
#include <vector>

#include "engine/animation/Animation.h"
#include "engine/animation/AnimationClip.h"
#include "engine/animation/Animator.h"
#include "engine/animation/AnimatorController.h"
#include "engine/assets/AssetReaders.h"
#include "engine/assets/Resources.h"
#include "engine/assets/Shader.h"
#include "engine/assets/TextureBudget.h"
#include "engine/audio/AudioMixer.h"
#include "engine/core/Application.h"
#include "engine/core/Clock.h"
#include "engine/core/ComponentRegistry.h"
#include "engine/core/GameObject.h"
#include "engine/core/Invoker.h"
#include "engine/core/Lifecycle.h"
#include "engine/core/MemoryCleanup.h"
#include "engine/core/MessageDelivery.h"
#include "engine/core/ProtobufLog.h"
#include "engine/core/RuntimeHooks.h"
#include "engine/core/Time.h"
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
#include "engine/runtime/Profiler.h"
#include "engine/scene/SceneManager.h"
#include "engine/tasks/Background.h"
#include "engine/tasks/TaskScheduler.h"
#include "engine/tween/TweenComponent.h"
#include "engine/ui/GUI.h"
#include "engine/ui/UIModule.h"

namespace engine {
namespace {

// Shared by Initialize and Shutdown. The order matters: work in flight ends first, then the
// objects go, then the facilities they used.
void ResetEngineState() {
    // Background transfers finish before the objects their completions could reach go away;
    // worker jobs (file writes among them) end before the folders are reused.
    FtpClient::Shutdown();
    Background::WaitIdle();
    TaskScheduler::Instance().Clear();
    Invoker::Clear();
    // The world is torn down, not played: its colliders' contacts end without exit notices.
    TriggerContacts::Reset();
    // Must precede SceneManager::Reset, which discards its lists of root pointers without
    // destroying the objects behind them.
    GameObject::DestroyAll();
    Object::ClearPendingDestroys();
    Lifecycle::Clear();
    // Also drops scene sources and scene listeners, so they have to be registered again after
    // Initialize.
    SceneManager::Reset();
    Resources::Clear();
    WebRequest::AbortAll();
    // Values not yet saved are lost here; a caller of Shutdown who wants them calls
    // PlayerPrefs::Save first, as Run does before it returns.
    PlayerPrefs::Reset();
    Physics::Reset();
    ProtobufLog::Reset();
    MemoryCleanup::Clear();
    MessageDelivery::Reset();
    AudioMixer::Reset();
    FixedUpdate::Reset();
    GUI::Reset();
    DebugLines::Reset();
    // Comes before the RuntimeHooks::Clear in both callers, so the handlers that parts have
    // registered are still known when their turn comes.
    RuntimeHooks::RunResetHandlers();
}

}  // namespace

void Runtime::Initialize(const RuntimeOptions& options) {
    ResetEngineState();
    RuntimeHooks::Clear();
    ProtobufLog::Install();
    if (options.manualClock)
        Clock::InstallManual();
    else
        Clock::Install(nullptr);
    // Reads the clock, so the clock has to be installed by now.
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
    Runtime::AddHook(FramePhase::Input, [] { MessageDelivery::DeliverPending(); });
    Runtime::AddHook(FramePhase::Input, [] { Input::Update(); });
    Runtime::AddHook(FramePhase::Input, [] { WebRequest::PollAll(); });
    Runtime::AddHook(FramePhase::Input, [] { FtpClient::PollCompletions(); });
    // Scenes activated here, in the input phase, exist before Lifecycle::RunStart, so their
    // components can start in the same Tick.
    Runtime::AddHook(FramePhase::Input, [] { SceneManager::Update(); });
    Runtime::AddHook(FramePhase::Input, [] { Resources::Update(); });
    // Sound runs on unscaled time: a paused game (time scale 0) still plays and ends its sounds.
    Runtime::AddHook(FramePhase::Input, [] { AudioMixer::Step(Time::unscaledDeltaTime); });
    UIModule::RegisterComponents();
    TweenComponent::RegisterComponents();
    Physics::RegisterComponents();
    Physics2D::RegisterComponents();
    NavMesh::RegisterComponents();
    Renderer::RegisterComponents();
    AudioMixer::RegisterComponents();
    ComponentRegistry::Register<Animation>("Animation");
    ComponentRegistry::Register<Animator>("Animator");
    AssetReaders::Register("AnimationClip", [](const std::string& name, const nlohmann::json& data) {
        return std::shared_ptr<Asset>(AnimationClip::FromJson(name, data));
    });
    AssetReaders::Register("AnimatorController", [](const std::string& name, const nlohmann::json& data) {
        return std::shared_ptr<Asset>(AnimatorController::FromJson(name, data));
    });
    RuntimeHooks::SetInitialized(true);
}

void Runtime::Shutdown() {
    if (!IsInitialized()) return;
    ResetEngineState();
    RuntimeHooks::Clear();
    RuntimeHooks::SetInitialized(false);
}

// dt is in seconds. An engine that was not initialized gets the default options, hence a manual
// clock; code wanting real time goes through Run or calls Initialize itself.
void Runtime::Tick(double dt) {
    if (!IsInitialized()) Initialize();
    Clock::Source().OnFrame(dt);
    Time::BeginFrame(dt);
    DebugLines::BeginFrame();
    RuntimeHooks::Run(FramePhase::Input);
    TriggerContacts::Step();
    Lifecycle::RunStart();
    FixedUpdate::RunFrame();
    Lifecycle::RunUpdate();
    Invoker::RunFrame(Time::deltaTime);
    TaskScheduler::Instance().RunFrame();
    // Agents and animation move after Update and before LateUpdate, so LateUpdate code, such as a
    // following camera, sees this frame's positions and poses.
    NavMeshAgent::UpdateAll(Time::deltaTime);
    Animation::AdvanceAll(Time::deltaTime);
    Animator::AdvanceAll(Time::deltaTime);
    Lifecycle::RunLateUpdate();
    RuntimeHooks::Run(FramePhase::PostLateUpdate);
    Camera::RenderAll();
    GUI::RunPasses();
    TaskScheduler::Instance().RunEndOfFrame();
    // Last, so an object whose destruction was deferred during the frame is still there for
    // rendering and for end-of-frame tasks.
    Object::ProcessPendingDestroys();
}

void Runtime::TickFrames(int frames, double dt) {
    for (int i = 0; i < frames; ++i) Tick(dt);
}

// The real clock is chosen only when Run does the initializing; an engine already set up with a
// manual clock keeps it. Quit is tested before each frame, so a request made earlier runs no
// frame, yet the quit broadcast and the save still happen.
int Runtime::Run(int maxFrames) {
    if (!IsInitialized()) Initialize(RuntimeOptions{false});
    using clock = std::chrono::steady_clock;
    auto last = clock::now();
    int frames = 0;
    while (!Application::quitRequested() && (maxFrames <= 0 || frames < maxFrames)) {
        auto now = clock::now();
        double dt = std::chrono::duration<double>(now - last).count();
        last = now;
        // No earlier frame exists to measure from, so the first one gets 0.
        Tick(frames == 0 ? 0.0 : dt);
        ++frames;
        if (Application::targetFrameRate > 0) {
            // The deadline counts from the frame's start, so its work is part of the interval: at
            // 50 frames per second, 5 ms of work leaves about 15 ms of sleep. After 30 ms of work
            // the deadline has passed, and the next frame follows at once.
            auto next = now + std::chrono::duration_cast<clock::duration>(
                                  std::chrono::duration<double>(1.0 / Application::targetFrameRate));
            std::this_thread::sleep_until(next);
        }
    }
    // Before the save, so settings that quit handlers change are written too.
    Lifecycle::BroadcastQuit();
    PlayerPrefs::Save();
    return Application::exitCode();
}

}  // namespace engine

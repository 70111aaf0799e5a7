// qvclient: the headless client. Boots the engine runtime on a package folder, registers the
// subsystems with the application frame, loads the launcher scene, starts the facade with its
// managers and runs the main loop.
//
//   qvclient [--package DIR] [--data DIR] [--file-server URL] [--frames N] [--login]
//            [--audio-capture FILE] [--screenshot PATH] [--scene NAME] [--tour NAME]
//            [--tap PATH[@FRAME]]... [--fail-on-script-error] [--script-limit S] [--help]
//
// --frames N stops after N frames (the demo and smoke tests); without it the loop runs until
// the application quits. --login walks the login road on from the login panel (enter pressed
// once it is ready) to the role's entry; a stage of the road that is overdue, or not reached
// when the frames run out, ends the run with exit code 1. --audio-capture FILE writes the sound
// mix as a 16-bit stereo WAV file (under a temporary name until the client stops). --screenshot PATH writes what the
// screen shows when the loop ends as a PNG file, so a person can look at the headless client (a --login run also writes
// PATH without ".png" + "-update.png", "-login.png" and "-entered.png": the update screen, the login panel and the game
// after the entry). --scene NAME loads that scene (from the package's Scenes/ or its scene bundle) instead of the
// launcher scene, for the test scenes that skip the login road; the diagrams of a Voronoi test scene log their edge
// counts once a second. --tour NAME runs one of the demo's sample tours (app/DemoTours.h) once the script game runs,
// and ends the run when it is done; one the frame limit cuts short fails the run. --tap
// PATH[@FRAME] taps an interface object by its GameObject.Find path (app/HeadlessTaps.h); a tap
// not made fails the run. At the end a short summary of the run goes to standard output. A
// script start that ran and failed exits 1, its summary line naming the first failing file and
// line; a tour, or a scene that set up a game manager, without a script game by the end exits 1
// too. --fail-on-script-error turns any script error of the run into exit 1. --script-limit S
// stops any one script call after S seconds (the watchdog of engine/lua/LuaCall.h);
// --script-memory MIB is the script heap's budget (engine/lua/LuaAllocator.h).
#include "frame/Main.h"

#include <atomic>
#include <cerrno>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <functional>
#include <iostream>
#include <memory>
#include <string>
#include <vector>

#include "app/ClientSetup.h"
#include "app/DemoDriver.h"
#include "app/HeadlessTaps.h"
#include "diagnostics/demos/DiagramLines.h"
#include "diagnostics/demos/TestScript.h"
#include "diagnostics/demos/TestScript2.h"
#include "engine/audio/AudioMixer.h"
#include "engine/bundles/AssetBundle.h"
#include "engine/core/Application.h"
#include "engine/core/Debug.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/graphics/ScreenCapture.h"
#include "engine/io/DataFolderLock.h"
#include "engine/lua/LuaAllocator.h"
#include "engine/lua/LuaCall.h"
#include "engine/runtime/Runtime.h"
#include "engine/scene/SceneManager.h"
#include "engine/ui/Button.h"
#include "foundation/Client.h"
#include "frame/AppConst.h"
#include "frame/Facade.h"
#include "frame/FrameLinks.h"
#include "frame/GameManager.h"
#include "platform/DeviceStandIn.h"
#include "resources/AssetBundleMD5.h"
#include "resources/AssetBundleModule.h"
#include "resources/BundleLoadManager.h"
#include "resources/BundlePath.h"

namespace {

struct Options {
    std::string package = "package";
    std::string data = "persistent";
    std::string fileServer;
    int frames = 0;
    std::string audioCapture;
    bool login = false;
    std::string screenshot;
    std::string scene;  // empty: the launcher scene
    std::string tour;   // empty: none
    std::vector<qvdemo::HeadlessTaps::Tap> taps;
    bool failOnScriptError = false;
    double scriptLimit = engine::lua::kDefaultScriptTimeLimit;
    size_t scriptMemory = engine::lua::kDefaultScriptMemoryLimit;
    bool help = false;
};

constexpr const char* kUsage =
    "usage: qvclient [--package DIR] [--data DIR] [--file-server URL] [--frames N] [--audio-capture FILE]\n"
    "                [--login] [--screenshot PATH] [--scene NAME] [--tour NAME] [--tap PATH[@FRAME]]...\n"
    "                [--fail-on-script-error] [--script-limit S] [--script-memory MIB] [--help]\n"
    "  --package DIR  the read-only package: bundles, Resources/, Scenes/ (default: package)\n"
    "  --data DIR     the persistent data folder: settings, caches (default: persistent)\n"
    "  --file-server URL  the file servers (a \";\"-list) instead of the client configuration's\n"
    "  --frames N     stop after N frames; without it the client runs until it quits\n"
    "  --audio-capture FILE  write the sound mix to FILE as a WAV file\n"
    "  --login        press enter on the login panel and follow the road to the role's entry\n"
    "  --screenshot PATH  write what the screen shows at the end as a PNG file (with --login also\n"
    "                 PATH-update.png, PATH-login.png and PATH-entered.png, PATH without .png)\n"
    "  --scene NAME   load this scene (package scene or scene bundle) instead of the launcher scene\n"
    "  --tour NAME    once the script game runs, one sample tour, then stop: panels (a script panel's\n"
    "                 button tapped, model previews), level (the adventure level walked by joystick\n"
    "                 into a node's range), island (a doll's walk on the island map); a tour the\n"
    "                 frame limit cuts short fails the run\n"
    "  --tap PATH[@FRAME]  tap an interface object (a button) by its GameObject.Find path, e.g.\n"
    "                 UIRoot/UI_My_Panel/Button_Go: once it is there and nothing lies over it, or\n"
    "                 on frame FRAME; logs what it tapped; a tap not made fails the run (exit 1).\n"
    "                 Repeatable: the taps are made in order\n"
    "  --fail-on-script-error  exit 1 after the summary when any script error was logged\n"
    "  --script-limit S  stop a script call that runs longer than S seconds (default 5, 0: never)\n"
    "  --script-memory MIB  the script heap's budget: a script allocation past it fails\n"
    "                 (default 1024, 0: no budget)\n"
    "  --help         print this and exit\n";

// What the run did, printed when it ends.
struct RunSummary {
    std::string scene = "not loaded";
    std::string managers = "none";
    std::atomic<int> errors{0};
    std::atomic<int> warnings{0};
    // Errors the script host logged for failing scripts ("[Lua] ..."), main thread.
    int scriptErrors = 0;
    // The first line of the first of them before the script game started: where the start broke.
    std::string firstScriptError;
    // The first error of the script start (the game manager's or the script host's), main thread.
    std::string scriptStartError;
    // The script start ran and stopped ("... the script game does not start"), main thread.
    bool scriptStartFailed = false;
    // The run ended before the script start was reached, and did not need it.
    bool notReachedYet = false;
    // Why the run failed for want of a script game; empty when it did not.
    std::string scriptGameMissing;
};

RunSummary& Summary() {
    static RunSummary summary;
    return summary;
}

// A script start that ran and failed fails the run, and so does the want of a script game in a
// run that needs it (a tour, or a scene that set up a game manager). The reason is the first
// script error of the start (the author's file and line) with the start's own error, or the
// road that never reached the start. A run that did not need the game and ended before its start
// (`mayComeLater`: the launcher road was still on its way) only notes that.
int CheckScriptGame(bool needed, bool mayComeLater, bool hasFileServer, int code) {
    if (qv::GameManager::initialize) return code;
    RunSummary& s = Summary();
    if (s.scriptStartFailed || (needed && !s.scriptStartError.empty())) {
        s.scriptGameMissing =
            s.firstScriptError.empty() ? s.scriptStartError : s.firstScriptError + " (" + s.scriptStartError + ")";
    } else if (!needed) {
        s.notReachedYet = mayComeLater;
        return code;
    } else if (!qv::AppFacade::Instance().GetManager<qv::GameManager>(qv::ManagerName::Game))
        s.scriptGameMissing = hasFileServer ? "the launch road did not reach the script start"
                                            : "the launch road did not reach the script start (no --file-server)";
    else
        s.scriptGameMissing = "the script start was not reached";
    engine::Debug::LogError("[qvclient] the script game never started: " + s.scriptGameMissing);
    return code == 0 ? 1 : code;
}

bool ParseSeconds(const std::string& text, double& out) {
    char* end = nullptr;
    const double v = std::strtod(text.c_str(), &end);
    if (end == text.c_str() || *end != '\0' || !std::isfinite(v) || v < 0) return false;
    out = v;
    return true;
}

// A whole number of mebibytes, as bytes.
bool ParseMebibytes(const std::string& text, size_t& out) {
    char* end = nullptr;
    errno = 0;
    const unsigned long long v = std::strtoull(text.c_str(), &end, 10);
    if (end == text.c_str() || *end != '\0' || text[0] == '-' || errno != 0 || v > (SIZE_MAX >> 20)) return false;
    out = static_cast<size_t>(v) << 20;
    return true;
}

bool ParseArgs(int argc, char** argv, Options& o) {
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        if (a == "--help" || a == "-h") {
            o.help = true;
            continue;
        }
        if (a == "--login") {
            o.login = true;
            continue;
        }
        if (a == "--fail-on-script-error") {
            o.failOnScriptError = true;
            continue;
        }
        auto next = [&](std::string& out) {
            if (i + 1 >= argc) return false;
            out = argv[++i];
            return true;
        };
        std::string value;
        if (a == "--package" && next(value))
            o.package = value;
        else if (a == "--data" && next(value))
            o.data = value;
        else if (a == "--file-server" && next(value))
            o.fileServer = value;
        else if (a == "--frames" && next(value))
            o.frames = std::atoi(value.c_str());
        else if (a == "--audio-capture" && next(value))
            o.audioCapture = value;
        else if (a == "--screenshot" && next(value) && !value.empty())
            o.screenshot = value;
        else if (a == "--scene" && next(value) && !value.empty())
            o.scene = value;
        else if (a == "--tour" && next(value))
            o.tour = value;
        else if (a == "--tap" && next(value)) {
            if (qvdemo::HeadlessTaps::Parse(value, o.taps.emplace_back())) continue;
            engine::Debug::LogError("[qvclient] --tap wants PATH or PATH@FRAME (FRAME above 0), not '" + value + "'");
            std::cerr << kUsage;
            return false;
        } else if (a == "--script-limit" && next(value) && ParseSeconds(value, o.scriptLimit))
            continue;
        else if (a == "--script-memory" && next(value) && ParseMebibytes(value, o.scriptMemory))
            continue;
        else {
            engine::Debug::LogError("[qvclient] unknown argument '" + a + "'");
            std::cerr << kUsage;
            return false;
        }
    }
    if (!o.tour.empty() && !qvdemo::DemoTours::Known(o.tour)) {
        engine::Debug::LogError("[qvclient] no tour '" + o.tour + "'");
        std::cerr << kUsage;
        return false;
    }
    if (!o.tour.empty() && !o.scene.empty()) {
        // The tours stand on the launcher road's bundles and script game, which a scene run skips.
        engine::Debug::LogError("[qvclient] --tour runs on the launcher road, not with --scene");
        std::cerr << kUsage;
        return false;
    }
    return true;
}

// The phone this headless client runs on: answers the channel SDK, the permissions and the
// package information as a device would.
qv::DeviceStandIn& Phone() {
    static qv::DeviceStandIn phone;
    return phone;
}

void LogGameManagerSteps() {
    auto* game = qv::AppFacade::Instance().GetManager<qv::GameManager>(qv::ManagerName::Game);
    if (!game) {
        engine::Debug::LogError("[qvclient] no game manager was started");
        return;
    }
    engine::Debug::Log("[qvclient] frame " + std::to_string(engine::Time::frameCount) + ": game manager ran " +
                       std::to_string(game->unscaledStepCount()) + " unscaled and " +
                       std::to_string(game->scaledStepCount()) + " scaled steps, logic frame " +
                       std::to_string(game->GetLogicFrame()) + ", script game " +
                       (qv::GameManager::initialize ? "started" : "not started"));
}

// The update screen hands over to the login road at the end of the launch: noted with the
// managers the facade started by then.
void NoteLoginRoad() {
    qv::FrameLinks& links = qv::FrameLinks::Get();
    links.showLoginPanel = [show = links.showLoginPanel] {
        qv::AppFacade& facade = qv::AppFacade::Instance();
        std::string names;
        for (const std::string& name : facade.ManagerNames()) names += (names.empty() ? "" : ", ") + name;
        Summary().managers = std::to_string(facade.ManagerNames().size()) + " (" + names + ")";
        engine::Debug::Log("[qvclient] the update screen calls the login road; facade managers: " + names);
        if (show) show();
    };
}

void PrintSummary() {
    const RunSummary& s = Summary();
    std::string steps = "no game manager";
    if (auto* game = qv::AppFacade::Instance().GetManager<qv::GameManager>(qv::ManagerName::Game)) {
        steps = std::to_string(game->unscaledStepCount()) + " unscaled and " + std::to_string(game->scaledStepCount()) +
                " scaled steps, logic frame " + std::to_string(game->GetLogicFrame());
    }
    std::cout << "qvclient summary\n"
              << "  frames run:      " << engine::Time::frameCount << "\n"
              << "  launcher scene:  " << s.scene << "\n"
              << "  managers:        " << s.managers << "\n"
              << "  bundles open:    " << qv::AssetBundleModule::LoadedBundles().size()
              << (qv::BundleLoadManager::IsBundleInitOk() ? " (bundle start-up finished)"
                                                          : " (bundle start-up not finished)")
              << "\n"
              << "  game manager:    " << steps << "\n"
              << "  script game:     "
              << (qv::GameManager::initialize    ? "started"
                  : !s.scriptGameMissing.empty() ? "not started: " + s.scriptGameMissing
                  : s.notReachedYet              ? "not started yet"
                                                 : "not started")
              << "\n"
              << "  log:             " << s.errors.load() << " errors (" << s.scriptErrors << " from scripts), "
              << s.warnings.load() << " warnings\n";
}

// A test scene by name: from the package's Scenes/ when it is there, else from its scene bundle
// (the lower-cased name, ".vanta3d", in the package's bundle folder), which stays open.
bool LoadTestScene(const std::string& name) {
    static std::shared_ptr<engine::AssetBundle> sceneBundle;
    if (!qv::BundlePath::IsSafeRelative(name) || name.find('/') != std::string::npos) {
        engine::Debug::LogError("[qvclient] scene name '" + name + "' refused");
        return false;
    }
    if (!engine::SceneManager::CanLoad(name)) {
        std::string path = engine::Application::dataPath() + "/" + qv::Utility::GetPlatformName() + "/" +
                           qv::BundlePath::Lower(name) + ".vanta3d";
        sceneBundle = engine::AssetBundle::LoadFromFile(path);
        if (!sceneBundle) {
            engine::Debug::LogError("[qvclient] no scene '" + name + "' in the package or its bundle folder");
            return false;
        }
    }
    auto op = engine::SceneManager::LoadSceneAsync(name);
    op->AddCompleted([op, name](engine::AsyncOperation&) {
        if (op->failed) {
            engine::Debug::LogError("[qvclient] scene '" + name + "' did not load");
            engine::Application::Quit(1);
            return;
        }
        engine::Debug::Log("[qvclient] scene " + name + " loaded with " + std::to_string(op->scene.rootCount()) +
                           " root objects");
        Summary().scene = name + ", " + std::to_string(op->scene.rootCount()) + " root objects";
    });
    // The Voronoi test scenes' diagrams, once a second of game time.
    auto nextReport = std::make_shared<float>(1.0f);
    engine::Runtime::AddHook(engine::FramePhase::PostLateUpdate, [nextReport] {
        if (engine::Time::time < *nextReport) return;
        *nextReport = std::floor(engine::Time::time) + 1.0f;
        for (auto* moving : engine::GameObject::FindObjectsOfType<qv::TestScript2>())
            if (moving->generator())
                engine::Debug::Log("[qvclient] second " + std::to_string(static_cast<int>(engine::Time::time)) +
                                   ": moving-site diagram of " +
                                   std::to_string(moving->generator()->GetNodes().size()) + " sites has " +
                                   std::to_string(qv::DiagramLines::EdgeCount(*moving->generator())) + " edges");
        for (auto* fixed : engine::GameObject::FindObjectsOfType<qv::TestScript>())
            if (fixed->generator())
                engine::Debug::Log("[qvclient] second " + std::to_string(static_cast<int>(engine::Time::time)) +
                                   ": random diagram of " + std::to_string(fixed->sites().size()) + " sites has " +
                                   std::to_string(qv::DiagramLines::EdgeCount(*fixed->generator())) + " edges");
    });
    return true;
}

// Writes what the screen shows as a PNG file when one was asked for; a failed write turns a
// clean exit into 1.
int TakeScreenshot(const std::string& path, int code) {
    if (path.empty()) return code;
    if (engine::ScreenCapture::CaptureScreenshot(path)) {
        engine::Debug::Log("[qvclient] screenshot written to '" + path + "'");
        return code;
    }
    engine::Debug::LogError("[qvclient] no screenshot written to '" + path + "'");
    return code == 0 ? 1 : code;
}

// The command line's taps, stepped after each frame's updates (what the frame showed is what a
// person would have tapped on).
std::shared_ptr<qvdemo::HeadlessTaps> InstallTaps(const Options& options) {
    auto taps = std::make_shared<qvdemo::HeadlessTaps>(options.taps);
    if (!options.taps.empty())
        engine::Runtime::AddHook(engine::FramePhase::PostLateUpdate,
                                 [taps] { taps->Update(static_cast<int>(engine::Time::frameCount)); });
    return taps;
}

// The checks every run ends with: the taps made, the script errors when they fail the run.
int CheckTaps(qvdemo::HeadlessTaps& taps, int code) {
    if (taps.Finish(static_cast<int>(engine::Time::frameCount))) return code;
    return code == 0 ? 1 : code;
}

// After the summary: --fail-on-script-error makes a run that logged any script error exit 1.
int CheckScriptErrors(const Options& options, int code) {
    const int errors = Summary().scriptErrors;
    if (!options.failOnScriptError || errors == 0) return code;
    std::cerr << "qvclient: " << errors << (errors == 1 ? " script error" : " script errors")
              << " logged (--fail-on-script-error): exit 1\n";
    return code == 0 ? 1 : code;
}

}  // namespace

int main(int argc, char** argv) {
    Options options;
    if (!ParseArgs(argc, argv, options)) return 2;
    if (options.help) {
        std::cout << kUsage;
        return 0;
    }

    engine::Runtime::Initialize(engine::RuntimeOptions{false});
    engine::lua::SetScriptTimeLimit(options.scriptLimit);
    engine::lua::SetScriptMemoryLimit(options.scriptMemory);
    engine::Debug::AddHandler([](engine::LogType type, const std::string& text) {
        if (type == engine::LogType::Error || type == engine::LogType::Exception) ++Summary().errors;
        if (type == engine::LogType::Exception && text.rfind("[Lua] ", 0) == 0) {
            ++Summary().scriptErrors;
            if (Summary().firstScriptError.empty() && Summary().scriptStartError.empty() &&
                !qv::GameManager::initialize)
                Summary().firstScriptError =
                    text.substr(6, text.find('\n') == std::string::npos ? std::string::npos : text.find('\n') - 6);
        }
        // The first one names the cause; the later ones are its consequences.
        if (type == engine::LogType::Error && Summary().scriptStartError.empty() &&
            (text.rfind("[GameManager]", 0) == 0 || text.rfind("[LuaManager]", 0) == 0))
            Summary().scriptStartError = text;
        if (type == engine::LogType::Error && (text.find("the script game does not start") != std::string::npos ||
                                               text.find("the script state did not start") != std::string::npos))
            Summary().scriptStartFailed = true;
        if (type == engine::LogType::Warning) ++Summary().warnings;
    });
    engine::Application::SetPackagePath(options.package);
    // One client per data folder for its whole life: a second one would write the same
    // settings and cache, and sweep the first one's temporaries.
    const std::unique_ptr<engine::DataFolderLock> dataLock = engine::DataFolderLock::Acquire(options.data);
    if (!dataLock) {
        std::cerr << "qvclient: the data folder '" << options.data
                  << "' is in use by another client (or cannot be locked); not starting\n";
        return 1;
    }
    engine::Application::SetPersistentDataPath(options.data);
    engine::Debug::Log("[qvclient] runtime started, package '" + options.package + "'");
    if (!options.audioCapture.empty() && !engine::AudioMixer::StartCapture(options.audioCapture)) return 2;
    qvapp::RegisterClientSubsystems();
    NoteLoginRoad();
    Phone().Install();
    if (!options.fileServer.empty()) qvapp::UseFileServers(options.fileServer);
    std::shared_ptr<qvdemo::HeadlessTaps> taps = InstallTaps(options);

    if (!options.scene.empty()) {
        if (!LoadTestScene(options.scene)) return 1;
        int code = engine::Runtime::Run(options.frames);
        code = CheckTaps(*taps, code);
        const bool hasGame = qv::AppFacade::Instance().GetManager<qv::GameManager>(qv::ManagerName::Game) != nullptr;
        code = CheckScriptGame(hasGame, false, !options.fileServer.empty(), code);
        code = TakeScreenshot(options.screenshot, code);
        engine::Debug::Log("[qvclient] stopped after " + std::to_string(engine::Time::frameCount) + " frames");
        PrintSummary();
        code = CheckScriptErrors(options, code);
        engine::Runtime::Shutdown();
        return code;
    }

    auto op = engine::SceneManager::LoadSceneAsync("Scenes_Launcher");
    op->AddCompleted([op, options](engine::AsyncOperation&) {
        if (op->failed) {
            engine::Debug::LogError("[qvclient] launcher scene missing");
            engine::Application::Quit(1);
            return;
        }
        engine::Debug::Log("[qvclient] launcher scene loaded with " + std::to_string(op->scene.rootCount()) +
                           " root objects");
        Summary().scene = "Scenes_Launcher, " + std::to_string(op->scene.rootCount()) + " root objects";
        // The launcher scene's logo behaviour takes it from here; the demo's player watches.
        auto* driver = engine::GameObject::Create("DemoDriver");
        engine::Object::DontDestroyOnLoad(driver);
        auto* demo = driver->AddComponent<qvdemo::DemoDriver>();
        demo->login = options.login;
        if (options.login && !options.screenshot.empty()) {
            std::string stem = options.screenshot;
            if (stem.ends_with(".png")) stem.resize(stem.size() - 4);
            demo->picturePath = stem;
        }
        demo->tours.tour = options.tour;
    });

    int code = engine::Runtime::Run(options.frames);
    code = CheckTaps(*taps, code);
    if (auto drivers = engine::GameObject::FindObjectsOfType<qvdemo::DemoDriver>(); !drivers.empty()) {
        if (options.login && !drivers.front()->RoadDone() && code == 0) {
            engine::Debug::LogError(std::string("[demo] the run ended before the stage \"") +
                                    qvdemo::DemoDriver::StageName(drivers.front()->stage()) + "\"");
            code = 1;
        }
        // A tour the frame limit cut short fails as one that gave up (the script game's own
        // want is told below).
        const std::string unfinished = drivers.front()->tours.Unfinished();
        if (qv::GameManager::initialize && !unfinished.empty()) {
            engine::Debug::LogError("[demo] tour " + options.tour + " stopped: the frame limit (frame " +
                                    std::to_string(engine::Time::frameCount) + ") came first: " + unfinished);
            if (code == 0) code = 1;
        }
    }
    code = TakeScreenshot(options.screenshot, code);
    LogGameManagerSteps();
    code = CheckScriptGame(!options.tour.empty(), true, !options.fileServer.empty(), code);
    if (engine::AudioMixer::capturing() && engine::AudioMixer::StopCapture())
        engine::Debug::Log("[qvclient] sound mix written to " + options.audioCapture);
    engine::Debug::Log("[qvclient] stopped after " + std::to_string(engine::Time::frameCount) + " frames");
    PrintSummary();
    code = CheckScriptErrors(options, code);
    engine::Runtime::Shutdown();
    return code;
}

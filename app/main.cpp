// qvclient: the headless client. Boots the engine runtime on a package folder, registers the
// subsystems with the application frame, loads the launcher scene, starts the facade with its
// managers and runs the main loop.
//
//   qvclient [--package DIR] [--data DIR] [--frames N] [--screenshot PATH] [--help]
//
// --frames N stops after N frames (the demo and smoke tests); without it the loop runs until
// the application quits. --screenshot PATH writes what the screen shows when the loop ends as a
// PNG file, so a person can look at the headless client. At the end a short summary of the run goes to standard output.
#include "frame/Main.h"

#include <atomic>
#include <cstdlib>
#include <functional>
#include <iostream>
#include <string>

#include "actors/ActorsSetup.h"
#include "bindings/Bindings.h"
#include "cinematics/CinematicsSetup.h"
#include "diagnostics/DiagnosticsSetup.h"
#include "engine/core/Component.h"
#include "engine/core/Debug.h"
#include "engine/core/GameObject.h"
#include "engine/graphics/ScreenCapture.h"
#include "engine/runtime/Application.h"
#include "engine/runtime/Runtime.h"
#include "engine/runtime/Time.h"
#include "engine/scene/SceneManager.h"
#include "engine/ui/Button.h"
#include "frame/AppConst.h"
#include "frame/Facade.h"
#include "frame/GameManager.h"
#include "launch/LaunchSetup.h"
#include "login/LoginManager.h"
#include "login/LoginSetup.h"
#include "net/NetSetup.h"
#include "platform/AndroidPermissionMgr.h"
#include "platform/DeviceStandIn.h"
#include "platform/PlatformSetup.h"
#include "platform/PrivacyResMgr.h"
#include "platform/SDKManager.h"
#include "platform/UI_PrivacyRes_Panel_Update.h"
#include "render/RenderSetup.h"
#include "resources/AssetBundleModule.h"
#include "resources/BundleLoadManager.h"
#include "resources/ResourcesSetup.h"
#include "scenes/ScenesSetup.h"
#include "ui/PanelManager.h"
#include "ui/UI_MessageBox_Manager.h"
#include "ui/UiSetup.h"

namespace {

struct Options {
    std::string package = "package";
    std::string data = "persistent";
    int frames = 0;
    std::string screenshot;
    bool help = false;
};

constexpr const char* kUsage =
    "usage: qvclient [--package DIR] [--data DIR] [--frames N] [--screenshot PATH] [--help]\n"
    "  --package DIR  the read-only package: bundles, Resources/, Scenes/ (default: package)\n"
    "  --data DIR     the persistent data folder: settings, caches (default: persistent)\n"
    "  --frames N     stop after N frames; without it the client runs until it quits\n"
    "  --screenshot PATH  write what the screen shows at the end as a PNG file\n"
    "  --help         print this and exit\n";

// What the run did, printed when it ends.
struct RunSummary {
    std::string scene = "not loaded";
    std::string managers = "none";
    std::atomic<int> errors{0};
    std::atomic<int> warnings{0};
};

RunSummary& Summary() {
    static RunSummary summary;
    return summary;
}

bool ParseArgs(int argc, char** argv, Options& o) {
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        if (a == "--help" || a == "-h") {
            o.help = true;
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
        else if (a == "--frames" && next(value))
            o.frames = std::atoi(value.c_str());
        else if (a == "--screenshot" && next(value) && !value.empty())
            o.screenshot = value;
        else {
            engine::Debug::LogError("[qvclient] unknown argument '" + a + "'");
            std::cerr << kUsage;
            return false;
        }
    }
    return true;
}

// The phone this headless client runs on: answers the channel SDK, the permissions and the
// package information as a device would.
qv::DeviceStandIn& Phone() {
    static qv::DeviceStandIn phone;
    return phone;
}

// The privacy window's panel factory and message boxes (the platform layer does not see ui/).
void WirePlatformToUi() {
    qv::PrivacyResMgr::Links& privacy = qv::PrivacyResMgr::links();
    privacy.createLocalPanel = [](const std::string& path, std::function<void(engine::GameObject*)> done) {
        qv::PanelManager::CreatePanel(path, done, true);
    };
    privacy.closePanel = [](engine::GameObject* panel, bool keep) { qv::PanelManager::ClosePanelUI(panel, keep); };
    privacy.showOkCancelBox = [](const std::string& content, std::function<void()> ok, std::function<void()> cancel) {
        qv::UI_MessageBox_Manager::GetInst().ShowMessageBox_OKCancel("", content, std::move(ok), std::move(cancel),
                                                                     nullptr, nullptr, true, "", "", true, true, true);
    };
    privacy.showOkBox = [](const std::string& content, std::function<void()> ok) {
        qv::UI_MessageBox_Manager::GetInst().ShowMessageBox_OK("", content, std::move(ok), "", "", true, true, true);
    };
    privacy.closeMessageBox = [] {
        if (qv::UI_MessageBox_Manager::IsExist()) qv::UI_MessageBox_Manager::GetInst().CloseUI();
    };
}

// Stands in for the update screen's device steps until it runs them: the channel SDK's init,
// the privacy gate (the demo accepts the window) and the package's permissions.
class DeviceRoadDriver : public engine::Component {
public:
    std::string TypeName() const override { return "DeviceRoadDriver"; }

protected:
    void Start() override {
        qv::SDKManager::Instance().Init();
        StartCoroutine(Road());
    }

private:
    static engine::Task Road() {
        // The window opens under the UI root of the login scene, as the update screen's does.
        engine::WaitUntil uiRoot([] { return engine::GameObject::FindWithTag("GUIRoot") != nullptr; });
        co_await uiRoot;
        if (qv::PrivacyResMgr::CheckShowPrivacy()) {
            co_await engine::NextFrame{};
            if (qv::UI_PrivacyRes_Panel_Update* window = qv::PrivacyResMgr::m_UI_Panel_Ctrl().get()) {
                engine::GameObject* accept = window->m_Node_Dialog && window->m_Node_Dialog->activeSelf()
                                                 ? window->m_Dialog_Btn_2.get()
                                                 : window->m_Privacy_Btn_1.get();
                engine::Debug::Log("[qvclient] the demo accepts the privacy window");
                if (auto* button = accept ? accept->GetComponent<engine::Button>() : nullptr) button->onClick.Invoke();
            }
            engine::WaitUntil consented([] { return qv::PrivacyResMgr::HasShowPrivacy; });
            co_await consented;
        }
        co_await qv::AndroidPermissionMgr::RequestPermissionScript();
        engine::Debug::Log("[qvclient] device steps done");
    }
};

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

// Stands in for the login road until it exists: once the facade has its managers, shows the
// login road, which initialises the game manager (resources, then the script game). Notes the
// game manager's clocks once a second.
class LoginRoadDriver : public engine::Component {
public:
    std::string TypeName() const override { return "LoginRoadDriver"; }

protected:
    void Update() override {
        if (shown_) {
            if (engine::Time::frameCount % 60 == 30) LogGameManagerSteps();
            return;
        }
        qv::AppFacade& facade = qv::AppFacade::Instance();
        qv::LoginManager* login = qv::LoginManager::Instance();
        if (!login) return;
        shown_ = true;
        std::string names;
        for (const std::string& name : facade.ManagerNames()) names += (names.empty() ? "" : ", ") + name;
        engine::Debug::Log("[qvclient] facade started " + std::to_string(facade.ManagerNames().size()) +
                           " managers: " + names);
        Summary().managers = std::to_string(facade.ManagerNames().size()) + " (" + names + ")";
        if (auto* game = facade.GetManager<qv::GameManager>(qv::ManagerName::Game)) {
            std::string modules;
            for (const std::string& name : game->GameModuleNames()) modules += (modules.empty() ? "" : ", ") + name;
            engine::Debug::Log("[qvclient] game manager modules: " + modules);
        }
        login->ShowLoginPanel();
    }

private:
    bool shown_ = false;
};

void RegisterSubsystems() {
    qv::Main::RegisterComponents();
    qv::RegisterBindings();
    qv::RegisterResourcesWithFrame();
    qv::RegisterUiWithFrame();
    qv::RegisterNetWithFrame();
    qv::RegisterLoginWithFrame();
    qv::RegisterPlatformWithFrame();
    qv::RegisterScenesWithFrame();
    qv::RegisterLaunchWithFrame();
    qv::RegisterActorsWithFrame();
    qv::RegisterRenderWithFrame();
    qv::RegisterCinematicsWithFrame();
    qv::RegisterDiagnosticsWithFrame();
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
              << "  script game:     " << (qv::GameManager::initialize ? "started" : "not started") << "\n"
              << "  log:             " << s.errors.load() << " errors, " << s.warnings.load() << " warnings\n";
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
    engine::Debug::AddHandler([](engine::LogType type, const std::string&) {
        if (type == engine::LogType::Error || type == engine::LogType::Exception) ++Summary().errors;
        if (type == engine::LogType::Warning) ++Summary().warnings;
    });
    engine::Application::SetPackagePath(options.package);
    engine::Application::SetPersistentDataPath(options.data);
    engine::Debug::Log("[qvclient] runtime started, package '" + options.package + "'");
    RegisterSubsystems();
    WirePlatformToUi();
    Phone().Install();

    auto op = engine::SceneManager::LoadSceneAsync("Scenes_Launcher");
    op->AddCompleted([op](engine::AsyncOperation&) {
        if (op->failed) {
            engine::Debug::LogError("[qvclient] launcher scene missing");
            engine::Application::Quit(1);
            return;
        }
        engine::Debug::Log("[qvclient] launcher scene loaded with " + std::to_string(op->scene.rootCount()) +
                           " root objects");
        Summary().scene = "Scenes_Launcher, " + std::to_string(op->scene.rootCount()) + " root objects";
        // The update check is not built yet: the launcher hands over to the frame at once.
        qv::Main::CreateGameManagerObj();
        auto* driver = engine::GameObject::Create("LoginRoadDriver");
        engine::Object::DontDestroyOnLoad(driver);
        driver->AddComponent<LoginRoadDriver>();
        driver->AddComponent<DeviceRoadDriver>();
    });

    int code = engine::Runtime::Run(options.frames);
    if (!options.screenshot.empty()) {
        if (engine::ScreenCapture::CaptureScreenshot(options.screenshot))
            engine::Debug::Log("[qvclient] screenshot written to '" + options.screenshot + "'");
        else if (code == 0)
            code = 1;
    }
    LogGameManagerSteps();
    engine::Debug::Log("[qvclient] stopped after " + std::to_string(engine::Time::frameCount) + " frames");
    PrintSummary();
    engine::Runtime::Shutdown();
    return code;
}

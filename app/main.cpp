// qvclient: the headless client. Boots the engine runtime on a package folder, loads the
// launcher scene and runs the main loop.
//
//   qvclient [--package DIR] [--data DIR] [--frames N]
//
// --frames N stops after N frames (the demo and smoke tests); without it the loop runs until
// the application quits.
#include <cstdlib>
#include <string>

#include "engine/core/Debug.h"
#include "engine/core/GameObject.h"
#include "engine/runtime/Application.h"
#include "engine/runtime/Runtime.h"
#include "engine/runtime/Time.h"
#include "engine/scene/SceneManager.h"

namespace {

struct Options {
    std::string package = "package";
    std::string data = "persistent";
    int frames = 0;
};

bool ParseArgs(int argc, char** argv, Options& o) {
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        auto next = [&](std::string& out) {
            if (i + 1 >= argc) return false;
            out = argv[++i];
            return true;
        };
        std::string value;
        if (a == "--package" && next(value)) o.package = value;
        else if (a == "--data" && next(value)) o.data = value;
        else if (a == "--frames" && next(value)) o.frames = std::atoi(value.c_str());
        else {
            engine::Debug::LogError("[qvclient] unknown argument '" + a + "'");
            return false;
        }
    }
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    Options options;
    if (!ParseArgs(argc, argv, options)) return 2;

    engine::Runtime::Initialize(engine::RuntimeOptions{false});
    engine::Application::SetPackagePath(options.package);
    engine::Application::SetPersistentDataPath(options.data);
    engine::Debug::Log("[qvclient] runtime started, package '" + options.package + "'");

    auto op = engine::SceneManager::LoadSceneAsync("Scenes_Launcher");
    op->AddCompleted([op](engine::AsyncOperation&) {
        if (op->failed) {
            engine::Debug::LogError("[qvclient] launcher scene missing");
            engine::Application::Quit(1);
            return;
        }
        engine::Debug::Log("[qvclient] launcher scene loaded with " + std::to_string(op->scene.rootCount()) +
                           " root objects");
    });

    int code = engine::Runtime::Run(options.frames);
    engine::Debug::Log("[qvclient] stopped after " + std::to_string(engine::Time::frameCount) + " frames");
    engine::Runtime::Shutdown();
    return code;
}

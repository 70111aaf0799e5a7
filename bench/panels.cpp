// Opening and closing a panel of 100 elements through the panel factory (a package template,
// kept loaded) beside a bare instantiate and destroy of the same template under the same
// parent. Each iteration ends with one frame, which carries out the deferred destruction.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <random>
#include <string>

#include "engine/assets/Resources.h"
#include "engine/assets/Template.h"
#include "engine/core/Application.h"
#include "engine/runtime/Runtime.h"
#include "ui/PanelManager.h"
#include "ui/UiSetup.h"

namespace {

namespace fs = std::filesystem;

constexpr const char* kPath = "UIPrefab/UI_Bench_Panel";

// A fresh runtime over a package holding the 100-element panel template.
void SetUpRuntime() {
    static const fs::path package = [] {
        fs::path dir = fs::temp_directory_path() / ("qv-bench-panels-" + std::to_string(std::random_device{}()));
        fs::create_directories(dir / "Resources/UIPrefab");
        std::string children;
        for (int i = 0; i < 100; ++i) {
            if (i) children += ",";
            children += R"({"name": "Item)" + std::to_string(i) +
                        R"(", "transform": {"type": "RectTransform", "sizeDelta": [40, 40]}, "components": [{"type": "Image"}]})";
        }
        std::ofstream(dir / "Resources/UIPrefab/UI_Bench_Panel.prefab")
            << R"({"name": "UI_Bench_Panel", "transform": {"type": "RectTransform"}, "children": [)" << children
            << "]}";
        return dir;
    }();
    engine::Runtime::Initialize();
    engine::Application::SetPackagePath(package.string());
    qv::RegisterUiComponents();
}

void BM_PanelFactoryOpenClose(benchmark::State& state) {
    SetUpRuntime();
    for (auto _ : state) {
        engine::GameObject* panel = nullptr;
        qv::PanelManager::CreatePanel(kPath, [&](engine::GameObject* p) { panel = p; }, true);
        qv::PanelManager::ClosePanelUI(panel, true);
        engine::Runtime::Tick(1.0 / 60);
        benchmark::DoNotOptimize(panel);
    }
    engine::Runtime::Shutdown();
}
BENCHMARK(BM_PanelFactoryOpenClose);

void BM_BareInstantiateDestroy(benchmark::State& state) {
    SetUpRuntime();
    engine::Transform* parent = qv::PanelManager::Parent();
    auto prefab = engine::Resources::LoadTemplate(kPath);
    for (auto _ : state) {
        engine::GameObject* panel = prefab->Instantiate(parent);
        engine::Object::Destroy(panel);
        engine::Runtime::Tick(1.0 / 60);
        benchmark::DoNotOptimize(panel);
    }
    engine::Runtime::Shutdown();
}
BENCHMARK(BM_BareInstantiateDestroy);

}  // namespace

BENCHMARK_MAIN();

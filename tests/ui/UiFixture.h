// Shared pieces of the UI frame tests: the sample package (its bundles and its package
// resources) copied into the test's package folder, the bundle system brought up on it, the UI
// component types registered and the resources' slots pointed at the UI frame, so panels load
// from real templates; taps go through the engine's input and event system.
#pragma once

#include <filesystem>
#include <string>

#include "engine/assets/Resources.h"
#include "engine/core/Application.h"
#include "engine/input/Input.h"
#include "engine/lua/LuaState.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/RectTransformUtility.h"
#include "foundation/Util.h"
#include "resources/ResourceManager.h"
#include "tests/resources/BundleFixture.h"
#include "ui/PanelManager.h"
#include "ui/UiSetup.h"

namespace qvtest {

class UiTest : public BundleTest {
protected:
    // Script calls by name (Util.CallMethod: LuaBehaviour hooks, script events) go to `state`.
    static void UseScripts(engine::lua::LuaState* state) {
        Scripts() = state;
        qv::Util::SetScriptCaller([](const std::string& module, const std::string& function,
                                     std::span<const engine::lua::LuaValue> args)
                                      -> std::optional<engine::lua::LuaValues> {
            engine::lua::LuaState* s = Scripts();
            if (!s) return std::nullopt;
            engine::lua::LuaFunction f = s->GetFunction(module + "." + function);
            if (!f.IsAlive()) return std::nullopt;
            return f.Call(args);
        });
    }
    static engine::lua::LuaState*& Scripts() {
        static engine::lua::LuaState* state = nullptr;
        return state;
    }
    void TearDown() override {
        qv::Util::SetScriptCaller(nullptr);
        Scripts() = nullptr;
        BundleTest::TearDown();
    }

    void SetUp() override {
        BundleTest::SetUp();
        namespace fs = std::filesystem;
        const std::string sample = std::string(QV_BINARY_DIR) + "/package";
        fs::remove_all(packageDir);
        fs::create_directories(packageDir);
        fs::copy(sample + "/Linux", packageDir, fs::copy_options::recursive | fs::copy_options::overwrite_existing);
        fs::create_directories(engine::Resources::Root());
        fs::copy(sample + "/Resources", engine::Resources::Root(),
                 fs::copy_options::recursive | fs::copy_options::overwrite_existing);
        auto bytes = ReadBytes(packageDir + "/Linux");
        auto bundle = engine::AssetBundle::LoadFromMemory(bytes);
        update.manifest =
            std::dynamic_pointer_cast<engine::AssetBundleManifest>(bundle->LoadAsset("AssetBundleManifest"));
        bundle->Unload(false);
        update.fileList.clear();
        auto list = nlohmann::json::parse(ReadBytes(packageDir + "/FileList.json"));
        for (const auto& [name, entry] : list.items()) update.fileList[name] = *qv::AssetBundleMD5::FromJson(entry);

        engine::Screen::width = 1334;
        engine::Screen::height = 750;
        qv::RegisterUiWithFrame();
    }

    // Starts the bundle system (the UI tables load at its end).
    void StartResources() {
        qv::ResourceManager::Reset();
        bool ready = false;
        qv::ResourceManager::GetInst()->LoadResource([&] { ready = true; });
        for (int i = 0; i < 120 && !ready; ++i) Tick();
        ASSERT_TRUE(ready);
    }

    // Ticks until `done` holds, at most `limit` frames; whether it held.
    template <class Pred>
    bool TickUntil(Pred done, int limit = 60) {
        for (int i = 0; i < limit && !done(); ++i) Tick();
        return done();
    }

    // The screen centre of a UI element.
    static glm::vec2 ScreenCentre(engine::GameObject* go) {
        auto* rect = dynamic_cast<engine::RectTransform*>(go->transform());
        auto corners = rect->GetWorldCorners();
        glm::vec3 mid = (corners[0] + corners[2]) * 0.5f;
        return engine::RectTransformUtility::WorldToScreenPoint(qv::PanelManager::UICamera(), mid);
    }

    void Tap(glm::vec2 p) {
        engine::Input::BeginTouch(0, p);
        Tick();
        engine::Input::EndTouch(0, p);
        Tick();
    }
};

}  // namespace qvtest

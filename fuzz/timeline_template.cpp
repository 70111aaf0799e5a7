// Timeline templates as a downloaded bundle gives them: any JSON object tree built with the
// player and the battle commands registered by type, then started and run with the template
// root as its owner and target. Properties: building and running never crash; the command list
// stays within its bound and the settings within their ranges; the run can be stopped at once
// and the game's time scale is a finite non-negative number afterwards.
//
// Input: JSON text (an object tree, see engine/core/ObjectTree.h and
// cinematics/VantaCmtTimeLineCtrl.h).
#include <cmath>
#include <nlohmann/json.hpp>

#include "cinematics/CinematicsSetup.h"
#include "cinematics/VantaCmtTimeLineCtrl.h"
#include "engine/core/GameObject.h"
#include "engine/core/ObjectTree.h"
#include "engine/core/Time.h"
#include "engine/runtime/Runtime.h"
#include "fuzz/FuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    qvfuzz::EnsureEngine(true);
    static const bool registered = [] {
        qv::RegisterCinematicsWithFrame();
        return true;
    }();
    (void)registered;
    nlohmann::json in = nlohmann::json::parse(data, data + size, nullptr, false);
    if (in.is_discarded() || !in.is_object()) return 0;

    engine::GameObject* root = engine::ObjectTree::Build(in);
    if (!root) return 0;
    for (auto* timeline : root->GetComponentsInChildren<qv::VantaCmtTimeLineCtrl>(true)) {
        QV_FUZZ_CHECK(timeline->TimeLines.size() <= qv::VantaCmtTimeLineCtrl::kMaxCommands,
                      "the command list passed its bound");
        QV_FUZZ_CHECK(timeline->Length >= 0 && timeline->Length <= qv::VantaCmtTimeLineCtrl::kMaxLength,
                      "a length outside its range");
        QV_FUZZ_CHECK(timeline->LoopStart >= 0 && timeline->LoopStart <= timeline->Length,
                      "a loop start outside the run");
        timeline->SetReleaseFunc([](engine::GameObject*) { return true; });
        timeline->Initialize(root, root, qv::PlayTimeLineMode::DEFAULT_MODE, false, qv::CameraAnimMode::PLAY);
        for (int frame = 0; frame < 40 && timeline->IsPlaying(); ++frame) {
            engine::Runtime::Tick(1.0f / 30.0f);
            timeline->UpdateFrame();
        }
        timeline->Stop(true);
        QV_FUZZ_CHECK(!timeline->IsPlaying(), "a stopped run still plays");
    }
    QV_FUZZ_CHECK(std::isfinite(engine::Time::timeScale) && engine::Time::timeScale >= 0, "a broken time scale");
    engine::Time::timeScale = 1;
    engine::Object::DestroyImmediate(root);
    return 0;
}

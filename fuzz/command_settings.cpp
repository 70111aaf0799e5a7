// The settings of the effect, sound, screen and projectile commands, the floating-text pools
// and the tutorial pointer as a timeline or panel template gives them: any JSON object read
// into each, then the commands initialised, played, stepped and stopped between a performer
// and a target. Properties: reading and running never crash; a stopped command holds no effect
// and no flight; the hide-scene command gives back every root it hid.
//
// Input: JSON text.
#include <nlohmann/json.hpp>

#include "cinematics/TextHPValueCtrl.h"
#include "cinematics/TutorialHelper.h"
#include "cinematics/VantaCmtAudio.h"
#include "cinematics/VantaCmtEffects.h"
#include "cinematics/VantaCmtEvolutionMaterial.h"
#include "cinematics/VantaCmtHideScene.h"
#include "cinematics/VantaCmtTimeLineCtrl.h"
#include "cinematics/VantaCmtTrack.h"
#include "engine/core/GameObject.h"
#include "engine/core/Serialization.h"
#include "engine/core/Transform.h"
#include "fuzz/FuzzSupport.h"

namespace {

// A PoolCtrl that answers to another type's name. Owner and target each carry one, so code that
// goes by TypeName() meets "VantaActorCtrl" on both.
class Actor : public qv::PoolCtrl {
public:
    std::string TypeName() const override { return "VantaActorCtrl"; }
};

// Adds a T to the host and fills it from the input. Every call gets the same JSON object, so a key
// that two types both read sets both. The components pile up on the one host, and the returned
// pointer is good only until that host is destroyed.
template <class T>
T* Read(engine::GameObject* host, const nlohmann::json& in) {
    engine::SerializeReader reader;
    auto* command = host->AddComponent<T>();
    command->Deserialize(in, reader);
    return command;
}

// Takes one command through its life. PreloadSync and GetPrefabName come before Init, so they must
// cope with a command that has not been given its timeline yet. The pause and show pairs end
// resumed and shown, so stepping starts from the playing state.
void Run(qv::VantaCmtBase* command, qv::VantaCmtTimeLineCtrl* timeline, bool immediate) {
    command->PreloadSync();
    command->GetPrefabName();
    command->Init(timeline);
    command->Play();
    command->OnPause(true);
    command->OnPause(false);
    command->Show(false);
    command->Show(true);
    // Four steps of 0.25 add up to 1.0 second. For other command types the cast gives null and
    // nothing is stepped.
    if (auto* hide = dynamic_cast<qv::VantaCmtHideScene*>(command)) {
        for (int i = 0; i < 4; ++i) hide->Step(0.25f);
    }
    if (auto* evolve = dynamic_cast<qv::VantaCmtEvolutionMaterial*>(command)) {
        for (int i = 0; i < 4; ++i) evolve->Step(0.25f);
    }
    command->Stop(immediate);
    // The second call lands on a command that is already stopped, so Stop has to bear repeating.
    command->Stop(immediate);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    qvfuzz::EnsureEngine(true);
    // With exceptions off, malformed text comes back as a discarded value, which the next line
    // drops.
    nlohmann::json in = nlohmann::json::parse(data, data + size, nullptr, false);
    if (in.is_discarded() || !in.is_object()) return 0;
    // Taken from the length, so the JSON needs no key for it: 10 bytes give true, and one trailing
    // space more gives false for the same settings.
    const bool immediate = size % 2 == 0;

    engine::GameObject* owner = engine::GameObject::Create("Owner");
    owner->AddComponent<Actor>();
    engine::GameObject* target = engine::GameObject::Create("Target");
    target->transform()->SetPosition({0, 0, 5});
    target->AddComponent<Actor>();
    engine::GameObject* host = engine::GameObject::Create("Timeline");
    auto* timeline = host->AddComponent<qv::VantaCmtTimeLineCtrl>();
    timeline->Initialize(owner, target, qv::PlayTimeLineMode::DUNGEON_MODE, false, qv::CameraAnimMode::SKIP);

    auto* track = Read<qv::VantaCmtTrack>(host, in);
    Run(track, timeline, immediate);
    QV_FUZZ_CHECK(track->Effect() == nullptr && track->FlightCount() == 0, "a stopped track keeps its effect");
    auto* onNode = Read<qv::VantaCmtEffectOnNode>(host, in);
    Run(onNode, timeline, immediate);
    QV_FUZZ_CHECK(onNode->Effect() == nullptr, "a stopped effect command keeps its effect");
    auto* onPos = Read<qv::VantaCmtEffectOnPos>(host, in);
    Run(onPos, timeline, immediate);
    auto* ui = Read<qv::VantaCmtUIEffect>(host, in);
    Run(ui, timeline, immediate);
    auto* audio = Read<qv::VantaCmtAudio>(host, in);
    Run(audio, timeline, immediate);
    auto* evolve = Read<qv::VantaCmtEvolutionMaterial>(host, in);
    Run(evolve, timeline, immediate);
    auto* hide = Read<qv::VantaCmtHideScene>(host, in);
    Run(hide, timeline, immediate);
    QV_FUZZ_CHECK(hide->HiddenCount() == 0, "a stopped hide-scene command keeps roots hidden");
    // Checks the roots' own flags, since a count of zero does not show that they are active again.
    QV_FUZZ_CHECK(owner->activeSelf() && target->activeSelf(), "a root stayed hidden");

    auto* texts = Read<qv::TextHPValueCtrl>(host, in);
    texts->SetPoolItemData();
    texts->DisplayTextDamage(-12, target);
    texts->DisplayTexAbsorb("a", target);
    texts->OnDestroy();
    auto* helper = Read<qv::TutorialHelper>(host, in);
    // The remainder keeps the side within 0 to 10; 25 bytes give 3.
    helper->ArrowFollow(static_cast<qv::ElementSide>(size % 11));
    helper->RefreshTarget(true);
    helper->ReleaseFollow();

    // The host goes first, while the owner and target its timeline was given still exist.
    engine::Object::DestroyImmediate(host);
    engine::Object::DestroyImmediate(owner);
    engine::Object::DestroyImmediate(target);
    return 0;
}

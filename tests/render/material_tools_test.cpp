// Material effects: the property ramp of the material timer, extra materials on skinned
// meshes, the holder's switch by index and the town's hologram material on body parts.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/assets/Material.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/graphics/MeshRenderer.h"
#include "engine/graphics/SkinnedMeshRenderer.h"
#include "foundation/TimerMgr.h"
#include "render/GameTownShaderControl.h"
#include "render/MaterialTimer.h"
#include "render/MaterialTool.h"
#include "tests/support/EngineTest.h"

namespace qvtest {
namespace {

using engine::Material;
using qv::MaterialTimer;

// Each call makes a separate object, so two materials can share a name and still be told apart by
// pointer. The hologram test depends on that.
std::shared_ptr<Material> Mat(const std::string& name) { return std::make_shared<Material>(name); }

// Records the value of the property after each hook, so the first tick's two writes show.
class RecordingTimer : public MaterialTimer {
public:
    using MaterialTimer::MaterialTimer;
    // Set this before the timer's first update, as both hooks read through it without a null
    // check.
    engine::Renderer* renderer = nullptr;
    std::vector<float> written;
    // The base hook runs first so that the recorded number is what it has just written to the
    // material.
    void OnTimerInit() override {
        MaterialTimer::OnTimerInit();
        written.push_back(renderer->material()->GetFloat("_Fade"));
    }
    void OnTimerUpdate(float dt) override {
        MaterialTimer::OnTimerUpdate(dt);
        written.push_back(renderer->material()->GetFloat("_Fade"));
    }
};

class MaterialToolsTest : public EngineTest {
protected:
    // Builds one object with its own material, named after the object plus "Mat", so a list of
    // names shows whose material it is. The cast gives both branches of the conditional a common
    // pointer type, as the two renderer classes do not convert to each other.
    engine::GameObject* Part(const char* name, engine::Transform* parent, bool skinned = true) {
        auto* o = engine::GameObject::Create(name);
        if (parent) o->transform()->SetParent(parent, false);
        engine::Renderer* r = skinned ? static_cast<engine::Renderer*>(o->AddComponent<engine::SkinnedMeshRenderer>())
                                      : o->AddComponent<engine::MeshRenderer>();
        r->SetSharedMaterial(Mat(std::string(name) + "Mat"));
        return o;
    }
    // Reads the shared list, which does not give the object its own material copy the way
    // material() does. An empty slot shows as "-", so slot positions in the result match the
    // renderer's.
    static std::vector<std::string> Names(engine::GameObject* o) {
        std::vector<std::string> out;
        for (const auto& m : o->GetComponent<engine::Renderer>()->sharedMaterials()) out.push_back(m ? m->name() : "-");
        return out;
    }
};

TEST_F(MaterialToolsTest, TheTimerRampsTheObjectsOwnMaterial) {
    auto* model = Part("Model", nullptr);
    // Taken before the timer runs, because afterwards the renderer uses its own copy. The last
    // check needs the original.
    auto shared = model->GetComponent<engine::Renderer>()->sharedMaterial();
    auto timer = std::make_shared<RecordingTimer>(0.0f, 2.0f, 2.0f, model, "_Fade", 0.0f, 1.0f);
    timer->renderer = model->GetComponent<engine::Renderer>();
    qv::TimerMgr timers;
    timers.AddTimer(timer);
    for (int i = 0; i < 8; ++i) timers.OnUpdate(0.5f);
    // The first tick writes 0 twice, once from each hook, without advancing the ramp. The next
    // four ticks add 0.5 of 2 seconds each, so a quarter per tick. The last three of the eight
    // updates write nothing, which shows that the timer has ended.
    const std::vector<float> expected = {0, 0, 0.25f, 0.5f, 0.75f, 1};
    ASSERT_EQ(timer->written.size(), expected.size());
    for (size_t i = 0; i < expected.size(); ++i) EXPECT_FLOAT_EQ(timer->written[i], expected[i]) << i;
    EXPECT_FALSE(shared->HasProperty("_Fade")) << "the shared material stays as it was";
}

TEST_F(MaterialToolsTest, AnEndlessTimerKeepsTheEndValueAndAZeroDurationWritesIt) {
    auto* model = Part("Model", nullptr);
    engine::Renderer* renderer = model->GetComponent<engine::Renderer>();
    qv::TimerMgr timers;
    // A duration of -1 means no end, while the ramp itself takes 1 second. The timer therefore
    // outlives its ramp and goes on holding the end value.
    timers.AddTimer(std::make_shared<MaterialTimer>(0.0f, -1.0f, 1.0f, model, "_Tint", glm::vec4(0), glm::vec4(2, 4, 6, 8)));
    for (int i = 0; i < 2; ++i) timers.OnUpdate(0.25f);
    // The first tick counts as time 0, so two ticks of 0.25 give a quarter of the way: (2, 4, 6,
    // 8) / 4.
    EXPECT_EQ(renderer->material()->GetVector("_Tint"), glm::vec4(0.5f, 1, 1.5f, 2));
    for (int i = 0; i < 10; ++i) timers.OnUpdate(0.25f);
    EXPECT_EQ(renderer->material()->GetVector("_Tint"), glm::vec4(2, 4, 6, 8));
    // The ramp was complete long ago, yet the timer must still be listed, since only an outside
    // removal should end it.
    EXPECT_EQ(timers.TimerList.size(), 1u);

    auto* other = Part("Other", nullptr);
    // With a ramp time of 0 the progress would be 0 divided by 0, and a NaN would reach the
    // material. The very first tick has to give the end value.
    timers.AddTimer(std::make_shared<MaterialTimer>(0.0f, 0.0f, 0.0f, other, "_Fade", 0.2f, 0.7f));
    timers.OnUpdate(0.1f);
    EXPECT_FLOAT_EQ(other->GetComponent<engine::Renderer>()->material()->GetFloat("_Fade"), 0.7f)
        << "no duration: the end value, not 0/0";
}

TEST_F(MaterialToolsTest, ExtraMaterialsOnActiveSkinnedMeshes) {
    auto* model = Part("Model", nullptr);
    auto* arm = Part("Arm", model->transform());
    auto* hidden = Part("Hidden", model->transform());
    hidden->SetActive(false);
    auto* plain = Part("Plain", model->transform(), false);
    // Made without Part, which would assign a material. This covers a skinned mesh with an empty
    // list, which must stay empty and not end up with the extra material alone.
    auto* bare = engine::GameObject::Create("Bare");
    bare->transform()->SetParent(model->transform(), false);
    bare->AddComponent<engine::SkinnedMeshRenderer>();
    auto glow = Mat("Glow");
    qv::MaterialTool::AddMaterial(model, glow);
    // Adding does not look for an existing entry, so a second call appends a second copy to the
    // model and its active skinned children.
    qv::MaterialTool::AddMaterial(model, glow);
    EXPECT_EQ(Names(model), (std::vector<std::string>{"ModelMat", "Glow", "Glow"}));
    EXPECT_EQ(Names(arm), (std::vector<std::string>{"ArmMat", "Glow", "Glow"}));
    EXPECT_EQ(Names(hidden), (std::vector<std::string>{"HiddenMat"}));
    EXPECT_EQ(Names(plain), (std::vector<std::string>{"PlainMat"}));
    EXPECT_TRUE(bare->GetComponent<engine::Renderer>()->sharedMaterials().empty());
    // One removal takes out both copies, so adds and removes are not counted against each other.
    qv::MaterialTool::RemoveMaterial(model, glow);
    EXPECT_EQ(Names(model), (std::vector<std::string>{"ModelMat"}));
    EXPECT_EQ(Names(arm), (std::vector<std::string>{"ArmMat"}));
    // A null object or a null material makes the call do nothing. In particular no empty slot is
    // appended.
    qv::MaterialTool::AddMaterial(nullptr, glow);
    qv::MaterialTool::AddMaterial(model, nullptr);
    EXPECT_EQ(Names(model), (std::vector<std::string>{"ModelMat"}));
    EXPECT_EQ(qv::MaterialTool::LoadFromResource("NoSuchMaterial"), nullptr);
}

TEST_F(MaterialToolsTest, TheHolderSwitchesOnlyByAValidIndex) {
    auto* model = Part("Model", nullptr, false);
    auto* holder = model->AddComponent<qv::MaterialHolder>();
    holder->Render = model->GetComponent<engine::Renderer>();
    holder->Mats = {Mat("A"), Mat("B")};
    // The two values just outside the valid range 0 to 1. Both must leave the renderer's material
    // as it is.
    for (int index : {-1, 2}) {
        holder->SetRenderMat(index);
        EXPECT_EQ(Names(model), (std::vector<std::string>{"ModelMat"})) << index;
    }
    holder->SetRenderMat(1);
    // The chosen material replaces the old one in the slot and is not appended, unlike the extra
    // materials above.
    EXPECT_EQ(Names(model), (std::vector<std::string>{"B"}));
}

TEST_F(MaterialToolsTest, TheHologramGoesOnBodyPartsAndTheLaterOfTwoComesOff) {
    auto* control = engine::GameObject::Create("Town")->AddComponent<qv::GameTownShaderControl>();
    control->hologramMat = Mat("Hologram");
    EXPECT_EQ(qv::GameTownShaderControl::GetInst(), control);
    auto* model = Part("Model", nullptr, false);
    auto* body = Part("Body", model->transform(), false);
    auto* body01 = Part("Body_01", model->transform(), false);
    // Differs from the first part only in the case of its first letter. It must be left out, so
    // the name match is case-sensitive.
    auto* lower = Part("body", model->transform(), false);
    control->AddHologramMaterial(model);
    EXPECT_EQ(Names(body), (std::vector<std::string>{"BodyMat", "Hologram"}));
    EXPECT_EQ(Names(body01), (std::vector<std::string>{"Body_01Mat", "Hologram"}));
    EXPECT_EQ(Names(lower), (std::vector<std::string>{"bodyMat"}));
    EXPECT_EQ(Names(model), (std::vector<std::string>{"ModelMat"}));

    // Two entries named like the hologram: only the later one is removed.
    auto lookalike = Mat("Hologram");
    auto* renderer = body->GetComponent<engine::Renderer>();
    // The lookalike stands first and the control's own material last, with another between them,
    // so that removing the first match or all matches would give a different list.
    renderer->SetSharedMaterials({lookalike, Mat("Skin"), control->hologramMat});
    control->RemoveHologramMaterial(model);
    ASSERT_EQ(renderer->sharedMaterials().size(), 2u);
    // Compared by pointer because both hologram entries have the same name, and Names could not
    // show which one was left. The size check before it is fatal, so the index is valid.
    EXPECT_EQ(renderer->sharedMaterials()[0], lookalike);
    EXPECT_EQ(Names(body01), (std::vector<std::string>{"Body_01Mat"}));

    auto* newer = engine::GameObject::Create("Town2")->AddComponent<qv::GameTownShaderControl>();
    EXPECT_EQ(qv::GameTownShaderControl::GetInst(), newer) << "the instance made last";
}

}  // namespace
}  // namespace qvtest

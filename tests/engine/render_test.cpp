/*
 * Checks the rendering side of the engine through what it records, not through pixels: RenderLog
 * entries, RenderStats counters and the values held by components. A test builds its own objects,
 * then either ticks the engine or calls Render or Blit directly, and reads the log back by record
 * kind. BlitEffect ties image effects to the fixture, since a global pointer leads to the
 * fixture's list of calls for as long as a test runs. Log records pile up across calls, so tests
 * that count them clear the log first.
 */
#include <gtest/gtest.h>

#include <vector>

#include "engine/assets/Material.h"
#include "engine/assets/Shader.h"
#include "engine/core/Application.h"
#include "engine/core/GameObject.h"
#include "engine/core/ObjectTree.h"
#include "engine/core/Transform.h"
#include "engine/graphics/Camera.h"
#include "engine/graphics/GL.h"
#include "engine/graphics/Graphics.h"
#include "engine/graphics/ImageEffect.h"
#include "engine/graphics/MeshRenderer.h"
#include "engine/graphics/ParticleSystem.h"
#include "engine/graphics/ParticleSystemRenderer.h"
#include "engine/graphics/Projector.h"
#include "engine/graphics/RenderLog.h"
#include "engine/graphics/RenderSettings.h"
#include "engine/graphics/RenderStats.h"
#include "engine/graphics/RenderTexture.h"
#include "engine/graphics/SkinnedMeshRenderer.h"
#include "engine/graphics/SortingLayer.h"
#include "engine/graphics/SpriteRenderer.h"
#include "engine/graphics/SystemInfo.h"
#include "engine/graphics/TrailRenderer.h"
#include "engine/ui/Canvas.h"
#include "tests/support/EngineTest.h"

namespace {

using namespace engine;

// Records each call with the camera it ran for, and blits source to destination as an effect does.
std::vector<std::string>* g_effectCalls = nullptr;

// Does the least an effect can do while still passing the image on. A null g_effectCalls only
// switches recording off; the blit happens either way.
class BlitEffect : public Component, public ImageEffect {
public:
    void OnRenderImage(const std::shared_ptr<RenderTexture>& source,
                       const std::shared_ptr<RenderTexture>& destination) override {
        if (g_effectCalls) g_effectCalls->push_back(objectName());
        // The shared pointer keeps the texture object readable once rendering is over, so a test
        // can still ask for its size.
        sourceSeen = source;
        // A null destination stands for the screen, the same convention Graphics::Blit follows.
        destinationWasScreen = destination == nullptr;
        Graphics::Blit(source, destination);
    }
    std::shared_ptr<RenderTexture> sourceSeen;
    bool destinationWasScreen = false;
};

// Fixture for tests that need a known screen size and a record of effect calls. Nothing renders
// until a test ticks or calls Render itself.
class RenderTest : public qvtest::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        Screen::SetResolution(320, 180, true);
        // The list is a member of the fixture, so the pointer is good only for the life of one
        // test.
        g_effectCalls = &calls;
    }
    void TearDown() override {
        // Cleared before the base teardown, so an effect that ran during it would not write into
        // the list, and no pointer to a destroyed fixture is left for the next test.
        g_effectCalls = nullptr;
        EngineTest::TearDown();
    }
    // Gives each camera a GameObject of its own. The name matters: BlitEffect records it, and the
    // render log reports it as the source of the camera's record.
    Camera* MakeCamera(const std::string& name, float depth) {
        auto* cam = GameObject::Create(name)->AddComponent<Camera>();
        cam->depth = depth;
        return cam;
    }
    std::vector<std::string> calls;
};

// The cameras are created out of depth order, 5 then -1 then 0, so the expected order can only
// come from sorting by depth and not from creation. The disabled camera sits between the other two
// in depth and must leave neither an effect call nor a camera record.
TEST_F(RenderTest, ImageEffectsRunOncePerEnabledCameraLowestDepthFirst) {
    MakeCamera("high", 5)->gameObject()->AddComponent<BlitEffect>();
    Camera* low = MakeCamera("low", -1);
    low->gameObject()->AddComponent<BlitEffect>();
    low->cullingMask = 0x20;
    low->clearFlags = CameraClearFlags::Depth;
    Camera* off = MakeCamera("off", 0);
    off->gameObject()->AddComponent<BlitEffect>();
    off->SetEnabled(false);
    // Drops earlier records so that the count of two below covers the next tick alone.
    RenderLog::Clear();

    Tick(0.25);
    EXPECT_EQ(calls, (std::vector<std::string>{"low", "high"}));
    auto renders = RenderLog::Of(RenderRecord::Kind::Camera);
    // Fatal on purpose, because the lines after it index into the list.
    ASSERT_EQ(renders.size(), 2u);
    EXPECT_EQ(renders[0].source, "low");
    EXPECT_EQ(renders[0].target, "screen");
    EXPECT_EQ(renders[0].cullingMask, 0x20);
    EXPECT_EQ(renders[0].clearFlags, static_cast<int>(CameraClearFlags::Depth));
    // The effects' temporaries all went back.
    EXPECT_EQ(RenderStats::heldTemporaries, 0);

    Tick(0.25);
    // Two enabled cameras with one effect each add two calls per tick, so two ticks make four.
    EXPECT_EQ(calls.size(), 4u);
    // Render() by hand runs the same once more.
    low->Render();
    // Only the low camera is rendered here, and it has one effect, so the count goes from four to
    // five.
    EXPECT_EQ(calls.size(), 5u);
}

// Two effects on one camera run in the order they were added. The first writes to an intermediate
// texture that the second reads, and the second writes to the camera's target texture, so neither
// sees a null destination.
TEST_F(RenderTest, EffectsChainIntoTheCameraTarget) {
    Camera* cam = MakeCamera("rt", 0);
    cam->targetTexture = std::make_shared<RenderTexture>(64, 32, 24, "Target");
    auto* first = cam->gameObject()->AddComponent<BlitEffect>();
    auto* second = cam->gameObject()->AddComponent<BlitEffect>();
    auto shader = Shader::Add(std::make_shared<Shader>("Hidden/Replace"));
    cam->SetReplacementShader(shader, "RenderType");
    RenderLog::Clear();
    cam->Render();
    EXPECT_FALSE(first->destinationWasScreen);
    EXPECT_FALSE(second->destinationWasScreen);
    // The image handed to the first effect has the size of the 64 by 32 target, not that of the
    // 320 by 180 screen.
    EXPECT_EQ(first->sourceSeen->width, 64);
    auto blits = RenderLog::Of(RenderRecord::Kind::Blit);
    // Also proves that both effects ran, which the destination flags can't show because they start
    // out false.
    ASSERT_EQ(blits.size(), 2u);
    EXPECT_EQ(blits[1].target, "Target");
    // The link in the chain: what the first blit wrote is what the second one read.
    EXPECT_EQ(blits[0].target, blits[1].source);
    auto renders = RenderLog::Of(RenderRecord::Kind::Camera);
    EXPECT_EQ(renders[0].replacementShader, "Hidden/Replace");
    EXPECT_EQ(renders[0].replacementTag, "RenderType");
    EXPECT_EQ(RenderStats::heldTemporaries, 0);
}

// Follows two counters that move differently. The held count covers temporaries not yet given
// back, while the live count covers textures that still exist, including those waiting in the
// pool.
TEST_F(RenderTest, TemporariesAreCountedAndPooled) {
    // Taken as a baseline so the checks depend on the change and not on what was live before.
    int live = RenderStats::liveTextures;
    auto rt = std::make_shared<RenderTexture>(128, 128, 0, RenderTextureFormat::ARGB4444);
    ASSERT_TRUE(rt->Create());
    auto temp = RenderTexture::GetTemporary(128, 128);
    EXPECT_EQ(RenderStats::heldTemporaries, 1);
    EXPECT_TRUE(Graphics::Blit(rt, temp));
    EXPECT_TRUE(RenderTexture::ReleaseTemporary(temp));
    EXPECT_EQ(RenderStats::heldTemporaries, 0);
    // Two more than the baseline: the created texture and the temporary, which stays live in the
    // pool after its release.
    EXPECT_EQ(RenderStats::liveTextures, live + 2);
    // The same description comes back from the pool.
    auto again = RenderTexture::GetTemporary(128, 128);
    // The same object returns, and asking for it again has to lift its released state.
    EXPECT_EQ(again, temp);
    EXPECT_FALSE(again->released());
    RenderTexture::ReleaseTemporary(again);
    // Releasing a temporary only pools it. The pool must be emptied as well before the live count
    // can drop back to the baseline.
    RenderTexture::ReleaseFreeTemporaries();
    rt->Release();
    EXPECT_EQ(RenderStats::liveTextures, live);
    EXPECT_FALSE(rt->sRGB() && rt->readWrite == RenderTextureReadWrite::Linear);
}

// Each misuse is refused through the return value and logged, and nothing throws. The two tags at
// the end tell which side refused it.
TEST_F(RenderTest, UnsoundTextureUseIsLoggedAndRefused) {
    auto zero = std::make_shared<RenderTexture>(0, 16);
    EXPECT_FALSE(zero->Create());
    EXPECT_FALSE(RenderTexture::GetTemporary(-4, 16));
    auto rt = std::make_shared<RenderTexture>(16, 16);
    rt->Create();
    rt->Release();
    auto other = std::make_shared<RenderTexture>(16, 16);
    // A released texture is refused both as source and, in the next line, as destination.
    EXPECT_FALSE(Graphics::Blit(rt, other));
    EXPECT_FALSE(Graphics::Blit(other, rt));
    auto temp = RenderTexture::GetTemporary(16, 16);
    EXPECT_TRUE(RenderTexture::ReleaseTemporary(temp));
    // The second release of the same temporary must fail without taking the held count below zero.
    EXPECT_FALSE(RenderTexture::ReleaseTemporary(temp));
    EXPECT_FALSE(Graphics::Blit(temp, other));
    // Refused because this texture was made directly and did not come from GetTemporary.
    EXPECT_FALSE(RenderTexture::ReleaseTemporary(rt));
    EXPECT_EQ(RenderStats::heldTemporaries, 0);
    // The four are the zero width, the negative width, the double release and the release of a
    // texture that is no temporary.
    EXPECT_EQ(log.Count("[RenderTexture]"), 4u);
    // The three are the refused blits: released source, released destination, and a temporary
    // already given back.
    EXPECT_EQ(log.Count("[Graphics]"), 3u);
}

// Uses one material for two blits with a changed float between them. If the log kept a reference
// to the material, both records would show the last value, 1.
TEST_F(RenderTest, BlitsRecordACopyOfTheMaterialFloats) {
    auto shader = Shader::Add(
        std::make_shared<Shader>("Hidden/Blur", 2, std::map<std::string, std::string>{{"RenderType", "Opaque"}}));
    EXPECT_EQ(Shader::Find("Hidden/Blur"), shader);
    EXPECT_EQ(Shader::Find("Hidden/Missing"), nullptr);
    Material mat(shader);
    EXPECT_EQ(mat.passCount(), 2);
    EXPECT_EQ(mat.shader()->GetTag("RenderType"), "Opaque");
    auto src = RenderTexture::GetTemporary(8, 8);
    RenderLog::Clear();
    for (float v : {0.0f, 1.0f}) {
        mat.SetFloat("_Amount", v);
        Graphics::Blit(src, nullptr, &mat, 1);
    }
    auto blits = RenderLog::Of(RenderRecord::Kind::Blit);
    ASSERT_EQ(blits.size(), 2u);
    EXPECT_EQ(blits[0].floats.at("_Amount"), 0.0f);
    EXPECT_EQ(blits[1].floats.at("_Amount"), 1.0f);
    EXPECT_EQ(blits[1].target, "screen");
    EXPECT_EQ(blits[1].pass, 1);
    RenderTexture::ReleaseTemporary(src);

    // The ortho quad an effect draws by hand.
    GL::PushMatrix();
    GL::LoadOrtho();
    EXPECT_TRUE(mat.SetPass(0));
    // The shader has two passes, so 0 and 1 are valid and 2 is one past the end. The refusal
    // leaves pass 0 selected, as the quad's record shows further down.
    EXPECT_FALSE(mat.SetPass(2));
    GL::Begin(GL::QUADS);
    // Only the first corner names std::pair; the element type is deduced from it, and the bare
    // braces after it convert to that type.
    for (auto [x, y] : {std::pair{0.f, 0.f}, {1.f, 0.f}, {1.f, 1.f}, {0.f, 1.f}}) {
        GL::TexCoord2(x, y);
        GL::Vertex3(x, y, 0.1f);
    }
    GL::End();
    GL::PopMatrix();
    auto quads = RenderLog::Of(RenderRecord::Kind::Quads);
    // Four vertices between Begin and End make a single record, not one per vertex.
    ASSERT_EQ(quads.size(), 1u);
    EXPECT_TRUE(quads[0].ortho);
    EXPECT_EQ(quads[0].vertices.size(), 4u);
    EXPECT_EQ(quads[0].material, "Hidden/Blur");
    EXPECT_EQ(quads[0].pass, 0);
}

TEST_F(RenderTest, MaterialsCopyAndBlocksOverride) {
    Material mat("M", "UI/Default");
    mat.SetVector("_Offset", {1, 2, 3, 4});
    mat.SetMatrix("_Proj", glm::mat4(2.0f));
    mat.SetInt("_Mode", 3);
    // Changing the original after the copy shows that the copy owns its values: it still reads 3
    // after the original moves to 4.
    Material copy(mat);
    mat.SetInt("_Mode", 4);
    EXPECT_EQ(copy.GetInt("_Mode"), 3);
    EXPECT_EQ(copy.GetVector("_Offset"), glm::vec4(1, 2, 3, 4));
    EXPECT_EQ(copy.GetMatrix("_Proj"), glm::mat4(2.0f));
    EXPECT_EQ(copy.shaderName(), "UI/Default");

    auto* r = GameObject::Create("mesh")->AddComponent<MeshRenderer>();
    auto shared = std::make_shared<Material>("Shared");
    r->SetSharedMaterial(shared);
    EXPECT_EQ(r->sharedMaterial(), shared);
    // Asking for material() makes a private instance, so edits to it don't reach other users of
    // the shared material. Later calls return that same instance.
    auto instance = r->material();
    EXPECT_NE(instance, shared);
    EXPECT_EQ(instance->name(), "Shared (Instance)");
    EXPECT_EQ(r->material(), instance);
    MaterialPropertyBlock block;
    EXPECT_TRUE(block.isEmpty());
    block.SetColor("_Color", {1, 0, 0, 1});
    r->SetPropertyBlock(block);
    MaterialPropertyBlock read;
    r->GetPropertyBlock(read);
    EXPECT_EQ(read.GetColor("_Color"), glm::vec4(1, 0, 0, 1));
    EXPECT_TRUE(r->HasPropertyBlock());
}

// The expected extents are those of a unit cube. Turned 45 degrees about Y, its half width becomes
// 0.5 * cos 45 + 0.5 * sin 45 = 0.7071 on X and Z, while Y keeps 0.5. The center simply follows
// the position.
TEST_F(RenderTest, WorldBoundsEncloseTheTurnedLocalBox) {
    auto* r = GameObject::Create("box")->AddComponent<MeshRenderer>();
    r->transform()->SetPosition({1, 2, 3});
    r->transform()->SetLocalEulerAngles({0, 45, 0});
    Bounds b = r->bounds();
    EXPECT_NEAR(b.center.x, 1, 1e-5f);
    EXPECT_NEAR(b.center.z, 3, 1e-5f);
    EXPECT_NEAR(b.extents.x, 0.70711f, 1e-4f);
    EXPECT_NEAR(b.extents.y, 0.5f, 1e-5f);
    EXPECT_NEAR(b.extents.z, 0.70711f, 1e-4f);
}

TEST_F(RenderTest, ParticleSystemsPlayStopAndClearWithChildren) {
    auto* root = GameObject::Create("fx");
    auto* child = GameObject::Create("spark");
    // The parent link is what lets a call on the root system reach the child system.
    child->transform()->SetParent(root->transform());
    auto* ps = root->AddComponent<ParticleSystem>();
    auto* childPs = child->AddComponent<ParticleSystem>();
    root->AddComponent<ParticleSystemRenderer>();
    EXPECT_TRUE(ps->renderer());
    // Playing on awake, each on its own.
    EXPECT_TRUE(ps->isPlaying());
    // Stop, Play and Clear include children by default; passing false limits the call to this
    // system.
    ps->Stop();
    EXPECT_TRUE(childPs->isStopped());
    ps->Play();
    EXPECT_TRUE(childPs->isPlaying());
    childPs->main.simulationSpeed = 2;
    TickFrames(2, 0.25);
    // Two frames of 0.25 give 0.5 seconds. The child runs at speed 2, so the same frames give it
    // 1.0.
    EXPECT_NEAR(ps->time, 0.5f, 1e-6f);
    EXPECT_NEAR(childPs->time, 1.0f, 1e-6f);
    ps->Stop(false);
    EXPECT_TRUE(ps->isStopped());
    EXPECT_TRUE(childPs->isPlaying());
    ps->Clear();
    EXPECT_EQ(childPs->clearCount(), 1);
    ps->Stop();
    EXPECT_FALSE(childPs->isPlaying());
}

// Changes static settings, then initializes the runtime again and expects the defaults back.
// Without that reset, one test's device type or fog would carry over into the next.
TEST_F(RenderTest, SettingsResetWithTheRuntime) {
    SystemInfo::graphicsDeviceType = GraphicsDeviceType::OpenGLES3;
    SystemInfo::renderTextureFormats.erase(RenderTextureFormat::ARGB1555);
    RenderSettings::fogMode = FogMode::Linear;
    RenderSettings::fogStartDistance = 10;
    EXPECT_TRUE(SystemInfo::isOpenGLES3());
    EXPECT_FALSE(SystemInfo::SupportsRenderTextureFormat(RenderTextureFormat::ARGB1555));
    Runtime::Initialize();
    EXPECT_FALSE(SystemInfo::isOpenGLES3());
    EXPECT_TRUE(SystemInfo::SupportsRenderTextureFormat(RenderTextureFormat::ARGB1555));
    EXPECT_EQ(RenderSettings::fogMode, FogMode::ExponentialSquared);
    EXPECT_EQ(RenderSettings::fogStartDistance, 0);
    EXPECT_EQ(static_cast<int>(FogMode::ExponentialSquared), 3);
}

// Sets values that differ from the defaults on one holder, writes it out as a tree, builds a
// second object from that and compares. A field left out of writing or reading would come back
// with its default and fail.
TEST_F(RenderTest, TemplatesCarryRenderersParticlesAndProjectors) {
    auto* go = GameObject::Create("holder");
    go->SetActive(false);
    go->hideFlags = HideFlags::HideAndDontSave;
    auto* cam = go->AddComponent<Camera>();
    cam->depthTextureMode = DepthTextureMode::Depth | DepthTextureMode::DepthNormals;
    auto* skinned = go->AddComponent<SkinnedMeshRenderer>();
    skinned->SetSortingLayerName("Effects");
    EXPECT_EQ(skinned->sortingLayerID, 0) << "an unknown layer is the default one";
    int effects = SortingLayer::Add("Effects");
    // The name has to be set again after the layer is registered, since the earlier call had
    // already settled on the default layer's id.
    skinned->SetSortingLayerName("Effects");
    EXPECT_EQ(skinned->sortingLayerID, effects);
    auto* canvas = GameObject::Create("hud")->AddComponent<Canvas>();
    canvas->SetSortingLayerName("Effects");
    EXPECT_EQ(canvas->sortingLayerID, effects);
    EXPECT_EQ(canvas->sortingLayerName(), "Effects");
    skinned->sortingOrder = 7;
    skinned->updateWhenOffscreen = true;
    skinned->localBounds = Bounds({0, 1, 0}, {2, 2, 2});
    auto* trail = go->AddComponent<TrailRenderer>();
    trail->time = 0.4f;
    auto* sprite = go->AddComponent<SpriteRenderer>();
    sprite->flipX = true;
    sprite->color = {1, 0.5f, 0.25f, 1};
    auto* ps = go->AddComponent<ParticleSystem>();
    ps->main.simulationSpeed = 1.5f;
    ps->main.loop = false;
    auto* projector = go->AddComponent<Projector>();
    projector->orthographic = true;
    projector->orthographicSize = 3;
    projector->ignoreLayers = 0x800;
    projector->farClipPlane = 40;

    GameObject* copy = ObjectTree::Build(ObjectTree::Write(go));
    ASSERT_TRUE(copy);
    // Both flags survive as one combined value: 1 | 2 = 3.
    EXPECT_EQ(copy->GetComponent<Camera>()->depthTextureMode, 3);
    auto* s = copy->GetComponent<SkinnedMeshRenderer>();
    ASSERT_TRUE(s);
    EXPECT_EQ(s->sortingLayerName(), "Effects");
    EXPECT_EQ(s->sortingOrder, 7);
    EXPECT_TRUE(s->updateWhenOffscreen);
    EXPECT_EQ(s->localBounds, Bounds({0, 1, 0}, {2, 2, 2}));
    // Compared exactly, so writing and reading must bring back the same float, even for 0.4, which
    // has no exact binary form.
    EXPECT_EQ(copy->GetComponent<TrailRenderer>()->time, 0.4f);
    EXPECT_TRUE(copy->GetComponent<SpriteRenderer>()->flipX);
    EXPECT_EQ(copy->GetComponent<SpriteRenderer>()->color, glm::vec4(1, 0.5f, 0.25f, 1));
    EXPECT_EQ(copy->GetComponent<ParticleSystem>()->main.simulationSpeed, 1.5f);
    EXPECT_FALSE(copy->GetComponent<ParticleSystem>()->main.loop);
    auto* p = copy->GetComponent<Projector>();
    ASSERT_TRUE(p);
    EXPECT_TRUE(p->orthographic);
    EXPECT_EQ(p->orthographicSize, 3);
    EXPECT_EQ(p->ignoreLayers, 0x800);
    EXPECT_EQ(p->farClipPlane, 40);
}

// Besides the camera's own fields, the copy reaches the transform and the layer, which belong to
// the GameObject. Depth is copied too, so the 0 given to the second camera turns into 2.
TEST_F(RenderTest, CopyFromTakesSettingsPoseAndLayer) {
    Camera* main = MakeCamera("main", 2);
    main->fieldOfView = 40;
    main->cullingMask = 0x1234;
    main->transform()->SetLocalPosition({1, 2, 3});
    main->gameObject()->SetLayer(9);
    Camera* sub = MakeCamera("sub", 0);
    sub->CopyFrom(main);
    EXPECT_EQ(sub->fieldOfView, 40);
    EXPECT_EQ(sub->cullingMask, 0x1234);
    EXPECT_EQ(sub->depth, 2);
    EXPECT_EQ(sub->transform()->localPosition(), glm::vec3(1, 2, 3));
    EXPECT_EQ(sub->gameObject()->layer(), 9);
}

}  // namespace

// Projected shadows: registering a model moves it to the caster layer and hides its blob
// shadow, the late pass fits the light camera around the casters and hands its frustum to the
// projector, the texture is built once per caster set or setting change, and clearing restores
// layers and blob shadows and gives the texture back.
#include <gtest/gtest.h>

#include <glm/gtc/quaternion.hpp>
#include <memory>

#include "engine/assets/Material.h"
#include "engine/core/GameObject.h"
#include "engine/core/LayerMask.h"
#include "engine/core/Transform.h"
#include "engine/graphics/Camera.h"
#include "engine/graphics/MeshRenderer.h"
#include "engine/graphics/Projector.h"
#include "engine/graphics/RenderLog.h"
#include "engine/graphics/RenderStats.h"
#include "engine/graphics/RenderTexture.h"
#include "engine/graphics/SystemInfo.h"
#include "render/RenderLinks.h"
#include "render/ShadowProjector.h"
#include "tests/render/CameraFixture.h"

namespace qvtest {
namespace {

using qv::ShadowProjector;

// Three different layers, so a renderer's layer alone shows whether it is unregistered or a
// caster, and the projector's receivers cannot be confused with either.
constexpr int kCharacter = 10, kCaster = 11, kReceive = 12;

// Builds a scene in which the fitted frustum can be worked out by hand: a light looking along an
// axis and models made of small axis-aligned boxes.
class ShadowTest : public CameraTest {
protected:
    void SetUp() override {
        CameraTest::SetUp();
        // The names are tied to the numbers before any projector exists, so the layers and masks
        // it sets can be compared with the constants above.
        engine::LayerMask::SetLayerName(kCharacter, "Character");
        engine::LayerMask::SetLayerName(kCaster, "ShadowCaster");
        engine::LayerMask::SetLayerName(kReceive, "ShadowReceive");
    }
    // "Scene/ShadowProjector" beside "Scene/Parkour_light_Cha", the light looking straight down.
    ShadowProjector* MakeProjector(bool withLight = true) {
        auto* scene = engine::GameObject::Create("Scene");
        if (withLight) {
            auto* light = engine::GameObject::Create(ShadowProjector::kLightName);
            light->transform()->SetParent(scene->transform(), false);
            // A quarter turn about x takes the forward axis from +z to -y, so depth is measured
            // along world y and the view's up axis becomes world z.
            light->transform()->SetRotation(glm::angleAxis(glm::radians(90.0f), glm::vec3(1, 0, 0)));
        }
        auto* object = engine::GameObject::Create("ShadowProjector");
        object->transform()->SetParent(scene->transform(), false);
        projector = object->AddComponent<engine::Projector>();
        // Each projector gets its own material, so values read back from it were written by this
        // projector.
        projector->material = std::make_shared<engine::Material>("ShadowProjectorMat");
        return object->AddComponent<ShadowProjector>();
    }
    // A unit cube model at the origin with a blob shadow child "Shadow" and a body child.
    engine::GameObject* MakeModel(const char* name = "Hero") {
        auto* model = engine::GameObject::Create(name);
        model->SetLayer(kCharacter);
        model->AddComponent<engine::MeshRenderer>();
        auto* shadow = engine::GameObject::Create("Shadow");
        shadow->transform()->SetParent(model->transform(), false);
        // The blob is far wider than the cube (5 units against 1), so counting it as a caster
        // would visibly enlarge the fitted view.
        shadow->AddComponent<engine::MeshRenderer>()->localBounds = engine::Bounds(glm::vec3(0), glm::vec3(5, 0, 5));
        auto* body = engine::GameObject::Create("Body");
        body->transform()->SetParent(model->transform(), false);
        // The second argument of Bounds is the full size, so this half-unit body lies inside the
        // root's unit cube and does not change the fit.
        body->AddComponent<engine::MeshRenderer>()->localBounds = engine::Bounds(glm::vec3(0), glm::vec3(0.5f));
        return model;
    }
    engine::Projector* projector = nullptr;
};

TEST_F(ShadowTest, AUnitCubeUnderALightStraightDownFitsTheCameraAndTheProjector) {
    ShadowProjector* shadows = MakeProjector();
    engine::GameObject* model = MakeModel();
    Tick();  // the projector starts: camera added, light rotation taken
    engine::Camera* camera = shadows->shadowCamera();
    ASSERT_NE(camera, nullptr);
    EXPECT_FALSE(camera->enabled());
    EXPECT_FALSE(projector->enabled());
    // The projector takes the layers it must skip, so the mask is inverted: every bit is set
    // except the receivers' bit 12. The camera below takes the layers it draws, so there just the
    // casters' bit 11 is set.
    EXPECT_EQ(projector->ignoreLayers, static_cast<int>(~engine::LayerMask::Bit(kReceive)));
    EXPECT_EQ(camera->cullingMask, static_cast<int>(engine::LayerMask::Bit(kCaster)));

    ASSERT_TRUE(ShadowProjector::AddShadowCasterList(model, true, true));
    EXPECT_EQ(model->layer(), kCaster);
    EXPECT_FALSE(model->transform()->Find("Shadow")->gameObject()->activeSelf());
    EXPECT_EQ(shadows->casterCount(), 2u) << "the model and its body; the hidden blob is no caster";
    // Emptied just before the frame in question, so the first camera record below is the first
    // render of that frame.
    engine::RenderLog::Clear();
    Tick();

    // The camera sits at the centre of the box's top face, y = 0.5, and looks down. With near at
    // 0, the far plane equals the cube's height of 1.
    ExpectVec(camera->transform()->position(), {0, 0.5f, 0});
    ExpectVec(camera->transform()->forward(), {0, -1, 0});
    EXPECT_TRUE(camera->orthographic);
    // Half the cube's height in the view, 0.5, plus a margin of 2 gives 2.5; the flat box in the
    // last test, with no height, gives the margin alone.
    EXPECT_FLOAT_EQ(camera->orthographicSize, 2.5f);
    EXPECT_FLOAT_EQ(camera->aspect(), 1.0f);
    EXPECT_FLOAT_EQ(camera->nearClipPlane, 0.0f);
    EXPECT_FLOAT_EQ(camera->farClipPlane, 1.0f);
    // The projector must have the very same frustum as the camera, or the shadow would be thrown
    // at another place or size than it was captured.
    EXPECT_FLOAT_EQ(projector->orthographicSize, 2.5f);
    EXPECT_FLOAT_EQ(projector->aspectRatio, 1.0f);
    EXPECT_FLOAT_EQ(projector->nearClipPlane, 0.0f);
    EXPECT_FLOAT_EQ(projector->farClipPlane, 1.0f);
    EXPECT_TRUE(camera->enabled());
    EXPECT_TRUE(projector->enabled());

    const auto& texture = shadows->shadowTexture();
    ASSERT_NE(texture, nullptr);
    EXPECT_EQ(texture->width, 256);
    EXPECT_EQ(texture->height, 256);
    EXPECT_EQ(texture->depth, 0);
    EXPECT_EQ(texture->format, engine::RenderTextureFormat::ARGB32);
    EXPECT_FALSE(texture->sRGB());
    // Clamping keeps the picture from tiling where the projection is sampled outside the 0 to 1
    // range.
    EXPECT_EQ(texture->wrapMode, engine::TextureWrapMode::Clamp);
    EXPECT_EQ(projector->material->GetRenderTexture("_ShadowTex"), texture);
    EXPECT_FLOAT_EQ(projector->material->GetFloat("_shadowfactor"), 0.338f);
    EXPECT_FLOAT_EQ(projector->material->GetFloat("_bulerWidth"), 1.0f);
    EXPECT_EQ(engine::RenderStats::liveTextures, 1);
    const auto renders = engine::RenderLog::Of(engine::RenderRecord::Kind::Camera);
    ASSERT_FALSE(renders.empty());
    // The shadow camera renders first in the frame, so the texture is ready before other cameras
    // draw the surfaces that receive it. The source carries the object's name because the camera
    // was added to the projector's own object.
    EXPECT_EQ(renders.front().source, "ShadowProjector");
    EXPECT_EQ(renders.front().target, "ShadowTexture");
    EXPECT_EQ(renders.front().replacementTag, "RenderType");
}

TEST_F(ShadowTest, TheSameModelTwiceRegistersItsRenderersOnceAndBuildsOneTexture) {
    ShadowProjector* shadows = MakeProjector();
    engine::GameObject* model = MakeModel();
    ASSERT_TRUE(ShadowProjector::AddShadowCasterList(model, true, true));
    Tick();
    // Registered again after the model has moved to the caster layer and lost its visible blob, so
    // the duplicate check must work from the renderers already held and must not mark the texture
    // for rebuilding.
    ASSERT_TRUE(ShadowProjector::AddShadowCasterList(model, true, true));
    // Several frames, to show that the late pass refits the camera each time but keeps the
    // texture.
    TickFrames(3);
    EXPECT_EQ(shadows->casterCount(), 2u);
    EXPECT_EQ(shadows->textureBuilds(), 1);
    EXPECT_EQ(engine::RenderStats::liveTextures, 1);
}

TEST_F(ShadowTest, ClearingRestoresTheCharacterLayerAndTheBlobShadowAndFreesTheTexture) {
    ShadowProjector* shadows = MakeProjector();
    engine::GameObject* model = MakeModel();
    engine::GameObject* other = MakeModel("Pet");
    // Moved away so that the two models have distinct bounds; the position check at the end
    // depends on this.
    other->transform()->SetPosition({4, 0, 0});
    ASSERT_TRUE(ShadowProjector::AddShadowCasterList(model, true, true));
    ASSERT_TRUE(ShadowProjector::AddShadowCasterList(other, false, false));
    Tick();
    ASSERT_EQ(engine::RenderStats::liveTextures, 1);
    EXPECT_TRUE(other->transform()->Find("Shadow")->gameObject()->activeSelf()) << "registered without hiding";

    // Everything below is checked without a tick: layers, blobs, cameras and texture are all
    // restored inside the call.
    ShadowProjector::RemoveAllShadowCasterList();
    EXPECT_EQ(shadows->casterCount(), 0u);
    EXPECT_EQ(shadows->shadowTexture(), nullptr);
    EXPECT_EQ(engine::RenderStats::liveTextures, 0);
    EXPECT_FALSE(shadows->shadowCamera()->enabled());
    EXPECT_FALSE(projector->enabled());
    // The material has to let go of the texture as well, or it would keep pointing to a picture
    // that no longer belongs to any caster.
    EXPECT_EQ(projector->material->GetRenderTexture("_ShadowTex"), nullptr);
    for (engine::GameObject* m : {model, other}) {
        EXPECT_EQ(m->layer(), kCharacter);
        EXPECT_EQ(m->transform()->Find("Body")->gameObject()->layer(), kCharacter);
        EXPECT_TRUE(m->transform()->Find("Shadow")->gameObject()->activeSelf());
    }
    // With no casters the late pass moves nothing.
    const glm::vec3 before = shadows->shadowCamera()->transform()->position();
    model->transform()->SetPosition({10, 0, 0});
    TickFrames(2);
    ExpectVec(shadows->shadowCamera()->transform()->position(), before);
    // The next registration starts again as the first caster.
    ASSERT_TRUE(ShadowProjector::AddShadowCasterList(model, true, false));
    Tick();
    // The build counter runs on through a clear: one build for the first set and one for this set
    // make 2.
    EXPECT_EQ(shadows->textureBuilds(), 2);
    // The view is centred on the hero alone. Had the pet at x = 4 stayed registered, the centre
    // would be at x = 7.
    ExpectVec(shadows->shadowCamera()->transform()->position(), {10, 0.5f, 0});
}

TEST_F(ShadowTest, OnlyAChangedSettingRebuildsTheTexture) {
    ShadowProjector* shadows = MakeProjector();
    ASSERT_TRUE(ShadowProjector::AddShadowCasterList(MakeModel(), true, true));
    Tick();
    ASSERT_EQ(shadows->textureBuilds(), 1);
    // Both values equal the current ones, so the setters must compare before they mark the texture
    // dirty; otherwise repeated settings would cost a rebuild.
    shadows->SetShadowFactor(0.338f);
    shadows->SetTextureWidth(256);
    EXPECT_FALSE(shadows->textureDirty());
    Tick();
    EXPECT_EQ(shadows->textureBuilds(), 1);
    // Two changes before one tick lead to a single rebuild, from 1 to 2, because the setters just
    // mark the texture and the late pass does the work.
    shadows->SetShadowFactor(0.5f);
    shadows->SetTextureHeight(128);
    Tick();
    EXPECT_EQ(shadows->textureBuilds(), 2);
    EXPECT_EQ(shadows->shadowTexture()->height, 128);
    EXPECT_FLOAT_EQ(projector->material->GetFloat("_shadowfactor"), 0.5f);
    EXPECT_EQ(engine::RenderStats::liveTextures, 1) << "the earlier texture is destroyed";
    // A refused size leaves both the old value and the clean state, so no rebuild follows.
    shadows->SetTextureWidth(300);  // not a size the texture may take
    EXPECT_EQ(shadows->TextureWidth(), 256);
    EXPECT_FALSE(shadows->textureDirty());
}

TEST_F(ShadowTest, OpenGLES3TakesSixteenBitTexels) {
    // Set before the texture is built, since the format is chosen at that moment; on the default
    // device the same projector gets ARGB32.
    engine::SystemInfo::graphicsDeviceType = engine::GraphicsDeviceType::OpenGLES3;
    ShadowProjector* shadows = MakeProjector();
    ASSERT_TRUE(ShadowProjector::AddShadowCasterList(MakeModel(), true, true));
    Tick();
    ASSERT_NE(shadows->shadowTexture(), nullptr);
    EXPECT_EQ(shadows->shadowTexture()->format, engine::RenderTextureFormat::ARGB4444);
}

TEST_F(ShadowTest, RefusedRegistrationsChangeNothing) {
    engine::GameObject* model = MakeModel();
    // The projector is looked up before the model is touched, so a refusal leaves the layer and
    // the blob as they were and the caller has nothing to undo.
    EXPECT_FALSE(ShadowProjector::AddShadowCasterList(model, true, true)) << "no projector in the scene";
    EXPECT_EQ(model->layer(), kCharacter);
    EXPECT_TRUE(model->transform()->Find("Shadow")->gameObject()->activeSelf());
    ShadowProjector::RemoveAllShadowCasterList();  // nothing cached: nothing to do

    ShadowProjector* shadows = MakeProjector();
    EXPECT_FALSE(ShadowProjector::AddShadowCasterList(nullptr, true, true));
    EXPECT_EQ(shadows->casterCount(), 0u);
    // The earlier failed lookup is not remembered as an answer: a projector created later is
    // found, and the same model can then be registered.
    EXPECT_TRUE(ShadowProjector::AddShadowCasterList(model, true, false)) << "found once refreshed";
}

TEST_F(ShadowTest, TheLookupGoesThroughTheSceneSlotAndTheLightIsTakenOnRequest) {
    ShadowProjector* shadows = MakeProjector(false);
    int lookups = 0;
    // Counts the lookups and passes them on to the normal search, so the test can tell a cached
    // answer from a fresh one.
    qv::RenderLinks::Get().findSceneObject = [&](const std::string& name) {
        ++lookups;
        return engine::GameObject::Find(name);
    };
    EXPECT_EQ(ShadowProjector::GetInstance(false), shadows);
    EXPECT_EQ(ShadowProjector::GetInstance(false), shadows);
    EXPECT_EQ(lookups, 1) << "cached";
    auto* light = engine::GameObject::Create("Sun");
    const glm::quat down = glm::angleAxis(glm::radians(60.0f), glm::vec3(1, 0, 0));
    light->transform()->SetRotation(down);
    ShadowProjector::SetLightObject(light);
    // Setting a light looks the projector up again, which makes 2, and then copies the light's
    // rotation to it; the 60 degrees differ from an unrotated object.
    EXPECT_EQ(lookups, 2);
    ExpectRot(shadows->transform()->rotation(), down);
    // From here the lookup finds nothing. A forced refresh still returns the live cached
    // projector, so a passing failure does not cut off the shadows.
    qv::RenderLinks::Get().findSceneObject = [](const std::string&) { return nullptr; };
    EXPECT_EQ(ShadowProjector::GetInstance(true), shadows) << "a failed lookup keeps the cache";
    engine::Object::DestroyImmediate(shadows->gameObject());
    // Once the object is destroyed the cache must not hand out its pointer; the fresh lookup fails
    // as well, so the answer is null.
    EXPECT_EQ(ShadowProjector::GetInstance(false), nullptr);
}

TEST_F(ShadowTest, FlatBoundsKeepASquareFrustum) {
    auto* object = engine::GameObject::Create("LightCamera");
    auto* camera = object->AddComponent<engine::Camera>();
    object->transform()->SetRotation(glm::angleAxis(glm::radians(90.0f), glm::vec3(1, 0, 0)));
    // No depth seen from above and no extent along the camera's up axis (world z).
    qv::ShadowUtils::SetLightCamera(engine::Bounds(glm::vec3(1, 0, 2), glm::vec3(2, 0, 0)), camera);
    EXPECT_FLOAT_EQ(camera->aspect(), 1.0f);
    EXPECT_FLOAT_EQ(camera->orthographicSize, 2.0f);
    EXPECT_FLOAT_EQ(camera->farClipPlane, 0.1f);
    // A wide box: aspect is half-width over half-height.
    qv::ShadowUtils::SetLightCamera(engine::Bounds(glm::vec3(0), glm::vec3(4, 2, 1)), camera);
    EXPECT_FLOAT_EQ(camera->aspect(), 4.0f);
    EXPECT_FLOAT_EQ(camera->orthographicSize, 2.5f);
    EXPECT_FLOAT_EQ(camera->farClipPlane, 2.0f);
    engine::Object::DestroyImmediate(object);
}

}  // namespace
}  // namespace qvtest

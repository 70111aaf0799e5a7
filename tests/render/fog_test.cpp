// Height fog and lighting: the fog effect's frustum corners and shader parameters as the
// camera's render hands them over, the fog's fade across its height, and the held ambient light.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/assets/Material.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/graphics/Camera.h"
#include "engine/graphics/RenderLog.h"
#include "engine/graphics/RenderSettings.h"
#include "engine/graphics/RenderStats.h"
#include "engine/graphics/SystemInfo.h"
#include "render/UnderWaterFog.h"
#include "tests/render/CameraFixture.h"

namespace qvtest {
namespace {

using qv::UnderWaterFog;

// Uses a camera with round numbers so that the expected frustum can be worked out by hand.
class FogTest : public CameraTest {
protected:
    // A camera at the origin, fov 90, aspect 1, near 1, far 10, with the fog effect.
    UnderWaterFog* MakeFogCamera() {
        camera = MakeLoneCamera("FogCam");
        camera->fieldOfView = 90;
        camera->SetAspect(1);
        camera->nearClipPlane = 1;
        camera->farClipPlane = 10;
        return camera->gameObject()->AddComponent<UnderWaterFog>();
    }
    // glm indexes a matrix by column first, so a row has to be gathered from the four columns.
    glm::vec4 Row(const glm::mat4& m, int row) { return {m[0][row], m[1][row], m[2][row], m[3][row]}; }
    engine::Camera* camera = nullptr;
};

TEST_F(FogTest, TheRenderHandsTheShaderTheFrustumAndTheFogParameters) {
    UnderWaterFog* fog = MakeFogCamera();
    fog->heightDensity = 2;
    fog->height = 0;  // the camera is exactly at the fog plane
    fog->startDistance = -3;
    engine::RenderSettings::fogMode = engine::FogMode::Linear;
    engine::RenderSettings::fogStartDistance = 10;
    engine::RenderSettings::fogEndDistance = 30;
    engine::RenderLog::Clear();
    camera->Render();
    EXPECT_TRUE(camera->depthTextureMode & engine::DepthTextureMode::Depth);

    const engine::Material& m = *fog->fogMaterial();
    const glm::mat4 corners = m.GetMatrix("_FrustumCornersWS");
    // At fov 90 and aspect 1 the far plane reaches 10 * tan 45° = 10 to each side. The rows run
    // top left, top right, bottom right, bottom left.
    ExpectVec(glm::vec3(Row(corners, 0)), {-10, 10, 10});
    ExpectVec(glm::vec3(Row(corners, 1)), {10, 10, 10});
    ExpectVec(glm::vec3(Row(corners, 2)), {10, -10, 10});
    ExpectVec(glm::vec3(Row(corners, 3)), {-10, -10, 10});
    // The values are the plane height, the camera's height above it, a flag that is 1 at or below
    // the plane, and half of heightDensity. A camera exactly on the plane still counts as below.
    EXPECT_EQ(m.GetVector("_HeightParams"), glm::vec4(0, 0, 1, 1));
    const glm::vec4 scene = m.GetVector("_SceneFogParams");
    EXPECT_FLOAT_EQ(scene.x, 2 * 1.2011224f);
    EXPECT_FLOAT_EQ(scene.y, 2 * 1.442695f);
    // For linear fog from 10 to 30, z is -1 / (30 - 10) = -0.05 and w is 30 / (30 - 10) = 1.5.
    EXPECT_FLOAT_EQ(scene.z, -0.05f);
    EXPECT_FLOAT_EQ(scene.w, 1.5f);
    const glm::vec4 distance = m.GetVector("_DistanceParams");
    EXPECT_EQ(distance.x, 0.0f);
    // Equality treats 0 and -0 as the same, so the sign bit needs its own check. The -3 is clamped
    // to 0 before it is negated.
    EXPECT_TRUE(std::signbit(distance.x)) << "a negative start distance is sent as -0";
    EXPECT_EQ(m.GetVector("_SceneFogMode"), glm::vec4(1, 0, 0, 0));
    EXPECT_EQ(m.GetVector("_CameraWS"), glm::vec4(0, 0, 0, 0));
    EXPECT_NE(m.GetRenderTexture("_MainTex"), nullptr) << "the camera's frame";

    const auto quads = engine::RenderLog::Of(engine::RenderRecord::Kind::Quads);
    ASSERT_EQ(quads.size(), 1u);
    EXPECT_TRUE(quads[0].ortho);
    ASSERT_EQ(quads[0].vertices.size(), 4u);
    // The z of a vertex is the matrix row of its corner: (0, 0) carries 3, the bottom left row,
    // and (1, 1) carries 1, the top right row. Changing the row order means changing these too.
    EXPECT_EQ(quads[0].vertices[0], glm::vec3(0, 0, 3));
    EXPECT_EQ(quads[0].vertices[2], glm::vec3(1, 1, 1));
    // Every temporary render texture taken during the render must have been given back.
    EXPECT_EQ(engine::RenderStats::heldTemporaries, 0);

    // Above the plane the height flag is off; equal linear start and end give no distance term.
    camera->transform()->SetPosition({0, 2, 0});
    // Start and end are now both 10, and the range of 0 must not be divided by; z and w become 0
    // instead. The reference m shows the new values because later renders fill the same material.
    engine::RenderSettings::fogEndDistance = 10;
    camera->Render();
    EXPECT_EQ(m.GetVector("_HeightParams"), glm::vec4(0, 2, 0, 1));
    EXPECT_FLOAT_EQ(m.GetVector("_SceneFogParams").z, 0);
    EXPECT_FLOAT_EQ(m.GetVector("_SceneFogParams").w, 0);
    engine::RenderSettings::fogMode = engine::FogMode::Exponential;
    camera->Render();
    EXPECT_EQ(m.GetVector("_SceneFogMode").x, 2.0f);
    EXPECT_FLOAT_EQ(m.GetVector("_SceneFogParams").w, 0);
}

TEST_F(FogTest, ADeviceWithoutTheDepthFormatShowsTheFrameUnfogged) {
    UnderWaterFog* fog = MakeFogCamera();
    // Removing the format before the render makes the effect take its fallback path.
    engine::SystemInfo::renderTextureFormats.erase(engine::RenderTextureFormat::Depth);
    engine::RenderLog::Clear();
    camera->Render();
    EXPECT_TRUE(engine::RenderLog::Of(engine::RenderRecord::Kind::Quads).empty());
    EXPECT_EQ(engine::RenderLog::Of(engine::RenderRecord::Kind::Blit).size(), 1u) << "a plain copy";
    // The missing property shows that the fallback leaves before any fog parameter is set.
    EXPECT_FALSE(fog->fogMaterial()->HasProperty("_HeightParams"));
}

TEST_F(FogTest, TheFogFadesInBelowItsHeightAndOutAbove) {
    UnderWaterFog* fog = MakeFogCamera();
    fog->height = 1;
    camera->transform()->SetPosition({0, 3, 0});
    camera->gameObject()->AddComponent<qv::FogControl>();
    // The first frame starts the control, which must set alpha to 0 and switch the fog off for a
    // camera 2 above the plane.
    Tick();
    EXPECT_FLOAT_EQ(fog->fogColor.a, 0.0f) << "above the plane at start";
    EXPECT_FALSE(fog->enabled());
    struct Step {
        float y;
        float alpha;
        bool enabled;
    };
    // The plane is at 1, and that exact height counts as inside the fog. By 1.5 the fade is
    // complete and the effect is disabled. The last case goes back below, so the control has to
    // keep working while the fog it drives is off.
    for (const Step& s : {Step{1.0f, 1, true}, Step{0.2f, 1, true}, Step{1.5f, 0, false}, Step{4, 0, false},
                          Step{-2, 1, true}}) {
        SCOPED_TRACE(s.y);
        camera->transform()->SetPosition({0, s.y, 0});
        Tick();
        EXPECT_FLOAT_EQ(fog->fogColor.a, s.alpha);
        EXPECT_EQ(fog->enabled(), s.enabled);
    }
}

// Runs the updater once with the reset and once without, starting from the same grey light both
// times.
TEST_F(FogTest, TheAmbientLightIsHeldWhileEnabled) {
    engine::RenderSettings::ambientLight = {0.2f, 0.2f, 0.2f, 1};
    auto* holder = engine::GameObject::Create("Env");
    auto* updater = holder->AddComponent<qv::EnvLightingUpdater>();
    updater->AmbientColor = {1, 0.5f, 0, 1};
    updater->ResetWhenDisable = true;
    Tick();
    EXPECT_EQ(engine::RenderSettings::ambientLight, glm::vec4(1, 0.5f, 0, 1));
    updater->SetEnabled(false);
    // The light from before the updater took over comes back, so it has to be remembered before
    // the colour is written.
    EXPECT_EQ(engine::RenderSettings::ambientLight, glm::vec4(0.2f, 0.2f, 0.2f, 1));
    updater->ResetWhenDisable = false;
    updater->SetEnabled(true);
    // The light is grey again at this point, so the last check passes only if enabling a second
    // time applies the colour anew.
    Tick();
    updater->SetEnabled(false);
    EXPECT_EQ(engine::RenderSettings::ambientLight, glm::vec4(1, 0.5f, 0, 1)) << "held colour stays";
}

}  // namespace
}  // namespace qvtest

// The camera classes from scripts: the module's pose properties applied by its late pass, a
// script-made follow configuration copied into a holder, the lerp-move callbacks and the map
// camera's rectangle.
#include <gtest/gtest.h>

#include <lua.hpp>

#include "engine/core/GameObject.h"
#include "engine/lua/LuaStack.h"
#include "render/HeadLookCameraConfig.h"
#include "render/LerpMoveCamera.h"
#include "render/MapCameraCtrl.h"
#include "tests/bindings/BoundScripts.h"
#include "tests/render/CameraFixture.h"

namespace qvtest {
namespace {

// Sets up a game manager, a camera rig and a script state, then lets scripts drive the camera
// classes while C++ checks the native objects. The first test writes pose properties on the module
// and runs its late update by hand. The second passes native objects in as script globals and
// reads back what the script stored in them.
class CameraBindingsTest : public CameraTest {
protected:
    void SetUp() override {
        CameraTest::SetUp();
        module = &StartGameManager();
        camera = MakeRig("Rig");
        scripts.Open();
    }
    void TearDown() override {
        // Closes the scripts while the camera fixture still stands, the reverse of the order in
        // SetUp.
        scripts.Close();
        CameraTest::TearDown();
    }
    BoundScripts scripts;
    qv::CameraModule* module = nullptr;
    engine::Camera* camera = nullptr;
};

TEST_F(CameraBindingsTest, ModulePropertiesAreAppliedByTheLatePass) {
    // With the parent at z = 10, world and local positions differ, so a mix-up of the two would
    // show in the checks below.
    camera->transform()->parent()->SetPosition({0, 0, 10});
    ASSERT_TRUE(scripts.Run(R"(
        local cam = LuaHelper.GetGameManager():GetGameModule("CameraModule")
        assert(cam:GetCamera() ~= nil)
        cam.Pos = Vector3(1, 2, 13)
        cam.Rot = Quaternion.Euler(0, 90, 0)
        cam.Fov = 50
        cam.FovOffset = 2
        cam.ParentPosOffset = Vector3(0, 1, 0)
        cam.Enable = true
        cam:OnLateUpdate()
        local p = cam.Pos
        assert(math.abs(p.z - 13) < 1e-4 and math.abs(p.y - 3) < 1e-4, tostring(p))
        assert(math.abs(cam.Rot.eulerAngles.y - 90) < 1e-3)
        cam:ActiveCamera(false)
        cam:SaveFov()
        assert(math.abs(cam:LoadFov() - 52) < 1e-4)
    )"));
    // The script asked for world position (1, 2, 13); less the parent's (0, 0, 10) that is (1, 2,
    // 3) locally.
    ExpectVec(camera->transform()->localPosition(), {1, 2, 3});
    // ParentPosOffset moves the parent and not the camera's local position, which is why the
    // script reads a world height of 2 + 1 = 3.
    ExpectVec(camera->transform()->parent()->localPosition(), {0, 1, 10});
    // Fov 50 plus FovOffset 2; LoadFov returned the same sum to the script.
    EXPECT_FLOAT_EQ(camera->fieldOfView, 52.0f);
    EXPECT_EQ(camera->cullingMask, 0);
}

TEST_F(CameraBindingsTest, ConfigurationsLerpMoveAndMapCamera) {
    auto* holder = engine::GameObject::Create("Holder")->AddComponent<qv::HeadLookCameraConfigObj>();
    auto* mover = engine::GameObject::Create("Mover")->AddComponent<qv::LerpMoveCamera>();
    // As a local it is destroyed when the body ends, before TearDown closes the script state that
    // its OnTapAction came from.
    qv::MapCameraCtrl map;
    scripts.Push("holder", holder);
    scripts.Push("mover", mover);
    engine::lua::Stack<qv::MapCameraCtrl*>::Push(scripts.state->L(), &map);
    lua_setglobal(scripts.state->L(), "map");
    ASSERT_TRUE(scripts.Run(R"(
        local c = HeadLookCameraConfig.New()
        assert(c.m_CameraFOV == 45 and c.CameraSpeed == 10)
        c.m_YawAngle = 33
        c.CameraLookOffset = Vector3(0, 2, 0)
        c.CurvePoints = { Vector3(1, 0, 0), Vector3(0, 1, 0) }
        c.m_HeadLookCameraType = HeadLookCameraType.Area
        holder.m_Config = c
        holder.m_Config.m_Level = 4
        finished = 0
        mover.OnMoveFinished = function() finished = finished + 1 end
        mover:MoveTo(mover.transform)
        mover.EnableCameraModule = false
        map:InitSceneBound({ 10, 20, -5, -8 })
        taps = 0
        map.OnTapAction = function(hit) taps = taps + 1 end
    )"));
    EXPECT_EQ(holder->m_Config->m_YawAngle, 33.0f);
    // The script set this level through holder.m_Config after the assignment, so the getter must
    // hand out the holder's own configuration and not a temporary.
    EXPECT_EQ(holder->m_Config->m_Level, 4);
    ExpectVec(holder->m_Config->m_CameraLookOffset, {0, 2, 0}, 0.0f);
    ASSERT_EQ(holder->m_Config->CurvePoints.size(), 2u);
    EXPECT_EQ(holder->m_Config->m_HeadLookCameraType, qv::HeadLookCameraType::Area);
    EXPECT_TRUE(mover->IsMoving());
    // The script wrote false to the mover's EnableCameraModule; this reads the module's own flag.
    EXPECT_FALSE(module->Enable);
    // The script's list { 10, 20, -5, -8 } is ordered max x, max z, min x, min z, with y left at 0
    // in both corners.
    ExpectVec(map.MinCorner(), {-5, 0, -8}, 0.0f);
    ExpectVec(map.MaxCorner(), {10, 0, 20}, 0.0f);
    // Calls the handler directly with the map's own recognizer, so no touch input has to be
    // simulated.
    map.OnTap(map.TapRecognizer());
    ASSERT_TRUE(scripts.Run("assert(taps == 1)"));
}

}  // namespace
}  // namespace qvtest

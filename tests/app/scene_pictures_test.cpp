// What each test scene of the sample shows, against reference pictures: the scene opened as
// `qvclient --scene NAME` opens it (no launcher road, no servers), on the manual clock, and the
// screen taken at the frame the README names for it, while the scene is still shown (the scripts
// that start in the story, adventure and battle scenes switch to the town later). The curve,
// Voronoi and physics scenes put meshes and debug lines on the screen, which stay recorded
// state: their pictures are the camera's clear colour, with the physics clock's label over it;
// the story and adventure scenes show their test buttons over the canvases of the scripts.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "app/ClientSetup.h"
#include "engine/bundles/AssetBundle.h"
#include "engine/core/Application.h"
#include "engine/core/Time.h"
#include "engine/scene/SceneManager.h"
#include "platform/DeviceStandIn.h"
#include "resources/AssetBundleMD5.h"
#include "resources/BundlePath.h"
#include "tests/launch/SamplePackage.h"
#include "tests/support/EngineTest.h"
#include "tests/support/ReferencePicture.h"

namespace {

struct ScenePicture {
    const char* scene;
    int frame;  // the frame the picture is taken at (frames of 1/60 s)
};

// Frames as in the README's table of test scenes.
const ScenePicture kScenes[] = {
    {"Test_Spline", 120},  {"Test_Voronoi", 120},  {"Test_Physics", 120},
    {"Test_Dialogue", 30}, {"Test_Adventure", 30}, {"Test_Battle", 30},
};

class ScenePictureTest : public qvtest::EngineTest, public testing::WithParamInterface<ScenePicture> {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        qvtest::UseSamplePackageCopy(tempDir);
        engine::Application::SetPersistentDataPath(tempDir + "/data");
        qvapp::RegisterClientSubsystems();
        device = std::make_unique<qv::DeviceStandIn>();
        device->Install();
    }
    void TearDown() override {
        engine::Runtime::Shutdown();
        device.reset();
        sceneBundle.reset();
        engine::Runtime::Initialize();
        EngineTest::TearDown();
    }
    // The scene from the package, or from its scene bundle.
    bool Open(const std::string& name) {
        if (!engine::SceneManager::CanLoad(name)) {
            sceneBundle = engine::AssetBundle::LoadFromFile(engine::Application::dataPath() + "/" +
                                                            qv::Utility::GetPlatformName() + "/" +
                                                            qv::BundlePath::Lower(name) + ".vanta3d");
            if (!sceneBundle) return false;
        }
        engine::SceneManager::LoadSceneAsync(name);
        return true;
    }

    std::unique_ptr<qv::DeviceStandIn> device;
    std::shared_ptr<engine::AssetBundle> sceneBundle;
};

TEST_P(ScenePictureTest, LooksAsItsReference) {
    const ScenePicture& c = GetParam();
    ASSERT_TRUE(Open(c.scene));
    while (engine::Time::frameCount < c.frame) Tick();
    EXPECT_EQ(engine::SceneManager::GetActiveScene().name(), c.scene) << "the scene is still shown";
    qvtest::ExpectScreenMatchesReference(std::string(QV_TEST_DATA_DIR) + "/reference", std::string("scene_") + c.scene);
}

INSTANTIATE_TEST_SUITE_P(TestScenes, ScenePictureTest, testing::ValuesIn(kScenes),
                         [](const testing::TestParamInfo<ScenePicture>& info) {
                             return std::string(info.param.scene);
                         });

}  // namespace

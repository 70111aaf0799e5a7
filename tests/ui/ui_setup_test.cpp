// What the UI subsystem's registration links below it: the package customisation's image
// setter, which puts a picture file of the package into an engine image as its sprite.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "engine/assets/Texture2D.h"
#include "engine/core/GameObject.h"
#include "engine/io/Files.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "foundation/BundleConfigLoader.h"
#include "foundation/PackageCustomCfgMgr.h"
#include "tests/support/EngineTest.h"
#include "ui/UiSetup.h"

namespace {

using qv::PackageCustomSystem::PackageCustomCfgMgr;

// Follows a picture from a file in the package folder to the sprite of an image component. SetUp
// writes the picture and a configuration that names it, then creates the image.
// RegisterUiWithFrame supplies the setter that the package manager calls, so the manager answers
// false until it has run. The second test calls that setter directly to give it paths and objects
// the configuration would not.
class UiSetupTest : public qvtest::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        folder = qv::BundleConfigLoader::FolderPath();
        std::filesystem::create_directories(folder);
        // A 16 x 16 picture of the sample content as the package's review loading picture.
        std::filesystem::copy_file(std::string(QV_SOURCE_DIR) + "/content/textures/icons.png", folder + "logo.png");
        // The configuration gives a bare file name, which is resolved against the same folder, so
        // both files have to lie there before the manager is asked.
        ASSERT_TRUE(engine::Files::WriteFileAtomic(folder + "PkgCustomCfg.json",
                                                   std::string_view(R"({"reviewLoadingImg": "logo.png"})")));
        auto* go = engine::GameObject::Create("Logo");
        engine::RectTransform::Ensure(go);
        image = go->AddComponent<engine::Image>();
    }
    // Ends in a separator, since file names are appended to it directly.
    std::string folder;
    engine::Image* image = nullptr;
};

TEST_F(UiSetupTest, ThePackagePictureBecomesTheImagesSpriteAndOverrideSprite) {
    PackageCustomCfgMgr& mgr = PackageCustomCfgMgr::GetInst();
    // Has to stay ahead of the registration, after which the same call succeeds.
    EXPECT_FALSE(mgr.SetReviewSetupLoadingImage(image)) << "no setter before the registration";
    qv::RegisterUiWithFrame();
    ASSERT_TRUE(mgr.SetReviewSetupLoadingImage(image));
    ASSERT_NE(image->sprite(), nullptr);
    // Both slots hold the same sprite object, not two sprites of one picture.
    EXPECT_EQ(image->overrideSprite(), image->sprite());
    const engine::Sprite& sprite = *image->sprite();
    ASSERT_NE(sprite.texture(), nullptr);
    EXPECT_EQ(sprite.texture()->width(), 16);
    EXPECT_EQ(sprite.texture()->height(), 16);
    // The sprite covers the whole 16 x 16 texture. Its pivot is in pixels, so the centre is (8, 8)
    // and not (0.5, 0.5).
    EXPECT_FLOAT_EQ(sprite.rect().x, 0);
    EXPECT_FLOAT_EQ(sprite.rect().y, 0);
    EXPECT_FLOAT_EQ(sprite.rect().width, 16);
    EXPECT_FLOAT_EQ(sprite.rect().height, 16);
    EXPECT_FLOAT_EQ(sprite.pivot().x, 8);
    EXPECT_FLOAT_EQ(sprite.pivot().y, 8);
    EXPECT_TRUE(log.Contains("加载包体图片成功，路径：" + folder + "logo.png"));
}

TEST_F(UiSetupTest, AMissingPictureOrAnObjectThatIsNoImageAnswersFalse) {
    qv::RegisterUiWithFrame();
    const auto& set = PackageCustomCfgMgr::SetImageByLocalPath();
    ASSERT_TRUE(set);
    EXPECT_FALSE(set(image, folder + "missing.png"));
    EXPECT_EQ(image->sprite(), nullptr);
    EXPECT_TRUE(log.Contains("加载包体图片失败，路径：" + folder + "missing.png"));
    EXPECT_TRUE(log.Contains("SetImageSprite  error,can't load LoadBundleTexture form " + folder + "missing.png"));

    // This file exists but cannot be decoded, a different failure from the missing one, and the
    // image again stays without a sprite.
    ASSERT_TRUE(engine::Files::WriteFileAtomic(folder + "text.png", std::string_view("not a picture")));
    EXPECT_FALSE(set(image, folder + "text.png"));
    EXPECT_EQ(image->sprite(), nullptr);

    // The picture is valid here, so the false comes from the object: a game object is refused even
    // though it carries an image component.
    EXPECT_FALSE(set(image->gameObject(), folder + "logo.png"));
    EXPECT_FALSE(set(nullptr, folder + "logo.png"));
    EXPECT_EQ(image->sprite(), nullptr);
}

}  // namespace

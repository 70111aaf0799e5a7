#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb/stb_image_write.h>

#include "engine/assets/Resources.h"
#include "engine/core/GameObject.h"
#include "engine/runtime/Application.h"
#include "tests/support/EngineTest.h"

namespace {

class AssetsTest : public qvtest::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        root = engine::Resources::Root();
        std::filesystem::create_directories(root + "UIPrefab");
    }
    void Write(const std::string& rel, const std::string& bytes) {
        std::ofstream(root + rel, std::ios::binary) << bytes;
    }
    std::string root;
};

std::string EncodePng(int w, int h, const std::vector<uint8_t>& rgba) {
    std::string out;
    stbi_write_png_to_func([](void* ctx, void* data, int size) {
        static_cast<std::string*>(ctx)->append(static_cast<const char*>(data), size);
    }, &out, w, h, 4, rgba.data(), w * 4);
    return out;
}

TEST_F(AssetsTest, TextAssetsLoadByPathWithoutExtensionAndAreCached) {
    Write("hello.txt", "héllo");
    auto a = engine::Resources::LoadText("hello");
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a->text(), "héllo");
    EXPECT_EQ(a->name(), "hello");
    EXPECT_EQ(engine::Resources::LoadText("hello"), a);
    EXPECT_EQ(engine::Resources::LoadText("missing"), nullptr);
}

TEST_F(AssetsTest, PathsOutsideTheResourcesFolderAreRefused) {
    std::ofstream(engine::Application::dataPath() + "/secret.txt") << "x";
    const char* bad[] = {"../secret", "/etc/passwd", "UIPrefab/../../secret", "a\\b"};
    for (const char* p : bad) {
        EXPECT_EQ(engine::Resources::LoadText(p), nullptr) << p;
    }
    EXPECT_TRUE(log.Contains("[Resources] refused path"));
}

TEST_F(AssetsTest, TexturesDecodeAndSpritesCoverThem) {
    std::vector<uint8_t> px = {255, 0, 0, 255, 0, 255, 0, 255, 0, 0, 255, 255, 255, 255, 255, 128};
    Write("UIPrefab/icon.png", EncodePng(2, 2, px));
    auto tex = engine::Resources::LoadTexture("UIPrefab/icon");
    ASSERT_NE(tex, nullptr);
    EXPECT_EQ(tex->width(), 2);
    EXPECT_EQ(tex->height(), 2);
    EXPECT_EQ(tex->GetPixel(1, 0), glm::vec4(0, 1, 0, 1));
    EXPECT_NEAR(tex->GetPixel(1, 1).a, 128 / 255.0f, 1e-6);
    auto sprite = engine::Resources::LoadSprite("UIPrefab/icon");
    ASSERT_NE(sprite, nullptr);
    EXPECT_EQ(sprite->texture(), tex);
    EXPECT_EQ(sprite->rect(), (engine::Rect{0, 0, 2, 2}));
    EXPECT_EQ(sprite->pivot(), glm::vec2(1, 1));

    Write("UIPrefab/broken.png", "not a png");
    EXPECT_EQ(engine::Resources::LoadTexture("UIPrefab/broken"), nullptr);
    EXPECT_TRUE(log.Contains("[Texture2D] can't decode 'broken'"));
    EXPECT_EQ(engine::Sprite::Create(tex, engine::Rect{1, 1, 2, 2}), nullptr);
}

TEST_F(AssetsTest, TemplatesInstantiateUnderAParent) {
    Write("UIPrefab/UI_Logo_Panel.prefab",
          R"({"name": "UI_Logo_Panel", "transform": {"position": [5, 0, 0]}, "children": [{"name": "Logo"}]})");
    auto tpl = engine::Resources::LoadTemplate("UIPrefab/UI_Logo_Panel");
    ASSERT_NE(tpl, nullptr);
    auto* canvas = engine::GameObject::Create("UICanvas");
    canvas->transform()->SetPosition({100, 0, 0});
    auto* panel = tpl->Instantiate(canvas->transform());
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(panel->transform()->parent(), canvas->transform());
    EXPECT_EQ(panel->transform()->localPosition(), glm::vec3(5, 0, 0));
    EXPECT_NE(panel->transform()->Find("Logo"), nullptr);
    // A second copy is independent of the first.
    auto* second = tpl->Instantiate(canvas->transform(), true);
    EXPECT_EQ(second->transform()->position(), glm::vec3(5, 0, 0));
    EXPECT_NE(second, panel);

    Write("UIPrefab/bad.prefab", "{");
    EXPECT_EQ(engine::Resources::LoadTemplate("UIPrefab/bad"), nullptr);
    EXPECT_TRUE(log.Contains("[Resources] damaged template"));
}

TEST_F(AssetsTest, UnloadUnusedKeepsHeldAssets) {
    Write("a.txt", "a");
    Write("b.txt", "b");
    auto held = engine::Resources::LoadText("a");
    engine::Ref<engine::TextAsset> weakB(engine::Resources::LoadText("b").get());
    engine::Resources::UnloadUnusedAssets();
    EXPECT_FALSE(weakB);
    EXPECT_EQ(engine::Resources::LoadText("a"), held);
}

}  // namespace

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb/stb_image_write.h>
#include <zlib.h>

#include "engine/assets/ImageDecoder.h"
#include "engine/assets/Resources.h"
#include "engine/assets/Texture2D.h"
#include "engine/assets/TextureBudget.h"
#include "engine/core/Application.h"
#include "engine/core/GameObject.h"
#include "tests/support/EngineTest.h"

namespace {

using engine::ImageDecoder;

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
    stbi_write_png_to_func(
        [](void* ctx, void* data, int size) {
            static_cast<std::string*>(ctx)->append(static_cast<const char*>(data), size);
        },
        &out, w, h, 4, rgba.data(), w * 4);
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
    // The file's first row is the picture's top: texture rows count from the bottom.
    EXPECT_EQ(tex->GetPixel(0, 1), glm::vec4(1, 0, 0, 1));
    EXPECT_EQ(tex->GetPixel(1, 1), glm::vec4(0, 1, 0, 1));
    EXPECT_EQ(tex->GetPixel(0, 0), glm::vec4(0, 0, 1, 1));
    EXPECT_NEAR(tex->GetPixel(1, 0).a, 128 / 255.0f, 1e-6);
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

std::string EncodeJpeg(int w, int h, const std::vector<uint8_t>& rgb) {
    std::string out;
    stbi_write_jpg_to_func(
        [](void* ctx, void* data, int size) {
            static_cast<std::string*>(ctx)->append(static_cast<const char*>(data), size);
        },
        &out, w, h, 3, rgb.data(), 100);
    return out;
}

std::string Be32(uint32_t v) { return {char(v >> 24), char(v >> 16), char(v >> 8), char(v)}; }

// One PNG chunk with its CRC; `length` overrides the length field.
std::string PngChunk(const std::string& type, const std::string& data, std::optional<uint32_t> length = {}) {
    const std::string body = type + data;
    const auto crc = crc32(0, reinterpret_cast<const Bytef*>(body.data()), static_cast<uInt>(body.size()));
    return Be32(length.value_or(static_cast<uint32_t>(data.size()))) + body + Be32(static_cast<uint32_t>(crc));
}

std::string PngHeader(uint32_t w, uint32_t h) {
    return "\x89PNG\r\n\x1a\n" + PngChunk("IHDR", Be32(w) + Be32(h) + std::string("\x08\x06\x00\x00\x00", 5));
}

std::string Be16(uint16_t v) { return {char(v >> 8), char(v)}; }

// Start of image, then a baseline frame of one component and its scan header.
std::string JpegHeader(uint16_t w, uint16_t h) {
    return std::string("\xFF\xD8", 2) + "\xFF\xC0" + Be16(11) + "\x08" + Be16(h) + Be16(w) +
           std::string("\x01\x01\x11\x00", 4) + "\xFF\xDA" + Be16(8) + std::string("\x01\x01\x00\x00\x3F\x00", 6);
}

std::string Segment(char marker, const std::string& body) {
    return std::string("\xFF", 1) + marker + Be16(static_cast<uint16_t>(body.size() + 2)) + body;
}

// A baseline grey JPEG with every table it needs (one-code Huffman tables), cut short after its
// scan header.
std::string CutGreyJpeg(uint16_t w, uint16_t h) {
    const std::string table = std::string("\x01", 1) + std::string(15, '\0') + std::string(1, '\0');
    return std::string("\xFF\xD8", 2) + Segment('\xDB', std::string(1, '\0') + std::string(64, '\x01')) +
           Segment('\xC0', "\x08" + Be16(h) + Be16(w) + std::string("\x01\x01\x11\x00", 4)) +
           Segment('\xC4', std::string(1, '\0') + table) + Segment('\xC4', "\x10" + table) +
           Segment('\xDA', std::string("\x01\x01\x00\x00\x3F\x00", 6));
}

std::string ZeroRowsPng(uint32_t w, uint32_t h) {
    const std::string rows(16, '\0');
    std::string packed(compressBound(static_cast<uLong>(rows.size())), '\0');
    uLongf size = static_cast<uLongf>(packed.size());
    compress(reinterpret_cast<Bytef*>(packed.data()), &size, reinterpret_cast<const Bytef*>(rows.data()),
             static_cast<uLong>(rows.size()));
    packed.resize(size);
    return PngHeader(w, h) + PngChunk("IDAT", packed) + PngChunk("IEND", "");
}

// A square PNG of one grey, as bytes.
std::vector<uint8_t> TestPng(int side) {
    const std::string text = EncodePng(side, side, std::vector<uint8_t>(static_cast<size_t>(side) * side * 4, 9));
    return std::vector<uint8_t>(text.begin(), text.end());
}

// Hostile images are a logged failed load, whatever the library finds wrong; none is decoded
// into memory it did not size, and a small file declaring a huge picture is refused before
// any pixel memory is taken.
TEST_F(AssetsTest, DamagedAndOversizedImagesAreFailedLoads) {
    // The sampled 8 x 16 JPEG with two stray bytes between two of its segments (after APP0).
    std::vector<uint8_t> rgb(8 * 16 * 3, 128);
    std::string stray = EncodeJpeg(8, 16, rgb);
    ASSERT_EQ(stray.substr(2, 2), "\xFF\xE0");
    stray.insert(4 + ((uint8_t(stray[4]) << 8) | uint8_t(stray[5])), "\x12\x34");
    struct Case {
        const char* name;
        std::string bytes;
        const char* reason;
    } cases[] = {
        // Huffman table whose sixteen counts sum to 4080 symbols, past the 256 a table can hold.
        {"huffman", std::string("\xFF\xD8\xFF\xC4", 4) + Be16(19) + std::string(1, '\0') + std::string(16, '\xFF'),
         "Huffman"},
        // A chunk length of 2^32 - 1 after a valid header.
        {"chunk", PngHeader(1, 1) + PngChunk("tEXt", "k", 0xFFFFFFFFu), "out of range"},
        {"wide_png", PngHeader(ImageDecoder::kMaxSide + 1, 1) + PngChunk("IDAT", "") + PngChunk("IEND", ""),
         "above the limit of 16384 a side"},
        {"tall_png", PngHeader(1, 20000) + PngChunk("IDAT", "") + PngChunk("IEND", ""), "above the limit"},
        {"big_jpeg", JpegHeader(20000, 20000), "20000 x 20000 pixels, above the limit"},
        // Small files that declare pictures of hundreds of megabytes, within the side limit.
        {"tiny_huge_jpeg", CutGreyJpeg(9633, 11016), "9633 x 11016 pixels, above the limit of 16777216 pixels"},
        {"tiny_huge_png", ZeroRowsPng(16384, 16384), "16384 x 16384 pixels, above the limit of 16777216 pixels"},
        // Data libjpeg would only warn about, handing out the pixels it made up.
        {"cut_jpeg", CutGreyJpeg(64, 64), "Premature end of JPEG file"},
        {"stray_bytes_jpeg", stray, "Corrupt JPEG data: 2 extraneous bytes before marker"},
        {"cut_png", PngHeader(2, 2).substr(0, 20), ""},
        {"bmp", "BM\x36\x00\x00\x00", "not a PNG or JPEG image"},
    };
    for (const auto& c : cases) {
        log.Clear();
        Write(std::string("UIPrefab/") + c.name + ".png", c.bytes);
        EXPECT_EQ(engine::Resources::LoadTexture(std::string("UIPrefab/") + c.name), nullptr) << c.name;
        EXPECT_TRUE(log.Contains(std::string("[Texture2D] can't decode '") + c.name + "': ")) << c.name;
        EXPECT_TRUE(log.Contains(c.reason)) << c.name;
    }
}

// Decoded pictures are charged to the process's budget for as long as their textures keep
// them (three times: the pixels, the applied copy and the premultiplied copy drawing makes);
// one that would pass it is refused before its pixels are taken, and every charge goes back
// with its texture or its failed decode.
TEST_F(AssetsTest, DecodedTexturesStayWithinTheBudget) {
    using engine::Texture2D;
    using engine::TextureBudget;
    const std::vector<uint8_t> eight = TestPng(8), four = TestPng(4);  // 256 and 64 bytes of pixels
    const uint64_t base = TextureBudget::InUse();
    TextureBudget::SetLimit(base + 1000);

    auto a = Texture2D::Decode("a", eight);
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(TextureBudget::InUse(), base + 768);
    log.Clear();
    EXPECT_EQ(Texture2D::Decode("b", eight), nullptr);
    EXPECT_TRUE(
        log.Contains("[Texture2D] can't decode 'b': 768 bytes of pixels would pass the decoded-texture "
                     "budget of " +
                     std::to_string(base + 1000) + " bytes (" + std::to_string(base + 768) + " in use)"));
    EXPECT_EQ(TextureBudget::InUse(), base + 768);

    // A texture that loads another picture gives back what the first one cost.
    ASSERT_TRUE(a->LoadImage(four));
    EXPECT_EQ(TextureBudget::InUse(), base + 192);
    auto b = Texture2D::Decode("b", eight);
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(TextureBudget::InUse(), base + 960);
    // A decode that fails after its size was charged gives the charge back; so does a refused
    // picture, and the texture keeps what it had.
    const std::string cut = ZeroRowsPng(2, 2);
    EXPECT_EQ(Texture2D::Decode("cut", std::vector<uint8_t>(cut.begin(), cut.end())), nullptr);
    EXPECT_FALSE(a->LoadImage(eight));
    EXPECT_EQ(a->width(), 4);
    EXPECT_EQ(TextureBudget::InUse(), base + 960);
    a.reset();
    b.reset();
    EXPECT_EQ(TextureBudget::InUse(), base);
}

// What a decoded and drawn picture holds is what it is charged: drawing's premultiplied copy
// is paid for with the decode, so no draw can take memory the budget does not know of.
TEST_F(AssetsTest, ADrawnPictureHoldsWhatTheBudgetCharges) {
    using engine::TextureBudget;
    const uint64_t base = TextureBudget::InUse();
    auto picture = engine::Texture2D::Decode("p", TestPng(8));
    ASSERT_NE(picture, nullptr);
    const size_t held =
        picture->pixels().size() + picture->appliedPixels().size() + picture->premultipliedPixels().size();
    EXPECT_EQ(held, 3u * 8 * 8 * 4);
    EXPECT_EQ(TextureBudget::InUse() - base, held);
    // Four pictures of the largest size a decode allows fit in the default budget.
    EXPECT_GE(TextureBudget::kDefaultLimit, 4 * engine::ImageDecoder::kMaxPixels * 4 * 3);
}

TEST_F(AssetsTest, JpegTexturesKeepTheirTopRowsOnTop) {
    // Top half red, bottom half blue, in 8 x 8 blocks so the colours survive compression.
    std::vector<uint8_t> rgb;
    for (int y = 0; y < 16; ++y) {
        for (int x = 0; x < 8; ++x) {
            const bool top = y < 8;
            rgb.insert(rgb.end(), {uint8_t(top ? 250 : 0), 0, uint8_t(top ? 0 : 250)});
        }
    }
    Write("UIPrefab/photo.jpg", EncodeJpeg(8, 16, rgb));
    auto tex = engine::Resources::LoadTexture("UIPrefab/photo");
    ASSERT_NE(tex, nullptr);
    EXPECT_EQ(tex->width(), 8);
    EXPECT_EQ(tex->height(), 16);
    const glm::vec4 top = tex->GetPixel(3, 12), bottom = tex->GetPixel(3, 3);
    EXPECT_GT(top.r, 0.9f);
    EXPECT_LT(top.b, 0.1f);
    EXPECT_GT(bottom.b, 0.9f);
    EXPECT_LT(bottom.r, 0.1f);
    EXPECT_EQ(top.a, 1.0f);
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

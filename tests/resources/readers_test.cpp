// The byte movers: XOR masking, the unmasking file stream, the shared read buffer, digests and
// the checks on outside names.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <nlohmann/json.hpp>
#include <sstream>

#include "resources/AssetBundleMD5.h"
#include "resources/BundlePath.h"
#include "resources/CacheStream.h"
#include "resources/StreamingAssetsLoader.h"
#include "tests/support/EngineTest.h"

namespace {

class ReadersTest : public qvtest::EngineTest {};

TEST_F(ReadersTest, XorUsesTheLowByteAndIsItsOwnInverse) {
    std::vector<uint8_t> bytes = {0x00, 0x0f, 0xff, 0x5a};
    auto copy = bytes;
    // 511 is 0x1ff, and only its low byte 0xff is used. It flips every bit, so 0x0f becomes 0xf0
    // and 0x5a becomes 0xa5.
    qv::XORFileStream::XOR(bytes, 511);
    EXPECT_EQ(bytes, (std::vector<uint8_t>{0xff, 0xf0, 0x00, 0xa5}));
    qv::XORFileStream::XOR(bytes, 511);
    EXPECT_EQ(bytes, copy);
}

TEST_F(ReadersTest, FileStreamUnmasksOnlyTheDeliveredBytes) {
    std::string path = tempDir + "/masked.bin";
    {
        // The enclosing block closes the file before it is read, otherwise the bytes might still
        // be in the stream's buffer.
        std::ofstream out(path, std::ios::binary);
        for (int i = 0; i < 7; ++i) out.put(static_cast<char>(i ^ 0x21));
    }
    // The key 0x121 has the low byte 0x21, the value the file was written with, so the bytes must
    // come out as 0 to 6.
    qv::XORFileStream stream(path, 0x121);
    EXPECT_FALSE(stream.CanWrite());
    // Filled with 0xee so that any byte the reader touches outside the delivered range shows up.
    std::vector<uint8_t> buffer(20, 0xee);
    EXPECT_EQ(stream.Read(buffer, 10, 5), 5);
    for (int i = 0; i < 20; ++i) EXPECT_EQ(buffer[i], i >= 10 && i < 15 ? i - 10 : 0xee) << i;
    // Five of the seven bytes are gone, so a request for five delivers two. The next byte must
    // still be 0xee: unmasking the full requested length would make it 0xcf.
    EXPECT_EQ(stream.Read(buffer, 0, 5), 2);  // end of file: two bytes left
    EXPECT_EQ(buffer[0], 5);
    EXPECT_EQ(buffer[1], 6);
    EXPECT_EQ(buffer[2], 0xee);
}

TEST_F(ReadersTest, CacheStreamReusesOneBuffer) {
    std::string big(3000000, 'x');
    std::istringstream bigStream(big);
    qv::MemoryStream* first = qv::CacheStream::Read(&bigStream);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->buffer.size(), 3000000u);
    EXPECT_EQ(first->position, 0u);
    std::istringstream small("0123456789");
    qv::MemoryStream* second = qv::CacheStream::Read(&small);
    // Both calls return the same object, so a result is good only until the next Read: "first" now
    // shows the ten bytes of the small stream.
    EXPECT_EQ(second, first);
    EXPECT_EQ(second->buffer.size(), 10u);
    EXPECT_FALSE(qv::CacheStream::IsBusy());
    std::istringstream empty("");
    EXPECT_EQ(qv::CacheStream::Read(&empty), nullptr);
    std::istringstream atEnd("ab");
    // Positioned at its end, the stream has nothing left to deliver and is treated like an empty
    // one.
    atEnd.seekg(2);
    EXPECT_EQ(qv::CacheStream::Read(&atEnd), nullptr);
    EXPECT_EQ(qv::CacheStream::Read(nullptr), nullptr);
    // Checked again after the three null answers, because a failed read must also release the
    // buffer or later reads would find it busy.
    EXPECT_FALSE(qv::CacheStream::IsBusy());
    // Brings the capacity back to the standard size, whatever the largest read had made of it.
    qv::CacheStream::Clear();
    EXPECT_EQ(qv::CacheStream::Stream().buffer.capacity(), static_cast<size_t>(qv::CacheStream::BufferBytes));
}

TEST_F(ReadersTest, DigestsAndSizes) {
    std::vector<std::string> texts = {"a", "b", "c"};
    // The last two arguments are a start and a count: 0, 0 hashes nothing and gives the MD5 of
    // empty input, while 1, 2 takes "b" and "c".
    EXPECT_EQ(qv::AssetBundleMD5::GenerateSrcAssetsMD5(texts, 0, 0), "d41d8cd98f00b204e9800998ecf8427e");
    EXPECT_EQ(qv::AssetBundleMD5::GenerateSrcAssetsMD5(texts, 1, 2), "5360af35bde9ebd8f01f492dc059593c");  // "bc"
    std::string path = tempDir + "/f.txt";
    // The temporary stream is destroyed at the end of the statement, which closes the file before
    // it is hashed.
    std::ofstream(path) << "abc";
    EXPECT_EQ(qv::AssetBundleMD5::FileMd5(path), "900150983cd24fb0d6963f7d28e17f72");
    // Fed piece by piece, as a body arrives; Hex starts the stream again.
    qv::Md5Stream stream;
    for (const uint8_t byte : {uint8_t{'a'}, uint8_t{'b'}, uint8_t{'c'}}) stream.Update(std::span(&byte, 1));
    EXPECT_EQ(stream.Hex(), "900150983cd24fb0d6963f7d28e17f72");
    EXPECT_EQ(stream.Hex(), "d41d8cd98f00b204e9800998ecf8427e");
    EXPECT_EQ(qv::AssetBundleMD5::GetFileSize(path), 3);
    // An absent file has size 0, just like an empty one. Only the nullopt from FileMd5 tells them
    // apart.
    EXPECT_EQ(qv::AssetBundleMD5::GetFileSize(tempDir + "/none"), 0);
    EXPECT_EQ(qv::AssetBundleMD5::FileMd5(tempDir + "/none"), std::nullopt);
    auto entry = qv::AssetBundleMD5::FromJson({{"name", "x"}, {"size", 5}, {"MD5", "ab"}});
    ASSERT_TRUE(entry);
    EXPECT_EQ(entry->size, 5);
    // A size given as text is refused and not converted, so the whole entry is dropped.
    EXPECT_FALSE(qv::AssetBundleMD5::FromJson({{"name", "x"}, {"size", "5"}, {"MD5", "ab"}}));
}

TEST_F(ReadersTest, OutsideNamesAreCheckedBeforeTheyBecomePaths) {
    struct Case {
        std::string name;
        bool safe;
    } cases[] = {{"a.vanta3d", true}, {"dir/a.vanta3d", true}, {"a.vanta3d.en", true}, {"", false},
                 {"/abs", false},     {"../up", false},        {"a/../b", false},      {"a\\b", false},
                 {"a//b", false},     {"a/", false},           {"./a", false},         {"..", false}};
    for (const auto& c : cases) {
        EXPECT_EQ(qv::BundlePath::IsSafeRelative(c.name), c.safe) << c.name;
        // Resolve must agree with IsSafeRelative on every name, giving a path for exactly those
        // that pass.
        EXPECT_EQ(qv::BundlePath::Resolve("/root/x", c.name, "[T]").has_value(), c.safe) << c.name;
    }
    // The root already ends in a slash, and it must not be doubled.
    EXPECT_EQ(qv::BundlePath::Resolve("/root/x/", "a", "[T]"), "/root/x/a");
}

TEST_F(ReadersTest, PackageReadsReportMissingFiles) {
    // Absence is reported as nullopt plus a log line, which keeps it distinct from a file that is
    // present but empty.
    EXPECT_EQ(qv::StreamingAssetsLoader::WebRequestLoadSync(tempDir + "/missing"), std::nullopt);
    EXPECT_TRUE(log.Contains("[StreamingAssetsLoader] WebRequest加载文件失败："));
    EXPECT_EQ(qv::StreamingAssetsLoader::LoadString(tempDir + "/missing", false), std::nullopt);
    std::ofstream(tempDir + "/t.txt") << "text";
    EXPECT_EQ(qv::StreamingAssetsLoader::LoadString(tempDir + "/t.txt", false), "text");
    EXPECT_EQ(qv::BundleTextureLoader::LoadBundleTexture("none.png"), nullptr);
    EXPECT_TRUE(log.Contains("加载包体图片失败，路径："));
}

}  // namespace

namespace {

// The packer's file lists describe the files it wrote, masked or not.
TEST(PackedFileListTest, EntriesMatchTheWrittenFiles) {
    for (const std::string kind : {"plain", "masked"}) {
        const std::string dir = std::string(QV_BINARY_DIR) + "/fixtures/" + kind + "/Linux/";
        std::ifstream listFile(dir + "FileList.json");
        std::stringstream text;
        text << listFile.rdbuf();
        auto list = nlohmann::json::parse(text.str());
        // Guards the loop below, which would pass without checking anything if the list were
        // empty.
        ASSERT_GT(list.size(), 20u);
        for (const auto& [name, entry] : list.items()) {
            auto e = qv::AssetBundleMD5::FromJson(entry);
            ASSERT_TRUE(e) << name;
            EXPECT_EQ(e->name, name);
            EXPECT_EQ(e->size, qv::AssetBundleMD5::GetFileSize(dir + name)) << name;
            // Hashes the bytes as they lie on disk. For the masked kind, size and digest therefore
            // describe the masked file, not its plain content.
            EXPECT_EQ(e->MD5, qv::AssetBundleMD5::FileMd5(dir + name)) << name;
        }
        std::ifstream md5File(dir + "FileList.json.md5");
        // The extra parentheses keep this from being parsed as a function declaration. The whole
        // file is taken, so even a trailing line break would make the comparison fail.
        std::string md5((std::istreambuf_iterator<char>(md5File)), std::istreambuf_iterator<char>());
        EXPECT_EQ(md5, qv::AssetBundleMD5::FileMd5(dir + "FileList.json")) << kind;
    }
}

}  // namespace

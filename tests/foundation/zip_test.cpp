#include <gtest/gtest.h>
#include <zip.h>

#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/Application.h"
#include "engine/io/Files.h"
#include "foundation/ZipHelper.h"
#include "tests/foundation/test_files.h"
#include "tests/support/EngineTest.h"
#include "tests/support/RawZip.h"

namespace {

using qv::ZipHelper;
using Entries = std::vector<std::pair<std::string, std::string>>;

// An archive written with libzip directly, entry names exactly as given (no clean-up), so
// hostile names can be tried.
std::vector<uint8_t> MakeZip(const Entries& entries) {
    zip_error_t error;
    zip_error_init(&error);
    zip_source_t* buffer = zip_source_buffer_create(nullptr, 0, 0, &error);
    zip_source_keep(buffer);
    zip_t* za = zip_open_from_source(buffer, ZIP_TRUNCATE, &error);
    for (const auto& [name, data] : entries) {
        void* copy = data.empty() ? nullptr : std::malloc(data.size());
        if (copy) std::memcpy(copy, data.data(), data.size());
        zip_source_t* src = zip_source_buffer(za, copy, data.size(), copy ? 1 : 0);
        if (zip_file_add(za, name.c_str(), src, 0) < 0) {
            ADD_FAILURE() << "can't add " << name << ": " << zip_strerror(za);
            zip_source_free(src);
        }
    }
    zip_close(za);
    std::vector<uint8_t> out;
    zip_source_open(buffer);
    zip_source_seek(buffer, 0, SEEK_END);
    out.resize(static_cast<size_t>(zip_source_tell(buffer)));
    zip_source_seek(buffer, 0, SEEK_SET);
    zip_source_read(buffer, out.data(), out.size());
    zip_source_close(buffer);
    zip_source_free(buffer);
    zip_error_fini(&error);
    return out;
}

// Names and bytes of every entry of an archive file, in archive order.
Entries ReadZip(const std::string& path) {
    Entries out;
    int err = 0;
    zip_t* za = zip_open(path.c_str(), ZIP_RDONLY, &err);
    if (!za) return out;
    for (zip_int64_t i = 0; i < zip_get_num_entries(za, 0); ++i) {
        zip_stat_t st;
        zip_stat_index(za, i, 0, &st);
        std::string data(st.size, '\0');
        zip_file_t* f = zip_fopen_index(za, i, 0);
        if (st.size) zip_fread(f, data.data(), st.size);
        zip_fclose(f);
        out.emplace_back(st.name, data);
    }
    zip_discard(za);
    return out;
}

std::string Text(const std::vector<uint8_t>& bytes) { return std::string(bytes.begin(), bytes.end()); }

class ZipTest : public qvtest::EngineTest {
protected:
    std::string Read(const std::string& path) { return engine::Files::ReadAllText(path).value_or("<missing>"); }
};

TEST_F(ZipTest, UnzipToBufferMatchesTheLastPathComponent) {
    const auto zip =
        MakeZip({{"cfg/a.json", "A"}, {"b.json", ""}, {"x\\b.json", "B"}, {"p/c.json", "C1"}, {"q/c.json", "C2"}});
    struct Case {
        const char* name;
        bool found;
        const char* data;
    };
    const Case cases[] = {
        {"a.json", true, "A"},  {"cfg/a.json", false, ""},
        {"A.json", false, ""},  {"b.json", true, "B"},  // the empty entry counts as not found; a later one matches
        {"c.json", true, "C1"}, {"none", false, ""},
    };
    for (const Case& c : cases) {
        auto [found, bytes] = ZipHelper::UnZipToBuffer(zip, c.name);
        EXPECT_EQ(found, c.found) << c.name;
        EXPECT_EQ(Text(bytes), c.data) << c.name;
    }
    const std::vector<uint8_t> junk{'n', 'o', 't', ' ', 'z', 'i', 'p'};
    EXPECT_FALSE(ZipHelper::UnZipToBuffer(junk, "a.json").first);
    EXPECT_TRUE(log.Contains("[ZipHelper]"));
}

TEST_F(ZipTest, UnzipToBufferRefusesEntriesAboveTheLimit) {
    const auto zip = MakeZip({{"big.json", std::string(5000, 'z')}, {"d/big.json", "small"}});
    const uint64_t limit = ZipHelper::MaxEntrySize;
    ZipHelper::MaxEntrySize = 4096;
    auto [found, bytes] = ZipHelper::UnZipToBuffer(zip, "big.json");
    ZipHelper::MaxEntrySize = limit;
    EXPECT_TRUE(found);
    EXPECT_EQ(Text(bytes), "small");
    EXPECT_TRUE(log.Contains("above the limit"));
}

TEST_F(ZipTest, PackagedServerListArchive) {
    const auto zip = MakeZip({{"serverjson/group.json", R"([{"id":1}])"}});
    ASSERT_TRUE(qvtest::WriteText(engine::Application::streamingAssetsPath() + "/serverjson.zip",
                                  std::string_view(reinterpret_cast<const char*>(zip.data()), zip.size())));
    auto [found, bytes] = ZipHelper::UnZipToBytesFromLocalServerJsonZipFile("http://files/g1/group.json");
    EXPECT_TRUE(found);
    EXPECT_EQ(Text(bytes), R"([{"id":1}])");
    const std::string path = engine::Application::streamingAssetsPath() + "/serverjson.zip";
    EXPECT_TRUE(log.Contains("读取配置group.json成功，路径：" + path + "，配置大小：" + std::to_string(zip.size())));

    EXPECT_FALSE(ZipHelper::UnZipToBytesFromLocalServerJsonZipFile("debug.json").first);
    EXPECT_TRUE(log.Contains("读取配置debug.json成功"));  // logged even when the entry is missing

    // An enciphered package stores the archive under the configured name.
    ASSERT_TRUE(
        qvtest::WriteText(engine::Application::dataPath() + "/Resources/ClientConfig.json",
                          R"({"FileDESEncryptorKey":"k","FileDESEncryptorIV":"v","encrypServerJsonName":"sj.bin"})"));
    EXPECT_FALSE(ZipHelper::UnZipToBytesFromLocalServerJsonZipFile("group.json").first);
    EXPECT_TRUE(log.Contains("读取配置group.json失败，路径：" + engine::Application::streamingAssetsPath() +
                             "/sj.bin，错误："));
}

TEST_F(ZipTest, UnzipToFolderKeepsOrReplacesExistingFiles) {
    const std::string target = tempDir + "/out";
    const auto zip = MakeZip({{"a.txt", "new a"}, {"sub\\b.txt", "b"}, {"empty/", ""}, {"c.txt", "c"}});
    ASSERT_TRUE(qvtest::WriteText(target + "/a.txt", "old a"));
    ASSERT_TRUE(ZipHelper::UnZip(zip, target, false));
    EXPECT_EQ(Read(target + "/a.txt"), "old a");
    EXPECT_EQ(Read(target + "/sub/b.txt"), "b");
    EXPECT_EQ(Read(target + "/c.txt"), "c");
    EXPECT_TRUE(engine::Files::DirectoryExists(target + "/empty"));
    ASSERT_TRUE(ZipHelper::UnZip(zip, target + "/", true));
    EXPECT_EQ(Read(target + "/a.txt"), "new a");

    const std::string zipPath = tempDir + "/in.zip";
    ASSERT_TRUE(qvtest::WriteText(zipPath, std::string_view(reinterpret_cast<const char*>(zip.data()), zip.size())));
    ASSERT_TRUE(ZipHelper::UnZip(zipPath, tempDir + "/fromfile", false));
    EXPECT_EQ(Read(tempDir + "/fromfile/sub/b.txt"), "b");
    EXPECT_FALSE(ZipHelper::UnZip(tempDir + "/missing.zip", target, true));
}

TEST_F(ZipTest, UnzipToFolderRejectsNamesOutsideTheTarget) {
    const std::string target = tempDir + "/box/inner";
    const auto zip = MakeZip({{"../x.txt", "escape"},
                              {"a/../../y.txt", "escape"},
                              {"..\\z.txt", "escape"},
                              {"/abs.txt", "escape"},
                              {"C:\\w.txt", "escape"},
                              {"a/../ok.txt", "ok"},
                              {"fine.txt", "fine"}});
    ASSERT_TRUE(ZipHelper::UnZip(zip, target, true));
    EXPECT_EQ(Read(target + "/fine.txt"), "fine");
    EXPECT_EQ(Read(target + "/ok.txt"), "ok");
    for (const char* outside : {"/box/x.txt", "/box/y.txt", "/box/z.txt", "/abs.txt", "/x.txt"}) {
        EXPECT_FALSE(engine::Files::Exists(tempDir + outside)) << outside;
    }
    EXPECT_FALSE(engine::Files::Exists("/abs.txt"));
    EXPECT_EQ(engine::Files::List(target, engine::ListMode::All, true).size(), 3u);  // fine.txt, a/, ok.txt
    EXPECT_EQ(log.Count("skipped entry with a name outside the target folder"), 5u);
}

TEST_F(ZipTest, UnzipToFolderCapsTheInflatedSize) {
    const std::string target = tempDir + "/capped";
    // 1 MiB of zeros deflates to about a kilobyte.
    const auto zip = MakeZip({{"bomb.bin", std::string(1 << 20, '\0')}, {"small.txt", "s"}});
    ASSERT_LT(zip.size(), 10000u);
    const uint64_t limit = ZipHelper::MaxEntrySize;
    ZipHelper::MaxEntrySize = 64 * 1024;
    ASSERT_TRUE(ZipHelper::UnZip(zip, target, true));
    ZipHelper::MaxEntrySize = limit;
    EXPECT_FALSE(engine::Files::Exists(target + "/bomb.bin"));
    EXPECT_EQ(Read(target + "/small.txt"), "s");
    EXPECT_TRUE(log.Contains("skipped entry bomb.bin"));
}

// Limits changed for one test and put back after it, however it ends.
struct LimitScope {
    uint64_t total = ZipHelper::MaxTotalSize, count = ZipHelper::MaxEntryCount;
    ~LimitScope() {
        ZipHelper::MaxTotalSize = total;
        ZipHelper::MaxEntryCount = count;
    }
};

TEST_F(ZipTest, UnzipToFolderCapsTheSumOfEntriesAndTheirCount) {
    LimitScope restore;
    const auto zip = qvtest::RawZip({{"a.bin", "aaaaaa"}, {"b.bin", "bbbbbb"}, {"c.bin", "cccccc"}});
    ZipHelper::MaxTotalSize = 10;
    EXPECT_FALSE(ZipHelper::UnZip(zip, tempDir + "/sum", true));
    EXPECT_EQ(Read(tempDir + "/sum/a.bin"), "aaaaaa");
    EXPECT_FALSE(engine::Files::Exists(tempDir + "/sum/b.bin"));
    EXPECT_TRUE(log.Contains("the archive inflates to more than 10 bytes"));

    ZipHelper::MaxTotalSize = restore.total;
    ZipHelper::MaxEntryCount = 2;
    EXPECT_FALSE(ZipHelper::UnZip(zip, tempDir + "/count", true));
    EXPECT_FALSE(engine::Files::Exists(tempDir + "/count"));
    EXPECT_TRUE(log.Contains("3 entries, above the limit of 2"));
}

TEST_F(ZipTest, UnzipToFolderRefusesEntriesSharingData) {
    // Two directory records over one stored entry: each would be written in full.
    const auto zip = qvtest::RawZip({{"a.bin", std::string(100, 'x')}, {"b.bin", "", {}, {}, 0}});
    EXPECT_FALSE(ZipHelper::UnZip(zip, tempDir + "/shared", true));
    EXPECT_FALSE(engine::Files::Exists(tempDir + "/shared"));
    EXPECT_TRUE(log.Contains("two entries share bytes of the archive"));
    // The same entries laid out apart unpack.
    ASSERT_TRUE(ZipHelper::UnZip(qvtest::RawZip({{"a.bin", "x"}, {"b.bin", "y"}}), tempDir + "/apart", true));
    EXPECT_EQ(Read(tempDir + "/apart/b.bin"), "y");
}

// Entries whose data disagrees with their header are never handed out: the data is read to its
// end, where the checksum and the length are compared.
TEST_F(ZipTest, EntriesThatFailTheirChecksAreRefused) {
    struct Case {
        const char* name;
        qvtest::RawZipEntry entry;
        const char* reason;
    } cases[] = {
        {"declared shorter than its data", {"cfg.json", "{\"a\":1}trailing", 7}, "more data than its header says"},
        {"declared size zero", {"cfg.json", "hidden", 0}, "more data than its header says"},
        {"wrong checksum", {"cfg.json", "{\"a\":1}", {}, 0x12345678}, "fails its check"},
    };
    for (const auto& c : cases) {
        log.Clear();
        const auto zip = qvtest::RawZip({c.entry, {"ok.txt", "fine"}});
        const std::string target = tempDir + "/" + c.name;
        EXPECT_TRUE(ZipHelper::UnZip(zip, target, true)) << c.name;
        EXPECT_FALSE(engine::Files::Exists(target + "/cfg.json")) << c.name;
        EXPECT_EQ(Read(target + "/ok.txt"), "fine") << c.name;
        EXPECT_TRUE(log.Contains(c.reason)) << c.name;
        EXPECT_FALSE(ZipHelper::UnZipToBuffer(zip, "cfg.json").first) << c.name;
    }
}

TEST_F(ZipTest, PackOneFile) {
    const std::string src = tempDir + "/dir/data.txt";
    ASSERT_TRUE(qvtest::WriteText(src, "payload payload payload"));
    for (int level : {-1, 0, 1, 9}) {
        const std::string zip = tempDir + "/one" + std::to_string(level) + ".zip";
        ASSERT_TRUE(ZipHelper::ZipFile(src, zip, level, 4)) << level;
        EXPECT_EQ(ReadZip(zip), (Entries{{"data.txt", "payload payload payload"}})) << level;
    }
    ASSERT_TRUE(ZipHelper::ZipFile(src, tempDir + "/five.zip"));
    EXPECT_EQ(ReadZip(tempDir + "/five.zip"), (Entries{{"data.txt", "payload payload payload"}}));
    EXPECT_FALSE(ZipHelper::ZipFile(src, tempDir + "/bad.zip", 10, 4));
    EXPECT_FALSE(ZipHelper::ZipFile(src, tempDir + "/bad.zip", 5, 0));
    EXPECT_FALSE(engine::Files::Exists(tempDir + "/bad.zip"));

    EXPECT_FALSE(ZipHelper::ZipFile(tempDir + "/nope.txt", tempDir + "/nope.zip"));
    EXPECT_TRUE(log.Contains("指定要压缩的文件: " + tempDir + "/nope.txt 不存在!"));
    EXPECT_FALSE(engine::Files::Exists(tempDir + "/nope.zip"));
}

TEST_F(ZipTest, PackAFolderWithForwardSlashNames) {
    const std::string dir = tempDir + "/tree";
    ASSERT_TRUE(qvtest::WriteText(dir + "/a.txt", "a"));
    ASSERT_TRUE(qvtest::WriteText(dir + "/sub/b.txt", "b"));
    ASSERT_TRUE(qvtest::WriteText(dir + "/zero.txt", ""));  // an empty file is an empty entry
    ASSERT_TRUE(engine::Files::CreateDirectories(dir + "/emptydir"));
    ASSERT_TRUE(ZipHelper::ZipFileDirectory(dir + "/", tempDir + "/tree.zip", 6));
    Entries entries = ReadZip(tempDir + "/tree.zip");
    std::sort(entries.begin(), entries.end());
    EXPECT_EQ(entries, (Entries{{"a.txt", "a"}, {"sub/b.txt", "b"}, {"zero.txt", ""}}));
    // What is packed unpacks to the same tree.
    ASSERT_TRUE(ZipHelper::UnZip(tempDir + "/tree.zip", tempDir + "/copy", false));
    EXPECT_EQ(Read(tempDir + "/copy/sub/b.txt"), "b");
    EXPECT_FALSE(ZipHelper::ZipFileDirectory(tempDir + "/none", tempDir + "/none.zip", 6));
}

TEST_F(ZipTest, PackAListOfFilesWithProgressAndMask) {
    std::vector<std::string> files;
    for (const char* name : {"one.bin", "two.bin", "three.bin"}) {
        files.push_back(tempDir + "/src/" + std::string(name));
        ASSERT_TRUE(qvtest::WriteText(files.back(), std::string("\x01\x7f\xff") + name));
    }
    std::vector<int> progress;
    ASSERT_TRUE(ZipHelper::ZipFiles(
        files, tempDir + "/plain.zip", [&](int n) { progress.push_back(n); }, 0, 5));
    EXPECT_EQ(progress, (std::vector<int>{1, 2, 3}));
    const Entries plain = ReadZip(tempDir + "/plain.zip");
    ASSERT_EQ(plain.size(), 3u);
    EXPECT_EQ(plain[1], (std::pair<std::string, std::string>{"two.bin", "\x01\x7f\xfftwo.bin"}));

    ASSERT_TRUE(ZipHelper::ZipFiles(files, tempDir + "/masked.zip", nullptr, 0x1A5, 9));
    const Entries masked = ReadZip(tempDir + "/masked.zip");
    ASSERT_EQ(masked.size(), 3u);
    for (size_t i = 0; i < 3; ++i) {
        ASSERT_EQ(masked[i].second.size(), plain[i].second.size());
        for (size_t k = 0; k < plain[i].second.size(); ++k) {
            EXPECT_EQ(static_cast<uint8_t>(masked[i].second[k]), static_cast<uint8_t>(plain[i].second[k]) ^ 0xA5);
        }
    }
    files.push_back(tempDir + "/src/missing.bin");
    EXPECT_FALSE(ZipHelper::ZipFiles(files, tempDir + "/partial.zip", nullptr, 0, 5));
}

TEST_F(ZipTest, EntryNamesAreNormalised) {
    struct Case {
        const char* in;
        const char* out;
    };
    const Case cases[] = {{"a\\b\\c.txt", "a/b/c.txt"}, {"/root/x", "root/x"}, {"//a///b//", "a/b"},
                          {"C:\\dir\\f", "dir/f"},      {"plain", "plain"},    {"", ""}};
    for (const Case& c : cases) EXPECT_EQ(ZipHelper::NormalizeEntryName(c.in), c.out) << c.in;
}

TEST_F(ZipTest, Md5TextOfBytes) {
    EXPECT_EQ(ZipHelper::GetMD5HashFromFile({}), "d41d8cd98f00b204e9800998ecf8427e");
    const std::vector<uint8_t> abc{'a', 'b', 'c'};
    EXPECT_EQ(ZipHelper::GetMD5HashFromFile(abc), "900150983cd24fb0d6963f7d28e17f72");
}

}  // namespace

// The chat cache in a temporary data folder: on-demand creation that keeps existing histories,
// whole-file replacement (atomic), verbatim reads, listing and deleting owner folders, and the
// refusal of names and paths that would reach outside the cache, touching nothing.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "engine/core/Application.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/io/Files.h"
#include "tests/support/EngineTest.h"
#include "widgets/FriendChatTools.h"

namespace {

namespace fs = std::filesystem;
using qv::FriendChatTools;

class FriendChatToolsTest : public qvtest::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        data = engine::Application::persistentDataPath();
        fs::create_directories(data);
    }
    static std::string Slurp(const std::string& path) {
        std::ifstream in(path, std::ios::binary);
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }
    static void Put(const std::string& path, const std::string& bytes) {
        std::ofstream(path, std::ios::binary) << bytes;
    }
    // Every path below the temporary folder with its content, to show that nothing changed.
    std::vector<std::string> Snapshot() const {
        std::vector<std::string> out;
        for (const auto& e : fs::recursive_directory_iterator(tempDir)) {
            std::string line = e.path().string();
            if (e.is_regular_file() && !e.is_symlink()) line += "=" + Slurp(e.path().string());
            out.push_back(line);
        }
        std::sort(out.begin(), out.end());
        return out;
    }
    std::string data;
};

TEST_F(FriendChatToolsTest, FreshInstallCreatesTheTreeAndAnEmptyFile) {
    ASSERT_FALSE(fs::exists(data + "/chatcache"));
    const auto path = FriendChatTools::GetChatFileName("f1.txt", "conv", "owner");
    ASSERT_TRUE(path);
    EXPECT_EQ(*path, data + "/chatcache/owner/conv/f1.txt");
    EXPECT_TRUE(fs::is_regular_file(*path));
    EXPECT_EQ(FriendChatTools::ReadChatHistory(*path), "");

    const auto list = FriendChatTools::GetListFileName("other");
    ASSERT_TRUE(list);
    EXPECT_EQ(*list, data + "/chatcache/other/listcache.txt");
    EXPECT_TRUE(fs::is_regular_file(*list));

    const auto gm = FriendChatTools::GetGmFilePath("debug.txt");
    ASSERT_TRUE(gm);
    EXPECT_EQ(*gm, data + "/gm/Config/debug.txt");
    EXPECT_TRUE(fs::is_regular_file(*gm));
    EXPECT_FALSE(FriendChatTools::IsEditor());
}

TEST_F(FriendChatToolsTest, WritesReplaceAndReadBackVerbatim) {
    const std::string path = *FriendChatTools::GetChatFileName("h", "c", "o");
    ASSERT_TRUE(FriendChatTools::WriteChatHistory(path, "a much longer first history"));
    ASSERT_TRUE(FriendChatTools::WriteChatHistory(path, "second"));
    EXPECT_EQ(Slurp(path), "second");
    // Asking for the path again keeps the history.
    EXPECT_EQ(FriendChatTools::GetChatFileName("h", "c", "o"), path);
    EXPECT_EQ(FriendChatTools::ReadChatHistory(path), "second");

    const struct {
        std::string stored, read;
    } cases[] = {
        {"line one\nline two", "line one\nline two"},
        {"a\r\nb\rc\n", "a\r\nb\rc\n"},
        {"\xEF\xBB\xBFwith mark", "with mark"},
        {"no mark \xEF\xBB\xBF inside", "no mark \xEF\xBB\xBF inside"},
        {std::string("nul\0byte", 8), std::string("nul\0byte", 8)},
        {"", ""},
    };
    for (const auto& c : cases) {
        Put(path, c.stored);
        EXPECT_EQ(FriendChatTools::ReadChatHistory(path), c.read) << c.stored;
    }
    ASSERT_TRUE(FriendChatTools::WriteChatHistory(path, "x\ny"));
    EXPECT_EQ(FriendChatTools::ReadChatHistory(path), "x\ny");
}

// A text survives a save whatever it begins with: one that begins with a byte-order mark keeps
// it (and keeps it over many saves), while files of other writers still lose their one mark.
TEST_F(FriendChatToolsTest, ATextThatBeginsWithAByteOrderMarkKeepsItAcrossSaves) {
    const std::string path = *FriendChatTools::GetChatFileName("h", "c", "o");
    for (const std::string text : {"\xEF\xBB\xBFmarked", "\xEF\xBB\xBF\xEF\xBB\xBFtwice", "\xEF\xBB\xBF", "plain"}) {
        std::string current = text;
        for (int save = 0; save < 3; ++save) {
            ASSERT_TRUE(FriendChatTools::WriteChatHistory(path, current));
            auto read = FriendChatTools::ReadChatHistory(path);
            ASSERT_TRUE(read);
            EXPECT_EQ(*read, text) << "save " << save;
            current = *read;
        }
    }
    // At the size limit a marked text would need three bytes more than the reader takes.
    const std::string big = "\xEF\xBB\xBF" + std::string(FriendChatTools::kMaxFileBytes - 3, 'a');
    EXPECT_FALSE(FriendChatTools::WriteChatHistory(path, big));
    EXPECT_TRUE(FriendChatTools::WriteChatHistory(path, big.substr(3)));
}

TEST_F(FriendChatToolsTest, AnInterruptedWriteLeavesTheOldHistory) {
    const std::string path = *FriendChatTools::GetChatFileName("h", "c", "o");
    ASSERT_TRUE(FriendChatTools::WriteChatHistory(path, "old"));
    engine::Files::beforeRenameForTesting = [](const std::string&) { return false; };
    EXPECT_FALSE(FriendChatTools::WriteChatHistory(path, "new"));
    engine::Files::beforeRenameForTesting = nullptr;
    EXPECT_EQ(FriendChatTools::ReadChatHistory(path), "old");
    EXPECT_TRUE(log.Contains("[FriendChatTools]"));
}

TEST_F(FriendChatToolsTest, WritingNeedsTheFolderAndReadingTheFile) {
    fs::create_directories(data + "/chatcache");
    EXPECT_FALSE(FriendChatTools::WriteChatHistory(data + "/chatcache/none/h", "x"));
    EXPECT_FALSE(fs::exists(data + "/chatcache/none"));
    EXPECT_FALSE(FriendChatTools::ReadChatHistory(data + "/chatcache/missing"));
    fs::create_directories(data + "/chatcache/dir");
    EXPECT_FALSE(FriendChatTools::ReadChatHistory(data + "/chatcache/dir"));
    EXPECT_FALSE(FriendChatTools::WriteChatHistory(data + "/chatcache/dir", "x"));
    EXPECT_TRUE(fs::is_directory(data + "/chatcache/dir"));
}

TEST_F(FriendChatToolsTest, AnOversizedFileIsRefusedUnread) {
    const std::string path = *FriendChatTools::GetChatFileName("big", "c", "o");
    fs::resize_file(path, FriendChatTools::kMaxFileBytes + 1);
    EXPECT_FALSE(FriendChatTools::ReadChatHistory(path));
    EXPECT_TRUE(log.Contains("larger than"));
    fs::resize_file(path, FriendChatTools::kMaxFileBytes);
    const auto text = FriendChatTools::ReadChatHistory(path);
    ASSERT_TRUE(text);
    EXPECT_EQ(text->size(), FriendChatTools::kMaxFileBytes);

    // The writer refuses what the reader would: the history stays as it was.
    ASSERT_TRUE(FriendChatTools::WriteChatHistory(path, "small"));
    EXPECT_FALSE(FriendChatTools::WriteChatHistory(path, std::string(FriendChatTools::kMaxFileBytes + 1, 'x')));
    EXPECT_EQ(Slurp(path), "small");
    ASSERT_TRUE(FriendChatTools::WriteChatHistory(path, std::string(FriendChatTools::kMaxFileBytes, 'y')));
    const auto full = FriendChatTools::ReadChatHistory(path);
    ASSERT_TRUE(full);
    EXPECT_EQ(full->size(), FriendChatTools::kMaxFileBytes);
}

TEST_F(FriendChatToolsTest, ListsAndDeletesOwnerFolders) {
    EXPECT_FALSE(FriendChatTools::GetAllChatFolder());  // none: no cache yet
    EXPECT_TRUE(FriendChatTools::DeleteFolderByName("all"));
    EXPECT_TRUE(FriendChatTools::DeleteFolderByName("ghost"));
    fs::create_directories(data + "/chatcache");
    const auto empty = FriendChatTools::GetAllChatFolder();
    ASSERT_TRUE(empty);  // an empty list, not none
    EXPECT_TRUE(empty->empty());

    FriendChatTools::GetChatFileName("h", "c", "alice");
    FriendChatTools::GetListFileName("alice");
    FriendChatTools::GetChatFileName("h", "c", "bob");
    Put(data + "/chatcache/loose.txt", "not a folder");
    auto names = *FriendChatTools::GetAllChatFolder();
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"alice", "bob"}));

    EXPECT_TRUE(FriendChatTools::DeleteFolderByName("alice"));
    EXPECT_FALSE(fs::exists(data + "/chatcache/alice"));
    EXPECT_EQ(*FriendChatTools::GetAllChatFolder(), std::vector<std::string>{"bob"});
    // "all" means the whole cache, so no owner folder is made under that name.
    EXPECT_FALSE(FriendChatTools::GetChatFileName("h", "c", "all"));
    EXPECT_FALSE(FriendChatTools::GetListFileName("all"));
    EXPECT_FALSE(fs::exists(data + "/chatcache/all"));
    ASSERT_TRUE(FriendChatTools::GetChatFileName("h", "all", "bob")) << "as a conversation folder it is a name";
    // Only exactly "all" means the whole cache.
    EXPECT_TRUE(FriendChatTools::DeleteFolderByName("All"));
    EXPECT_TRUE(fs::exists(data + "/chatcache/bob"));

    EXPECT_TRUE(FriendChatTools::DeleteFolderByName("all"));
    EXPECT_FALSE(fs::exists(data + "/chatcache"));
    EXPECT_FALSE(FriendChatTools::GetAllChatFolder());
    ASSERT_TRUE(FriendChatTools::GetListFileName("bob"));
    EXPECT_TRUE(fs::is_regular_file(data + "/chatcache/bob/listcache.txt"));
}

TEST_F(FriendChatToolsTest, HostileNamesAndPathsTouchNothing) {
    const std::string path = *FriendChatTools::GetChatFileName("h", "c", "o");
    ASSERT_TRUE(FriendChatTools::WriteChatHistory(path, "kept"));
    fs::create_directories(tempDir + "/outside");
    Put(tempDir + "/outside/secret", "secret");
    fs::create_symlink(tempDir + "/outside/secret", data + "/chatcache/o/c/link");
    fs::create_directory_symlink(tempDir + "/outside", data + "/chatcache/o/c/dirlink");
    fs::create_directory_symlink(tempDir + "/outside", data + "/chatcache/linked");
    const auto before = Snapshot();

    // The mark of the client's own temporaries too: the start-up sweep would take such a file
    // for a leftover of a dead write.
    const std::string bad[] = {"..", "a/b", "/x", "", ".", std::string("n\0ul", 4), "a\\b", "note.~qvtmp-abc123"};
    for (const std::string& name : bad) {
        SCOPED_TRACE(name);
        EXPECT_FALSE(FriendChatTools::GetChatFileName(name, "c", "o"));
        EXPECT_FALSE(FriendChatTools::GetChatFileName("h", name, "o"));
        EXPECT_FALSE(FriendChatTools::GetChatFileName("h", "c", name));
        EXPECT_FALSE(FriendChatTools::GetListFileName(name));
        EXPECT_FALSE(FriendChatTools::GetGmFilePath(name));
        EXPECT_FALSE(FriendChatTools::DeleteFolderByName(name));
    }
    // Single names whose way leads out through a link: nothing is made or returned.
    const struct {
        const char* what;
        std::optional<std::string> (*call)();
    } linked[] = {
        {"an owner linked outside", [] { return FriendChatTools::GetChatFileName("h", "c", "linked"); }},
        {"the list of an owner linked outside", [] { return FriendChatTools::GetListFileName("linked"); }},
        {"a linked folder as the file", [] { return FriendChatTools::GetChatFileName("dirlink", "c", "o"); }},
        {"a file linked outside", [] { return FriendChatTools::GetChatFileName("link", "c", "o"); }},
    };
    for (const auto& c : linked) {
        SCOPED_TRACE(c.what);
        EXPECT_FALSE(c.call());
    }
    const std::string badPaths[] = {
        tempDir + "/outside/secret",                   // a foreign path
        data + "/chatcache/o/c/link",                  // a symlink out
        data + "/chatcache/o/c/dirlink/secret",        // through a linked folder
        data + "/chatcache/o/c/../../../PlayerPrefs",  // climbing out
        data + "/chatcache",                           // the cache itself
        data + "/gm/Config",
        "relative/path",
        "",
        std::string("nul\0", 4) + path,
    };
    for (const std::string& p : badPaths) {
        SCOPED_TRACE(p);
        EXPECT_FALSE(FriendChatTools::ReadChatHistory(p));
        EXPECT_FALSE(FriendChatTools::WriteChatHistory(p, "overwritten"));
    }
    // Deleting an owner that is a link removes the link only.
    EXPECT_EQ(Snapshot(), before);
    // A name that only looks like an earlier version's temporary is an ordinary name.
    EXPECT_TRUE(FriendChatTools::GetChatFileName("note.tmp-abc123", "c", "o"));
    EXPECT_TRUE(FriendChatTools::DeleteFolderByName("linked"));
    EXPECT_FALSE(fs::exists(fs::symlink_status(data + "/chatcache/linked")));
    EXPECT_EQ(Slurp(tempDir + "/outside/secret"), "secret");
    EXPECT_EQ(Slurp(path), "kept");
    EXPECT_TRUE(log.Contains("[FriendChatTools]"));
}

TEST_F(FriendChatToolsTest, DeleteAllChildsGoesAtTheEndOfTheFrame) {
    FriendChatTools::DeleteAllChilds(nullptr);
    auto* parent = engine::GameObject::Create("pages");
    FriendChatTools::DeleteAllChilds(parent->transform());  // no children: nothing happens
    for (int i = 0; i < 3; ++i) engine::GameObject::Create("dot")->transform()->SetParent(parent->transform());
    ASSERT_EQ(parent->transform()->childCount(), 3);
    FriendChatTools::DeleteAllChilds(parent->transform());
    EXPECT_EQ(parent->transform()->childCount(), 3);
    Tick();
    EXPECT_EQ(parent->transform()->childCount(), 0);
}

}  // namespace

// The script text cache and the named singleton objects.
#include <gtest/gtest.h>

#include "engine/core/Application.h"
#include "engine/io/Files.h"
#include "resources/FileCacheManager.h"
#include "resources/MyComponentCtrl.h"
#include "resources/PoolCtrl.h"
#include "tests/support/EngineTest.h"

namespace {

using qv::FileCacheManager;

// Runs on the bare engine fixture, as the cache needs no bundles. root() is the folder under which
// the cache keeps each text as folder/name.txt.
class FileCacheTest : public qvtest::EngineTest {
protected:
    std::string root() { return engine::Application::persistentDataPath(); }
};

TEST_F(FileCacheTest, PathIsMadeToExistAndContentRoundTrips) {
    auto& cache = FileCacheManager::Instance();
    std::string path = cache.GetFilePath("chat", "1001");
    EXPECT_EQ(path, root() + "/chat/1001.txt");
    // Asking for the path has a side effect: the file is created, empty, along with its folders.
    // Callers can go on to read or write it without checking first.
    EXPECT_TRUE(engine::Files::FileExists(path));
    EXPECT_EQ(engine::Files::FileSize(path), 0);
    ASSERT_TRUE(cache.WriteContent(path, "line one\nline two"));
    // A second request for an existing file must not empty it, which the content check below would
    // notice.
    EXPECT_EQ(cache.GetFilePath("chat", "1001"), path);
    // Reading joins the lines without their breaks. The text on disk still has them, so what comes
    // back is not always what was written.
    EXPECT_EQ(cache.GetContent(path), "line oneline two");
    EXPECT_EQ(engine::Files::ReadAllText(path), "line one\nline two");  // no byte-order mark
    cache.GetFilePath("a/b", "x");
    EXPECT_TRUE(engine::Files::FileExists(root() + "/a/b/x.txt"));
}

TEST_F(FileCacheTest, FoldersListDeleteAndMissingOnes) {
    auto& cache = FileCacheManager::Instance();
    cache.GetFilePath("box/one", "a");
    cache.GetFilePath("box/two", "b");
    cache.GetFilePath("box", "file");
    // Gives bare folder names without the path, and leaves out file.txt, which lies in the same
    // folder.
    EXPECT_EQ(cache.GetChildFolders("box"), (std::vector<std::string>{"one", "two"}));
    // An existing folder without subfolders gives an empty list, while a missing one gives
    // nullopt, so callers can tell the two apart.
    EXPECT_EQ(cache.GetChildFolders("box/one"), std::vector<std::string>{});
    EXPECT_EQ(cache.GetChildFolders("nothing"), std::nullopt);
    cache.DeleteFile("box", "file");
    EXPECT_FALSE(engine::Files::Exists(root() + "/box/file.txt"));
    // Deleting something that isn't there is quietly accepted, both for files and, at the end of
    // the test, for folders.
    cache.DeleteFile("box", "never");
    cache.DeleteFolder("box");
    EXPECT_FALSE(engine::Files::Exists(root() + "/box"));
    cache.DeleteFolder("box");
}

TEST_F(FileCacheTest, NamesThatLeaveTheRootAreRefused) {
    auto& cache = FileCacheManager::Instance();
    const std::string outside = tempDir + "/outside.txt";
    // Covers parent steps in the folder and in the name, an absolute path, a backslash, an empty
    // part in the middle, and an empty folder or name. A refusal gives "" instead of a path, so
    // callers have to check for it.
    for (const auto& [folder, name] : std::vector<std::pair<std::string, std::string>>{{"..", "outside"},
                                                                                       {"../x", "y"},
                                                                                       {"/tmp", "z"},
                                                                                       {"a\\b", "c"},
                                                                                       {"a//b", "c"},
                                                                                       {"", "n"},
                                                                                       {"ok", "../n"},
                                                                                       {"ok", ""}}) {
        // Cleared on each turn, so that the message found belongs to this pair and not to an
        // earlier one.
        log.Clear();
        EXPECT_EQ(cache.GetFilePath(folder, name), "") << folder << " " << name;
        EXPECT_TRUE(log.Contains("[FileCacheManager] refused")) << folder << " " << name;
    }
    EXPECT_FALSE(engine::Files::Exists(outside));
    EXPECT_FALSE(cache.WriteContent(outside, "x"));
    EXPECT_FALSE(engine::Files::Exists(outside));
    // This path begins with the root and still climbs out of it, so comparing the beginning of the
    // text would not be enough to refuse it.
    EXPECT_EQ(cache.GetContent(root() + "/../outside.txt"), std::nullopt);
    EXPECT_EQ(cache.GetChildFolders(".."), std::nullopt);
    cache.DeleteFolder("..");
    // The root lies inside the folder named by "..", so it would have gone too if the deletion had
    // been carried out.
    EXPECT_TRUE(engine::Files::DirectoryExists(root()));
}

class NamedObjectsTest : public qvtest::EngineTest {};

TEST_F(NamedObjectsTest, AttachFindsHostsOrCreatesAndTheFirstRegistrationStays) {
    auto* a = qv::MyComponentCtrl::Attach<qv::PoolCtrl>("_Thing", true);
    auto* b = qv::MyComponentCtrl::Attach<qv::PoolCtrl>("_Thing", true);
    EXPECT_EQ(a, b);
    auto* host = engine::GameObject::Create("Host");
    auto* c = qv::MyComponentCtrl::Attach<qv::PoolCtrl>("_Hosted", false, host);
    // With a host given, the component goes onto that object, and the host itself is registered
    // under the name.
    EXPECT_EQ(c->gameObject(), host);
    EXPECT_EQ(qv::MyComponentCtrl::Registered("_Hosted"), host);
    a->gameObject()->SetActive(false);
    // The lookup sees active objects only, so a second object is made. The registry still points
    // to the first, and the two no longer agree until the name is cleared.
    auto* d = qv::MyComponentCtrl::Attach<qv::PoolCtrl>("_Thing", true);  // inactive: not found
    EXPECT_NE(d->gameObject(), a->gameObject());
    EXPECT_EQ(qv::MyComponentCtrl::Registered("_Thing"), a->gameObject());
    qv::MyComponentCtrl::DestoryObj("_Hosted");
    // Destruction is checked after a frame has passed, not right after the call.
    Tick();
    EXPECT_EQ(engine::GameObject::Find("Host"), nullptr);
    qv::MyComponentCtrl::DestoryAllObj();
    Tick();
    // The registry has to forget the name as well, or it would hand out a pointer to a destroyed
    // object.
    EXPECT_EQ(qv::MyComponentCtrl::Registered("_Thing"), nullptr);
}

}  // namespace

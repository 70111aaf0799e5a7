/*
 * Checks the engine's file helpers and the data folder lock against a real folder under the test's
 * temporary directory. Fixtures are planted with the standard library, then the helper runs, and
 * the result is read back from disk and from the captured log. Several tests set a static hook
 * that runs between writing a temporary and renaming it over its target, which lets them stop a
 * write halfway as a crash would. The sweep of stale temporaries depends on the lock, so its test
 * acquires the lock first and releases it near the end.
 */
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "engine/io/DataFolderLock.h"
#include "engine/io/Files.h"
#include "tests/support/EngineTest.h"

namespace {

using engine::Files;
using engine::ListMode;
using Names = std::vector<std::string>;

class FilesTest : public qvtest::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        root = tempDir + "/files";
        std::filesystem::create_directories(root);
    }
    void TearDown() override {
        // The hook is static and outlives the fixture. Left set, it would make later tests' writes
        // fail, and a lambda capturing a finished test's locals would dangle.
        Files::beforeRenameForTesting = nullptr;
        EngineTest::TearDown();
    }
    // Writes with plain streams so the helpers under test are not used to build fixtures.
    void Plant(const std::string& relative, const std::string& content) {
        // Parent folders are made on the way, so a name such as "sub/deeper/d.txt" builds its
        // whole tree.
        auto path = std::filesystem::path(root) / relative;
        std::filesystem::create_directories(path.parent_path());
        std::ofstream(path, std::ios::binary) << content;
    }
    std::string At(const std::string& relative) const { return root + "/" + relative; }

    std::string root;
};

std::vector<std::uint8_t> Pattern(std::size_t size) {
    std::vector<std::uint8_t> bytes(size);
    // The i / 256 term keeps neighbouring 256-byte blocks from being equal: byte 0 is 0 while byte
    // 256 is 1, so data shifted by a block doesn't compare equal.
    for (std::size_t i = 0; i < size; ++i) bytes[i] = static_cast<std::uint8_t>((i * 131 + i / 256) & 0xff);
    return bytes;
}

TEST_F(FilesTest, WriteThenReadRoundTripsAnyBytes) {
    // Around the 64 KiB read chunk, and empty.
    for (std::size_t size : {0u, 1u, 65535u, 65536u, 65537u, 300000u}) {
        SCOPED_TRACE(size);
        auto bytes = Pattern(size);
        // The same name is reused for each size, so every round after the first also replaces an
        // existing file of another length.
        ASSERT_TRUE(Files::WriteFileAtomic(At("blob.bin"), bytes));
        auto read = Files::ReadAllBytes(At("blob.bin"));
        ASSERT_TRUE(read.has_value());
        EXPECT_EQ(*read, bytes);
        EXPECT_EQ(Files::FileSize(At("blob.bin")), static_cast<std::int64_t>(size));
    }
}

TEST_F(FilesTest, TextKeepsEmbeddedNulAndUtf8) {
    using namespace std::string_literals;
    // The s suffix keeps the full length. Built from a plain char pointer, the string would end at
    // the embedded NUL, after 12 bytes.
    const std::string text = "line one\nnul\0inside \xE4\xB8\xAD\xF0\x9F\x8E\xAE\n"s;
    // 9 bytes for the first line, 3 for "nul", 1 for the NUL, 7 for "inside ", 3 and 4 for the two
    // UTF-8 characters and 1 for the newline.
    ASSERT_EQ(text.size(), 28u);
    ASSERT_TRUE(Files::WriteFileAtomic(At("t.txt"), text));
    EXPECT_EQ(Files::ReadAllText(At("t.txt")), text);
}

TEST_F(FilesTest, ReadFailuresAreEmptyAndLogged) {
    Plant("dir/inside.txt", "x");
    // A folder exists but can't be read as a file, so it has to fail in the same way as a missing
    // path.
    for (const std::string& path : {At("missing.txt"), At("dir")}) {
        SCOPED_TRACE(path);
        // Cleared for each path, so a message from the previous round can't satisfy the checks
        // below.
        log.Clear();
        EXPECT_FALSE(Files::ReadAllBytes(path).has_value());
        EXPECT_FALSE(Files::ReadAllText(path).has_value());
        EXPECT_TRUE(log.Contains("[Files]"));
        EXPECT_TRUE(log.Contains(path));
    }
}

TEST_F(FilesTest, AtomicWriteReplacesAndLeavesNoTemporary) {
    Plant("save.json", "old content");
    ASSERT_TRUE(Files::WriteFileAtomic(At("save.json"), std::string_view("new content")));
    EXPECT_EQ(Files::ReadAllText(At("save.json")), "new content");
    // The listing includes every entry in the folder, so a leftover temporary would show up here.
    EXPECT_EQ(Files::List(root), (Names{"save.json"}));
}

TEST_F(FilesTest, CrashBeforeRenameKeepsTheOldFile) {
    Plant("save.json", "old content");
    const std::string fresh(100000, 'n');
    std::string tempSeen;
    std::optional<std::string> tempContent;
    // Called with the temporary's path once its content is written. Returning false abandons the
    // write before the rename, and reading the file inside the hook shows what was on disk at that
    // moment.
    Files::beforeRenameForTesting = [&](const std::string& temp) {
        tempSeen = temp;
        tempContent = Files::ReadAllText(temp);
        return false;  // the process "dies" here
    };
    EXPECT_FALSE(Files::WriteFileAtomic(At("save.json"), fresh));

    EXPECT_EQ(Files::ReadAllText(At("save.json")), "old content");
    // The new bytes were complete and beside the target, never under its name.
    EXPECT_EQ(std::filesystem::path(tempSeen).parent_path(), std::filesystem::path(root));
    EXPECT_NE(tempSeen, At("save.json"));
    EXPECT_EQ(tempContent, fresh);
    // The temporary stays behind, as it would after a real crash. Removing such leftovers is the
    // job of RemoveStaleTemporaries.
    EXPECT_TRUE(Files::FileExists(tempSeen));
    EXPECT_TRUE(Files::IsAtomicTemporaryName(std::filesystem::path(tempSeen).filename().string())) << tempSeen;

    // After the "restart" the next write goes through.
    Files::beforeRenameForTesting = nullptr;
    ASSERT_TRUE(Files::WriteFileAtomic(At("save.json"), fresh));
    EXPECT_EQ(Files::ReadAllText(At("save.json")), fresh);
}

// Sets the file's last change `seconds` into the past: the sweep's age rule without a wait.
void Age(const std::string& path, int seconds) {
    // File times are wall-clock times, hence CLOCK_REALTIME; a monotonic clock has an unrelated
    // starting point.
    struct timespec now {};
    ::clock_gettime(CLOCK_REALTIME, &now);
    now.tv_sec -= seconds;
    // The first entry is the access time and the second the modification time. Both are set to the
    // same past moment.
    const struct timespec times[2] = {now, now};
    ASSERT_EQ(::utimensat(AT_FDCWD, path.c_str(), times, AT_SYMLINK_NOFOLLOW), 0) << path;
}

// The sweep takes only what WriteFileAtomic left behind: names with its mark, in the folders
// it was given, older than a few minutes, and only while this process holds the data folder.
// A user's files that merely look like temporaries, a script's chat file of that look and a
// second client's live temporary all stay.
TEST_F(FilesTest, StaleTemporariesAreSweptOnlyUnderTheLockInTheirFoldersAndWhenOld) {
    // Held in a variable because the sweep further down needs the lock for as long as it runs.
    auto lock = engine::DataFolderLock::Acquire(root);
    ASSERT_TRUE(lock);
    // A write that "died" before its rename, in a sub-folder of the cache.
    std::filesystem::create_directories(At("cache/staging"));
    std::string dead;
    // Leaves a genuine temporary, named by WriteFileAtomic itself, so the sweep is also tested
    // against the real naming and not just against names typed into the table.
    Files::beforeRenameForTesting = [&](const std::string& temp) {
        dead = temp;
        return false;
    };
    EXPECT_FALSE(Files::WriteFileAtomic(At("cache/staging/commit.json"), std::string("record")));
    Files::beforeRenameForTesting = nullptr;
    ASSERT_TRUE(Files::IsAtomicTemporaryName(std::filesystem::path(dead).filename().string())) << dead;
    Age(dead, 3600);
    // Each row is a file planted below root, whether it is aged past the limit, and whether the
    // sweep must take it. The last four rows miss the naming rule narrowly: three characters after
    // the mark, an underscore among them, an extension following them, and seven characters, where
    // the names that are taken end in exactly six letters or digits.
    struct Case {
        const char* name;
        bool old;
        bool removed;
    } cases[] = {
        {"PlayerPrefs.json.~qvtmp-a1B2c3", true, true},
        {"cache/x.vanta3d.~qvtmp-ZZZZZZ", true, true},
        {"cache/staging/y.vanta3d.tmp-Q1w2E3", true, true},  // an earlier version's, in the cache
        {"Settings.json.~qvtmp-Ab12Cd", false, false},       // a write still running
        {"cache/z.vanta3d.tmp-Q1w2E3", false, false},
        {"user-notes.tmp-abcdef", true, false},  // the earlier form outside the cache: a user's
        {"screenshots/notes.tmp-backup", true, false},
        {"screenshots/shot.png.~qvtmp-abcdef", true, false},  // a folder not swept
        {"chatcache/o/c/note.tmp-abc123", true, false},
        {"sub/deeper.json.~qvtmp-abcdef", true, false},  // below a folder swept flat
        {"PlayerPrefs.json", true, false},
        {"cache/x.vanta3d.~qvtmp-abc", true, false},
        {"cache/x.vanta3d.~qvtmp-ab_def", true, false},
        {"cache/x.~qvtmp-abcdef.json", true, false},
        {"cache/x.vanta3d.~qvtmp-abcdefg", true, false},
    };
    for (const auto& c : cases) {
        Plant(c.name, "bytes");
        // One minute beyond the limit. Rows that aren't old keep the time of their planting just
        // now, which protects them even though their names match.
        if (c.old) Age(At(c.name), Files::kStaleTemporaryAge.count() + 60);
    }
    // Root has both flags off: its sub-folders aren't entered and the earlier ".tmp-" form is left
    // alone. The cache has both on, so cache/staging is reached and the earlier form is taken
    // there.
    const std::vector<Files::TemporarySweep> sweeps = {{root, false, false}, {At("cache"), true, true}};
    // Three rows of the table plus the write that "died": one file in root and three under the
    // cache, which the two log lines below report separately.
    EXPECT_EQ(Files::RemoveStaleTemporaries(sweeps), 4u);
    for (const auto& c : cases) EXPECT_EQ(Files::FileExists(At(c.name)), !c.removed) << c.name;
    EXPECT_FALSE(Files::FileExists(dead));
    EXPECT_TRUE(log.Contains("[Files] removed 1 temporary files left in '" + root + "'"));
    EXPECT_TRUE(log.Contains("[Files] removed 3 temporary files left in '" + At("cache") + "'"));
    // A folder that doesn't exist counts as nothing to remove.
    EXPECT_EQ(Files::RemoveStaleTemporaries({{root + "/missing", true, true}}), 0u);

    // Without the lock another client may be writing there: nothing is swept.
    lock.reset();
    Plant("Left.json.~qvtmp-a1B2c3", "bytes");
    Age(At("Left.json.~qvtmp-a1B2c3"), 3600);
    // The file has a matching name and is an hour old, in a folder that was swept above, so the
    // released lock is the one thing that keeps it.
    EXPECT_EQ(Files::RemoveStaleTemporaries(sweeps), 0u);
    EXPECT_TRUE(Files::FileExists(At("Left.json.~qvtmp-a1B2c3")));
    EXPECT_TRUE(log.Contains("its temporaries are not swept"));
}

// One holder per data folder: a second one, here or in another process, is told who has it;
// the folder is free again once the first lets go, and a folder below a held one is covered.
TEST_F(FilesTest, ADataFolderHasOneHolderAtATime) {
    // Nothing has created this folder yet, so Acquire has to cope with a missing one.
    auto first = engine::DataFolderLock::Acquire(At("data"));
    ASSERT_TRUE(first);
    EXPECT_TRUE(engine::DataFolderLock::Covers(At("data")));
    EXPECT_TRUE(engine::DataFolderLock::Covers(At("data/cache/x")));
    // "database" begins with the same letters as "data" but is its sibling. Covering must compare
    // whole path components, not text prefixes.
    EXPECT_FALSE(engine::DataFolderLock::Covers(At("database")));
    EXPECT_FALSE(engine::DataFolderLock::Covers(root));

    // The first lock is still held by this very process, so a second request is refused even from
    // the same owner, and the log names this process's id.
    EXPECT_FALSE(engine::DataFolderLock::Acquire(At("data")));
    EXPECT_TRUE(log.Contains("[DataFolderLock] another client uses the data folder '" + At("data") + "' (process " +
                             std::to_string(::getpid()) + ")"));
    // Another process is refused as well (the lock is the system's, not this process's list).
    const std::string lockFile = At("data") + "/" + engine::DataFolderLock::kFileName;
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // The file is opened anew because flock belongs to an open file description: through a
        // descriptor inherited over fork the child would share the parent's lock and succeed.
        // LOCK_NB turns the conflict into EWOULDBLOCK instead of a wait that would hang the test.
        // The child leaves through _exit, so it doesn't run the test program's exit handlers, and
        // reports 0 when it was refused as expected.
        const int fd = ::open(lockFile.c_str(), O_RDWR | O_CLOEXEC);
        ::_exit(fd >= 0 && ::flock(fd, LOCK_EX | LOCK_NB) != 0 && errno == EWOULDBLOCK ? 0 : 1);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    // WIFEXITED comes first because the exit status has a meaning only if the child ended
    // normally, not by a signal.
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "another process took the held folder";

    first.reset();
    EXPECT_FALSE(engine::DataFolderLock::Covers(At("data")));
    EXPECT_TRUE(engine::DataFolderLock::Acquire(At("data")));
}

TEST_F(FilesTest, CrashOnFirstWriteLeavesNoFileUnderTheName) {
    Files::beforeRenameForTesting = [](const std::string&) { return false; };
    EXPECT_FALSE(Files::WriteFileAtomic(At("first.json"), std::string_view("{}")));
    // With no earlier file to keep, a stopped write must leave the name free and not an empty or
    // partial file under it.
    EXPECT_FALSE(Files::Exists(At("first.json")));
}

TEST_F(FilesTest, AtomicWriteIntoMissingFolderFails) {
    EXPECT_FALSE(Files::WriteFileAtomic(At("no/such/folder/f.txt"), std::string_view("x")));
    EXPECT_TRUE(log.Contains("[Files]"));
    // The missing parents aren't created on the way: a failed write leaves the tree as it was.
    EXPECT_FALSE(Files::Exists(At("no")));
}

TEST_F(FilesTest, ConcurrentWritersNeverPublishAMixedFile) {
    // Each writer writes its own letter over the whole file; a reader must only ever see one
    // complete version.
    constexpr std::size_t kSize = 64 * 1024;
    const std::string target = At("shared.bin");
    // Written before the threads start, since the reader counts a missing file as a failure.
    ASSERT_TRUE(Files::WriteFileAtomic(target, std::string(kSize, 'a')));
    std::atomic<bool> writing{true};
    std::atomic<int> failures{0};
    std::vector<std::thread> writers;
    for (char letter : {'b', 'c', 'd', 'e'}) {
        // The letter is captured by value because the loop variable changes while the threads are
        // already running.
        writers.emplace_back([&, letter] {
            const std::string content(kSize, letter);
            for (int i = 0; i < 15; ++i) {
                // Four writers with 15 rounds each make 60 replacements of one target. Each needs
                // a temporary of its own, or two writers would mix their bytes before the rename.
                if (!Files::WriteFileAtomic(target, content)) ++failures;
            }
        });
    }
    std::thread reader([&] {
        while (writing) {
            auto text = Files::ReadAllText(target);
            // The order of the tests matters: the text must be present and of full size before its
            // first byte is used as the letter to compare with.
            bool whole = text && text->size() == kSize &&
                         std::all_of(text->begin(), text->end(), [&](char c) { return c == (*text)[0]; });
            if (!whole) ++failures;
        }
    });
    for (auto& w : writers) w.join();
    // Cleared after the writers are done, so the reader keeps reading for as long as they write,
    // and before its join, which would otherwise never return.
    writing = false;
    reader.join();
    EXPECT_EQ(failures.load(), 0);
    EXPECT_EQ(Files::List(root), (Names{"shared.bin"}));
}

TEST_F(FilesTest, ExistenceAndSizeByKind) {
    Plant("file.txt", "12345");
    Plant("folder/x", "");
    struct Case {
        std::string path;
        bool exists, isFile, isDir;
        std::int64_t size;
    };
    // A size of -1 stands for anything that isn't a file, folders and the empty path included, so
    // an empty file's 0 remains distinct.
    const Case cases[] = {
        {At("file.txt"), true, true, false, 5}, {At("folder"), true, false, true, -1},
        {At("folder/x"), true, true, false, 0}, {At("missing"), false, false, false, -1},
        {"", false, false, false, -1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        EXPECT_EQ(Files::Exists(c.path), c.exists);
        EXPECT_EQ(Files::FileExists(c.path), c.isFile);
        EXPECT_EQ(Files::DirectoryExists(c.path), c.isDir);
        EXPECT_EQ(Files::FileSize(c.path), c.size);
    }
}

TEST_F(FilesTest, CreateDirectories) {
    EXPECT_TRUE(Files::CreateDirectories(At("a/b/c")));
    EXPECT_TRUE(Files::DirectoryExists(At("a/b/c")));
    EXPECT_TRUE(Files::CreateDirectories(At("a/b/c")));  // already there
    Plant("blocker", "file");
    log.Clear();
    // A plain file stands in the way, first as a parent and then as the target itself. An existing
    // path counts as success only if it is a folder.
    EXPECT_FALSE(Files::CreateDirectories(At("blocker/sub")));
    EXPECT_FALSE(Files::CreateDirectories(At("blocker")));
    EXPECT_TRUE(log.Contains("[Files]"));
}

TEST_F(FilesTest, ListByModeAndDepth) {
    // Planted out of order. The comparison below is order-sensitive, so List has to sort, as
    // directory iteration gives no order of its own.
    Plant("b.txt", "");
    Plant("a.txt", "");
    Plant("sub/c.txt", "");
    Plant("sub/deeper/d.txt", "");
    struct Case {
        ListMode mode;
        bool recursive;
        Names expected;
    };
    // Names are relative to the listed folder, also when recursive: "sub/c.txt", not just "c.txt".
    // FilesOnly still descends into folders it doesn't report.
    const Case cases[] = {
        {ListMode::All, false, {"a.txt", "b.txt", "sub"}},
        {ListMode::FilesOnly, false, {"a.txt", "b.txt"}},
        {ListMode::DirectoriesOnly, false, {"sub"}},
        {ListMode::All, true, {"a.txt", "b.txt", "sub", "sub/c.txt", "sub/deeper", "sub/deeper/d.txt"}},
        {ListMode::FilesOnly, true, {"a.txt", "b.txt", "sub/c.txt", "sub/deeper/d.txt"}},
        {ListMode::DirectoriesOnly, true, {"sub", "sub/deeper"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << static_cast<int>(c.mode) << " recursive=" << c.recursive);
        EXPECT_EQ(Files::List(root, c.mode, c.recursive), c.expected);
    }
}

TEST_F(FilesTest, ListOfMissingFolderIsEmptyAndQuiet) {
    log.Clear();
    // A missing folder is an ordinary state and logs nothing, while listing a plain file, further
    // down, is a mistake by the caller and does log.
    EXPECT_TRUE(Files::List(At("nothing-here")).empty());
    EXPECT_FALSE(log.Contains("[Files]"));
    Plant("plain", "");
    EXPECT_TRUE(Files::List(At("plain")).empty());
    EXPECT_TRUE(log.Contains("[Files]"));
}

TEST_F(FilesTest, DeleteFilesAndFolders) {
    Plant("f.txt", "x");
    Plant("empty/.keep", "");
    // Plant can create a folder only together with a file in it, so the file is taken out again to
    // get an empty one.
    std::filesystem::remove(At("empty/.keep"));
    Plant("full/a/b.txt", "x");

    EXPECT_TRUE(Files::Delete(At("f.txt")));
    EXPECT_FALSE(Files::Exists(At("f.txt")));
    // The aim is that the path is gone, so a missing one counts as success. DeleteDirectory
    // follows the same rule below.
    EXPECT_TRUE(Files::Delete(At("f.txt")));  // already gone
    EXPECT_TRUE(Files::Delete(At("empty")));
    EXPECT_FALSE(Files::Exists(At("empty")));

    log.Clear();
    // Delete takes files and empty folders but refuses a folder with content, which is left whole.
    // Removing a tree takes the explicit DeleteDirectory.
    EXPECT_FALSE(Files::Delete(At("full")));  // not empty
    EXPECT_TRUE(log.Contains("[Files]"));
    EXPECT_TRUE(Files::Exists(At("full/a/b.txt")));
    EXPECT_TRUE(Files::DeleteDirectory(At("full")));
    EXPECT_FALSE(Files::Exists(At("full")));
    EXPECT_TRUE(Files::DeleteDirectory(At("full")));
}

TEST_F(FilesTest, RenameReplacesTarget) {
    Plant("from.txt", "new");
    Plant("to.txt", "old");
    EXPECT_TRUE(Files::Rename(At("from.txt"), At("to.txt")));
    EXPECT_EQ(Files::ReadAllText(At("to.txt")), "new");
    EXPECT_FALSE(Files::Exists(At("from.txt")));
    log.Clear();
    // The source is gone by now. The failed call must not touch the target, whose content is
    // checked once more after it.
    EXPECT_FALSE(Files::Rename(At("from.txt"), At("to.txt")));
    EXPECT_TRUE(log.Contains("[Files]"));
    EXPECT_EQ(Files::ReadAllText(At("to.txt")), "new");
}

}  // namespace

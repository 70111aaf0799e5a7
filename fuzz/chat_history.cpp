// The chat cache's reader and its name checks against hostile input. Properties: any bytes in a
// history file read back as those bytes with only a leading byte-order mark removed, and a write
// of the read text reads back as that very text (one that itself begins with U+FEFF included); a
// script-chosen name either is refused or yields a file that resolves inside the cache; a path built from fuzzed text
// never reads or writes a file outside the cache. Nothing crashes.
//
// Input: one byte choosing the case, then its operands.
#include <filesystem>
#include <fstream>

#include "engine/core/Application.h"
#include "engine/core/Debug.h"
#include "fuzz/FuzzSupport.h"
#include "widgets/FriendChatTools.h"

namespace {

namespace fs = std::filesystem;
using qv::FriendChatTools;

bool Inside(const std::string& path, const std::string& root) {
    const fs::path rel = fs::weakly_canonical(path).lexically_relative(fs::weakly_canonical(root));
    return !rel.empty() && *rel.begin() != ".." && rel != ".";
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    qvfuzz::EnsureEngine();
    const std::string persistent = engine::Application::persistentDataPath();
    qvfuzz::ClearFolder(persistent);
    // A file outside the cache that no call may change.
    const std::string guard = persistent + "/guard.txt";
    std::ofstream(guard, std::ios::binary) << "guard";
    qvfuzz::Input in(data, size);
    switch (in.U8() % 3) {
        case 0: {
            const std::vector<uint8_t> bytes = in.Rest();
            const std::string path = *FriendChatTools::GetChatFileName("h", "c", "o");
            std::ofstream(path, std::ios::binary | std::ios::trunc)
                .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
            const auto text = FriendChatTools::ReadChatHistory(path);
            QV_FUZZ_CHECK(text, "a small history file could not be read");
            std::string expected(bytes.begin(), bytes.end());
            if (expected.starts_with("\xEF\xBB\xBF")) expected.erase(0, 3);
            QV_FUZZ_CHECK(*text == expected, "the text read back differs from the file");
            QV_FUZZ_CHECK(FriendChatTools::WriteChatHistory(path, *text), "the text could not be written back");
            QV_FUZZ_CHECK(FriendChatTools::ReadChatHistory(path) == *text, "a written text reads back changed");
            break;
        }
        case 1: {
            const std::string file = in.Text(24), folder = in.Text(24), owner = in.Text(24);
            const bool valid = FriendChatTools::IsSingleComponent(file) && FriendChatTools::IsSingleComponent(folder) &&
                               FriendChatTools::IsSingleComponent(owner);
            const auto path = FriendChatTools::GetChatFileName(file, folder, owner);
            if (!valid) QV_FUZZ_CHECK(!path, "a refused name gave a path");
            if (path) QV_FUZZ_CHECK(Inside(*path, FriendChatTools::CacheRoot()), "a chat file outside the cache");
            FriendChatTools::DeleteFolderByName(owner);
            break;
        }
        default: {
            FriendChatTools::GetChatFileName("h", "c", "o");
            const std::string tail = in.Text(64);
            const std::string path = (in.Bool() ? persistent + "/chatcache/o/" : std::string()) + tail;
            const auto text = FriendChatTools::ReadChatHistory(path);
            if (text) QV_FUZZ_CHECK(Inside(path, FriendChatTools::CacheRoot()), "a file outside the cache was read");
            if (FriendChatTools::WriteChatHistory(path, "w"))
                QV_FUZZ_CHECK(Inside(path, FriendChatTools::CacheRoot()), "a file outside the cache was written");
            break;
        }
    }
    std::ifstream g(guard, std::ios::binary);
    std::string kept((std::istreambuf_iterator<char>(g)), std::istreambuf_iterator<char>());
    QV_FUZZ_CHECK(kept == "guard", "a file outside the cache changed");
    return 0;
}

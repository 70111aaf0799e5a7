#include "widgets/FriendChatTools.h"

#include <filesystem>
#include <fstream>
#include <system_error>

#include "engine/core/Application.h"
#include "engine/core/Debug.h"
#include "engine/core/GameObject.h"
#include "engine/core/Object.h"
#include "engine/core/Transform.h"
#include "engine/io/Files.h"

namespace qv {
namespace {

namespace fs = std::filesystem;

void Fail(const std::string& text) { engine::Debug::LogError("[FriendChatTools] " + text); }

// True when `inner` lies strictly below `root`; both already resolved.
bool StrictlyUnder(const fs::path& inner, const fs::path& root) {
    const fs::path rel = inner.lexically_relative(root);
    if (rel.empty() || rel == ".") return false;
    return *rel.begin() != "..";
}

// The path with every symlink of its existing part followed, or empty on failure.
fs::path Resolve(const fs::path& p) {
    std::error_code ec;
    fs::path resolved = fs::weakly_canonical(p, ec);
    return ec ? fs::path() : resolved;
}

// Where a script's history path really leads, when that is inside the chat cache or the
// configuration folder; empty (logged) otherwise.
fs::path Confined(const std::string& path, const char* operation) {
    if (path.empty() || path.find('\0') != std::string::npos) {
        Fail(std::string(operation) + ": not a file path");
        return {};
    }
    const fs::path resolved = Resolve(fs::absolute(fs::path(path)));
    if (!resolved.empty()) {
        for (const std::string& root : {FriendChatTools::CacheRoot(), FriendChatTools::GmRoot()}) {
            const fs::path r = Resolve(root);
            if (!r.empty() && StrictlyUnder(resolved, r)) return resolved;
        }
    }
    Fail(std::string(operation) + ": path outside the chat cache: " + path);
    return {};
}

// Makes the folder and an empty file when missing; an existing file keeps its content. The
// names are single components, but a folder on the way may be a link: the file must resolve
// (links followed) strictly inside `root` before anything is created.
std::optional<std::string> EnsureFile(const std::string& root, const std::string& folder, const std::string& file,
                                      const char* operation) {
    const fs::path resolvedRoot = Resolve(fs::absolute(fs::path(root)));
    const fs::path resolvedFile = Resolve(fs::absolute(fs::path(file)));
    if (resolvedRoot.empty() || resolvedFile.empty() || !StrictlyUnder(resolvedFile, resolvedRoot)) {
        Fail(std::string(operation) + ": path outside its folder: " + file);
        return std::nullopt;
    }
    if (!engine::Files::CreateDirectories(folder)) {
        Fail("cannot create the folder " + folder);
        return std::nullopt;
    }
    std::error_code ec;
    const fs::file_status st = fs::status(file, ec);
    if (fs::exists(st)) {
        if (fs::is_regular_file(st)) return file;
        Fail("not a regular file: " + file);
        return std::nullopt;
    }
    if (!engine::Files::WriteFileAtomic(file, std::string_view())) {
        Fail("cannot create the file " + file);
        return std::nullopt;
    }
    return file;
}

bool CheckNames(std::initializer_list<const std::string*> names, const char* operation) {
    for (const std::string* n : names) {
        if (!FriendChatTools::IsSingleComponent(*n)) {
            Fail(std::string(operation) + ": not a single name: \"" + *n + "\"");
            return false;
        }
    }
    return true;
}

// "all" names the whole cache when deleting, so no owner folder may carry it.
bool CheckOwner(const std::string& owner, const char* operation) {
    if (owner != FriendChatTools::kAllOwners) return true;
    Fail(std::string(operation) + ": \"" + owner + "\" is no owner name");
    return false;
}

}  // namespace

std::string FriendChatTools::CacheRoot() { return engine::Application::persistentDataPath() + "/chatcache"; }

std::string FriendChatTools::GmRoot() { return engine::Application::persistentDataPath() + "/gm/Config"; }

bool FriendChatTools::IsSingleComponent(std::string_view name) {
    if (name.empty() || name == "." || name == ".." || engine::Files::HasAtomicTemporaryMark(name)) return false;
    return name.find_first_of(std::string_view("/\\\0", 3)) == std::string_view::npos;
}

std::string FriendChatTools::TextOf(std::string bytes) {
    if (bytes.starts_with("\xEF\xBB\xBF")) bytes.erase(0, 3);
    return bytes;
}

std::optional<std::string> FriendChatTools::GetChatFileName(const std::string& fileName, const std::string& folderName,
                                                            const std::string& ownerName) {
    if (!CheckNames({&fileName, &folderName, &ownerName}, "GetChatFileName") ||
        !CheckOwner(ownerName, "GetChatFileName"))
        return std::nullopt;
    const std::string folder = CacheRoot() + "/" + ownerName + "/" + folderName;
    return EnsureFile(CacheRoot(), folder, folder + "/" + fileName, "GetChatFileName");
}

std::optional<std::string> FriendChatTools::GetListFileName(const std::string& ownerName) {
    if (!CheckNames({&ownerName}, "GetListFileName") || !CheckOwner(ownerName, "GetListFileName")) return std::nullopt;
    const std::string folder = CacheRoot() + "/" + ownerName;
    return EnsureFile(CacheRoot(), folder, folder + "/" + kListFileName, "GetListFileName");
}

std::optional<std::string> FriendChatTools::GetGmFilePath(const std::string& fileName) {
    if (!CheckNames({&fileName}, "GetGmFilePath")) return std::nullopt;
    return EnsureFile(GmRoot(), GmRoot(), GmRoot() + "/" + fileName, "GetGmFilePath");
}

bool FriendChatTools::DeleteFolderByName(const std::string& folderName) {
    std::string target = CacheRoot();
    if (folderName != kAllOwners) {
        if (!CheckNames({&folderName}, "DeleteFolderByName")) return false;
        target += "/" + folderName;
    }
    std::error_code ec;
    // A link is removed as a link: what it points to is never entered.
    const fs::file_status st = fs::symlink_status(target, ec);
    if (!fs::exists(st)) return true;
    fs::remove_all(target, ec);
    if (ec) {
        Fail("cannot delete " + target + ": " + ec.message());
        return false;
    }
    return true;
}

std::optional<std::vector<std::string>> FriendChatTools::GetAllChatFolder() {
    const std::string root = CacheRoot();
    std::error_code ec;
    if (!fs::is_directory(root, ec)) return std::nullopt;
    std::vector<std::string> names;
    fs::directory_iterator it(root, ec);
    if (ec) {
        Fail("cannot list " + root + ": " + ec.message());
        return std::nullopt;
    }
    for (const fs::directory_entry& entry : it) {
        std::error_code entryEc;
        if (entry.is_directory(entryEc)) names.push_back(entry.path().filename().string());
    }
    return names;
}

std::optional<std::string> FriendChatTools::ReadChatHistory(const std::string& path) {
    const fs::path file = Confined(path, "ReadChatHistory");
    if (file.empty()) return std::nullopt;
    std::error_code ec;
    if (!fs::is_regular_file(file, ec)) {
        Fail("ReadChatHistory: no such file: " + path);
        return std::nullopt;
    }
    const std::uintmax_t size = fs::file_size(file, ec);
    if (!ec && size > kMaxFileBytes) {
        Fail("ReadChatHistory: file larger than " + std::to_string(kMaxFileBytes) + " bytes: " + path);
        return std::nullopt;
    }
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        Fail("ReadChatHistory: cannot open " + path);
        return std::nullopt;
    }
    // Read in chunks and stop one byte past the limit, so a file that grows meanwhile is still
    // bounded and a small file costs no large buffer.
    std::string bytes;
    char chunk[64 * 1024];
    while (bytes.size() <= kMaxFileBytes && in.read(chunk, sizeof chunk).gcount() > 0)
        bytes.append(chunk, static_cast<std::size_t>(in.gcount()));
    if (in.bad()) {
        Fail("ReadChatHistory: cannot read " + path);
        return std::nullopt;
    }
    if (bytes.size() > kMaxFileBytes) {
        Fail("ReadChatHistory: file larger than " + std::to_string(kMaxFileBytes) + " bytes: " + path);
        return std::nullopt;
    }
    return TextOf(std::move(bytes));
}

bool FriendChatTools::WriteChatHistory(const std::string& path, std::string_view content) {
    // The reader drops one leading byte-order mark, so a text that begins with one is stored
    // behind another: it reads back whole.
    const std::string_view mark = "\xEF\xBB\xBF";
    const std::string_view prefix = content.starts_with(mark) ? mark : std::string_view();
    // What the reader would refuse is not written.
    if (prefix.size() + content.size() > kMaxFileBytes) {
        Fail("WriteChatHistory: text larger than " + std::to_string(kMaxFileBytes) + " bytes: " + path);
        return false;
    }
    const fs::path file = Confined(path, "WriteChatHistory");
    if (file.empty()) return false;
    std::error_code ec;
    if (!fs::is_directory(file.parent_path(), ec)) {
        Fail("WriteChatHistory: the folder does not exist: " + path);
        return false;
    }
    if (fs::is_directory(file, ec)) {
        Fail("WriteChatHistory: a folder, not a file: " + path);
        return false;
    }
    std::string bytes;
    bytes.reserve(prefix.size() + content.size());
    bytes.append(prefix).append(content);
    if (!engine::Files::WriteFileAtomic(file.string(), std::string_view(bytes))) {
        Fail("WriteChatHistory: cannot write " + path);
        return false;
    }
    return true;
}

void FriendChatTools::DeleteAllChilds(engine::Transform* parent) {
    if (!parent) return;
    // Copied: the engine may detach children while destroying them.
    const std::vector<engine::Transform*> children = parent->children();
    for (engine::Transform* child : children) engine::Object::Destroy(child->gameObject());
}

}  // namespace qv

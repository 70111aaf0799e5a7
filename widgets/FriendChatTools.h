// FriendChatTools: the local chat cache under the writable data folder. It builds (and creates
// on demand) the paths of history files data/"chatcache"/owner/folder/file and of the owner's
// "listcache.txt", reads and replaces the whole text of such a file, lists and deletes owner
// folders, builds the path of a local configuration file under data/"gm/Config", and destroys
// the children of an interface object. The texts are the scripts' own; nothing looks inside.
//
// The names and paths come from downloaded scripts, so they are hostile: a name must be one path
// component, and reads and writes only reach files that resolve (symlinks followed) inside the
// chat cache or the configuration folder. A refusal or a file-system failure logs with
// "[FriendChatTools]", touches nothing further and returns the empty result (the binding raises
// it to the script). Writes are atomic, so a crash leaves the old history. Stateless; main thread.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {
class Transform;
}

namespace qv {

class FriendChatTools {
public:
    // Largest history or list file read back; a bigger file is refused, not loaded.
    static constexpr std::size_t kMaxFileBytes = 16u << 20;
    static constexpr const char* kListFileName = "listcache.txt";
    // The folder name that means the whole cache to DeleteFolderByName; refused as an owner.
    static constexpr const char* kAllOwners = "all";

    // The path of one history file, its folders and an empty file made when missing; an
    // existing file is left as it is. Empty when a name is refused (the owner "all" too), the
    // file would resolve outside the cache (a linked folder on the way), or a creation fails.
    static std::optional<std::string> GetChatFileName(const std::string& fileName, const std::string& folderName,
                                                      const std::string& ownerName);
    // The path of the owner's list file, made as above.
    static std::optional<std::string> GetListFileName(const std::string& ownerName);
    // Deletes one owner folder, or the whole cache for exactly "all". A missing folder is the
    // normal empty case (true). False on a refused name or a failed deletion.
    static bool DeleteFolderByName(const std::string& folderName);
    // The owner folder names directly inside the cache, in listing order; empty (none) when the
    // cache folder does not exist.
    static std::optional<std::vector<std::string>> GetAllChatFolder();
    // The whole text of a history file, verbatim but for a leading byte-order mark. Empty when
    // the path is refused, missing, not a regular file or over kMaxFileBytes.
    static std::optional<std::string> ReadChatHistory(const std::string& path);
    // Replaces the file with `content` (UTF-8, no byte-order mark of its own; a text that begins
    // with U+FEFF is stored behind one more, so it reads back whole). The folder must exist, and
    // the file may not be larger than kMaxFileBytes, which the reader would refuse.
    static bool WriteChatHistory(const std::string& path, std::string_view content);
    // Asks the engine to destroy every direct child; they go at the end of the frame (and still
    // count as children until then). A null parent does nothing.
    static void DeleteAllChilds(engine::Transform* parent);
    // The path of a local configuration file, its folder and an empty file made when missing.
    static std::optional<std::string> GetGmFilePath(const std::string& fileName);
    // This runtime never runs inside an editor, so only the device layout is used.
    static bool IsEditor() { return false; }

    // True when the name is one path component: not empty, ".", ".." and free of '/', '\\',
    // NUL and the mark of the client's own temporaries (engine::Files::kAtomicTemporaryMark),
    // which the start-up sweep would take for a leftover.
    static bool IsSingleComponent(std::string_view name);
    // The text of a history file's bytes: the leading byte-order mark removed.
    static std::string TextOf(std::string bytes);

    static std::string CacheRoot();
    static std::string GmRoot();
};

}  // namespace qv

// The zip helper on raw archive bytes (a downloaded zip patch, the packaged server list).
// Properties: extraction writes only inside the target folder (nothing beside it, no links, the
// marker beside it untouched); no file it writes exceeds the per-entry cap; extracting again
// without overwrite changes nothing; an entry found by name holds 1 to cap bytes.
//
// Input: the archive. The entry cap is lowered so a hostile archive costs little disk.
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "engine/io/Files.h"
#include "foundation/ZipHelper.h"
#include "fuzz/FuzzSupport.h"

namespace {

namespace fs = std::filesystem;

constexpr uint64_t kEntryCap = 1u << 20;
const char* const kMarker = "marker.txt";

// Every path below the folder with the size of each file (-1 for folders).
std::map<std::string, int64_t> Tree(const fs::path& root) {
    std::map<std::string, int64_t> out;
    std::error_code ec;
    for (auto it = fs::recursive_directory_iterator(root, fs::directory_options::none, ec);
         !ec && it != fs::recursive_directory_iterator(); it.increment(ec)) {
        const std::string rel = it->path().lexically_relative(root).string();
        QV_FUZZ_CHECK(!it->is_symlink(), "extraction made a link: " + rel);
        out[rel] = it->is_regular_file() ? static_cast<int64_t>(it->file_size()) : -1;
    }
    return out;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    qvfuzz::EnsureEngine();
    qv::ZipHelper::MaxEntrySize = kEntryCap;
    const fs::path root = fs::path(qvfuzz::ScratchDir()) / "zip";
    const fs::path target = root / "out" / "in";
    qvfuzz::ClearFolder(root.string());
    fs::create_directories(target);
    engine::Files::WriteFileAtomic((root / kMarker).string(), std::string_view("marker"));
    engine::Files::WriteFileAtomic((root / "out" / kMarker).string(), std::string_view("marker"));

    const std::span<const uint8_t> archive(data, size);
    qv::ZipHelper::UnZip(archive, target.string(), true);

    // Only the two markers and the target folder may be beside what the archive wrote.
    const auto all = Tree(root);
    for (const auto& [path, bytes] : all) {
        const bool inside = path.rfind("out/in/", 0) == 0;
        QV_FUZZ_CHECK(
            inside || path == kMarker || path == "out" || path == "out/in" || path == std::string("out/") + kMarker,
            "extraction wrote outside its folder: " + path);
        if (inside)
            QV_FUZZ_CHECK(bytes <= static_cast<int64_t>(kEntryCap), "an extracted file is above the cap: " + path);
    }
    for (const char* marker : {kMarker, "out/marker.txt"}) {
        QV_FUZZ_CHECK(engine::Files::ReadAllText((root / marker).string()) == std::string("marker"),
                      std::string("extraction changed the file beside its folder: ") + marker);
    }

    // Without overwrite, files already there are kept: a second pass adds nothing new.
    const auto before = Tree(target);
    qv::ZipHelper::UnZip(archive, target.string(), false);
    QV_FUZZ_CHECK(Tree(target) == before, "extracting again without overwrite changed the folder");

    for (const auto& [path, bytes] : before) {
        if (bytes <= 0) continue;  // folders, and empty entries, which the finder skips
        const std::string name = fs::path(path).filename().string();
        auto [found, contents] = qv::ZipHelper::UnZipToBuffer(archive, name);
        QV_FUZZ_CHECK(found, "an extracted file is not found by name: " + name);
        QV_FUZZ_CHECK(!contents.empty() && contents.size() <= kEntryCap,
                      "an entry found by name is empty or above the cap");
    }
    return 0;
}

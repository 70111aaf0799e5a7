// The content packer: turns a content folder of bundle descriptions into bundle files, the main
// manifest bundle, "FileList.json" (name, size, lower-case MD5 per file) and "FileList.json.md5".
// The description format is documented in content/README.md (an asset may also be generated:
// {"name": N, "generate": BYTES}, deterministic bytes that do not compress); the bundle format in
// engine/bundles/AssetBundle.h. Single-threaded.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace qvbundle {

struct PackOptions {
    std::string contentDir;  // holds bundles/*.json
    std::string outDir;      // bundles go to outDir/<platform>/
    std::string platform = "Linux";
    int xorKey = 0;  // non-zero: every bundle file is masked with its low byte
    // Optional: a folder laid out like the content folder whose files replace or add to the
    // content's (descriptions, scripts, tables, assets).
    std::string overlayDir;
    // Optional: another packed tree (its outDir); each of its script bundles whose scripts differ
    // from this pack's is warned about on stderr.
    std::string compareDir;
};

// False after printing the reason to stderr; nothing half-written is left under a final name.
bool Pack(const PackOptions& options);

// 32 lower-case hex digits.
std::string Md5Hex(const std::vector<uint8_t>& bytes);

}  // namespace qvbundle

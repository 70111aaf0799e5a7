/*
 * Packs a content folder into one platform's set of bundle files, each a zip whose bytes may be
 * XORed with a one-byte mask. Pack reads the JSON descriptions into BundlePlan values held in
 * memory, checks names and dependencies across them, and only then writes output. WriteZip turns
 * each plan into zip bytes, and the emit step inside Pack masks, writes and digests them. Those
 * digests feed two indexes, the manifest bundle and FileList.json, so both are written after the
 * bundles they describe. File lookups go through Source and ListSources, which read the overlay
 * folder that Pack sets first. Helpers report a failure on stderr and return false or an empty
 * optional, which stops the run.
 */
#include "tools/qvbundle/Packer.h"

#include <cryptopp/hex.h>
#include <cryptopp/md5.h>
#include <zip.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <list>
#include <map>
#include <nlohmann/json.hpp>
#include <optional>
#include <set>

namespace qvbundle {
namespace fs = std::filesystem;
using nlohmann::json;

namespace {

// BundleFileName compares exactly the last 8 characters with this text, so its length and that
// number must change together.
constexpr const char* kExt = ".vanta3d";

// One asset with its content already loaded. WriteZip hands libzip a pointer to these bytes
// instead of a copy, so the plan must stay alive and unchanged until the archive is closed.
struct AssetPlan {
    std::string name;
    std::string type;
    std::vector<uint8_t> bytes;
};

// What a description asks for, complete before any output exists. The name serves as output file
// name, manifest key and dependency target, so it must be unique within a run.
struct BundlePlan {
    std::string name;  // lower case, extension and variant included
    std::string variant;
    bool streamedScene = false;
    // Full bundle file names in the form BundleFileName gives, so they can be compared directly
    // with the names of other plans.
    std::vector<std::string> deps;
    std::vector<AssetPlan> assets;
};

// The overlay folder of the running Pack (empty without one): a file under it replaces or adds
// to the file of the same relative path under the content folder. The packer is single-threaded.
fs::path gOverlay;

// contentDir / relative, or the overlay's file of that path when it has one.
fs::path Source(const fs::path& contentDir, const fs::path& relative) {
    if (!gOverlay.empty()) {
        fs::path over = gOverlay / relative;
        if (fs::is_regular_file(over)) return over;
    }
    return contentDir / relative;
}

// Regular files of the folder `relative` (recursively or not) in the content and the overlay,
// by path relative to that folder; the overlay's file wins. Empty optional when the folder is
// in neither.
std::optional<std::map<std::string, fs::path>> ListSources(const fs::path& contentDir, const fs::path& relative,
                                                           bool recursive) {
    // Stays empty until a root is found, so a caller can tell a missing folder (no map) from one
    // that exists without files (empty map). The map is sorted by relative path, which makes the
    // order of assets independent of the order in which the file system lists them.
    std::optional<std::map<std::string, fs::path>> files;
    // The overlay must come second: both roots produce the same key for the same relative path,
    // and the later assignment replaces the earlier one.
    for (const fs::path& root : {contentDir / relative, gOverlay.empty() ? fs::path() : gOverlay / relative}) {
        if (root.empty() || !fs::is_directory(root)) continue;
        if (!files) files.emplace();
        auto add = [&](const fs::directory_entry& e) {
            if (e.is_regular_file()) (*files)[fs::relative(e.path(), root).generic_string()] = e.path();
        };
        if (recursive) {
            for (const auto& e : fs::recursive_directory_iterator(root)) add(e);
        } else {
            for (const auto& e : fs::directory_iterator(root)) add(e);
        }
    }
    return files;
}

// Bytes that do not compress, the same for the same name and size: a generated asset stands for
// a large piece of content.
std::vector<uint8_t> GeneratedBytes(const std::string& name, size_t size) {
    // The name is folded into the seed and a xorshift generator then produces the bytes. The size
    // only decides how many are taken, so a smaller asset of the same name is a prefix of a larger
    // one. Changing a constant or a shift changes the content, and with it the digest of each
    // bundle that holds a generated asset.
    uint64_t state = 0x9e3779b97f4a7c15ull;
    for (unsigned char c : name) state = (state ^ c) * 0x100000001b3ull;
    std::vector<uint8_t> bytes(size);
    for (auto& b : bytes) {
        state ^= state << 13;
        state ^= state >> 7;
        state ^= state << 17;
        b = static_cast<uint8_t>(state >> 24);
    }
    return bytes;
}

std::string Lower(std::string s) {
    // The lambda takes an unsigned char because std::tolower is undefined for negative values,
    // which a plain char can hold for bytes above 127.
    std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return s;
}

// Returns false so that a bool function can report and leave in one statement. Functions that
// return an optional call it and then return std::nullopt themselves.
bool Fail(const std::string& why) {
    std::cerr << "qvbundle: " << why << "\n";
    return false;
}

// An empty file gives an empty vector; only a file that can't be opened gives no value.
std::optional<std::vector<uint8_t>> ReadFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return std::nullopt;
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Writes to a sibling file and renames it over the target, so a failed write leaves the previous
// file as it was. The temporary sits in the same folder to keep the rename within one file system.
bool WriteFileAtomic(const fs::path& path, const std::vector<uint8_t>& bytes) {
    fs::path tmp = path;
    tmp += ".tmp";
    {
        std::ofstream out(tmp, std::ios::binary | std::ios::trunc);
        if (!out) return Fail("can't write " + tmp.string());
        out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
        // Buffered data may not have reached the file yet; flushing first lets the check below see
        // a late error such as a full disk. The enclosing block then closes the stream before the
        // rename.
        out.flush();
        if (!out) return Fail("can't write " + tmp.string());
    }
    std::error_code ec;
    fs::rename(tmp, path, ec);
    if (ec) return Fail("can't rename " + tmp.string() + ": " + ec.message());
    return true;
}

// Chooses the asset type from the extension in any letter case, so "Hero.PNG" is a Texture2D.
// Unlisted extensions, .lua and .json among them, become a TextAsset.
std::string TypeOf(const fs::path& file) {
    std::string ext = Lower(file.extension().string());
    if (ext == ".prefab") return "Template";
    if (ext == ".png" || ext == ".jpg" || ext == ".jpeg") return "Texture2D";
    if (ext == ".wav") return "AudioClip";
    if (ext == ".mat") return "Material";
    if (ext == ".scene") return "Scene";
    if (ext == ".anim") return "AnimationClip";
    if (ext == ".controller") return "AnimatorController";
    return "TextAsset";
}

// Text assets keep their file name (scripts are looked up as "Main.lua"); templates are found
// by their lower-cased template name; other assets by their stem.
std::string DefaultName(const fs::path& file, const std::string& type) {
    if (type == "TextAsset") return file.filename().string();
    if (type == "Template") return Lower(file.stem().string());
    return file.stem().string();
}

// Builds the file name as lower-cased name, extension, then variant: "Hero" with variant "HD"
// gives "hero.vanta3d.hd". A name that already ends in the extension doesn't get it twice. The
// size test comes first because the subtraction would wrap around for a shorter name.
std::string BundleFileName(const std::string& name, const std::string& variant) {
    std::string base = Lower(name);
    if (base.size() < 8 || base.compare(base.size() - 8, 8, kExt) != 0) base += kExt;
    return variant.empty() ? base : base + "." + Lower(variant);
}

bool AddFile(BundlePlan& bundle, const fs::path& file, const json& entry, const fs::path& contentDir) {
    auto bytes = ReadFile(file);
    if (!bytes) return Fail("missing file " + file.string() + " for bundle " + bundle.name);
    // The entry's own type and name win over the derived ones. The type is settled first because
    // the default name depends on it: "Door.txt" is named "Door.txt" as a TextAsset but "door"
    // when the entry says Template.
    std::string type = entry.value("type", TypeOf(file));
    std::string name = entry.value("name", DefaultName(file, type));
    (void)contentDir;
    bundle.assets.push_back({name, type, std::move(*bytes)});
    return true;
}

// Fills one plan from a description. Each item of "assets" is tried as a file, then as generated
// bytes, then as a sprite, so "file" wins when several keys are present. Items of "folders"
// follow, after the single assets. The bundle's name falls back to the stem of the description
// file.
bool ReadAssetBundle(const json& desc, const fs::path& descPath, const fs::path& contentDir, BundlePlan& bundle) {
    bundle.name = BundleFileName(desc.value("name", descPath.stem().string()), desc.value("variant", ""));
    bundle.variant = Lower(desc.value("variant", ""));
    bundle.streamedScene = desc.value("streamedScene", false);
    // Dependencies are resolved without a variant: "Common" becomes "common.vanta3d", and Pack
    // later requires a bundle with exactly that name.
    for (const auto& d : desc.value("deps", json::array()))
        bundle.deps.push_back(BundleFileName(d.get<std::string>(), ""));
    for (const auto& a : desc.value("assets", json::array())) {
        if (a.contains("file")) {
            if (!AddFile(bundle, Source(contentDir, a["file"].get<std::string>()), a, contentDir)) return false;
        } else if (a.contains("generate")) {
            const auto& size = a["generate"];
            // The limit is 64 shifted left by 20, or 67108864 bytes, and that exact size is still
            // accepted. The type test must come first, since it keeps negative, fractional and
            // text values away from the conversion.
            if (!size.is_number_unsigned() || size.get<uint64_t>() > (uint64_t{64} << 20))
                return Fail(descPath.string() + ": \"generate\" takes a size of at most 64 MiB");
            const std::string name = a.value("name", "");
            bundle.assets.push_back({name, a.value("type", "TextAsset"), GeneratedBytes(name, size.get<size_t>())});
        } else if (a.value("type", "") == "Sprite") {
            // A sprite has no file of its own. Its content is a small JSON text that refers to a
            // texture by name and gives the rectangle, pivot and scale, with defaults for keys the
            // description omits.
            json sprite = {{"texture", a.value("texture", "")},
                           {"rect", a.value("rect", json::array({0, 0, 0, 0}))},
                           {"pivot", a.value("pivot", json::array({0.5, 0.5}))},
                           {"pixelsPerUnit", a.value("pixelsPerUnit", 100.0)}};
            std::string text = sprite.dump();
            bundle.assets.push_back({a.value("name", ""), "Sprite", std::vector<uint8_t>(text.begin(), text.end())});
        } else {
            return Fail(descPath.string() + ": an asset needs \"file\" or the type Sprite");
        }
    }
    for (const auto& f : desc.value("folders", json::array())) {
        const std::string dir = f.value("dir", "");
        // Not recursive: files in subfolders are not picked up here.
        auto listed = ListSources(contentDir, dir, false);
        if (!listed) return Fail("missing folder " + (contentDir / dir).string() + " for bundle " + bundle.name);
        std::vector<fs::path> files;
        for (const auto& [relative, file] : *listed) files.push_back(file);
        // Holds at most a type for the whole folder. It never carries a name, so each file gets
        // its default one.
        json folderEntry = json::object();
        if (f.contains("type")) folderEntry["type"] = f["type"];
        for (const auto& file : files) {
            if (!AddFile(bundle, file, folderEntry, contentDir)) return false;
        }
    }
    return true;
}

// One text bundle per folder of a tree: files directly in the tree's root go to "Lua" (or
// "Lua_" + prefix), files of folder a/b to "Lua_" + [prefix_] + "a_b"; each once per suffix.
bool ReadTextTree(const json& desc, const fs::path& contentDir, std::vector<BundlePlan>& out) {
    const std::string dir = desc.value("dir", "");
    auto listed = ListSources(contentDir, dir, true);
    if (!listed) return Fail("missing text tree " + (contentDir / dir).string());
    std::string prefix = desc.value("prefix", "");
    std::vector<std::string> suffixes;
    // Without "suffixes" the list holds one empty suffix, giving one bundle per folder. With ""
    // and "_x", the root files go into both "lua.vanta3d" and "lua_x.vanta3d", with the same
    // assets.
    for (const auto& s : desc.value("suffixes", json::array({""}))) suffixes.push_back(s.get<std::string>());
    std::map<std::string, std::vector<fs::path>> byFolder;  // relative folder -> files
    byFolder[""];
    for (const auto& [relative, file] : *listed) {
        // A file directly in the root has an empty parent path and so lands in the "" group.
        std::string rel = fs::path(relative).parent_path().generic_string();
        byFolder[rel].push_back(file);
    }
    for (auto& [folder, files] : byFolder) {
        if (files.empty()) continue;
        // By file name, whichever folder (content or overlay) each came from.
        std::sort(files.begin(), files.end(),
                  [](const fs::path& a, const fs::path& b) { return a.filename() < b.filename(); });
        std::string path = prefix;
        if (!folder.empty()) path = path.empty() ? folder : path + "/" + folder;
        std::string base = "Lua";
        if (!path.empty()) {
            // With prefix "ui" and folder "a/b" the path "ui/a/b" becomes "ui_a_b", and the bundle
            // "lua_ui_a_b.vanta3d". Folders "a/b" and "a_b" therefore map to the same name, which
            // Pack refuses as a duplicate.
            std::replace(path.begin(), path.end(), '/', '_');
            base += "_" + path;
        }
        for (const auto& suffix : suffixes) {
            BundlePlan bundle;
            bundle.name = BundleFileName(base + suffix, "");
            for (const auto& file : files) {
                if (!AddFile(bundle, file, json{{"type", "TextAsset"}}, contentDir)) return false;
            }
            out.push_back(std::move(bundle));
        }
    }
    return true;
}

// Builds the archive in the file tmp, reads it back and deletes that file. The result is the plain
// zip; masking is left to the caller.
std::optional<std::vector<uint8_t>> WriteZip(const BundlePlan& bundle, const fs::path& tmp) {
    json header = {{"format", 1},
                   {"name", bundle.name},
                   {"variant", bundle.variant},
                   {"streamedScene", bundle.streamedScene},
                   {"assets", json::array()}};
    std::set<std::string> entries;
    // A list keeps its elements in place as it grows, so the pointers stored in files remain
    // valid.
    std::list<std::vector<uint8_t>> buffers;  // libzip reads them at zip_close
    std::vector<std::pair<std::string, const std::vector<uint8_t>*>> files;
    for (const auto& a : bundle.assets) {
        // The running number keeps entry names distinct even when two assets share a name: the
        // first asset "Main.lua" is stored as "assets/0_Main.lua". Readers find the entry through
        // the header, not by building this name again.
        std::string entry = "assets/" + std::to_string(files.size()) + "_" + a.name;
        header["assets"].push_back({{"name", a.name}, {"type", a.type}, {"entry", entry}});
        files.emplace_back(entry, &a.bytes);
    }
    std::string headerText = header.dump(1);
    buffers.emplace_back(headerText.begin(), headerText.end());
    // The header can only be written once the entry names are known, yet it goes in front so that
    // bundle.json is the first entry. The assets were numbered before this insertion, so their
    // numbers still start at 0.
    files.insert(files.begin(), {"bundle.json", &buffers.back()});

    int error = 0;
    zip_t* archive = zip_open(tmp.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &error);
    if (!archive) {
        Fail("can't create " + tmp.string());
        return std::nullopt;
    }
    for (const auto& [entry, bytes] : files) {
        // The final 0 tells libzip not to free the buffer, which stays owned by the plan or by the
        // buffers list.
        zip_source_t* source = zip_source_buffer(archive, bytes->data(), bytes->size(), 0);
        zip_int64_t index = source ? zip_file_add(archive, entry.c_str(), source, ZIP_FL_ENC_UTF_8) : -1;
        if (index < 0) {
            // libzip takes over a source only when the add succeeds, so after a failure it must be
            // freed here.
            if (source) zip_source_free(source);
            zip_discard(archive);
            Fail("can't add " + entry + " to " + bundle.name);
            return std::nullopt;
        }
        // A fixed time keeps the bytes, and so the file list's digests, the same from build to build.
        zip_file_set_mtime(archive, static_cast<zip_uint64_t>(index), 315532800, 0);
    }
    // The entries are written at this point, so disk errors show up here. A failed close leaves
    // the archive open, and it then has to be discarded.
    if (zip_close(archive) != 0) {
        Fail("can't write " + tmp.string());
        zip_discard(archive);
        return std::nullopt;
    }
    auto bytes = ReadFile(tmp);
    std::error_code ec;
    fs::remove(tmp, ec);
    if (!bytes) Fail("can't read back " + tmp.string());
    return bytes;
}

// The assets (name -> bytes) of a packed bundle file, or none when it cannot be read.
std::optional<std::map<std::string, std::vector<uint8_t>>> ReadBundleAssets(const fs::path& file, uint8_t mask) {
    auto bytes = ReadFile(file);
    if (!bytes) return std::nullopt;
    // XOR with the same byte undoes itself: 0x50 with mask 0x21 is stored as 0x71, and 0x71 with
    // 0x21 gives 0x50 again. The mask must match the one the file was packed with.
    if (mask != 0) {
        for (auto& b : *bytes) b ^= mask;
    }
    zip_error_t error;
    zip_error_init(&error);
    // The archive reads straight from bytes, which must not be changed or released before
    // zip_close at the end.
    zip_source_t* source = zip_source_buffer_create(bytes->data(), bytes->size(), 0, &error);
    zip_t* archive = source ? zip_open_from_source(source, ZIP_RDONLY, &error) : nullptr;
    zip_error_fini(&error);
    if (!archive) {
        if (source) zip_source_free(source);
        return std::nullopt;
    }
    auto entry = [archive](const std::string& name) -> std::optional<std::vector<uint8_t>> {
        zip_stat_t st;
        // Sizes above 1 GiB are refused before memory is reserved for them.
        if (zip_stat(archive, name.c_str(), 0, &st) != 0 || !(st.valid & ZIP_STAT_SIZE) || st.size > (1u << 30))
            return std::nullopt;
        zip_file_t* f = zip_fopen(archive, name.c_str(), 0);
        if (!f) return std::nullopt;
        std::vector<uint8_t> out(st.size);
        // An empty entry is valid and skips the read. For others, a count that differs from the
        // recorded size makes the entry count as unreadable.
        const zip_int64_t n = out.empty() ? 0 : zip_fread(f, out.data(), out.size());
        zip_fclose(f);
        if (n < 0 || static_cast<zip_uint64_t>(n) != st.size) return std::nullopt;
        return out;
    };
    std::optional<std::map<std::string, std::vector<uint8_t>>> assets;
    if (auto head = entry("bundle.json")) {
        // The last argument turns off exceptions: broken JSON yields a discarded value, which
        // fails the is_object test, and the function returns no map.
        json header = json::parse(head->begin(), head->end(), nullptr, false);
        if (header.is_object() && header.value("assets", json()).is_array()) {
            assets.emplace();
            for (const auto& a : header["assets"]) {
                // Malformed items are skipped one by one, so the remaining assets can still be
                // compared.
                if (!a.is_object() || !a.value("name", json()).is_string() || !a.value("entry", json()).is_string())
                    continue;
                if (auto data = entry(a["entry"].get<std::string>())) (*assets)[a["name"].get<std::string>()] = *data;
            }
        }
    }
    zip_close(archive);
    return assets;
}

// Warns about each script bundle of the other tree holding a script that this pack changes or
// lacks: a client that starts on the other tree and patches from this one runs this pack's.
void WarnScriptDifferences(const std::vector<BundlePlan>& bundles, const fs::path& otherDir, uint8_t mask) {
    for (const auto& b : bundles) {
        // Bundle names are already lower case, so this matches the "Lua" bundles ReadTextTree
        // makes, along with any other bundle whose name starts that way.
        if (b.name.rfind("lua", 0) != 0) continue;
        const fs::path other = otherDir / b.name;
        // A bundle that exists only in this pack has nothing to be compared with.
        if (!fs::exists(other)) continue;
        // The other tree is read with this run's mask. If it was packed with another, it can't be
        // opened as a zip and the warning below is printed instead of a comparison.
        auto theirs = ReadBundleAssets(other, mask);
        if (!theirs) {
            std::cerr << "qvbundle: warning: cannot read " << other.string() << " to compare its scripts\n";
            continue;
        }
        std::string changes;
        auto note = [&changes](const std::string& text) { changes += (changes.empty() ? "" : ", ") + text; };
        // Scripts this pack adds are harmless (a patch may bring new ones); changed or missing
        // ones replace what the other tree's client would run.
        auto isScript = [](const std::string& name) {
            return name.size() > 4 && name.compare(name.size() - 4, 4, ".lua") == 0;
        };
        // Two passes: this one finds changed scripts, the next finds scripts only the other tree
        // has. If theirs holds Main.lua and Old.lua, and this pack a changed Main.lua and a
        // New.lua, the note reads "Main.lua differs, Old.lua missing".
        for (const auto& a : b.assets) {
            auto it = theirs->find(a.name);
            if (isScript(a.name) && it != theirs->end() && it->second != a.bytes) note(a.name + " differs");
        }
        for (const auto& [name, data] : *theirs) {
            if (isScript(name) &&
                std::none_of(b.assets.begin(), b.assets.end(), [&n = name](const AssetPlan& a) { return a.name == n; }))
                note(name + " missing");
        }
        if (!changes.empty())
            std::cerr << "qvbundle: warning: the script bundle " << b.name << " of " << otherDir.string()
                      << " differs from this pack (" << changes << "): a client of that tree that patches from this "
                      << "one runs this pack's scripts\n";
    }
}

// The package's layer table: content/layers.json ({"Name": slot}) copied beside the platform
// folder as "Layers.json" after a check that every slot is a user slot number.
bool WriteLayerTable(const fs::path& contentDir, const fs::path& outDir) {
    fs::path source = Source(contentDir, "layers.json");
    // The table is optional: without one nothing is written and the pack goes on.
    if (!fs::exists(source)) return true;
    auto bytes = ReadFile(source);
    json table = bytes ? json::parse(bytes->begin(), bytes->end(), nullptr, false) : json();
    if (!table.is_object()) return Fail("damaged layer table " + source.string());
    for (const auto& [name, slot] : table.items()) {
        // The integer test must precede the conversions, since converting a text value would
        // throw. A slot written as 8.0 is refused too, because JSON parsing makes it a
        // floating-point number.
        if (name.empty() || !slot.is_number_integer() || slot.get<int>() < 8 || slot.get<int>() > 31)
            return Fail(source.string() + ": layer \"" + name + "\" needs a user slot from 8 to 31");
    }
    std::string text = table.dump(1);
    return WriteFileAtomic(outDir / "Layers.json", std::vector<uint8_t>(text.begin(), text.end()));
}

}  // namespace

// Gives 32 lower-case hex digits, high half of each byte first, so the byte 0x0a becomes "0a" with
// its leading zero kept.
std::string Md5Hex(const std::vector<uint8_t>& bytes) {
    CryptoPP::Weak::MD5 md5;
    uint8_t digest[CryptoPP::Weak::MD5::DIGESTSIZE];
    md5.CalculateDigest(digest, bytes.data(), bytes.size());
    static const char* hex = "0123456789abcdef";
    std::string out;
    for (uint8_t b : digest) {
        out += hex[b >> 4];
        out += hex[b & 15];
    }
    return out;
}

bool Pack(const PackOptions& options) {
    fs::path contentDir = options.contentDir;
    // Must be set before the first Source or ListSources call. Assigning it on each run also
    // clears an overlay left from an earlier Pack in the same process.
    gOverlay = options.overlayDir;
    if (!gOverlay.empty() && !fs::is_directory(gOverlay)) return Fail("missing overlay " + gOverlay.string());
    // Descriptions take part in the overlay as well, so it can replace one or add new bundles.
    auto listedDescs = ListSources(contentDir, "bundles", false);
    if (!listedDescs) return Fail("no bundle descriptions in " + (contentDir / "bundles").string());
    std::vector<fs::path> descs;
    for (const auto& [relative, file] : *listedDescs) {
        if (file.extension() == ".json") descs.push_back(file);
    }

    std::vector<BundlePlan> bundles;
    for (const auto& path : descs) {
        auto bytes = ReadFile(path);
        json desc = bytes ? json::parse(bytes->begin(), bytes->end(), nullptr, false) : json();
        if (!desc.is_object()) return Fail("damaged description " + path.string());
        if (desc.value("kind", "bundle") == "lua") {
            if (!ReadTextTree(desc, contentDir, bundles)) return false;
        } else {
            BundlePlan bundle;
            if (!ReadAssetBundle(desc, path, contentDir, bundle)) return false;
            bundles.push_back(std::move(bundle));
        }
    }
    // Names are collected in full before dependencies are checked, so a bundle may depend on one
    // described later. Nothing has been written yet, so a refusal up to this stage leaves the
    // output folder untouched.
    std::set<std::string> names;
    for (const auto& b : bundles) {
        if (!names.insert(b.name).second) return Fail("two bundles named " + b.name);
    }
    for (const auto& b : bundles) {
        for (const auto& d : b.deps) {
            if (!names.count(d)) return Fail(b.name + " depends on the unknown bundle " + d);
        }
    }

    fs::path outDir = fs::path(options.outDir) / options.platform;
    std::error_code ec;
    fs::create_directories(outDir, ec);
    if (ec) return Fail("can't create " + outDir.string());

    json manifest = {
        {"bundles", json::array()}, {"variants", json::array()}, {"deps", json::object()}, {"hash", json::object()}};
    json fileList = json::object();
    // Only the low byte of the key counts: 0x1234 masks with 0x34, while 256 gives 0, which means
    // no masking.
    uint8_t mask = static_cast<uint8_t>(options.xorKey & 255);
    // Writes one bundle and records it in fileList. The digest and size are taken after masking,
    // so they describe the file as it lies on disk.
    auto emit = [&](const BundlePlan& bundle, const std::string& fileName) -> std::optional<std::string> {
        auto bytes = WriteZip(bundle, outDir / (fileName + ".zip.tmp"));
        if (!bytes) return std::nullopt;
        if (mask != 0) {
            for (auto& b : *bytes) b ^= mask;
        }
        if (!WriteFileAtomic(outDir / fileName, *bytes)) return std::nullopt;
        std::string md5 = Md5Hex(*bytes);
        fileList[fileName] = {{"name", fileName}, {"size", bytes->size()}, {"MD5", md5}};
        return md5;
    };
    for (const auto& b : bundles) {
        auto md5 = emit(b, b.name);
        if (!md5) return false;
        manifest["bundles"].push_back(b.name);
        if (!b.variant.empty()) manifest["variants"].push_back(b.name);
        if (!b.deps.empty()) manifest["deps"][b.name] = b.deps;
        manifest["hash"][b.name] = *md5;
    }
    // Packed last because it carries the digests of the other bundles. It doesn't list itself, but
    // emit still adds it to the file list. Its file name keeps the platform's letter case, while
    // the name in its header is lower-cased.
    BundlePlan manifestBundle;
    manifestBundle.name = Lower(options.platform);
    std::string manifestText = manifest.dump(1);
    manifestBundle.assets.push_back(
        {"AssetBundleManifest", "AssetBundleManifest", std::vector<uint8_t>(manifestText.begin(), manifestText.end())});
    if (!emit(manifestBundle, options.platform)) return false;

    if (!WriteLayerTable(contentDir, options.outDir)) return false;

    // Must follow the last emit call, or the list would lack a bundle. The list is stored
    // unmasked, and its own digest goes into a second file as bare hex text with no line break.
    std::string listText = fileList.dump(1);
    std::vector<uint8_t> listBytes(listText.begin(), listText.end());
    std::string listMd5 = Md5Hex(listBytes);
    if (!WriteFileAtomic(outDir / "FileList.json", listBytes) ||
        !WriteFileAtomic(outDir / "FileList.json.md5", std::vector<uint8_t>(listMd5.begin(), listMd5.end()))) {
        return false;
    }
    // Runs after the output is complete and only prints warnings, so differences don't make the
    // pack fail.
    if (!options.compareDir.empty())
        WarnScriptDifferences(bundles, fs::path(options.compareDir) / options.platform, mask);
    // The extra one counts the manifest bundle.
    std::cout << "qvbundle: " << bundles.size() + 1 << " bundles in " << outDir.string() << "\n";
    return true;
}

}  // namespace qvbundle

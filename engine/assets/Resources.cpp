/*
 * Loads files from the resources folder into typed assets and keeps them in one static map. Each
 * loader gives Cached() a key with a type prefix and a function that makes the asset; that
 * function runs only when the map has no valid asset under the key. Sprites are built on
 * LoadTexture(), so loading one can fill two entries. Entries leave through a sweep that counts
 * references, through UnloadAsset() or through Clear(); asynchronous sweeps wait in a second list
 * until Update() runs them.
 */
#include "engine/assets/Resources.h"

#include <cctype>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "engine/core/Application.h"
#include "engine/core/Debug.h"
#include "engine/core/JsonReader.h"
#include "engine/core/MemoryCleanup.h"
#include "engine/io/Files.h"

namespace engine {
namespace {

// Allocated once and not deleted, so cached assets aren't destroyed during static teardown at
// exit, when things they use may be gone.
std::map<std::string, std::shared_ptr<Asset>>& Cache() {
    static auto* cache = new std::map<std::string, std::shared_ptr<Asset>>();
    return *cache;
}

// Resource paths are relative and stay inside the resources folder.
bool SafePath(const std::string& path) {
    if (path.empty() || path.front() == '/' || path.find('\\') != std::string::npos) return false;
    std::filesystem::path p(path);
    // Compared part by part: "a/../b" is refused, while "a..b" is an ordinary name.
    for (const auto& part : p) {
        if (part == "..") return false;
    }
    return true;
}

// The first existing file for the path with one of the extensions.
std::string FindFile(const std::string& path, std::initializer_list<const char*> extensions) {
    if (!SafePath(path)) {
        Debug::LogError("[Resources] refused path '" + path + "'");
        return {};
    }
    std::error_code ec;
    // Order decides when several files share a path: the first extension wins. With `ec`, a file
    // system error counts as no file instead of throwing.
    for (const char* ext : extensions) {
        std::string file = Resources::Root() + path + ext;
        if (std::filesystem::is_regular_file(file, ec)) return file;
    }
    return {};
}

bool ReadBytes(const std::string& file, std::vector<uint8_t>& out) {
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        Debug::LogError("[Resources] can't read '" + file + "'");
        return false;
    }
    out.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    return true;
}

std::string NameOf(const std::string& path) {
    auto slash = path.find_last_of('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

template <class T, class Make>
std::shared_ptr<T> Cached(const std::string& key, Make make) {
    auto& cache = Cache();
    // An entry that was invalidated falls through, is made again and overwritten. A null result
    // isn't stored, so a failed load is tried afresh on the next call.
    if (auto it = cache.find(key); it != cache.end()) {
        if (auto hit = std::dynamic_pointer_cast<T>(it->second); hit && hit->IsValid()) return hit;
    }
    std::shared_ptr<T> made = make();
    if (made) cache[key] = made;
    return made;
}

}  // namespace

std::string Resources::Root() { return Application::dataPath() + "/Resources/"; }

std::shared_ptr<TextAsset> Resources::LoadText(const std::string& path) {
    return Cached<TextAsset>("text:" + path, [&]() -> std::shared_ptr<TextAsset> {
        // The empty extension comes last, so a path that already carries its extension is still
        // found: "a/b.yaml" finds no "a/b.yaml.txt" or the like, then matches as it stands.
        std::string file = FindFile(path, {".txt", ".json", ".bytes", ".lua", ".xml", ".csv", ""});
        std::vector<uint8_t> bytes;
        if (file.empty() || !ReadBytes(file, bytes)) return nullptr;
        return std::make_shared<TextAsset>(NameOf(path), std::move(bytes));
    });
}

std::shared_ptr<Template> Resources::LoadTemplate(const std::string& path) {
    return Cached<Template>("template:" + path, [&]() -> std::shared_ptr<Template> {
        std::string file = FindFile(path, {".prefab"});
        std::vector<uint8_t> bytes;
        if (file.empty() || !ReadBytes(file, bytes)) return nullptr;
        auto tree = JsonReader::Parse(std::span<const uint8_t>(bytes));
        if (!tree || !tree->is_object()) {
            Debug::LogError("[Resources] damaged template '" + path + "'");
            return nullptr;
        }
        return std::make_shared<Template>(NameOf(path), std::move(*tree));
    });
}

std::shared_ptr<Material> Resources::LoadMaterial(const std::string& path) {
    return Cached<Material>("material:" + path, [&]() -> std::shared_ptr<Material> {
        std::string file = FindFile(path, {".mat"});
        std::vector<uint8_t> bytes;
        if (file.empty() || !ReadBytes(file, bytes)) return nullptr;
        auto tree = JsonReader::Parse(std::span<const uint8_t>(bytes));
        if (!tree || !tree->is_object()) {
            Debug::LogError("[Resources] damaged material '" + path + "'");
            return nullptr;
        }
        const auto shader = tree->find("shader");
        // A missing or non-string shader gives an empty shader name; the material still loads.
        auto material = std::make_shared<Material>(
            NameOf(path), shader != tree->end() && shader->is_string() ? shader->get<std::string>() : std::string());
        if (auto floats = tree->find("floats"); floats != tree->end() && floats->is_object()) {
            for (const auto& [prop, v] : floats->items())
                if (v.is_number()) material->SetFloat(prop, v.get<float>());
        }
        return material;
    });
}

std::shared_ptr<Texture2D> Resources::LoadTexture(const std::string& path) {
    return Cached<Texture2D>("texture:" + path, [&]() -> std::shared_ptr<Texture2D> {
        std::string file = FindFile(path, {".png", ".jpg", ".jpeg"});
        std::vector<uint8_t> bytes;
        if (file.empty() || !ReadBytes(file, bytes)) return nullptr;
        return Texture2D::Decode(NameOf(path), bytes);
    });
}

std::shared_ptr<Sprite> Resources::LoadSprite(const std::string& path) {
    return Cached<Sprite>("sprite:" + path, [&]() -> std::shared_ptr<Sprite> {
        // Goes through the texture cache, so a texture already loaded from this path is shared,
        // not decoded again.
        auto tex = LoadTexture(path);
        if (!tex) return nullptr;
        return Sprite::Create(tex, Rect{0, 0, static_cast<float>(tex->width()), static_cast<float>(tex->height())});
    });
}

namespace {
std::vector<std::shared_ptr<AsyncOperation>>& PendingUnloads() {
    static auto* ops = new std::vector<std::shared_ptr<AsyncOperation>>();
    return *ops;
}
}  // namespace

std::shared_ptr<AsyncOperation> Resources::UnloadUnusedAssetsAsync() {
    auto op = std::make_shared<AsyncOperation>();
    PendingUnloads().push_back(op);
    return op;
}

void Resources::Update() {
    if (PendingUnloads().empty()) return;
    // The list is taken out first, so a request made while these operations complete joins the
    // emptied list and waits for the next Update(). One sweep serves every request taken.
    auto ops = std::move(PendingUnloads());
    PendingUnloads().clear();
    UnloadUnusedAssets();
    MemoryCleanup::Record("Resources.UnloadUnusedAssets");
    for (auto& op : ops) {
        op->SetProgress(1);
        op->Complete();
    }
}

void Resources::UnloadUnusedAssets() {
    // Sprites hold their textures: sweep until nothing more goes.
    for (bool removed = true; removed;) {
        removed = false;
        for (auto it = Cache().begin(); it != Cache().end();) {
            // A count of 1 means the map is the only owner. With "sprite:a" and "texture:a" held
            // by nobody else, the sprite sorts first; erasing it drops the texture's count from 2
            // to 1, so the same pass takes both, and a second pass removes nothing and ends the
            // loop.
            if (it->second.use_count() == 1) {
                it = Cache().erase(it);
                removed = true;
            } else {
                ++it;
            }
        }
    }
}

std::vector<std::shared_ptr<Sprite>> Resources::LoadAllSprites(const std::string& folder) {
    std::vector<std::shared_ptr<Sprite>> sprites;
    if (!SafePath(folder)) {
        Debug::LogError("[Resources] refused folder '" + folder + "'");
        return sprites;
    }
    // back() needs a non-empty string, which SafePath() has ensured.
    const std::string prefix = folder.back() == '/' ? folder : folder + "/";
    for (const std::string& name : Files::List(Root() + prefix, ListMode::FilesOnly)) {
        const auto dot = name.rfind('.');
        // Names with no dot, or with nothing before it such as ".png", leave no path to load.
        if (dot == std::string::npos || dot == 0) continue;
        std::string ext = name.substr(dot);
        for (char& c : ext) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        if (ext != ".png" && ext != ".jpg" && ext != ".jpeg") continue;
        if (auto sprite = LoadSprite(prefix + name.substr(0, dot))) sprites.push_back(std::move(sprite));
    }
    return sprites;
}

// Matches by pointer, since no key is passed. A later load of the same path reads the file again.
void Resources::UnloadAsset(const std::shared_ptr<Asset>& asset) {
    if (!asset) return;
    for (auto it = Cache().begin(); it != Cache().end();) {
        if (it->second == asset)
            it = Cache().erase(it);
        else
            ++it;
    }
    asset->InvalidateAsset();
}

// Drops only the cache's references: an asset held elsewhere stays alive and isn't invalidated,
// but the next load of its path makes a new object.
void Resources::Clear() {
    Cache().clear();
    PendingUnloads().clear();
}

}  // namespace engine

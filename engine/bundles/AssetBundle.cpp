/*
 * Opens zip archives held in memory as named bundles and builds their assets on demand. Open
 * checks the archive, reads its header into a table of entries and records the bundle by name in
 * the session. LoadAsset finds an entry, builds its object once and returns the cached one
 * afterwards. The async forms queue the same calls through Defer, and RunPending runs them in the
 * input phase of a later frame. The session holds weak pointers only, so callers must keep a
 * bundle alive. Unload closes the archive, after which loads give nothing.
 */
#include "engine/bundles/AssetBundle.h"

#include <zip.h>

#include <algorithm>
#include <fstream>
#include <functional>
#include <iterator>
#include <set>

#include "engine/assets/AssetReaders.h"
#include "engine/assets/AudioClip.h"
#include "engine/assets/Material.h"
#include "engine/assets/Template.h"
#include "engine/assets/TextAsset.h"
#include "engine/assets/Texture2D.h"
#include "engine/bundles/AssetBundleManifest.h"
#include "engine/core/Debug.h"
#include "engine/core/JsonReader.h"
#include "engine/core/RuntimeHooks.h"
#include "engine/core/Serialization.h"
#include "engine/core/SessionSlot.h"
#include "engine/core/Time.h"
#include "engine/io/ZipReader.h"
#include "engine/scene/SceneManager.h"

namespace engine {
namespace {

// Larger entries are refused rather than inflated (a damaged or hostile archive stops here).
constexpr zip_uint64_t kMaxEntryBytes = 512ull << 20;

void NoReaderYet(const std::string& type) {
    // Lives as long as the process, not the session, so a type is reported once even across
    // runtime resets.
    static std::set<std::string> said;
    if (!said.insert(type).second) return;
    Debug::LogWarning("[AssetBundle] no reader for " + type +
                      " entries before the runtime starts: they load as nothing");
}

std::string Lower(std::string s) {
    // The unsigned char parameter matters: std::tolower is undefined for the negative values a
    // plain char can hold.
    std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return s;
}

struct Pending {
    // The frame in which the work was queued, not the one in which it is due.
    int frame;
    std::function<void()> run;
};

// Per runtime session: the open bundles by name and the async work for the next frame.
struct BundleSession {
    // Keyed by lower-case name. An entry may have expired when a bundle was dropped without
    // Unload, so readers must lock it and check.
    std::map<std::string, std::weak_ptr<AssetBundle>> open;
    std::vector<Pending> pending;
    // 0 until the first Defer adds the hook, which then serves all later work.
    int hook = 0;
    bool sceneSource = false;
    void reset() { *this = BundleSession(); }
};

BundleSession& Session() { return SessionSlot<BundleSession>(); }

void RunPending() {
    auto& s = Session();
    // Only work queued before this frame: a request made now waits for the next frame.
    std::vector<Pending> due;
    std::vector<Pending> later;
    for (auto& p : s.pending) (p.frame < Time::frameCount ? due : later).push_back(std::move(p));
    // The waiting work goes back before anything runs, because a callback may call Defer and
    // append to s.pending. Work queued in frame 7 runs in the first input phase whose frame count
    // is above 7.
    s.pending = std::move(later);
    for (auto& p : due) p.run();
}

void Defer(std::function<void()> run) {
    auto& s = Session();
    if (s.hook == 0) s.hook = RuntimeHooks::AddHook(FramePhase::Input, RunPending);
    s.pending.push_back({Time::frameCount, std::move(run)});
}

// Scenes of open streamed-scene bundles reach the scene manager through one source.
void EnsureSceneSource() {
    auto& s = Session();
    if (s.sceneSource) return;
    s.sceneSource = true;
    SceneManager::AddSceneSource([](const std::string& scene) -> std::optional<nlohmann::json> {
        // Looks through the bundles at the time of the request, so one source also covers those
        // opened later. The list holds strong pointers, which keeps each bundle alive while it is
        // read. When two bundles have the scene, the first by bundle name wins.
        for (const auto& bundle : AssetBundle::GetAllLoadedAssetBundles()) {
            if (!bundle->isStreamedSceneAssetBundle()) continue;
            if (auto data = bundle->LoadSceneData(scene)) return data;
        }
        return std::nullopt;
    });
}

std::optional<std::vector<uint8_t>> ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return std::nullopt;
    // An empty file gives an empty vector, not nullopt, so it is reported as Damaged by Open and
    // not as Unreadable.
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

}  // namespace

AssetBundle::~AssetBundle() {
    // Runs before the members are destroyed, so bytes_, which the archive reads from, is still
    // there. Discarding closes the archive without writing anything.
    if (archive_) zip_discard(archive_);
}

std::shared_ptr<AssetBundle> AssetBundle::LoadFromFile(const std::string& path, OpenFailure* failure) {
    if (failure) *failure = OpenFailure::None;
    auto bytes = ReadFile(path);
    if (!bytes) {
        Debug::LogError("[AssetBundle] can't read bundle file '" + path + "'");
        if (failure) *failure = OpenFailure::Unreadable;
        return nullptr;
    }
    return Open(std::move(*bytes), path, failure);
}

std::shared_ptr<AssetBundle> AssetBundle::LoadFromMemory(std::vector<uint8_t> bytes, OpenFailure* failure) {
    if (failure) *failure = OpenFailure::None;
    return Open(std::move(bytes), "memory", failure);
}

std::shared_ptr<AssetBundleCreateRequest> AssetBundle::LoadFromFileAsync(const std::string& path) {
    auto request = std::make_shared<AssetBundleCreateRequest>();
    // The callback shares ownership of the request, so it can finish even if the caller has
    // dropped it. A failed load completes as well, with a null bundle and the cause in failure.
    Defer([request, path] {
        request->assetBundle = LoadFromFile(path, &request->failure);
        request->SetProgress(1);
        request->Complete();
    });
    return request;
}

std::shared_ptr<AssetBundleCreateRequest> AssetBundle::LoadFromMemoryAsync(std::vector<uint8_t> bytes) {
    auto request = std::make_shared<AssetBundleCreateRequest>();
    // std::function copies its callable, so the bytes sit behind a shared pointer: a copy of the
    // callback then copies a pointer and not the whole archive.
    auto shared = std::make_shared<std::vector<uint8_t>>(std::move(bytes));
    Defer([request, shared] {
        request->assetBundle = LoadFromMemory(std::move(*shared), &request->failure);
        request->SetProgress(1);
        request->Complete();
    });
    return request;
}

std::shared_ptr<AssetBundle> AssetBundle::Open(std::vector<uint8_t> bytes, const std::string& origin,
                                               OpenFailure* failure) {
    std::shared_ptr<AssetBundle> bundle(new AssetBundle());
    // The bytes move into the bundle before the zip source is made, since the source (freep 0)
    // reads this buffer in place and doesn't own it. They must not change or move while the
    // archive is open.
    bundle->bytes_ = std::move(bytes);
    zip_error_t error;
    zip_error_init(&error);
    zip_source_t* source = zip_source_buffer_create(bundle->bytes_.data(), bundle->bytes_.size(), 0, &error);
    if (source) {
        bundle->archive_ = zip_open_from_source(source, ZIP_RDONLY | ZIP_CHECKCONS, &error);
        // A successful open takes over the source; only after a failed one is it still ours to
        // free.
        if (!bundle->archive_) zip_source_free(source);
    }
    if (!bundle->archive_) {
        Debug::LogError("[AssetBundle] '" + origin + "' is not a bundle archive: " + zip_error_strerror(&error));
        zip_error_fini(&error);
        if (failure) *failure = OpenFailure::Damaged;
        return nullptr;
    }
    zip_error_fini(&error);

    auto header = bundle->ReadEntry(kHeaderEntry);
    std::string reason;
    // The reason stays empty when the header entry itself is missing, and the message below then
    // ends without one.
    auto json = header ? JsonReader::Parse(std::span<const uint8_t>(*header), &reason) : std::nullopt;
    if (!json || !bundle->ReadHeader(*json, reason)) {
        Debug::LogError("[AssetBundle] '" + origin + "' has no readable bundle.json" +
                        (reason.empty() ? "" : ": " + reason));
        if (failure) *failure = OpenFailure::Damaged;
        return nullptr;
    }

    auto& open = Session().open;
    // An expired entry doesn't block the name and is overwritten below. On refusal the new bundle
    // is destroyed on return, which closes its archive; the one already open is untouched.
    if (auto it = open.find(bundle->name_); it != open.end() && !it->second.expired()) {
        Debug::LogError("[AssetBundle] the bundle '" + bundle->name_ + "' (" + origin + ") is already loaded");
        if (failure) *failure = OpenFailure::AlreadyOpen;
        return nullptr;
    }
    open[bundle->name_] = bundle;
    if (bundle->streamedScene_) EnsureSceneSource();
    return bundle;
}

// Every member is checked for its type before it is read: a header from a damaged or hostile
// download must fail the open, never throw out of it.
bool AssetBundle::ReadHeader(const nlohmann::json& json, std::string& error) {
    if (!json.is_object()) {
        error = "not a JSON object";
        return false;
    }
    // Gives null for an absent member, so the checks below can tell a missing optional member from
    // one of the wrong type.
    const auto member = [&](const char* key) -> const nlohmann::json* {
        auto it = json.find(key);
        return it == json.end() ? nullptr : &*it;
    };
    const nlohmann::json* format = member("format");
    // The number must be written as an integer: a value with a decimal point is refused even if
    // equal.
    if (!format || !format->is_number_integer() || *format != kFormatVersion) {
        error = "format " + (format ? format->dump() : std::string("missing")) + ", this reader knows " +
                std::to_string(kFormatVersion);
        return false;
    }
    const nlohmann::json* name = member("name");
    const nlohmann::json* assets = member("assets");
    const nlohmann::json* variant = member("variant");
    const nlohmann::json* streamedScene = member("streamedScene");
    // The name and assets are required, while variant and streamedScene may be absent but not
    // mistyped.
    if (!name || !name->is_string() || !assets || !assets->is_array() || (variant && !variant->is_string()) ||
        (streamedScene && !streamedScene->is_boolean())) {
        error = "a member is missing or of the wrong type";
        return false;
    }
    // Stored in lower case because the session's map is keyed by it and FindLoaded lowers what it
    // is asked for.
    name_ = Lower(name->get<std::string>());
    variant_ = variant ? variant->get<std::string>() : "";
    streamedScene_ = streamedScene && streamedScene->get<bool>();
    for (const auto& a : *assets) {
        const auto text = [&](const char* key) {
            auto it = a.find(key);
            return it != a.end() && it->is_string();
        };
        // One bad row fails the whole open. The object check comes first, so the key lookups run
        // on objects only.
        if (!a.is_object() || !text("name") || !text("type") || !text("entry")) {
            error = "a damaged asset table";
            return false;
        }
        // The map stores the index the entry is about to get, so an entry is pushed only if its
        // name was new. With Hero, hero and Tree, Hero gets 0, hero is skipped and Tree gets 1.
        Entry e{a["name"].get<std::string>(), a["type"].get<std::string>(), a["entry"].get<std::string>()};
        // The first asset of a name wins, as lookups are by name.
        if (byLowerName_.emplace(Lower(e.name), entries_.size()).second) entries_.push_back(std::move(e));
    }
    return true;
}

std::shared_ptr<AssetBundle> AssetBundle::FindLoaded(const std::string& name) {
    auto& open = Session().open;
    auto it = open.find(Lower(name));
    // Null both for an unknown name and for a bundle that has since been destroyed.
    return it == open.end() ? nullptr : it->second.lock();
}

std::vector<std::shared_ptr<AssetBundle>> AssetBundle::GetAllLoadedAssetBundles() {
    std::vector<std::shared_ptr<AssetBundle>> out;
    for (auto& [name, weak] : Session().open) {
        if (auto b = weak.lock()) out.push_back(std::move(b));
    }
    return out;
}

void AssetBundle::UnloadAllAssetBundles(bool unloadAllObjects) {
    // Walks a separate list of strong pointers, because Unload erases from the session's map and
    // would break a loop over it.
    for (auto& b : GetAllLoadedAssetBundles()) b->Unload(unloadAllObjects);
}

std::optional<std::vector<uint8_t>> AssetBundle::ReadEntry(const std::string& entry) const {
    if (!archive_) return std::nullopt;
    zip_stat_t st;
    zip_stat_init(&st);
    // Both flags are required, since the size and the index are used below and hold nothing
    // meaningful unless marked valid.
    if (zip_stat(archive_, entry.c_str(), 0, &st) != 0 || !(st.valid & ZIP_STAT_SIZE) || !(st.valid & ZIP_STAT_INDEX)) {
        return std::nullopt;
    }
    // Compares the size the archive declares, before any memory is taken for the contents.
    if (st.size > kMaxEntryBytes) {
        Debug::LogError("[AssetBundle] " + name_ + ": entry '" + entry + "' inflates to " + std::to_string(st.size) +
                        " bytes, above the limit");
        return std::nullopt;
    }
    std::string error;
    auto out = ZipReader::ReadEntry(archive_, st.index, st.size, error);
    if (!out) Debug::LogError("[AssetBundle] " + name_ + ": entry '" + entry + "': " + error);
    return out;
}

bool AssetBundle::TypeMatches(const std::string& entryType, const std::string& wanted) {
    // An empty type accepts every entry. Types compare with case, unlike names, and asking for
    // GameObject also accepts a Template.
    if (wanted.empty() || wanted == entryType) return true;
    return wanted == "GameObject" && entryType == "Template";
}

const AssetBundle::Entry* AssetBundle::FindEntry(const std::string& assetName) const {
    auto it = byLowerName_.find(Lower(assetName));
    // The pointer stays valid because entries_ is filled while the bundle opens and not changed by
    // loading.
    return it == byLowerName_.end() ? nullptr : &entries_[it->second];
}

// The table of entries outlives Unload, so the archive is checked as well: an unloaded bundle
// contains nothing.
bool AssetBundle::Contains(const std::string& assetName) const { return archive_ && FindEntry(assetName); }

std::vector<std::string> AssetBundle::GetAllAssetNames() const {
    std::vector<std::string> out;
    // Scenes are listed by GetAllScenePaths instead, as they can't be loaded as assets.
    for (const auto& e : entries_) {
        if (e.type != "Scene") out.push_back(e.name);
    }
    return out;
}

std::vector<std::string> AssetBundle::GetAllScenePaths() const {
    std::vector<std::string> out;
    for (const auto& e : entries_) {
        if (e.type == "Scene") out.push_back(e.name);
    }
    return out;
}

std::shared_ptr<Asset> AssetBundle::Build(const Entry& e) {
    // Each failure from here on returns null, which LoadAsset doesn't cache, so a later request
    // tries the entry again.
    auto bytes = ReadEntry(e.entry);
    if (!bytes) {
        Debug::LogError("[AssetBundle] " + name_ + ": can't read the entry of asset '" + e.name + "'");
        return nullptr;
    }
    // A damaged entry reads as a discarded value, which every branch below refuses.
    auto json = [&]() {
        return JsonReader::Parse(std::span<const uint8_t>(*bytes)).value_or(nlohmann::json::value_t::discarded);
    };
    auto damaged = [&]() -> std::shared_ptr<Asset> {
        Debug::LogError("[AssetBundle] " + name_ + ": damaged " + e.type + " '" + e.name + "'");
        return nullptr;
    };
    std::shared_ptr<Asset> asset;
    if (e.type == "TextAsset") {
        asset = std::make_shared<TextAsset>(e.name, std::move(*bytes));
    } else if (e.type == "Template") {
        auto tree = json();
        if (!tree.is_object()) return damaged();
        asset = std::make_shared<Template>(e.name, std::move(tree));
    } else if (e.type == "Texture2D") {
        asset = Texture2D::Decode(e.name, *bytes);
    } else if (e.type == "AudioClip") {
        asset = AudioClip::FromWav(e.name, *bytes);
    } else if (e.type == "Sprite") {
        auto j = json();
        if (!j.is_object() || !j.value("texture", nlohmann::json()).is_string()) return damaged();
        // Goes through LoadAsset, so sprites of one sheet share a single cached texture. Asking
        // for Texture2D also ends the recursion: a sprite that names itself or another sprite is
        // refused.
        auto texture = std::dynamic_pointer_cast<Texture2D>(LoadAsset(j["texture"].get<std::string>(), "Texture2D"));
        if (!texture) return damaged();
        SerializeReader reader;
        // Without a rect the sprite covers the whole texture.
        glm::vec4 rect = reader.ReadVec4(j, "rect", glm::vec4(0, 0, texture->width(), texture->height()));
        glm::vec2 pivot = reader.ReadVec2(j, "pivot", glm::vec2(0.5f));
        float ppu = reader.Read<float>(j, "pixelsPerUnit", 100.0f);
        // The file's pivot is a fraction of the rectangle while the constructor takes pixels:
        // (0.5, 0.25) in a 64 by 32 rectangle becomes (32, 8).
        auto sprite = std::make_shared<Sprite>(e.name, texture, Rect{rect.x, rect.y, rect.z, rect.w},
                                               glm::vec2(pivot.x * rect.z, pivot.y * rect.w), ppu);
        asset = sprite;
    } else if (e.type == "Material") {
        auto j = json();
        if (!j.is_object()) return damaged();
        // A missing shader, or one that isn't a string, gives an empty shader name and not a
        // damaged material.
        const auto shader = j.find("shader");
        auto material = std::make_shared<Material>(
            e.name, shader != j.end() && shader->is_string() ? shader->get<std::string>() : std::string());
        SerializeReader reader;
        // Kept in named variables because items() only refers to its object; called on the
        // temporary from value(), it would leave the loop reading a destroyed one.
        const nlohmann::json textures = j.value("textures", nlohmann::json::object());
        const nlohmann::json floats = j.value("floats", nlohmann::json::object());
        for (const auto& [prop, ref] : textures.items()) {
            std::shared_ptr<Texture2D> tex;
            // A string names a texture in this same bundle; any other form is left to the reader.
            // A reference that resolves to nothing still sets the property, with a null texture.
            if (ref.is_string())
                tex = std::dynamic_pointer_cast<Texture2D>(LoadAsset(ref.get<std::string>(), "Texture2D"));
            else
                tex = std::dynamic_pointer_cast<Texture2D>(reader.ReadAsset(ref));
            material->SetTexture(prop, std::move(tex));
        }
        for (const auto& [prop, v] : floats.items()) {
            if (v.is_number()) material->SetFloat(prop, v.get<float>());
        }
        nlohmann::json colors = j.value("colors", nlohmann::json::object());
        for (const auto& [prop, v] : colors.items()) {
            material->SetColor(prop, reader.ReadVec4(colors, prop.c_str(), glm::vec4(1)));
        }
        asset = material;
    } else if (e.type == "AssetBundleManifest") {
        auto j = json();
        // Only JSON that didn't parse is refused here; the rest is for FromJson to judge, and a
        // null from it means no asset.
        if (j.is_discarded()) return damaged();
        auto manifest = AssetBundleManifest::FromJson(j);
        if (manifest) manifest->SetName(e.name);
        asset = manifest;
    } else if (const AssetReaders::Reader* reader = AssetReaders::Find(e.type)) {
        // Kinds described as JSON and read above this layer (clips, state machines).
        asset = (*reader)(e.name, json());
        if (!asset) return damaged();
    } else {
        // The engine's own JSON kinds get their readers when the frame loop starts: an entry
        // read before that is no object, said once per kind.
        if (e.type == "AnimationClip" || e.type == "AnimatorController") NoReaderYet(e.type);
        return nullptr;  // scenes and unknown types are no loadable objects
    }
    // Marks each built object with the bundle it came from, whichever branch made it.
    if (asset) asset->SetBundleName(name_);
    return asset;
}

std::shared_ptr<Asset> AssetBundle::LoadAsset(const std::string& assetName, const std::string& type) {
    if (!archive_) return nullptr;
    const Entry* e = FindEntry(assetName);
    // The type is checked before the cache, so an asset already loaded is still refused when asked
    // for under another type.
    if (!e || !TypeMatches(e->type, type)) return nullptr;
    // Keyed by the lower-case name, so requests for Hero and HERO return the same object.
    std::string key = Lower(e->name);
    if (auto it = loaded_.find(key); it != loaded_.end()) return it->second;
    auto asset = Build(*e);
    // Looks the key up afresh, since Build may itself have added a sprite's or a material's
    // textures to loaded_.
    if (asset) loaded_[key] = asset;
    return asset;
}

std::vector<std::shared_ptr<Asset>> AssetBundle::LoadAllAssets(const std::string& type) {
    std::vector<std::shared_ptr<Asset>> out;
    if (!archive_) return out;
    // Copy the names: loading a sprite may load its texture first.
    std::vector<Entry> entries = entries_;
    for (const auto& e : entries) {
        if (e.type == "Scene" || !TypeMatches(e.type, type)) continue;
        // Passes the entry's own type, which always matches, and skips what fails to build, so the
        // result can be shorter than the list of names.
        if (auto a = LoadAsset(e.name, e.type)) out.push_back(std::move(a));
    }
    return out;
}

std::shared_ptr<AssetBundleRequest> AssetBundle::LoadAssetAsync(const std::string& assetName, const std::string& type) {
    auto request = std::make_shared<AssetBundleRequest>();
    // A waiting request doesn't keep the bundle alive. If the bundle is destroyed or unloaded
    // before the work runs, the request still completes, with no asset, so a caller waiting on it
    // isn't stuck.
    std::weak_ptr<AssetBundle> weak = weak_from_this();
    Defer([request, weak, assetName, type] {
        if (auto self = weak.lock()) {
            request->asset = self->LoadAsset(assetName, type);
            if (request->asset) request->allAssets.push_back(request->asset);
        }
        request->SetProgress(1);
        request->Complete();
    });
    return request;
}

std::shared_ptr<AssetBundleRequest> AssetBundle::LoadAllAssetsAsync(const std::string& type) {
    auto request = std::make_shared<AssetBundleRequest>();
    std::weak_ptr<AssetBundle> weak = weak_from_this();
    Defer([request, weak, type] {
        if (auto self = weak.lock()) {
            request->allAssets = self->LoadAllAssets(type);
            // The single asset is the first in table order, and stays null when nothing loaded.
            if (!request->allAssets.empty()) request->asset = request->allAssets.front();
        }
        request->SetProgress(1);
        request->Complete();
    });
    return request;
}

std::optional<nlohmann::json> AssetBundle::LoadSceneData(const std::string& sceneName) const {
    const Entry* e = FindEntry(sceneName);
    // An unknown scene returns without a log, because the scene source asks each bundle in turn
    // and a miss is normal there. Scene data isn't cached: each call reads and parses the entry
    // again.
    if (!e || e->type != "Scene") return std::nullopt;
    auto bytes = ReadEntry(e->entry);
    if (!bytes) return std::nullopt;
    std::string error;
    auto json = JsonReader::Parse(std::span<const uint8_t>(*bytes), &error);
    if (!json) Debug::LogError("[AssetBundle] " + name_ + ": damaged scene '" + sceneName + "': " + error);
    return json;
}

void AssetBundle::Unload(bool unloadAllLoadedObjects) {
    // A second Unload does nothing.
    if (!archive_) return;
    // The archive must be closed before bytes_ is emptied below, because it reads from that
    // buffer.
    zip_discard(archive_);
    archive_ = nullptr;
    auto& open = Session().open;
    // Erases the name only if it still stands for this bundle, so another one opened under the
    // same name stays listed.
    if (auto it = open.find(name_); it != open.end() && it->second.lock().get() == this) open.erase(it);
    if (unloadAllLoadedObjects) {
        // Invalidates the objects even where callers still hold them. Without the flag they live
        // on, and only the cache's references are dropped below.
        for (auto& [key, asset] : loaded_) asset->InvalidateAsset();
    }
    loaded_.clear();
    bytes_.clear();
    // Clearing alone would keep the capacity, and with it the memory of the whole archive, for as
    // long as the bundle object lives.
    bytes_.shrink_to_fit();
}

}  // namespace engine

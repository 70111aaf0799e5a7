/*
 * Keeps the loaded scenes and their root objects, and carries out loading, unloading and moving
 * between them. Scene values are integer handles looked up again on use, so one to an unloaded
 * scene reads as invalid. A load searches the package folder, then the registered sources, and
 * Activate builds the objects and notifies listeners. The synchronous calls do this at once; the
 * async ones queue operations that Update, run once per tick in the input phase, works off in
 * order. Objects report themselves as roots through the membership hooks.
 */
#include "engine/scene/SceneManager.h"

#include <algorithm>
#include <deque>
#include <filesystem>
#include <fstream>
#include <map>
#include <nlohmann/json.hpp>

#include "engine/core/Application.h"
#include "engine/core/Debug.h"
#include "engine/core/GameObject.h"
#include "engine/core/JsonReader.h"
#include "engine/core/ObjectTree.h"
#include "engine/core/SceneMembership.h"

namespace engine {
namespace {

// Handle 0 means no scene and 1 is reserved for the persistent scene, which is why nextHandle
// starts at 2.
constexpr int kDontDestroyHandle = 1;

struct SceneData {
    int handle = 0;
    std::string name;
    std::string path;
    int buildIndex = -1;
    bool loaded = true;
    std::vector<GameObject*> roots;
};

struct State {
    std::vector<std::unique_ptr<SceneData>> scenes;  // loaded scenes in load order
    std::unique_ptr<SceneData> dontDestroy;
    int active = 0;
    int nextHandle = 2;
    std::vector<SceneManager::SceneSource> sources;
    std::deque<std::shared_ptr<SceneOperation>> ops;
    // One counter serves the three listener maps, so an id is found in at most one of them and
    // RemoveListener needs no kind. The maps iterate by id, so listeners run in the order they
    // were added.
    int nextListener = 1;
    std::map<int, std::function<void(Scene, LoadSceneMode)>> loaded;
    std::map<int, std::function<void(Scene)>> unloaded;
    std::map<int, std::function<void(Scene, Scene)>> activeChanged;
};

// Allocated on first use and never freed, so it works for code that runs during static
// initialization or at exit.
State& S() {
    static auto* state = new State();
    return *state;
}

const std::string kEmpty;

SceneData* Find(int handle) {
    auto& s = S();
    if (handle == kDontDestroyHandle) return s.dontDestroy.get();
    for (auto& d : s.scenes) {
        if (d->handle == handle) return d.get();
    }
    return nullptr;
}

// Lives outside s.scenes, so it isn't counted by sceneCount and survives a Single load.
SceneData* EnsureDontDestroy() {
    auto& s = S();
    if (!s.dontDestroy) {
        s.dontDestroy = std::make_unique<SceneData>();
        s.dontDestroy->handle = kDontDestroyHandle;
        s.dontDestroy->name = "DontDestroyOnLoad";
    }
    return s.dontDestroy.get();
}

SceneData* NewScene(const std::string& name, const std::string& path) {
    auto& s = S();
    auto d = std::make_unique<SceneData>();
    d->handle = s.nextHandle++;
    d->name = name;
    d->path = path;
    SceneData* raw = d.get();
    s.scenes.push_back(std::move(d));
    return raw;
}

// Stores the new handle before notifying, so a listener that asks for the active scene gets the
// new one. The listeners are copied because one may add or remove listeners while the loop runs.
void SetActive(int handle) {
    auto& s = S();
    if (s.active == handle) return;
    Scene old(s.active);
    s.active = handle;
    auto listeners = s.activeChanged;
    for (auto& [id, l] : listeners) l(old, Scene(handle));
}

std::string PackageScenePath(const std::string& name) { return Application::dataPath() + "/Scenes/" + name + ".json"; }

std::optional<nlohmann::json> ReadPackageScene(const std::string& name) {
    std::ifstream in(PackageScenePath(name), std::ios::binary);
    if (!in) return std::nullopt;
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::string error;
    auto scene = JsonReader::Parse(text, &error);
    if (!scene) Debug::LogError("[SceneManager] damaged scene file '" + name + "': " + error);
    return scene;
}

// The package file wins over the sources, which are asked in the order they were added; the first
// result is taken. A damaged package file is logged and the search goes on.
std::optional<nlohmann::json> Lookup(const std::string& name) {
    if (name.empty()) return std::nullopt;
    if (auto j = ReadPackageScene(name)) return j;
    for (auto& source : S().sources) {
        if (auto j = source(name)) return j;
    }
    return std::nullopt;
}

// d is freed by the erase_if, hence the handle saved before it. Unloaded listeners therefore
// receive a Scene that no longer resolves: its name already reads as empty.
void UnloadData(SceneData* d) {
    auto& s = S();
    // Destroying a root can change d->roots through Internal_RemoveRoot, so the loop walks a copy.
    auto roots = d->roots;
    for (GameObject* go : roots) Object::DestroyImmediate(go);
    d->loaded = false;
    int handle = d->handle;
    std::erase_if(s.scenes, [d](const std::unique_ptr<SceneData>& p) { return p.get() == d; });
    auto listeners = s.unloaded;
    for (auto& [id, l] : listeners) l(Scene(handle));
    if (s.active == handle) SetActive(s.scenes.empty() ? 0 : s.scenes.front()->handle);
}

// Builds the scene's objects from its file and raises sceneLoaded.
Scene Activate(const std::string& name, const nlohmann::json& data, LoadSceneMode mode) {
    auto& s = S();
    if (mode == LoadSceneMode::Single) {
        while (!s.scenes.empty()) UnloadData(s.scenes.front().get());
    }
    SceneData* d = NewScene(name, "Scenes/" + name + ".json");
    if (mode == LoadSceneMode::Single || s.active == 0) SetActive(d->handle);
    // The file may be the array of roots itself or an object with a "roots" member. With neither,
    // the scene is still created and announced, just without objects.
    const nlohmann::json* roots = &data;
    if (data.is_object()) {
        auto it = data.find("roots");
        roots = it == data.end() ? nullptr : &*it;
    }
    if (roots && roots->is_array()) {
        for (const auto& node : *roots) ObjectTree::Build(node, nullptr, Scene(d->handle));
    }
    Scene scene(d->handle);
    auto listeners = s.loaded;
    for (auto& [id, l] : listeners) l(scene, mode);
    return scene;
}

// Objects reach the manager through core's membership hooks, installed as soon as this code is
// linked in.
[[maybe_unused]] const bool g_membershipInstalled = SceneMembership::Install({
    &SceneManager::GetActiveScene,
    &SceneManager::Internal_AddRoot,
    &SceneManager::Internal_RemoveRoot,
    &SceneManager::Internal_SetRootIndex,
    [](GameObject* root) { SceneManager::MoveGameObjectToScene(root, SceneManager::DontDestroyOnLoadScene()); },
});

}  // namespace

bool Scene::IsValid() const { return Find(handle_) != nullptr; }
bool Scene::isLoaded() const {
    auto* d = Find(handle_);
    return d && d->loaded;
}
const std::string& Scene::name() const {
    auto* d = Find(handle_);
    return d ? d->name : kEmpty;
}
const std::string& Scene::path() const {
    auto* d = Find(handle_);
    return d ? d->path : kEmpty;
}
int Scene::buildIndex() const {
    auto* d = Find(handle_);
    return d ? d->buildIndex : -1;
}
int Scene::rootCount() const {
    auto* d = Find(handle_);
    return d ? static_cast<int>(d->roots.size()) : 0;
}
std::vector<GameObject*> Scene::GetRootGameObjects() const {
    auto* d = Find(handle_);
    return d ? d->roots : std::vector<GameObject*>{};
}

int SceneManager::sceneCount() { return static_cast<int>(S().scenes.size()); }

Scene SceneManager::GetSceneAt(int index) {
    auto& s = S();
    if (index < 0 || index >= static_cast<int>(s.scenes.size())) return Scene();
    return Scene(s.scenes[index]->handle);
}

// Never returns an invalid scene: a stale active handle is replaced by the first loaded scene, or
// by a new "Untitled" one. This repair does not call the active-scene listeners.
Scene SceneManager::GetActiveScene() {
    auto& s = S();
    if (!Find(s.active)) {
        // There is always an active scene for new objects.
        SceneData* d = s.scenes.empty() ? NewScene("Untitled", "") : s.scenes.front().get();
        s.active = d->handle;
    }
    return Scene(s.active);
}

bool SceneManager::SetActiveScene(Scene scene) {
    SceneData* d = Find(scene.handle());
    if (!d || !d->loaded || d->handle == kDontDestroyHandle) {
        Debug::LogError("[SceneManager] SetActiveScene failed: scene is not loaded");
        return false;
    }
    SetActive(d->handle);
    return true;
}

// An additive load does not check for a name in use, so several scenes can share one; the earliest
// loaded is returned.
Scene SceneManager::GetSceneByName(const std::string& name) {
    for (auto& d : S().scenes) {
        if (d->name == name) return Scene(d->handle);
    }
    return Scene();
}

Scene SceneManager::GetSceneByPath(const std::string& path) {
    for (auto& d : S().scenes) {
        if (d->path == path) return Scene(d->handle);
    }
    return Scene();
}

// The new scene is empty and does not become active, and the loaded listeners are not called.
Scene SceneManager::CreateScene(const std::string& name) {
    if (GetSceneByName(name).IsValid()) {
        Debug::LogError("[SceneManager] a scene named '" + name + "' already exists");
        return Scene();
    }
    return Scene(NewScene(name, "")->handle);
}

Scene SceneManager::DontDestroyOnLoadScene() { return Scene(EnsureDontDestroy()->handle); }

// Checks only that the file exists; CanLoad reads and parses it, so a damaged file can pass here
// and fail there.
bool SceneManager::CanLoadWithoutBundle(const std::string& name) {
    std::error_code ec;
    return !name.empty() && std::filesystem::is_regular_file(PackageScenePath(name), ec);
}

bool SceneManager::CanLoad(const std::string& name) { return Lookup(name).has_value(); }

bool SceneManager::LoadScene(const std::string& name, LoadSceneMode mode) {
    // Looked up before anything is unloaded, so a failed Single load leaves the current scenes as
    // they were.
    auto data = Lookup(name);
    if (!data) {
        Debug::LogError("[SceneManager] Scene '" + name + "' couldn't be loaded");
        return false;
    }
    Activate(name, *data, mode);
    return true;
}

std::shared_ptr<SceneOperation> SceneManager::LoadSceneAsync(const std::string& name, LoadSceneMode mode) {
    auto op = std::make_shared<SceneOperation>();
    op->sceneName = name;
    op->mode = mode;
    S().ops.push_back(op);
    return op;
}

std::shared_ptr<SceneOperation> SceneManager::UnloadSceneAsync(Scene scene) {
    SceneData* d = Find(scene.handle());
    if (!d || !d->loaded || d->handle == kDontDestroyHandle) {
        Debug::LogError("[SceneManager] Unload failed: scene is not loaded");
        return nullptr;
    }
    if (S().scenes.size() <= 1) {
        Debug::LogError("[SceneManager] Unloading the last loaded scene '" + d->name + "' is not supported");
        return nullptr;
    }
    auto op = std::make_shared<SceneOperation>();
    op->sceneName = d->name;
    op->unload = true;
    op->scene = scene;
    S().ops.push_back(op);
    return op;
}

std::shared_ptr<SceneOperation> SceneManager::UnloadSceneAsync(const std::string& name) {
    return UnloadSceneAsync(GetSceneByName(name));
}

bool SceneManager::UnloadScene(const std::string& name) {
    SceneData* d = Find(GetSceneByName(name).handle());
    if (!d || !d->loaded || d->handle == kDontDestroyHandle) {
        Debug::LogError("[SceneManager] Unload failed: scene '" + name + "' is not loaded");
        return false;
    }
    if (S().scenes.size() <= 1) {
        Debug::LogError("[SceneManager] Unloading the last loaded scene '" + d->name + "' is not supported");
        return false;
    }
    UnloadData(d);
    return true;
}

bool SceneManager::MoveGameObjectToScene(GameObject* go, Scene scene) {
    SceneData* target = scene.handle() == kDontDestroyHandle ? EnsureDontDestroy() : Find(scene.handle());
    if (!go || !target || go->transform()->parent()) {
        Debug::LogError("[SceneManager] MoveGameObjectToScene needs a root object and a loaded scene");
        return false;
    }
    if (go->sceneHandle_ == target->handle) return true;
    // Finds the list by the object's old scene handle, so it has to run before SetSceneRecursive
    // overwrites it.
    Internal_RemoveRoot(go);
    go->SetSceneRecursive(target->handle);
    target->roots.push_back(go);
    return true;
}

void SceneManager::AddSceneSource(SceneSource source) { S().sources.push_back(std::move(source)); }
void SceneManager::ClearSceneSources() { S().sources.clear(); }

int SceneManager::AddSceneLoaded(std::function<void(Scene, LoadSceneMode)> listener) {
    int id = S().nextListener++;
    S().loaded.emplace(id, std::move(listener));
    return id;
}
int SceneManager::AddSceneUnloaded(std::function<void(Scene)> listener) {
    int id = S().nextListener++;
    S().unloaded.emplace(id, std::move(listener));
    return id;
}
int SceneManager::AddActiveSceneChanged(std::function<void(Scene, Scene)> listener) {
    int id = S().nextListener++;
    S().activeChanged.emplace(id, std::move(listener));
    return id;
}
void SceneManager::RemoveListener(int id) {
    S().loaded.erase(id);
    S().unloaded.erase(id);
    S().activeChanged.erase(id);
}

// A load takes at least two calls: the first checks the scene and sets progress to 0.9, a later
// one activates it once allowSceneActivation is true. Unloads finish in the call that reaches
// them, and the loop goes on to the next operation.
void SceneManager::Update() {
    auto& s = S();
    // Operations run in request order; one waiting for activation holds the rest back.
    while (!s.ops.empty()) {
        auto op = s.ops.front();
        if (op->unload) {
            // Removed first, since listeners run by UnloadData may queue operations of their own;
            // op keeps this one alive.
            s.ops.pop_front();
            // The scene may have been unloaded between the request and now, so its handle is
            // resolved again.
            if (SceneData* d = Find(op->scene.handle()); d && d->loaded)
                UnloadData(d);
            else
                op->failed = true;
            op->Complete();
            continue;
        }
        if (op->progress() < 0.9f) {
            // First frame after the request: read the scene.
            op->SetProgress(0.9f);
            if (!CanLoad(op->sceneName)) {
                Debug::LogError("[SceneManager] Scene '" + op->sceneName + "' couldn't be loaded");
                op->failed = true;
                s.ops.pop_front();
                op->Complete();
                continue;
            }
            return;  // activation on a later frame
        }
        if (!op->allowSceneActivation) return;
        s.ops.pop_front();
        // The data from the check was not kept, so the scene is read again and can still fail
        // here.
        auto data = Lookup(op->sceneName);
        if (!data) {
            Debug::LogError("[SceneManager] Scene '" + op->sceneName + "' couldn't be loaded");
            op->failed = true;
        } else {
            op->scene = Activate(op->sceneName, *data, op->mode);
        }
        op->Complete();
    }
}

// Destroys no objects and calls no listeners; ResetEngineState destroys the objects beforehand.
// nextHandle and nextListener keep counting, so old handles of ordinary scenes and old listener
// ids cannot match new ones.
void SceneManager::Reset() {
    auto& s = S();
    s.ops.clear();
    s.scenes.clear();
    s.dontDestroy.reset();
    s.active = 0;
    s.sources.clear();
    s.loaded.clear();
    s.unloaded.clear();
    s.activeChanged.clear();
    // There is always a scene for new objects.
    s.active = NewScene("Untitled", "")->handle;
}

// An object whose handle resolves to no scene joins the active one. Adding a root that is already
// listed has no effect.
void SceneManager::Internal_AddRoot(GameObject* go) {
    SceneData* d = Find(go->sceneHandle_);
    if (!d) {
        d = Find(GetActiveScene().handle());
        go->SetSceneRecursive(d->handle);
    }
    if (std::find(d->roots.begin(), d->roots.end(), go) == d->roots.end()) d->roots.push_back(go);
}

void SceneManager::Internal_RemoveRoot(GameObject* go) {
    if (SceneData* d = Find(go->sceneHandle_)) std::erase(d->roots, go);
}

// The root is taken out before the clamp, so index counts positions among the others: with roots
// A, B, C, moving A to 5 clamps to 2 and gives B, C, A.
void SceneManager::Internal_SetRootIndex(GameObject* go, int index) {
    SceneData* d = Find(go->sceneHandle_);
    if (!d) return;
    std::erase(d->roots, go);
    index = std::clamp(index, 0, static_cast<int>(d->roots.size()));
    d->roots.insert(d->roots.begin() + index, go);
}

}  // namespace engine

/*
 * Loads, hides, shows and unloads engine scenes, one by one and as groups. A load task that
 * succeeds ends with the scene loaded but hidden; the loaded flag it sets is the gate for
 * visibility and path lookup, which do nothing before. Groups hold shared loaders, so unloading a
 * scene through one group unloads it for every group that holds the loader. The set operations
 * compare loaders by pointer, not by scene name.
 */
#include "scenes/scheduler/SceneGroup.h"

#include <algorithm>

#include "engine/core/Debug.h"
#include "engine/core/Transform.h"
#include "frame/AppConst.h"
#include "resources/AssetBundleModule.h"

namespace qv {

engine::Task SceneLoader::LoadScene(std::shared_ptr<SceneLoader> self) {
    self->m_IsLoaded = false;
    self->m_LoadProgress = 0;
    const std::string name = self->SceneName;

    if (AppConst::SceneBundleMode && !engine::SceneManager::CanLoad(name)) {
        // Cleared before the request, so a flag left from an earlier load cannot end the wait
        // below early.
        self->m_BundleLoaded = false;
        AssetBundleModule* bundles = AssetBundleModule::GetInst();
        if (!bundles) {
            engine::Debug::LogError("[SceneLoad] no bundle manager to load the scene bundle of " + name);
            co_return;
        }
        // The loader may be forgotten while the bundle loads: the callback holds it weakly.
        std::weak_ptr<SceneLoader> weak = self;
        bundles->LoadSceneAsync(name, [weak] {
            if (auto loader = weak.lock()) loader->m_BundleLoaded = true;
        });
        // A plain pointer is enough for the wait: `self` lives in this task's frame and keeps the
        // loader alive meanwhile.
        SceneLoader* loader = self.get();
        engine::WaitUntil bundleLoaded([loader] { return loader->m_BundleLoaded; });
        co_await bundleLoaded;
        // The bundle layer calls back for a failed bundle too.
        if (!engine::SceneManager::CanLoad(name)) {
            engine::Debug::LogError("[SceneLoad] the bundle of scene " + name + " brought no scene");
            co_return;
        }
    }

    self->LoadOperation = engine::SceneManager::LoadSceneAsync(name, engine::LoadSceneMode::Additive);
    co_await engine::NextFrame{};
    // Followed every frame, so the scripts' progress bar moves during the load.
    self->m_LoadProgress = self->LoadOperation->progress();
    while (!self->LoadOperation->isDone()) {
        co_await engine::NextFrame{};
        self->m_LoadProgress = self->LoadOperation->progress();
    }
    std::shared_ptr<engine::SceneOperation> op = std::move(self->LoadOperation);
    self->LoadOperation.reset();
    if (op->failed || !op->scene.IsValid()) {
        self->m_LoadProgress = 0;
        engine::Debug::LogError("[SceneLoad] scene " + name + " could not be loaded");
        co_return;
    }

    std::vector<engine::GameObject*> roots = op->scene.GetRootGameObjects();
    for (auto it = roots.rbegin(); it != roots.rend(); ++it) {
        if ((*it)->name() == "UICanvas" || (*it)->name() == "GameManager") engine::Object::Destroy(*it);
    }
    self->m_LoadProgress = 1;
    self->m_IsLoaded = true;
    // The root list may stem from an earlier load, so it is dropped. SetVisible returns at once
    // while the loaded flag is false, so the flag must be set before the scene is hidden here.
    self->m_RootsKnown = false;
    self->m_RootObjects.clear();
    self->SetVisible(false);
}

// Filled by the first call after a load, which is the SetVisible(false) at the end of LoadScene.
// The known flag is kept apart from the list so that a scene without roots is not queried again.
// Roots that join the scene later are not in the list, so SetVisible and Find do not see them.
const std::vector<engine::Ref<engine::GameObject>>& SceneLoader::RootObjects() {
    if (!m_RootsKnown) {
        m_RootsKnown = true;
        m_RootObjects.clear();
        engine::Scene scene = engine::SceneManager::GetSceneByName(SceneName);
        for (engine::GameObject* root : scene.GetRootGameObjects()) {
            // Roots already on their way out (the destroyed canvases) are left out.
            if (!root->IsDestroyPending()) m_RootObjects.emplace_back(root);
        }
    }
    return m_RootObjects;
}

void SceneLoader::UnloadScene() {
    m_LoadProgress = 0;
    m_IsLoaded = false;
    if (AppConst::SceneBundleMode && m_BundleLoaded) {
        if (AssetBundleModule* bundles = AssetBundleModule::GetInst()) bundles->ReleaseResource(SceneName, "", false);
    }
    if (engine::SceneManager::GetSceneByName(SceneName).isLoaded()) engine::SceneManager::UnloadScene(SceneName);
    m_RootsKnown = false;
    m_RootObjects.clear();
}

// Works on each root's own switch and keeps no earlier state, so showing also turns on a root that
// was off before the scene was hidden.
void SceneLoader::SetVisible(bool visible) {
    if (!m_IsLoaded) return;
    for (const auto& root : RootObjects()) {
        if (root && root->activeSelf() != visible) root->SetActive(visible);
    }
}

// For "/Main/Panel/Ok" the leading slash is dropped, "Main" is matched against the roots and
// "Panel/Ok" is looked up below the first match. A missing root returns false silently, because
// the scheduler tries one loader after another; a missing child is logged.
bool SceneLoader::Find(const std::string& path, engine::GameObject*& result) {
    result = nullptr;
    if (!m_IsLoaded || path.empty()) return false;
    std::string_view rest = path;
    if (rest.front() == '/') rest.remove_prefix(1);
    const size_t slash = rest.find('/');
    const std::string_view rootName = rest.substr(0, slash);
    engine::GameObject* root = nullptr;
    for (const auto& r : RootObjects()) {
        if (r && r->name() == rootName) {
            root = r.get();
            break;
        }
    }
    if (!root) return false;
    if (slash == std::string_view::npos) {
        result = root;
        return true;
    }
    engine::Transform* found = root->transform()->Find(rest.substr(slash + 1));
    if (!found) {
        engine::Debug::LogError("[SceneSchedulerNative.Find]no this gameObject:" + std::string(rest));
        return false;
    }
    result = found->gameObject();
    return true;
}

const std::shared_ptr<SceneGroup>& SceneGroup::EMPTY() {
    static const auto* empty = new std::shared_ptr<SceneGroup>(std::make_shared<SceneGroup>());
    return *empty;
}

// Null and duplicates are ignored. Loaders keep the order they were added in, which is also the
// order LoadScene follows.
void SceneGroup::AddSceneLoader(const LoaderPtr& loader) {
    if (loader && !Contains(loader.get())) m_Loaders.push_back(loader);
}

void SceneGroup::SetMainScene(const std::string& sceneName) {
    for (const auto& loader : m_Loaders) {
        if (loader->SceneName == sceneName) {
            m_MainScene = loader;
            return;
        }
    }
}

bool SceneGroup::IsLoaded() const {
    return std::all_of(m_Loaders.begin(), m_Loaders.end(), [](const LoaderPtr& l) { return l->IsLoaded(); });
}

float SceneGroup::LoadProgress() const {
    if (m_Loaders.empty()) return 1;
    float sum = 0;
    for (const auto& loader : m_Loaders) sum += loader->LoadProgress();
    return sum / static_cast<float>(m_Loaders.size());
}

void SceneGroup::SetVisible(bool visible) const {
    for (const auto& loader : m_Loaders) loader->SetVisible(visible);
}

void SceneGroup::UnloadScene() const {
    for (const auto& loader : m_Loaders) loader->UnloadScene();
}

engine::Task SceneGroup::LoadScene(std::shared_ptr<SceneGroup> self) {
    // A copy, so the walk stays valid if loaders are added to the group while this task is
    // suspended. Scenes loaded before a failure stay loaded, and a retry skips them.
    const std::vector<LoaderPtr> loaders = self->m_Loaders;
    for (const LoaderPtr& loader : loaders) {
        if (loader->IsLoaded()) continue;
        co_await SceneLoader::LoadScene(loader);
        if (!loader->IsLoaded()) co_return;
    }
}

bool SceneGroup::Contains(const SceneLoader* loader) const {
    return std::any_of(m_Loaders.begin(), m_Loaders.end(), [loader](const LoaderPtr& l) { return l.get() == loader; });
}

std::shared_ptr<SceneGroup> SceneGroup::Union(const SceneGroup& other, std::shared_ptr<SceneGroup> target) const {
    auto result = target ? std::move(target) : std::make_shared<SceneGroup>();
    for (const auto& loader : other.m_Loaders) result->AddSceneLoader(loader);
    // When `target` is this same group, each loader is already in it, so nothing is appended to
    // the vector being walked.
    for (const auto& loader : m_Loaders) result->AddSceneLoader(loader);
    return result;
}

std::shared_ptr<SceneGroup> SceneGroup::Intersection(const SceneGroup& other) const {
    auto result = std::make_shared<SceneGroup>();
    for (const auto& loader : m_Loaders) {
        if (other.Contains(loader.get())) result->AddSceneLoader(loader);
    }
    return result;
}

// When one group is a subset of the other, this is plain subtraction: {A, B, C} and {B} give {A,
// C}.
std::shared_ptr<SceneGroup> SceneGroup::Difference(const SceneGroup& other) const {
    auto result = std::make_shared<SceneGroup>();
    for (const auto& loader : m_Loaders) {
        if (!other.Contains(loader.get())) result->AddSceneLoader(loader);
    }
    for (const auto& loader : other.m_Loaders) {
        if (!Contains(loader.get())) result->AddSceneLoader(loader);
    }
    return result;
}

}  // namespace qv

/*
 * Static helpers that change sprites, sizes and colours of UI objects, find children and
 * components, capture the screen and switch UI input. Sprites named by type and id load
 * asynchronously: the request is noted in a per-session record, LoadSpriteAsync passes a callback
 * to the bundle module, and the callback applies the sprite if the record still holds the same
 * request. The latest request for an image or a button state therefore wins, whatever order the
 * loads finish in. Both screen captures share one routine that reads the active render target and
 * writes a file.
 */
#include "ui/UITools.h"

#include <cmath>
#include <filesystem>
#include <map>

#include "engine/assets/Material.h"
#include "engine/assets/Resources.h"
#include "engine/assets/Texture2D.h"
#include "engine/core/Application.h"
#include "engine/core/Debug.h"
#include "engine/core/Ref.h"
#include "engine/core/SessionSlot.h"
#include "engine/graphics/Camera.h"
#include "engine/graphics/RenderTexture.h"
#include "engine/io/Files.h"
#include "engine/ui/Button.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/RectTransform.h"
#include "foundation/Util.h"
#include "resources/AssetBundleModule.h"
#include "resources/ResourcesLinks.h"
#include "ui/AutoAdjustAllScreen.h"
#include "ui/UIManager.h"

namespace qv {
namespace {

// What was last asked for; a finished load compares its own type and id with this to learn whether
// a newer request replaced it.
struct ImageData {
    int type;
    int id;
};

struct Pending {
    // By instance id: an entry of a destroyed image never matches a newer image.
    std::map<int, ImageData> images;
    // Keyed by the button's instance id and the state, so loads for the pressed and the disabled
    // sprite of one button do not replace each other.
    std::map<std::pair<int, int>, ImageData> buttons;
    std::vector<std::string> usedSpriteNames;
    void reset() { *this = Pending(); }
};

// The load callbacks call this again instead of holding a reference, so a load that ends after the
// record was reset finds no entry and changes nothing.
Pending& P() { return engine::SessionSlot<Pending>(); }

void LogWithTraceback(const std::string& message) {
    engine::Debug::LogError(message);
    ResourcesLinks::LogScriptStack(true);
}

}  // namespace

bool UITools::IsPassedEvent = false;

size_t UITools::PendingImageCount() { return P().images.size(); }
size_t UITools::PendingButtonCount() { return P().buttons.size(); }
std::vector<std::string>& UITools::usedSpriteNames() { return P().usedSpriteNames; }

// True means the gray material was applied. Turning gray off also returns false, so the result
// does not tell success from failure in that case.
bool UITools::SetGrayImageType(engine::Image* image, bool gray) {
    if (!engine::Ref<engine::Image>(image)) return false;
    if (!gray) {
        // Removes whatever custom material the image had, not just the gray one.
        image->material = nullptr;
        image->SetMaterialDirty();
        return false;
    }
    // Kept for the process's life once loaded, like the other package resources.
    static std::shared_ptr<engine::Material> grayMaterial;
    // A failed load leaves the pointer empty, so the next call tries again.
    if (!grayMaterial) grayMaterial = engine::Resources::LoadMaterial("Material/DefaultGray");
    if (!grayMaterial) {
        engine::Debug::LogError("[UITools] SetGrayImageType: can't load Material/DefaultGray");
        return false;
    }
    image->material = grayMaterial;
    image->SetMaterialDirty();
    return true;
}

// An empty childPath means the object itself. A target without an Image is ignored silently,
// because SetGrayImageType returns on null.
void UITools::SetGrayImageGo(engine::GameObject* go, bool gray, const std::string& childPath) {
    if (!engine::Ref<engine::GameObject>(go)) {
        engine::Debug::LogError("Go为空");
        return;
    }
    engine::GameObject* target = go;
    if (!childPath.empty()) {
        engine::Transform* child = go->transform()->Find(childPath);
        if (!child) {
            engine::Debug::LogError("[UITools] SetGrayImageGo: no child '" + childPath + "' under " + go->name());
            return;
        }
        target = child->gameObject();
    }
    SetGrayImageType(target->GetComponent<engine::Image>(), gray);
}

// Adds the recorded names to a list in the working directory. The file has to exist already, since
// it is not created here: with "icon_a<br>" in it and icon_a and icon_b recorded, it becomes
// "icon_a<br>icon_b<br>".
void UITools::OutputUsedSprites() {
    std::error_code ec;
    std::string path = (std::filesystem::current_path(ec) / kUsedSpritesFile).string();
    if (ec || !engine::Files::FileExists(path)) {
        engine::Debug::Log("OutputUsedSprites " + path + " do not exist!");
        return;
    }
    std::optional<std::string> read = engine::Files::ReadAllText(path);
    if (!read) {
        engine::Debug::LogError("[UITools] OutputUsedSprites: can't read '" + path + "'");
        return;
    }
    std::string text = std::move(*read);
    std::string added;
    for (const std::string& name : P().usedSpriteNames)
        if (text.find(name) == std::string::npos) added += name + "<br>";
    // With nothing new, the file is left untouched.
    if (added.empty()) return;
    text += added;
    if (!engine::Files::WriteFileAtomic(path, std::string_view(text)))
        engine::Debug::LogError("[UITools] OutputUsedSprites: can't write '" + path + "'");
}

// The callback may be empty. It runs after the sprite has been applied, and not when the load
// fails, the image is gone or a newer request took over.
void UITools::SetImageSpriteWithCallback(engine::Image* image, int type, int id, std::function<void()> callback) {
    if (!engine::Ref<engine::Image>(image)) {
        LogWithTraceback("ChangeImageSprite error: image is null");
        return;
    }
    const int key = image->GetInstanceID();
    // Recorded before the load starts, so the entry is there however soon the result comes. It
    // overwrites an earlier request for the same image.
    P().images[key] = ImageData{type, id};
    engine::Ref<engine::Image> target(image);
    LoadSpriteAsync(
        type, id,
        [target, key, type, id, callback](std::shared_ptr<engine::Sprite> sprite) {
            if (!target || !sprite) return;
            auto it = P().images.find(key);
            // Drops outdated results. If (1, 10) and then (1, 20) are requested, the entry holds
            // 20, so the sprite for 10 is ignored whenever it arrives and the one for 20 is
            // applied.
            if (it == P().images.end() || it->second.type != type || it->second.id != id) return;
            ChangeImageSprite(target.get(), std::move(sprite));
            // Removed before the callback runs, so a callback that requests another sprite for
            // this image keeps its new entry.
            P().images.erase(it);
            if (callback) callback();
        },
        true);
}

void UITools::SetImageSprite(engine::Image* image, int type, int id, int) {
    SetImageSpriteWithCallback(image, type, id, nullptr);
}

// A missing object, child or Image ends up as a null image, which SetImageSpriteWithCallback logs
// with the script stack.
void UITools::SetImageSpriteGo(engine::GameObject* go, int type, int id, int unused, const std::string& childPath) {
    engine::GameObject* owner = go;
    if (go && !childPath.empty()) {
        engine::Transform* child = go->transform()->Find(childPath);
        owner = child ? child->gameObject() : nullptr;
    }
    SetImageSprite(owner ? owner->GetComponent<engine::Image>() : nullptr, type, id, unused);
}

// Without a bundle module the callback is dropped without being called.
void UITools::LoadSpriteAsync(int type, int id, SpriteCallback callback, bool unloadObjects) {
    AssetBundleModule* bundles = AssetBundleModule::GetInst();
    if (!bundles) return;
    bundles->LoadSprite(type, id, std::move(callback), unloadObjects);
}

bool UITools::ChangeImageSprite(engine::Image* image, std::shared_ptr<engine::Sprite> sprite) {
    if (!engine::Ref<engine::Image>(image)) {
        LogWithTraceback("ChangeImageSprite error: image is null");
        return false;
    }
    image->SetSprite(std::move(sprite));
    return true;
}

// The first successful call, even with gray false, stores the current sprite and the button's
// disabled sprite in a helper component. Later calls switch between those two, so a sprite given
// to the image in the meantime is not picked up and is replaced here.
void UITools::SetButtonGray(engine::GameObject* go, bool gray) {
    if (!engine::Ref<engine::GameObject>(go)) return;
    auto* image = go->GetComponent<engine::Image>();
    auto* button = go->GetComponent<engine::Button>();
    if (!image || !button) return;
    auto* helper = go->GetComponent<UIButtonHelper>();
    if (!helper) {
        std::shared_ptr<engine::Sprite> normal = image->sprite();
        std::shared_ptr<engine::Sprite> grey = button->spriteState.disabledSprite;
        // Both sprites are checked before the helper is added, so a helper made here holds both,
        // and a button that was not ready is examined afresh next time.
        if (!normal) {
            engine::Debug::LogError("Please Set Source Image for " + go->name());
            return;
        }
        if (!grey) {
            engine::Debug::LogError("Please Set Disabled Sprite for " + go->name());
            return;
        }
        helper = go->AddComponent<UIButtonHelper>();
        helper->normal = normal;
        helper->gray = grey;
    }
    image->SetSprite(gray ? helper->gray : helper->normal);
}

void UITools::SetButtonSpriteState(engine::GameObject* go, int type, int id, int state) {
    if (!engine::Ref<engine::GameObject>(go)) {
        LogWithTraceback("SetButtonSpriteState error: button gameobject is null");
        return;
    }
    auto* button = go->GetComponent<engine::Button>();
    // The state sprites have an effect only with the sprite swap transition, so any other setting
    // is reported instead of loading something that would not show.
    if (!button || button->transition != engine::Selectable::Transition::SpriteSwap) {
        LogWithTraceback("SetButtonSpriteState error: button component is null or transition error");
        return;
    }
    const std::pair<int, int> key{button->GetInstanceID(), state};
    P().buttons[key] = ImageData{type, id};
    engine::Ref<engine::Button> target(button);
    LoadSpriteAsync(
        type, id,
        [target, key, type, id, state](std::shared_ptr<engine::Sprite> sprite) {
            if (!sprite) return;
            auto it = P().buttons.find(key);
            if (it == P().buttons.end() || it->second.type != type || it->second.id != id) return;
            if (engine::Button* b = target.get()) {
                // The state is copied when the load ends, not when it was requested, so sprites
                // that other loads set in between survive writing the whole structure back.
                engine::SpriteState set = b->spriteState;
                // A state outside the three cases matches nothing, and the structure goes back
                // unchanged.
                switch (static_cast<ButtonSpriteState>(state)) {
                    case ButtonSpriteState::Highlighted:
                        set.highlightedSprite = sprite;
                        break;
                    case ButtonSpriteState::Pressed:
                        set.pressedSprite = sprite;
                        break;
                    case ButtonSpriteState::Disabled:
                        set.disabledSprite = sprite;
                        break;
                }
                b->spriteState = set;
            }
            // Also reached when the button has been destroyed, so its entry does not stay behind.
            P().buttons.erase(it);
        },
        true);
}

// Works synchronously from a file and bypasses the pending record. An object that is null or not
// an Image fails the cast and is logged.
bool UITools::SetImageOverrideSpriteByLocalPath(engine::Object* object, const std::string& path) {
    const std::string failed = "SetImageSprite  error,can't load LoadBundleTexture form " + path;
    auto* image = dynamic_cast<engine::Image*>(object);
    if (!image) {
        engine::Debug::LogError(failed);
        return false;
    }
    auto bytes = engine::Files::FileExists(path) ? engine::Files::ReadAllBytes(path) : std::nullopt;
    if (!bytes) {
        engine::Debug::LogError("加载包体图片失败，路径：" + path + "，错误：file not found");
        engine::Debug::LogError(failed);
        return false;
    }
    // Reports that the bytes were read; decoding comes after it and can still fail, returning
    // false with the image unchanged.
    engine::Debug::Log("加载包体图片成功，路径：" + path);
    std::shared_ptr<engine::Texture2D> texture = engine::Texture2D::Decode(path, *bytes);
    if (!texture) return false;
    auto sprite = engine::Sprite::Create(
        texture, engine::Rect(0, 0, static_cast<float>(texture->width()), static_cast<float>(texture->height())),
        {0.5f, 0.5f});
    // Setting both keeps the same picture on the image if the override is cleared later.
    image->SetOverrideSprite(sprite);
    image->SetSprite(sprite);
    return true;
}

void UITools::SetRectSize(engine::GameObject* go, float width, float height) {
    if (!engine::Ref<engine::GameObject>(go)) return;
    auto* rect = dynamic_cast<engine::RectTransform*>(go->transform());
    if (!rect) return;
    // Sets the resulting size for the present anchors, so stretched rectangles get the requested
    // width and height too.
    rect->SetSizeWithCurrentAnchors(engine::RectTransform::Axis::Horizontal, width);
    rect->SetSizeWithCurrentAnchors(engine::RectTransform::Axis::Vertical, height);
}

// A null parent widens the search from one object's children to the whole scene.
engine::GameObject* UITools::GetObjByFindChild(engine::Transform* parent, const std::string& path) {
    if (!parent) return engine::GameObject::Find(path);
    engine::Transform* child = parent->Find(path);
    return child ? child->gameObject() : nullptr;
}

engine::GameObject* UITools::GetObjByFindChild(engine::Transform* parent, const std::string& path, bool active) {
    engine::GameObject* go = GetObjByFindChild(parent, path);
    if (go) go->SetActive(active);
    return go;
}

engine::Component* UITools::GetComponentByFindChild(engine::Transform* parent, const std::string& path,
                                                    const std::string& typeName) {
    engine::GameObject* go = GetObjByFindChild(parent, path);
    return go ? go->GetComponent(typeName) : nullptr;
}

// Searches depth first and returns the first match. The starting object is examined even when
// inactive, but an inactive child is skipped together with everything below it.
engine::Component* UITools::GetComponentInChildren(engine::GameObject* go, const std::string& typeName) {
    if (!engine::Ref<engine::GameObject>(go)) return nullptr;
    if (engine::Component* c = go->GetComponent(typeName)) return c;
    for (engine::GameObject* child : go->ChildObjects()) {
        if (!child->activeInHierarchy()) continue;
        if (engine::Component* c = GetComponentInChildren(child, typeName)) return c;
    }
    return nullptr;
}

void UITools::SetImagesColorInChildren(engine::GameObject* go, float r, float g, float b, float a) {
    if (!engine::Ref<engine::GameObject>(go)) return;
    for (engine::Image* image : go->GetComponentsInChildren<engine::Image>())
        image->SetColor(engine::Color(r, g, b, a));
}

namespace {

// Reads from whichever render target is active, so the caller has to set that up first. Every
// capture overwrites the same file, and a failed write is logged while the texture is still
// returned.
std::shared_ptr<engine::Texture2D> ReadAndSave(const engine::Rect& rect) {
    // Sizes are rounded, not cut: 99.6 becomes 100, while 0.4 becomes 0 and is refused.
    int w = static_cast<int>(std::lround(rect.width)), h = static_cast<int>(std::lround(rect.height));
    if (w <= 0 || h <= 0) {
        engine::Debug::LogError("[UITools] CaptureScreen: empty rectangle");
        return nullptr;
    }
    auto tex = std::make_shared<engine::Texture2D>(w, h, engine::TextureFormat::RGB24, false, "ScreenShot");
    tex->ReadPixels(rect, 0, 0);
    // Uploads the pixels to the graphics card, so the returned texture can be displayed and not
    // just encoded.
    tex->Apply();
    // The package folder is read-only on a device: captures go to the writable data folder.
    std::string path = engine::Application::persistentDataPath() + UITools::kScreenShotFile;
    std::vector<uint8_t> png = tex->EncodeToPNG();
    if (png.empty() || !engine::Files::WriteFileAtomic(path, png))
        engine::Debug::LogError("[UITools] CaptureScreen: can't write '" + path + "'");
    return tex;
}

}  // namespace

std::shared_ptr<engine::Texture2D> UITools::CaptureScreen(const engine::Rect& rect) { return ReadAndSave(rect); }

std::shared_ptr<engine::Texture2D> UITools::CaptureScreen(engine::Camera* camera, const engine::Rect& rect) {
    if (!camera) {
        engine::Debug::LogError("[UITools] CaptureScreen: camera is null");
        return nullptr;
    }
    int w = static_cast<int>(std::lround(rect.width)), h = static_cast<int>(std::lround(rect.height));
    auto target = std::make_shared<engine::RenderTexture>(w, h, 0);
    if (!target->Create()) return nullptr;
    // Both previous targets are saved because the camera's target and the active one are separate
    // settings, and each is changed below.
    std::shared_ptr<engine::RenderTexture> oldTarget = camera->targetTexture;
    std::shared_ptr<engine::RenderTexture> oldActive = engine::RenderTexture::active();
    camera->targetTexture = target;
    camera->Render();
    engine::RenderTexture::SetActive(target);
    auto tex = ReadAndSave(rect);
    // Restored even if the read gave null, and before the release, so that neither the camera nor
    // the active target is left pointing at a released texture.
    camera->targetTexture = oldTarget;
    engine::RenderTexture::SetActive(oldActive);
    target->Release();
    return tex;
}

// Switching off the camera hides the interface but does not stop clicks, so input is switched
// along with it. Without a UI camera, input is left as it was.
void UITools::HideAllUI(bool hide) {
    engine::Camera* camera = Util::GetUICamera();
    if (!camera) return;
    camera->SetEnabled(!hide);
    EnableUIEvent(!hide);
}

void UITools::EnableUIEvent(bool enable) {
    engine::EventSystem* events = UIManager::UIEventSystem();
    // UIManager reports just the event system it created, so one that came with the scene has to
    // be searched for.
    if (!events) events = engine::GameObject::FindObjectOfType<engine::EventSystem>(true);
    if (events) events->SetEnabled(enable);
}

}  // namespace qv

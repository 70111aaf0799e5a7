// Static helpers panels use (mostly their scripts): configured sprites into images and button
// sprite-swap slots, where a later request for the same image or slot wins over one still
// loading and a sprite arriving for a superseded request is dropped; grey buttons; package
// pictures as sprites; sizes, colours, child lookups; the whole UI off and on. The pending
// requests are process-wide for one runtime session and keyed by live handles. Main thread only.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/assets/Texture2D.h"
#include "engine/core/GameObject.h"
#include "engine/graphics/Camera.h"
#include "engine/ui/Image.h"

namespace qv {

class UITools {
public:
    enum class ButtonSpriteState { Highlighted = 0, Pressed = 1, Disabled = 2 };
    using SpriteCallback = std::function<void(std::shared_ptr<engine::Sprite>)>;

    static void SetImageSpriteWithCallback(engine::Image* image, int type, int id, std::function<void()> callback);
    static void SetImageSprite(engine::Image* image, int type, int id, int /*unused*/ = 0);
    static void SetImageSpriteGo(engine::GameObject* go, int type, int id, int unused, const std::string& childPath);
    // The sprite of UI configuration row (type, id), delivered later; never for a missing row.
    static void LoadSpriteAsync(int type, int id, SpriteCallback callback, bool unloadObjects);
    static bool ChangeImageSprite(engine::Image* image, std::shared_ptr<engine::Sprite> sprite);
    // Swaps the image between the sprite it had and the button's disabled sprite, the pair kept
    // in a UIButtonHelper from the first call that found both.
    static void SetButtonGray(engine::GameObject* go, bool gray);
    static void SetButtonSpriteState(engine::GameObject* go, int type, int id, int state);
    // Gray true puts the package material "Material/DefaultGray" (loaded once) on the image:
    // true, or false when it cannot be loaded. Gray false takes the material off and returns
    // false all the same, which scripts already read that way.
    static bool SetGrayImageType(engine::Image* image, bool gray);
    // SetGrayImageType on the object's image, or on its child's at the path when one is given.
    static void SetGrayImageGo(engine::GameObject* go, bool gray, const std::string& childPath);
    // The picture file at the path as the image's override sprite and sprite; false when the
    // file is missing or no picture, or the object is no image (logged).
    static bool SetImageOverrideSpriteByLocalPath(engine::Object* image, const std::string& path);
    static void SetRectSize(engine::GameObject* go, float width, float height);
    static engine::GameObject* GetObjByFindChild(engine::Transform* parent, const std::string& path);
    static engine::GameObject* GetObjByFindChild(engine::Transform* parent, const std::string& path, bool active);
    static engine::Component* GetComponentByFindChild(engine::Transform* parent, const std::string& path,
                                                      const std::string& typeName);
    // The first component of the type name on the object or its active descendants (depth first).
    static engine::Component* GetComponentInChildren(engine::GameObject* go, const std::string& typeName);
    static void SetImagesColorInChildren(engine::GameObject* go, float r, float g, float b, float a);
    // The UI camera and the UI event system off (hide) or on; nothing without a UI camera.
    static void HideAllUI(bool hide);
    // The UI root's event system, or the scene's when the root did not make one.
    static void EnableUIEvent(bool enable);

    // A texture of the rectangle's size, RGB24 without mipmaps, filled with the screen's pixels
    // of the rectangle and applied; also written as a PNG file to the persistent data folder +
    // "/ScreenShot.png" (a failed write is logged, the texture still returned).
    static std::shared_ptr<engine::Texture2D> CaptureScreen(const engine::Rect& rect);
    // The same of what the camera draws: rendered once into a render texture of the rectangle's
    // size, which is then destroyed; the camera's target and the active render texture are
    // restored. Null (logged) without a camera or for an empty rectangle.
    std::shared_ptr<engine::Texture2D> CaptureScreen(engine::Camera* camera, const engine::Rect& rect);
    static constexpr const char* kScreenShotFile = "/ScreenShot.png";

    // Development report: appends to "usedSprites.html" in the current directory every name of
    // usedSpriteNames its text lacks, each followed by "<br>"; nothing when the file is missing.
    static void OutputUsedSprites();
    static constexpr const char* kUsedSpritesFile = "usedSprites.html";
    // Names OutputUsedSprites reports; nothing in the client adds to it.
    static std::vector<std::string>& usedSpriteNames();

    // A flag owned by the scripts.
    static bool IsPassedEvent;

    // Requests still waiting for their sprite.
    static size_t PendingImageCount();
    static size_t PendingButtonCount();
};

}  // namespace qv

// Canvas: the root of a UI tree. A root canvas in a screen-space mode drives its own
// RectTransform to cover the screen (size = screen pixels / scaleFactor); in camera mode it is
// placed planeDistance in front of its world camera, facing the same way and scaled so that one
// canvas unit covers scaleFactor screen pixels. A nested canvas sorts with its parent unless it
// overrides sorting. ForceUpdateCanvases brings every canvas up to date: scalers, root
// rectangles, layout, graphic depths and meshes; the UI module runs it before pointer
// processing and after LateUpdate. Main thread only.
#pragma once

#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace engine {

class Camera;
class RectTransform;

enum class RenderMode { ScreenSpaceOverlay = 0, ScreenSpaceCamera = 1, WorldSpace = 2 };

class Canvas : public Component {
public:
    Canvas();
    ~Canvas() override;
    std::string TypeName() const override { return "Canvas"; }

    RenderMode renderMode = RenderMode::ScreenSpaceOverlay;
    Ref<Camera> worldCamera;
    float planeDistance = 100;
    bool overrideSorting = false;
    int sortingOrder = 0;
    int sortingLayerID = 0;
    // The sorting layer by name; an unknown name is the default layer.
    std::string sortingLayerName() const;
    void SetSortingLayerName(const std::string& name);
    bool pixelPerfect = false;
    int targetDisplay = 0;
    // Written by the canvas scaler (root canvases); 1 by default.
    float scaleFactor = 1;
    float referencePixelsPerUnit = 100;

    RectTransform* rectTransform() const;
    bool isRootCanvas() const;
    Canvas* rootCanvas() const;
    // The nearest enabled canvas above this one, or null.
    Canvas* parentCanvas() const;
    // The sorting order this canvas draws with (inherited unless root or overriding).
    int effectiveSortingOrder() const;
    // The canvas whose sorting this one draws in: itself when root or overriding.
    Canvas* sortingRoot() const;
    // Drawing order of root canvases (enabling order).
    int renderOrder() const { return renderOrder_; }
    // The camera events are seen through: null in overlay mode and camera mode without camera.
    Camera* eventCamera() const;
    // The screen size in pixels this canvas covers.
    glm::vec2 ScreenSize() const;

    static std::vector<Canvas*> AllCanvases();
    static void ForceUpdateCanvases();
    // The nearest active and enabled canvas at or above the object.
    static Canvas* FindCanvasFor(const GameObject* go);

    void Serialize(nlohmann::json& out, SerializeWriter& writer) const override;
    void Deserialize(const nlohmann::json& in, SerializeReader& reader) override;

protected:
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;

private:
    void UpdateRootRect();
    int renderOrder_ = 0;
};

}  // namespace engine

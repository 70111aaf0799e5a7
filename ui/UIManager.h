// The UI root: one persistent "UICanvas" holding the UI camera, a black backdrop camera, the
// panel root "GUIRoot" (which carries this component) and, when the scene has none, the event
// system. GetInst builds the tree on first use or adopts one a scene brought. The component also
// fits the canvas scaler to the screen's aspect, publishes the shader globals of 3D models drawn
// in the interface, and keeps the UI bundle configuration tables that name icon, head and skill
// sprites by (table type, id). The scene references are process-wide for one runtime session;
// the tables belong to the instance GetInst attached. Main thread only.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "foundation/UIConfigTypeEnum.h"

namespace engine {
class Camera;
class EventSystem;
}  // namespace engine

namespace qv {

// One row of a UI bundle configuration table.
struct UIABConfigClass {
    UIABConfigClass(int32_t id, std::string abName, std::string assetName)
        : ID(id), ABName(std::move(abName)), AssetName(std::move(assetName)) {}
    const int32_t ID;
    const std::string ABName;
    const std::string AssetName;
};

class UIManager : public engine::Component {
public:
    static constexpr int ManualWidth = 1334;
    static constexpr int ManualHeight = 750;

    std::string TypeName() const override { return "UIManager"; }

    // The instance, building or adopting the UI root first; null when an adopted tree lacks
    // "GUIRoot" (logged).
    static UIManager* GetInst();
    // Publishes "_PerspCamProj" and "_GlobalCharLight" from the UI camera, then sets its
    // orthographic size back to 375 / reference pixels per unit. Nothing without a UI camera.
    static void ResetUICameraOrthographicSize();
    static void SetUICameraOrthographicSize(float size);
    static void CheckEventSystem() {}
    static engine::GameObject* UICanvasObj();
    // The event system this class created, else null.
    static engine::EventSystem* UIEventSystem();
    static float ScreenWidthScale();
    static float ScreenHeightScale();

    // Forgets the instance and the camera, finds them again and republishes the globals.
    void Reset();
    engine::Camera* UICamera() const;

    // Reloads every table (the review table in review mode only).
    void LoadUIConfig();
    // The row, or null after logging why (and the script stack).
    const UIABConfigClass* GetUIConfig(UIConfigTypeEnum type, int id) const;
    const UIABConfigClass* GetUIConfig(int type, int id) const;
    // The row's asset name, or "" when there is none.
    std::string GetUIConfigName(int type, int id) const;
    // The first row seen with that asset name, or null (no message).
    const UIABConfigClass* GetUIConfig(const std::string& assetName) const;
    void Clear();

    // A table type as scripts print it: the enumeration name, or the number outside it.
    static std::string TypeText(int type);
    // The table names in type order.
    static const std::vector<std::string>& ConfigTableNames();

protected:
    void Start() override { RefreshScreenScale(); }

private:
    using ConfigDic = std::map<int, std::shared_ptr<const UIABConfigClass>>;

    void RefreshScreenScale();
    void LoadUIConfigByName(size_t slot, const std::string& name);

    // One map per table position; a table that failed to load keeps its position as an empty
    // map so the later tables still answer to their own type.
    std::vector<ConfigDic> configDicList;
    std::map<std::string, std::shared_ptr<const UIABConfigClass>> configDicByAssetName;
};

}  // namespace qv

// ShowCharacterModel: the player's own model shown in an interface rectangle, at most one at a
// time; a new model name replaces the one shown. A plain single object, made on first use.
// Main thread only.
#pragma once

#include <string>

#include "engine/core/Ref.h"
#include "engine/lua/LuaObjects.h"

namespace engine {
class Transform;
}

namespace qv {

class DollControl;

class ShowCharacterModel : public engine::lua::Referenced {
public:
    static ShowCharacterModel& GetInst();

    void ShowPlayerModel(const std::string& modelName, int scalePercent, const std::string& objectName,
                         engine::Transform* parent);
    void HidePlayerModel();

    DollControl* PlayerDoll() const { return m_PlayerDoll.get(); }
    const std::string& ModelName() const { return m_ModelName; }

private:
    engine::Ref<DollControl> m_PlayerDoll;
    std::string m_ModelName;
};

}  // namespace qv

// PrefabHelper: keeps a requested number of item objects under its own object, reusing its
// children, cloning `prefabObj` for the missing ones and hiding the surplus (it never destroys
// one), sizes itself to its grid when asked, and calls the script function for each item with
// (self, item, index, tag), or (item, index, tag) without a self table. Main thread only.
#pragma once

#include <cstdint>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/lua/LuaFunction.h"

namespace engine {
class GameObject;
class GridLayoutGroup;
}  // namespace engine

namespace qv {

class PrefabHelper : public engine::Component {
public:
    std::string TypeName() const override { return "PrefabHelper"; }

    engine::Ref<engine::GameObject> prefabObj;
    engine::lua::LuaFunction onInitializeItemLua;
    bool hasGrid = false;

    void CheckAndCreateObjs(int32_t count, int32_t tag);
    // False when `index` names no child (the binding raises it to the script).
    bool UpdateItem(int32_t index);
    void ResetObjPos(int32_t count);
    void SetSelf(engine::lua::LuaTable self) { selfTable_ = std::move(self); }
    engine::GridLayoutGroup* Grid();

    void Deserialize(const nlohmann::json& in, engine::SerializeReader& reader) override;

protected:
    void OnDestroy() override;

private:
    void CallItem(engine::GameObject* item, int32_t index) const;

    engine::lua::LuaTable selfTable_;
    int32_t tag_ = 0;
    engine::Ref<engine::GridLayoutGroup> grid_;
    bool gridLooked_ = false;
};

}  // namespace qv

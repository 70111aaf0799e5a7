/*
 * Children are matched to data by sibling index: child i shows item i. CheckAndCreateObjs stores
 * the tag, resizes the box, then fills existing children and clones the rest, passing each one to
 * the script through CallItem. UpdateItem later repeats that call for one child with the stored
 * tag.
 */
#include "widgets/PrefabHelper.h"

#include "engine/core/GameObject.h"
#include "engine/core/Object.h"
#include "engine/core/Serialization.h"
#include "engine/ui/LayoutGroup.h"
#include "engine/ui/RectTransform.h"

namespace qv {

void PrefabHelper::Deserialize(const nlohmann::json& in, engine::SerializeReader& r) {
    prefabObj = r.ReadRef<engine::GameObject>(in, "prefabObj");
    hasGrid = r.Read<bool>(in, "hasGrid", hasGrid);
}

void PrefabHelper::OnDestroy() {
    onInitializeItemLua.Dispose();
    selfTable_.Dispose();
}

engine::GridLayoutGroup* PrefabHelper::Grid() {
    // The flag also remembers a failed lookup, so a grid added later is not noticed.
    if (!gridLooked_) {
        grid_ = GetComponent<engine::GridLayoutGroup>();
        gridLooked_ = true;
    }
    return grid_.get();
}

void PrefabHelper::CallItem(engine::GameObject* item, int32_t index) const {
    if (!onInitializeItemLua.IsAlive()) return;
    if (selfTable_.IsAlive())
        onInitializeItemLua.Call({engine::lua::LuaRef(selfTable_), item, index, tag_});
    else
        onInitializeItemLua.Call({item, index, tag_});
}

void PrefabHelper::CheckAndCreateObjs(int32_t count, int32_t tag) {
    tag_ = tag;
    engine::GridLayoutGroup* grid = hasGrid ? Grid() : nullptr;
    auto* own = dynamic_cast<engine::RectTransform*>(transform());
    // Only one axis is sized, chosen by the spacing. Cell width 100 with spacing (10, 0) and 3
    // items gives 110 * 3 - 10 = 320 wide; cell height 50 with spacing (0, 5) and 4 items gives
    // 215 high. When both spacings are non-zero the size is left alone.
    if (grid && own) {
        const glm::vec2 c = grid->cellSize, s = grid->spacing;
        glm::vec2 size = own->sizeDelta();
        if (s.x != 0 && s.y == 0)
            size.x = (c.x + s.x) * count - s.x;
        else if (s.x == 0)
            size.y = (c.y + s.y) * count - s.y;
        own->SetSizeDelta(size);
    }
    // Read before any cloning, since clones raise the child count. With 2 children and a count of
    // 5, indices 0 and 1 are reused and 2 to 4 are cloned.
    const int n = transform()->childCount();
    if (n < count) {
        for (int i = 0; i < count; ++i) {
            engine::GameObject* item = nullptr;
            if (i < n) {
                item = transform()->GetChild(i)->gameObject();
                item->SetActive(true);
            } else {
                // Without a prefab the loop still goes on, so the existing children are refreshed
                // and only the missing ones are left out.
                if (!prefabObj) continue;
                item = engine::Object::Instantiate(prefabObj.get(), transform());
                if (!item) continue;
                item->transform()->SetLocalPosition(glm::vec3(0.0f));
                item->transform()->SetLocalScale(glm::vec3(1.0f));
                item->SetActive(true);
            }
            CallItem(item, i);
        }
        return;
    }
    for (int i = 0; i < n; ++i) {
        engine::GameObject* item = transform()->GetChild(i)->gameObject();
        if (i < count) {
            item->SetActive(true);
            CallItem(item, i);
        } else {
            // Hidden children keep their place and are switched on again when a later count
            // reaches them.
            item->SetActive(false);
        }
    }
}

bool PrefabHelper::UpdateItem(int32_t index) {
    // The range covers hidden children as well, so a surplus item can be updated without being
    // shown.
    if (index < 0 || index >= transform()->childCount()) return false;
    CallItem(transform()->GetChild(index)->gameObject(), index);
    return true;
}

void PrefabHelper::ResetObjPos(int32_t count) {
    const int n = std::min<int>(count, transform()->childCount());
    for (int i = 0; i < n; ++i) {
        engine::Transform* child = transform()->GetChild(i);
        child->SetLocalPosition(glm::vec3(0.0f));
        child->SetLocalScale(glm::vec3(1.0f));
    }
}

}  // namespace qv

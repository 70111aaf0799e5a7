// UIIsleCtrl: the island map panel's pointer markers and cell-list watch. On creation it makes a
// pool "_" of two markers cloned from `_pointerPrefab` under `_pointerParent`; `GetPointer` hands
// one out at the world origin, `ReleasePointer` gives it back. Every value change of `_cellScroll`
// calls `CellScrolledAction` when set (the scroll position itself is not passed). Main thread only.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace engine {
class ScrollRect;
}

namespace qv {

class GameObjectPool;

class UIIsleCtrl : public engine::Component {
public:
    UIIsleCtrl();
    ~UIIsleCtrl() override;
    std::string TypeName() const override { return "UIIsleCtrl"; }

    // Template fields; they must be set before the component wakes.
    engine::Ref<engine::GameObject> _pointerParent;
    engine::Ref<engine::GameObject> _pointerPrefab;
    engine::Ref<engine::ScrollRect> _cellScroll;
    std::function<void()> CellScrolledAction;

    engine::GameObject* GetPointer();
    void ReleasePointer(engine::GameObject* pointer);

    GameObjectPool* pool() const { return pointerPool_.get(); }

    void Deserialize(const nlohmann::json& in, engine::SerializeReader& reader) override;

protected:
    void Awake() override;
    void OnDestroy() override;

private:
    std::unique_ptr<GameObjectPool> pointerPool_;
    engine::Ref<engine::ScrollRect> watched_;
    int listener_ = -1;
};

}  // namespace qv

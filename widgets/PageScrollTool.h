// PageScrollTool: turns a scroll view into a pager of equal pages driven through its scrollbar
// value. When a drag ends the value glides to the page whose range holds it (where it is at the
// release decides, not how fast it moved); arrows and page indicators glide to a neighbouring or
// chosen page. It makes one indicator per page under `bottomParent` and asks the script to
// redraw them all, with a selected flag, whenever the current page changes (every frame of a
// glide). It sits on the object of a ReScrollRect and takes over its drag begin and end.
// Script calls get the self table first when one is set. Main thread only.
#pragma once

#include <cstdint>
#include <map>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/lua/LuaFunction.h"

namespace engine {
class GameObject;
class Scrollbar;
class Transform;
}  // namespace engine

namespace qv {

class ReScrollRect;

// The scrollbar values that belong to one page: minValue < v <= maxValue (the first page also
// owns 0).
struct ActiveValue {
    float minValue = 0;
    float maxValue = 0;
};

class PageScrollTool : public engine::Component {
public:
    std::string TypeName() const override { return "PageScrollTool"; }

    engine::Ref<engine::Transform> bottomParent;
    engine::Ref<engine::GameObject> bottomPrefab;
    engine::lua::LuaFunction onInitBottomItemLua;
    engine::lua::LuaFunction OnShowBottomItemLua;

    void InitPages(int32_t count);
    void OnLeftClick();
    void OnRightClick();
    // False when `page` is no page (the binding raises it to the script).
    bool OnBottomClick(int32_t page);
    void SetSelectPage(int32_t page) { currentPage_ = page; }
    void SetSelf(engine::lua::LuaTable self) { selfTable_ = std::move(self); }

    int32_t CurrentPage() const { return currentPage_; }
    float Target() const { return target_; }
    bool Moving() const { return moving_; }
    const std::vector<float>& PageValues() const { return pageValues_; }
    engine::Scrollbar* DrivenScrollbar() const { return scrollbar_.get(); }

    void Deserialize(const nlohmann::json& in, engine::SerializeReader& reader) override;

protected:
    void Update() override;
    void OnDestroy() override;

private:
    void ShowPage(int32_t page);
    void OnRelease();
    void GlideTo(int32_t page);

    engine::Ref<ReScrollRect> scroll_;
    engine::lua::LuaTable selfTable_;
    float target_ = 0;
    bool moving_ = false;
    float velocity_ = 0;
    engine::Ref<engine::Scrollbar> scrollbar_;
    int32_t currentPage_ = 0;
    int32_t pageCount_ = 0;
    std::map<float, ActiveValue> ranges_;
    std::map<int32_t, engine::Ref<engine::GameObject>> indicators_;
    std::vector<float> pageValues_;
};

}  // namespace qv

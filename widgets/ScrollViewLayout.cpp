#include "widgets/ScrollViewLayout.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/core/Mathf.h"
#include "engine/core/Object.h"
#include "engine/core/Serialization.h"
#include "engine/core/Task.h"
#include "engine/core/Time.h"
#include "engine/ui/LayoutGroup.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/ScrollRect.h"
#include "widgets/ScrollSnap.h"

namespace qv {

namespace {

engine::Task RepositionLater(engine::Ref<ScrollViewLayout> layout, int32_t index) {
    co_await engine::WaitForSeconds{0.05f};
    if (!layout) co_return;
    if (layout->scroll) layout->scroll->SetVerticalNormalizedPosition(1);
    layout->LerpToIndex(index);
}

}  // namespace

void ScrollViewLayout::Deserialize(const nlohmann::json& in, engine::SerializeReader& r) {
    itemPrefab = r.ReadRef<engine::GameObject>(in, "itemPrefab");
    LayoutParent = r.ReadRef<engine::Transform>(in, "LayoutParent");
    scroll = r.ReadRef<engine::ScrollRect>(in, "scroll");
    anchorObject = r.ReadRef<engine::GameObject>(in, "anchorObject");
    CanLerp = r.Read<bool>(in, "CanLerp", CanLerp);
    lerpType = static_cast<LerpType>(r.Read<int32_t>(in, "lerpType", static_cast<int32_t>(lerpType)));
}

engine::Transform* ScrollViewLayout::Content() const { return scroll ? scroll->content.get() : nullptr; }

engine::GameObject* ScrollViewLayout::Place(engine::GameObject* prefab, bool first) {
    if (!prefab) return nullptr;
    engine::GameObject* clone = engine::Object::Instantiate(prefab);
    if (!clone) return nullptr;
    clone->transform()->SetPositionAndRotation(glm::vec3(0.0f), glm::quat(1, 0, 0, 0));
    clone->transform()->SetParent(LayoutParent.get(), true);
    clone->transform()->SetLocalScale(glm::vec3(1.0f));
    if (first)
        clone->transform()->SetAsFirstSibling();
    else
        clone->transform()->SetAsLastSibling();
    clone->transform()->SetLocalPosition(glm::vec3(0.0f));
    return clone;
}

engine::GameObject* ScrollViewLayout::Create(const engine::lua::LuaFunction& fn) {
    engine::GameObject* clone = Place(itemPrefab.get(), false);
    if (clone && fn.IsAlive()) fn.Call({clone});
    return clone;
}

engine::GameObject* ScrollViewLayout::CreateWithGameobject(engine::GameObject* prefab,
                                                           const engine::lua::LuaFunction& fn) {
    engine::GameObject* clone = Place(prefab, true);
    if (clone && fn.IsAlive()) fn.Call({clone});
    Reposition();
    return clone;
}

void ScrollViewLayout::Reposition() { StartCoroutine(RepositionLater(engine::Ref<ScrollViewLayout>(this), lastJump_)); }

bool ScrollViewLayout::LerpToIndex(int32_t index) {
    engine::Transform* content = Content();
    if (!content || !anchorObject || index < 0 || index >= content->childCount()) return false;
    lastJump_ = index;
    glm::vec3 offset = anchorObject->transform()->position() - content->GetChild(index)->position();
    if (lerpType == LerpType::Horizontal) offset.y = 0;
    glm::vec3 at = content->position() + offset;
    at.z = 0;
    content->SetPosition(at);
    return true;
}

int32_t ScrollViewLayout::getClosestIndex() const {
    glm::vec3 offset;
    return ScrollSnap::NearestChild(Content(), anchorObject ? anchorObject->transform()->position() : glm::vec3(0.0f),
                                    offset);
}

void ScrollViewLayout::Start() {
    if (engine::Transform* content = Content()) contentPos_ = lastContentPos_ = content->position();
    dragging_ = false;
    snapping_ = true;
    if (scroll) scroll->SetVerticalNormalizedPosition(1);
}

void ScrollViewLayout::OnBeginDrag(engine::PointerEventData&) {
    dragging_ = true;
    snapping_ = false;
    startDragFunc.Call();
}

void ScrollViewLayout::OnDrag(engine::PointerEventData&) {}

void ScrollViewLayout::OnEndDrag(engine::PointerEventData&) {
    dragging_ = false;
    snapping_ = true;
}

void ScrollViewLayout::LateUpdate() {
    if (!CanLerp) return;
    engine::Transform* content = Content();
    if (!content) return;
    contentPos_ = content->position();
    movement_ = contentPos_ - lastContentPos_;
    if (!dragging_ && snapping_) {
        glm::vec3 offset;
        anchorIndex = ScrollSnap::NearestChild(
            content, anchorObject ? anchorObject->transform()->position() : glm::vec3(0.0f), offset);
        if (anchorIndex >= 0 && glm::length(movement_) < 0.5f) {
            const float dt = engine::Time::deltaTime;
            const bool over = ScrollSnap::Step(content, offset, static_cast<SnapAxes>(lerpType), 2 * dt, dt) < 0.5f;
            if (scroll) scroll->inertia = over;
            if (over) {
                snapping_ = false;
                refreshFunc_.Call();
            }
        }
    }
    lastContentPos_ = contentPos_;
}

void ScrollViewLayout::OnDestroy() {
    startDragFunc.Dispose();
    onDraggingFunc.Dispose();
    refreshFunc_.Dispose();
}

void BottomScrollViewLayout::Deserialize(const nlohmann::json& in, engine::SerializeReader& r) {
    scrollRect = r.ReadRef<engine::ScrollRect>(in, "scrollRect");
    anchorObject = r.ReadRef<engine::GameObject>(in, "anchorObject");
}

void BottomScrollViewLayout::Start() {
    if (!scrollRect || !scrollRect->content) return;
    content = scrollRect->content->gameObject();
    startPositions_.clear();
    for (engine::Transform* child : content->transform()->children()) startPositions_.push_back(child->position());
}

void BottomScrollViewLayout::Update() {
    if (!scrollRect || !content || !anchorObject) return;
    const glm::vec3 anchor = anchorObject->transform()->position();
    const auto& children = content->transform()->children();
    for (size_t i = 0; i < children.size(); ++i) {
        engine::Transform* child = children[i];
        glm::vec3 apart = child->position() - anchor;
        apart.y = 0;
        const float d = glm::length(apart);
        child->SetLocalScale(glm::vec3(engine::Mathf::Lerp(1.0f, 0.5f, d * 0.5f)));
        // Children added after the start keep their own depth.
        const float z = i < startPositions_.size() ? startPositions_[i].z : child->position().z;
        child->SetPosition({child->position().x, anchor.y - 0.1f * d, z});
    }
}

void AutoLayoutGridView::Deserialize(const nlohmann::json& in, engine::SerializeReader& r) {
    col = r.Read<int32_t>(in, "col", col);
    row = r.Read<int32_t>(in, "row", row);
}

void AutoLayoutGridView::Start() {
    auto* grid = GetComponent<engine::GridLayoutGroup>();
    auto* own = dynamic_cast<engine::RectTransform*>(transform());
    // No columns or rows: nothing to divide by, the cell size stays.
    if (!grid || !own || col == 0 || row == 0) return;
    grid->cellSize = {own->rect().width / static_cast<float>(col), own->rect().height / static_cast<float>(row)};
}

}  // namespace qv

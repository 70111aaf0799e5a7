/*
 * Lays items out on a circle under `m_Content` and scrolls them by turning that content. Dragging
 * sets a target angle, LateUpdate eases the current angle towards it, and UpdateItemPostion
 * applies the result: it works out the first visible position, lets Refresh create or destroy
 * views around it, then rotates the content. One record exists per item, but only records inside
 * the window hold a view. Changes to the items go through the same Refresh, after the angular
 * bounds used for stopping at the ends are rebuilt.
 */
#include "widgets/UIRingWrapContent.h"

#include <cmath>
#include <glm/gtc/quaternion.hpp>
#include <sstream>

#include "engine/core/GameObject.h"
#include "engine/core/Mathf.h"
#include "engine/core/Object.h"
#include "engine/core/Serialization.h"
#include "engine/core/Time.h"
#include "engine/ui/EventData.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/RectTransformUtility.h"

namespace qv {

std::string AngleBounds::ToString() const {
    std::ostringstream out;
    out << "AngleBounds: center[" << center() << "],extents[" << extents_ << "],min[" << min_ << "],max[" << max_
        << "]";
    return out.str();
}

// The record itself stays usable: with the view cleared, Place makes and fills a new clone when
// the item comes back into the window.
void ItemData::ReleaseItem() {
    if (ItemObj) engine::Object::Destroy(ItemObj.get());
    ItemObj = nullptr;
}

void UIRingWrapContent::Deserialize(const nlohmann::json& in, engine::SerializeReader& r) {
    m_Content = r.ReadRef<engine::RectTransform>(in, "m_Content");
    m_ItemPrefab = r.ReadRef<engine::GameObject>(in, "m_ItemPrefab");
    m_Radius = r.Read<float>(in, "m_Radius", m_Radius);
    m_ItemRadius = r.Read<float>(in, "m_ItemRadius", m_ItemRadius);
    m_StartAngle = r.Read<float>(in, "m_StartAngle", m_StartAngle);
    m_StartOffsetAngle = r.Read<float>(in, "m_StartOffsetAngle", m_StartOffsetAngle);
    m_EndOffsetAngle = r.Read<float>(in, "m_EndOffsetAngle", m_EndOffsetAngle);
    m_OneItemAngle = r.Read<float>(in, "m_OneItemAngle", m_OneItemAngle);
    m_ItemOffsetAngle = r.Read<float>(in, "m_ItemOffsetAngle", m_ItemOffsetAngle);
    m_ViewItemNum = r.Read<int32_t>(in, "m_ViewItemNum", m_ViewItemNum);
    m_Elasticity = r.Read<float>(in, "m_Elasticity", m_Elasticity);
    m_Inertia = r.Read<bool>(in, "m_Inertia", m_Inertia);
    m_Viewport = r.ReadRef<engine::RectTransform>(in, "m_Viewport");
}

glm::vec3 UIRingWrapContent::ItemPosition(int32_t index) const {
    // The direction only flips the sign of the offset from the start angle. With start 90, no
    // start offset and 30 degrees per step, item 2 sits at 150 degrees for clockwise and at 30
    // otherwise.
    const float s = direction_ == RingDirection::clockwise ? 1.0f : -1.0f;
    const float angle =
        m_StartAngle + s * (m_StartOffsetAngle + static_cast<float>(index) * (m_OneItemAngle + m_ItemOffsetAngle));
    const float radians = angle * 0.017453292f;
    return {m_Radius * std::cos(radians), m_Radius * std::sin(radians), 0};
}

int32_t UIRingWrapContent::FirstPosition() const {
    const float step = m_OneItemAngle + m_ItemOffsetAngle;
    // No angle per item: everything starts at the first position.
    if (step == 0) return 0;
    // The sign of the turn is dropped: at 65 or -65 degrees with a step of 30 the first position
    // is 2.
    const float first = std::trunc(std::fabs(currentAngle_) / step);
    // Converting a float outside the int32 range is undefined, so such values give 0. The negated
    // comparison also catches NaN, which fails every ordering test.
    if (!(first < 2147483520.0f) || first < -2147483520.0f) return 0;
    return static_cast<int32_t>(first);
}

void UIRingWrapContent::RebuildBounds() {
    // Leaves the bounds as they were; if none were ever built, LateUpdate skips its end checks.
    if (m_ViewItemNum < 1) return;
    const float a = m_OneItemAngle, g = m_ItemOffsetAngle;
    const float v = static_cast<float>(m_ViewItemNum), n = static_cast<float>(itemCount_);
    // There is one gap fewer than items: three items of 20 degrees with gaps of 10 span 80, not
    // 90.
    viewBounds_ = AngleBounds(m_StartAngle, m_StartAngle + a * v + g * (v - 1));
    contentBounds_ = AngleBounds(m_StartAngle, m_StartAngle + a * n + g * (n - 1));
}

void UIRingWrapContent::Fill(engine::GameObject* view, int32_t index) {
    if (onInitializeItem) {
        // Called through a copy, so a callback that replaces `onInitializeItem` does not destroy
        // the function while it is running.
        const OnInitializeItem copy = onInitializeItem;
        copy(view, index);
    }
    // The self field goes first even when it is unset.
    if (onInitializeItemLua.IsAlive())
        onInitializeItemLua.Call({onInitializeItemLuaSelf.IsAlive()
                                      ? engine::lua::LuaValue(engine::lua::LuaRef(onInitializeItemLuaSelf))
                                      : engine::lua::LuaValue(),
                                  view, index});
}

void UIRingWrapContent::Place(ItemData& record, glm::vec3 position) {
    // Read up front because the fill callback may change the item list and leave `record`
    // dangling. For the same reason the view and the flag are stored before Fill, and `record` is
    // not used after it.
    const int32_t index = record.Index;
    if (!record.ItemObj) {
        if (!m_ItemPrefab || !m_Content) return;
        engine::GameObject* clone = engine::Object::Instantiate(m_ItemPrefab.get());
        if (!clone) return;
        clone->SetName(m_ItemPrefab->name() + std::to_string(index));
        clone->SetActive(true);
        clone->transform()->SetParent(m_Content.get(), false);
        clone->transform()->SetLocalScale(glm::vec3(1.0f));
        clone->transform()->SetLocalPosition(position);
        clone->transform()->SetRotation(glm::quat(1, 0, 0, 0));
        record.ItemObj = clone;
        record.DirtyFlag = false;
        Fill(clone, index);
        return;
    }
    // A separate reference, as the callback may destroy the view; it is tested again before the
    // view is placed.
    engine::Ref<engine::GameObject> view = record.ItemObj;
    if (record.DirtyFlag) {
        record.DirtyFlag = false;
        Fill(view.get(), index);
    }
    if (!view) return;
    view->SetActive(true);
    view->transform()->SetLocalPosition(position);
    view->transform()->SetRotation(glm::quat(1, 0, 0, 0));
}

void UIRingWrapContent::Refresh(int32_t first) {
    if (itemCount_ < 1 || m_ViewItemNum < 1) return;
    // The window's ends in 64 bits: the view count comes from the scripts and may be huge.
    const int64_t low = static_cast<int64_t>(first) - 1;
    // The window starts one item before `first`: with `first` 2 and three view items it covers
    // positions 1 to 4.
    const int64_t high = static_cast<int64_t>(first) + m_ViewItemNum - 1;
    // Bounded by the records too: RemoveItem and ClearItems leave the count above them.
    for (int32_t k = 0; k < itemCount_ && k < static_cast<int32_t>(items_.size()); ++k) {
        if (k < low || k > high) {
            // Views leaving the window are destroyed rather than kept for reuse.
            items_[k].ReleaseItem();
        } else {
            const glm::vec3 position = ItemPosition(items_[k].Index);
            Place(items_[k], position);
        }
    }
}

void UIRingWrapContent::InitItem(int32_t count) {
    itemCount_ = count;
    ReCreateAll();
}

void UIRingWrapContent::ReCreateAll() {
    // `appliedAngle_` keeps the old angle, so a content that was turned is rotated again when
    // UpdateItemPostion next sees a different angle.
    targetAngle_ = currentAngle_ = 0;
    RebuildBounds();
    ClearItems();
    for (int32_t i = 0; i < itemCount_; ++i) items_.push_back({i, {}, true});
    Refresh(0);
}

void UIRingWrapContent::AddItem() {
    // The old count is the new item's index, so the record is added before the count goes up.
    items_.push_back({itemCount_, {}, true});
    ++itemCount_;
    RebuildBounds();
    // Uses the current angle, so adding an item does not move the window back to the start.
    Refresh(FirstPosition());
}

void UIRingWrapContent::DelItem(int32_t index) {
    if (index < 0 || index >= itemCount_) return;
    RemoveItem(index);
    --itemCount_;
    RebuildBounds();
    Refresh(0);
}

void UIRingWrapContent::RemoveItem(int32_t index) {
    if (index >= 0 && index < static_cast<int32_t>(items_.size())) {
        items_[index].ReleaseItem();
        items_.erase(items_.begin() + index);
        // Records behind the gap get a new index, so their views must be filled again. Removing
        // item 1 of four turns items 2 and 3 into 1 and 2 and marks both, while item 0 keeps its
        // contents.
        for (size_t k = static_cast<size_t>(index); k < items_.size(); ++k) items_[k].DirtyFlag = true;
    }
    for (size_t k = 0; k < items_.size(); ++k) items_[k].Index = static_cast<int32_t>(k);
}

void UIRingWrapContent::UpdateItemData(int32_t position, const Action& action) {
    // `position` counts from one, while the callbacks get the index from zero: position 1 updates
    // record 0. An item without a view is skipped, as it is filled anyway when its view is made.
    const int32_t i = position - 1;
    if (i < 0 || i >= static_cast<int32_t>(items_.size()) || !items_[i].ItemObj) return;
    engine::GameObject* view = items_[i].ItemObj.get();
    // A given action replaces the Lua callback for this call; `onInitializeItem` is not run here.
    if (action) {
        action(onInitializeItemLuaSelf, view, i);
    } else if (onInitializeItemLua.IsAlive()) {
        onInitializeItemLua.Call({onInitializeItemLuaSelf.IsAlive()
                                      ? engine::lua::LuaValue(engine::lua::LuaRef(onInitializeItemLuaSelf))
                                      : engine::lua::LuaValue(),
                                  view, i});
    }
}

void UIRingWrapContent::ClearItems() {
    for (ItemData& item : items_) item.ReleaseItem();
    items_.clear();
}

void UIRingWrapContent::SetDirtyCaching() {
    RebuildBounds();
    UpdateItemPostion();
}

void UIRingWrapContent::UpdateItemPostion() {
    if (currentAngle_ == appliedAngle_) return;
    // Stored before Refresh, so a fill callback that leads back here at the same angle returns at
    // once.
    appliedAngle_ = currentAngle_;
    Refresh(FirstPosition());
    // The items are set upright before the content turns.
    if (m_Content) m_Content->SetRotation(glm::angleAxis(glm::radians(currentAngle_), glm::vec3(0, 0, 1)));
}

void UIRingWrapContent::LateUpdate() {
    if (!m_Content) return;
    // Unscaled time keeps the ring moving while the game's time scale is zero.
    const float dt = engine::Time::unscaledDeltaTime;
    if (contentBounds_ && viewBounds_) {
        // The bounds are built for an unturned ring, so their start is moved along with the
        // current angle before it is compared with the view.
        if (std::fabs(contentBounds_->min() - currentAngle_ - m_StartAngle) > 0.01f)
            contentBounds_->SetMin(m_StartAngle + currentAngle_);
        // Not enforced during a drag, so the ring can be pulled past its ends and eases back after
        // release.
        if (showType_ == RingShowType::Normal && direction_ == RingDirection::clockwise && !dragging_) {
            if (contentBounds_->min() > viewBounds_->min())
                targetAngle_ = viewBounds_->min() - m_StartAngle;
            else if (contentBounds_->max() < viewBounds_->max() - m_EndOffsetAngle)
                targetAngle_ = viewBounds_->max() - 2 * contentBounds_->extents() - m_StartAngle - m_EndOffsetAngle;
        }
    }
    // Once both the speed and the remaining distance are within 0.1, the angle jumps to the
    // target, so the easing ends and later frames need no refresh.
    if (std::fabs(angularVelocity_) > 0.1f || std::fabs(targetAngle_ - currentAngle_) > 0.1f)
        currentAngle_ = engine::Mathf::SmoothDampAngle(currentAngle_, targetAngle_, angularVelocity_, m_Elasticity,
                                                       engine::Mathf::Infinity, dt);
    else
        currentAngle_ = targetAngle_;
    UpdateItemPostion();
}

engine::RectTransform* UIRingWrapContent::ViewRect() {
    // Looked up again only while the reference is null, so a viewport assigned after the first use
    // is not picked up.
    if (!viewRect_) viewRect_ = m_Viewport ? m_Viewport.get() : dynamic_cast<engine::RectTransform*>(transform());
    return viewRect_.get();
}

bool UIRingWrapContent::LocalPoint(const engine::PointerEventData& e, glm::vec2 screen, glm::vec2& out) {
    engine::RectTransform* view = ViewRect();
    return view &&
           engine::RectTransformUtility::ScreenPointToLocalPointInRectangle(view, screen, e.pressEventCamera(), out);
}

// The angle is unsigned, from 0 to pi: for an `axis_` of (1, 0), the points (0, 5) and (0, -5)
// both give half of pi.
float UIRingWrapContent::PointerAngle(glm::vec2 q) const {
    const float lengths = glm::length(axis_) * glm::length(q);
    // The pivot itself has no direction.
    if (lengths == 0) return 0;
    // Rounding can push the quotient slightly past 1, where `acos` would give NaN.
    return std::acos(std::clamp(glm::dot(q, axis_) / lengths, -1.0f, 1.0f));
}

void UIRingWrapContent::OnBeginDrag(engine::PointerEventData& e) {
    if (e.button != engine::PointerEventData::InputButton::Left || !m_Content) return;
    // Preset because LocalPoint leaves it alone when there is no view rectangle; PointerAngle then
    // returns 0 for it.
    dragStart_ = glm::vec2(0.0f);
    LocalPoint(e, e.position, dragStart_);
    dragging_ = true;
    dragStartAngle_ = currentAngle_;
}

void UIRingWrapContent::OnDrag(engine::PointerEventData& e) {
    if (e.button != engine::PointerEventData::InputButton::Left || !m_Content) return;
    glm::vec2 q;
    if (!LocalPoint(e, e.position, q)) return;
    // Measured from the start of the drag, so errors do not add up between events. A drag begun at
    // ring angle 10 whose pointer goes from 30 to 50 degrees gives a target of 30; `currentAngle_`
    // follows in LateUpdate.
    targetAngle_ = dragStartAngle_ + (PointerAngle(q) - PointerAngle(dragStart_)) * 57.29578f;
    angularVelocity_ = (PointerAngle(q - e.delta) - PointerAngle(q)) * 57.29578f;
    UpdateItemPostion();
}

void UIRingWrapContent::OnEndDrag(engine::PointerEventData& e) {
    if (e.button != engine::PointerEventData::InputButton::Left || !m_Content) return;
    // Lets LateUpdate apply the end limits again.
    dragging_ = false;
}

void UIRingWrapContent::OnDestroy() {
    // The views hang under `m_Content`, which need not belong to this object, so they are
    // destroyed explicitly.
    ClearItems();
    onInitializeItemLua.Dispose();
    onInitializeItemLuaSelf.Dispose();
}

}  // namespace qv

/*
 * Turns arrow clicks into glides of the scroll content and scrollbar movement into showing or
 * hiding the arrows. Start resolves the references and hooks up the listeners, so the fields must
 * be filled by then. The two paths meet only through the scroll view: a click moves the content,
 * and the arrows change when a bar reports a new value.
 */
#include "widgets/UI_ScrollerCtrl.h"

#include "engine/core/GameObject.h"
#include "engine/core/Serialization.h"
#include "engine/tween/Tween.h"
#include "engine/ui/Button.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Scrollbar.h"

namespace qv {

namespace {

void Show(const engine::Ref<engine::Button>& button, bool shown) {
    if (button) button->gameObject()->SetActive(shown);
}

}  // namespace

void UI_ScrollerCtrl::Deserialize(const nlohmann::json& in, engine::SerializeReader& r) {
    button_L = r.ReadRef<engine::Button>(in, "button_L");
    button_R = r.ReadRef<engine::Button>(in, "button_R");
    button_U = r.ReadRef<engine::Button>(in, "button_U");
    button_D = r.ReadRef<engine::Button>(in, "button_D");
    obj_Content = r.ReadRef<engine::GameObject>(in, "obj_Content");
    move_offset = r.Read<float>(in, "move_offset", move_offset);
}

void UI_ScrollerCtrl::Start() {
    if (obj_Content) contentRect_ = dynamic_cast<engine::RectTransform*>(obj_Content->transform());
    ownRect_ = dynamic_cast<engine::RectTransform*>(transform());
    if (auto* scroll = GetComponent<engine::ScrollRect>()) {
        horizontalBar_ = scroll->horizontalScrollbar();
        verticalBar_ = scroll->verticalScrollbar();
    }
    // Both kinds of listener capture this reference and test it before calling back into the
    // component.
    engine::Ref<UI_ScrollerCtrl> self(this);
    // A bar whose handle nearly fills its track has nowhere to go: its arrows stay as they are.
    if (horizontalBar_ && horizontalBar_->size() < 0.98f)
        horizontalBar_->onValueChanged.AddListener([self](float v) {
            if (self) self->OnHorizontal(v);
        });
    if (verticalBar_ && verticalBar_->size() < 0.99f)
        verticalBar_->onValueChanged.AddListener([self](float v) {
            if (self) self->OnVertical(v);
        });
    // The signs move the content, not the view: with the default 200, button_L takes content at x
    // = -600 to -400. The listeners copy x and y because this table ends with Start, so a later
    // change to move_offset has no effect.
    const struct {
        engine::Ref<engine::Button>& button;
        float x, y;
    } arrows[] = {{button_L, move_offset, 0},
                  {button_R, -move_offset, 0},
                  {button_U, 0, -move_offset},
                  {button_D, 0, move_offset}};
    for (const auto& arrow : arrows) {
        if (!arrow.button) continue;
        const float x = arrow.x, y = arrow.y;
        arrow.button->onClick.AddListener([self, x, y] {
            if (self) self->Move(x, y);
        });
    }
}

// The goal is measured from where the content is now: a click at x = 80 in mid-glide aims at 280,
// not 400.
void UI_ScrollerCtrl::Move(float x, float y) {
    if (!contentRect_) return;
    const glm::vec3 from = contentRect_->localPosition();
    engine::Tweens::LocalMove(contentRect_.get(), from + glm::vec3(x, y, 0), 0.5f);
}

// At 0 only the right arrow shows, at 1 only the left, and at 0.4 both.
void UI_ScrollerCtrl::OnHorizontal(float value) {
    Show(button_R, value < 1);
    Show(button_L, value > 0);
}

void UI_ScrollerCtrl::OnVertical(float value) {
    Show(button_U, value < 1);
    Show(button_D, value > 0);
}

}  // namespace qv

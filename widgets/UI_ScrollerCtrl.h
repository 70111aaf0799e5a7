// UI_ScrollerCtrl: four optional arrow buttons beside a scroll view. A click glides the content
// by `move_offset` in 0.5 s; an arrow shows only while the view can still move its way. It sits
// on the scroll view's object and takes its references when it starts. Main thread only.
#pragma once

#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace engine {
class Button;
class GameObject;
class RectTransform;
class Scrollbar;
}  // namespace engine

namespace qv {

class UI_ScrollerCtrl : public engine::Component {
public:
    std::string TypeName() const override { return "UI_ScrollerCtrl"; }

    engine::Ref<engine::Button> button_L;
    engine::Ref<engine::Button> button_R;
    engine::Ref<engine::Button> button_U;
    engine::Ref<engine::Button> button_D;
    engine::Ref<engine::GameObject> obj_Content;
    float move_offset = 200;

    void Deserialize(const nlohmann::json& in, engine::SerializeReader& reader) override;

protected:
    void Start() override;

private:
    void Move(float x, float y);
    void OnHorizontal(float value);
    void OnVertical(float value);

    engine::Ref<engine::RectTransform> contentRect_;
    engine::Ref<engine::RectTransform> ownRect_;
    engine::Ref<engine::Scrollbar> horizontalBar_;
    engine::Ref<engine::Scrollbar> verticalBar_;
};

}  // namespace qv

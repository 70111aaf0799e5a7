// The floating message item scripts show: a text with optional icons that plays its animation
// and, each frame after the animation has stopped, ends as `m_CompleteType` says (hide, destroy
// or neither) and calls the scripts' completion function. Main thread only.
#pragma once

#include "engine/animation/Animation.h"
#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/lua/LuaFunction.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"

namespace qv {

class UI_MessageInfo_Update : public engine::Component {
public:
    enum class CompleteEventTypeEnum { None = 0, Hide = 1, Destory = 2 };

    std::string TypeName() const override { return "UI_MessageInfo_Update"; }
    void Serialize(nlohmann::json& out, engine::SerializeWriter& writer) const override;
    void Deserialize(const nlohmann::json& in, engine::SerializeReader& reader) override;

    engine::Ref<engine::Image> m_Image_BG;
    engine::Ref<engine::Text> m_Text;
    engine::Ref<engine::Animation> m_ani;
    engine::Ref<engine::Image> m_ImageIcon;
    engine::Ref<engine::Image> m_ImageTask;
    engine::Ref<engine::Image> m_ImageHead;
    engine::Ref<engine::Button> m_Button;
    CompleteEventTypeEnum m_CompleteType = CompleteEventTypeEnum::None;

    void SetMessageInfoText(const std::string& text);
    void SetMessageInfoIcon(int type, int id);
    void SetMessageTaskIcon(int type, int id);
    void SetMessageHeadIcon(int id);
    void SetMessageButton(int /*id*/, const engine::lua::LuaFunction& /*function*/) {}
    void SetCompleteFunc(const engine::lua::LuaFunction& function) { completeFunc_ = function; }
    void FinishEvent();

protected:
    void Awake() override;
    void Update() override;

private:
    static void SetIcon(engine::Image* image, int type, int id);

    engine::lua::LuaFunction completeFunc_;
};

}  // namespace qv

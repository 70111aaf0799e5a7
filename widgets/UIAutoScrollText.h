// UIAutoScrollText: a ticker that shows its lines one at a time in rotation, a new one every
// 3 s of unscaled time: the new line slides from the entry point to the display point (the
// template's place) while the line shown before slides to the exit point and is then destroyed.
// Its moves also run on unscaled time, so a paused game neither stops the ticker nor leaves
// lines piling up. Main thread only.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "foundation/TimerMgr.h"

namespace engine {
class GameObject;
}

namespace qv {

class UIAutoScrollText : public engine::Component {
public:
    std::string TypeName() const override { return "UIAutoScrollText"; }

    static constexpr float kInterval = 3.0f;
    static constexpr float kMoveSeconds = 1.0f;

    engine::Ref<engine::GameObject> chatText;  // line template; its world position is the display point
    engine::Ref<engine::GameObject> content;
    engine::Ref<engine::GameObject> bornPoint;
    engine::Ref<engine::GameObject> gonePoint;
    std::vector<std::string> tempText;
    int32_t nextIndex = 0;

    // Creates a line with the text and slides it in, sliding the current line out.
    void AddText(const std::string& text);

    engine::GameObject* currentLine() const { return currentLine_.get(); }
    TimerMgr& timers() { return timers_; }

    void Serialize(nlohmann::json& out, engine::SerializeWriter& writer) const override;
    void Deserialize(const nlohmann::json& in, engine::SerializeReader& reader) override;

protected:
    void Start() override;
    void Update() override;

private:
    void Rotate();

    TimerMgr timers_;
    engine::Ref<engine::GameObject> currentLine_;
};

}  // namespace qv

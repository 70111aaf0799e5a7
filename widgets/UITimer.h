// UITimer: a plain minutes-and-seconds countdown on the frame's scaled time, shown as
// "MM : SS" in the text on its object; it starts from the template's LeftTime when AutoStart is
// set, stops at 00 : 00 and tells nobody. Main thread only.
#pragma once

#include <string>

#include "engine/core/Component.h"

namespace engine {
class Text;
}

namespace qv {

class UITimer : public engine::Component {
public:
    std::string TypeName() const override { return "UITimer"; }

    float LeftTime = 0;
    bool AutoStart = false;

    void Awake() override;
    void Start() override;
    void Update() override;

private:
    engine::Text* cachedText_ = nullptr;
    bool running_ = false;
};

}  // namespace qv

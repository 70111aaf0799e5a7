// The status view: listens to the four update messages and keeps the text form of the last
// body as its status text. While enabled it draws, on every immediate-mode GUI pass, the status
// line and five developer hints as labels. Main thread only.
#pragma once

#include <string>
#include <vector>

#include "engine/core/Rect.h"
#include "frame/Base.h"

namespace qv {

class AppView : public View {
public:
    struct Label {
        engine::Rect rect;
        std::string text;
    };

    std::string TypeName() const override { return "AppView"; }
    void OnMessage(const IMessage& message) override;

    // Empty after a message without a body.
    const std::string& statusText() const { return statusText_; }
    // The labels of one immediate-mode pass, in drawing order: the status text at (10, 120,
    // 960 x 50), then the five hints at x 10 and y 0, 20, 40, 60, 80.
    std::vector<Label> OnGUI() const;

protected:
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;

private:
    std::string statusText_;
    int pass_ = 0;
};

}  // namespace qv

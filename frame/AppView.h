// The status view: listens to the four update messages and keeps the text form of the last
// body as its status text, for a developer overlay to draw. Main thread only.
#pragma once

#include <string>

#include "frame/Base.h"

namespace qv {

class AppView : public View {
public:
    std::string TypeName() const override { return "AppView"; }
    void OnMessage(const IMessage& message) override;

    // Empty after a message without a body.
    const std::string& statusText() const { return statusText_; }

protected:
    void Awake() override;

private:
    std::string statusText_;
};

}  // namespace qv

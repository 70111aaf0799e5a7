// The demo's player: a component that watches the launch road and acts as a person at the
// screen would. It logs each stage (the update screen's states, the launch group, the bundle
// start-up; main.cpp logs the call of the login road) and answers what asks: the privacy window is accepted
// and every message box is confirmed, both by injected taps on their buttons, so the road runs
// through the same input path as on a device. In the town it taps a function point and the
// ground once the entry has ended. Main thread only.
#pragma once

#include <cstdint>
#include <glm/glm.hpp>
#include <optional>
#include <set>
#include <string>

#include "app/DemoTours.h"
#include "engine/core/Component.h"

namespace qvdemo {

class DemoDriver : public engine::Component {
public:
    std::string TypeName() const override { return "DemoDriver"; }

    // The login and game servers (host:port); empty: no login. Until the login panel exists the
    // driver stands in for it once the script game runs: the server's addresses, an SDK login
    // result, then LoginManager.Login.
    std::string loginServer, gameServer;
    // The sample tour of the run (qvclient --tour NAME), stepped every frame; none by default.
    DemoTours tours;

protected:
    void Update() override;

private:
    void LogStages();
    // Presses the OK of an open box or the accept button of the privacy window; one tap at a time.
    void AnswerWhatAsks();
    void Tap(engine::GameObject* button, const std::string& what);
    void StartLogin();
    // Once the town has finished its entry: a tap on a function point, then one on the ground.
    void TapTheTown();
    bool loginStarted_ = false;
    int townTaps_ = 0;
    int townReadyFrames_ = 0;

    int lastState_ = -1;
    bool groupLogged_ = false;
    bool bundlesLogged_ = false;
    std::string lastDownloadText_;
    size_t patchBundles_ = 0;
    int64_t patchBytes_ = 0;
    std::optional<glm::vec2> touchDown_;
    int framesSinceTap_ = 0;
};

}  // namespace qvdemo

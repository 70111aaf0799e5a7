// The demo's player: a component that watches the main road and acts as a person at the screen
// would. It follows the road's stages in order (logo and update screen, launch group, patch,
// script start, login panel, both servers verified, the queue, the role's entry), prints one
// line per stage with what the running client shows, and answers what asks: the privacy window
// is accepted and every message box is confirmed by injected taps on their buttons, so the road
// runs through the same input path as on a device; on the login panel it presses enter. A stage
// that does not arrive within its frame limit ends a login run with exit code 1, naming the stage.
// In the town it taps a function point and the ground once the entry has ended. With a picture
// path it writes what the screen shows at three stages of the road. Main thread only (the log
// watch it installs only sets flags).
#pragma once

#include <atomic>
#include <cstdint>
#include <glm/glm.hpp>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/DemoTours.h"
#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace qvdemo {

class DemoDriver : public engine::Component {
public:
    // The stages of the main road, in the order they arrive.
    enum class Stage { Logo, Launch, Patch, Scripts, LoginPanel, Verified, Queue, Role, Done };
    static const char* StageName(Stage stage);
    // Frames a stage may take after the one before it has arrived (frames of no length, as a
    // caller waiting on a transfer steps, do not count).
    static int FrameLimit(Stage stage);

    std::string TypeName() const override { return "DemoDriver"; }

    // The login and game servers (host:port); empty: no login. Until the login panel exists the
    // driver stands in for it once the script game runs: the server's addresses, an SDK login
    // result, then LoginManager.Login.
    std::string loginServer, gameServer;
    // The sample tour of the run (qvclient --tour NAME), stepped every frame; none by default.
    DemoTours tours;
    // Whether the driver walks the road through the login panel and the servers, and holds each
    // stage to its frame limit; without it the road ends once the scripts have started, unwatched.
    bool login = false;
    // A login run ends this many frames after the role's entry (the scripts' greeting shows and
    // the town is tapped meanwhile); below 0 it runs on until the frame limit of the run.
    int framesAfterRoad = 300;
    // Without ".png", the start of the pictures' paths: "-update.png" (the update screen while the
    // patch downloads, else when it is in), "-login.png" (the login panel, before enter is pressed)
    // and "-entered.png" (after the role's entry, when the run ends). Empty: none.
    std::string picturePath;

    Stage stage() const { return stage_; }
    bool RoadDone() const { return stage_ == Stage::Done; }
    // Roads walked to their end; a return to the update screen after one starts the next.
    int roadsDone() const { return roadsDone_; }

protected:
    void Awake() override;
    void Update() override;
    void OnDestroy() override;

private:
    void LogScreenStates();
    // A new road from the update screen: every stage is looked for again.
    void StartOver();
    // Looks for the current stage; true when it has arrived (its line is printed).
    bool StageArrived();
    bool LoginPanelReady();
    void WatchVerification();
    void WatchQueue();
    // Ends the run when the current stage is overdue.
    void CheckFrameLimit();
    // Presses the OK of an open box or the accept button of the privacy window; one tap at a time.
    void AnswerWhatAsks();
    void Tap(engine::GameObject* button, const std::string& what);
    // Once the town has finished its entry: a tap on a function point, then one on the ground.
    void TapTheTown();
    // Writes the screen as the named picture (logged with its path) once per road.
    void Picture(const char* name, const char* what);
    void WatchPictures();

    Stage stage_ = Stage::Logo;
    int stageFrames_ = 0;
    int doneFrames_ = 0;
    bool overdue_ = false;
    int roadsDone_ = 0;
    bool logoSeen_ = false;
    bool enterPressed_ = false;

    // Set from the log watch, which may run on any thread.
    struct Seen {
        std::atomic<bool> enteredWithRole{false};
    };
    std::shared_ptr<Seen> seen_ = std::make_shared<Seen>();
    int logWatch_ = -1;

    // The servers as the client reached them, when the login manager reported each verification.
    std::optional<std::string> loginVerified_, gameVerified_;
    engine::Ref<engine::Component> verifyWatched_;
    // The wait numbers the game-entry step showed, in order, and whether it saw the ready notice.
    std::vector<int32_t> queue_;
    bool ready_ = false;

    int townTaps_ = 0;
    int townReadyFrames_ = 0;
    int lastState_ = -1;
    std::string lastDownloadText_;
    size_t patchBundles_ = 0;
    int64_t patchBytes_ = 0;
    std::optional<glm::vec2> touchDown_;
    int framesSinceTap_ = 0;
    int updatingFrames_ = 0;
    std::vector<std::string> pictures_;
};

}  // namespace qvdemo

// The input manager holds the start-up's "UserInput" place under its own class: found by name
// and by the components' cached accessor, and moved under "GameManager" when a scene brought one.
#include <gtest/gtest.h>

#include <string>

#include "actors/ActorsSetup.h"
#include "actors/input/InputManager.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/input/Gestures.h"
#include "engine/input/Input.h"
#include "frame/AppConst.h"
#include "frame/Base.h"
#include "frame/Facade.h"
#include "tests/support/EngineTest.h"

namespace qvtest {
namespace {

using qv::AppFacade;
using qv::InputManager;

// Reaches the input manager the way every framework component does.
class InputProbe : public qv::Base {
public:
    // Gives the failure text a readable name for this component.
    std::string TypeName() const override { return "InputProbe"; }
    // Public door to the accessor that Base offers its subclasses, so a test can compare what a
    // component gets with what the facade holds under the name.
    InputManager* Input() { return InputManagerRef<InputManager>(); }
};

class InputManagerTest : public EngineTest {
protected:
    // The order matters to the tests: registration comes first, then the "GameManager" object,
    // then the facade's start. A test that wants an input manager already in the scene has to
    // create it before this call.
    void StartUp() {
        qv::RegisterActorsWithFrame();
        host = engine::GameObject::Create("GameManager");
        AppFacade::Instance().StartUp();
    }
    engine::GameObject* host = nullptr;
};

TEST_F(InputManagerTest, StartUpHoldsTheInputManagerUnderUserInput) {
    StartUp();
    // Asked for as a plain engine::Object, so the lookup depends on the name alone and the class
    // is checked apart by the dynamic_cast. The message runs just when that check fails, and then
    // names the type found instead.
    auto* input = AppFacade::Instance().GetManager<engine::Object>(qv::ManagerName::UserInput);
    ASSERT_NE(input, nullptr);
    auto* manager = dynamic_cast<InputManager*>(input);
    ASSERT_NE(manager, nullptr) << "held by " << static_cast<engine::Component*>(input)->TypeName();
    EXPECT_EQ(manager->gameObject(), host);
    // Exactly one: the start-up may not leave a second input manager on the same object.
    EXPECT_EQ(host->GetComponents<InputManager>().size(), 1u);
    EXPECT_FALSE(log.Contains("no subsystem provides manager \"UserInput\""));

    auto* probe = engine::GameObject::Create("Probe")->AddComponent<InputProbe>();
    EXPECT_EQ(probe->Input(), manager);
}

TEST_F(InputManagerTest, AnInputManagerAlreadyInTheSceneIsMovedUnderGameManager) {
    engine::GameObject* scene = engine::GameObject::Create("SceneInput");
    auto* existing = scene->AddComponent<InputManager>();
    StartUp();
    EXPECT_EQ(AppFacade::Instance().GetManager<InputManager>(qv::ManagerName::UserInput), existing);
    // The whole scene object is moved, with its component still on it. That is why the host has a
    // child but no InputManager of its own.
    EXPECT_EQ(scene->transform()->parent(), host->transform());
    EXPECT_TRUE(host->GetComponents<InputManager>().empty());
}

// Counts what the manager hands it.
struct CountingReceiver : InputManager::IInputReceiver {
    int taps = 0, pans = 0, panEnds = 0;
    void OnGestureTap(engine::TapRecognizer&) override { ++taps; }
    void OnGesturePan(engine::PanRecognizer&) override { ++pans; }
    void OnGesturePanComplete(engine::PanRecognizer&) override { ++panEnds; }
};

class InputManagerGestureTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        manager = engine::GameObject::Create("Input")->AddComponent<InputManager>();
    }
    // A touch held about `seconds` at one point.
    void Touch(double seconds) {
        // The first Tick shows the touch to the recognisers before the hold is counted. Adding 0.5
        // rounds to the nearest frame count: 0.1 s gives 2 frames and 0.6 s gives 12, where plain
        // truncation could lose one to float error.
        engine::Input::BeginTouch(0, {100, 100});
        Tick();
        TickFrames(static_cast<int>(seconds / 0.05 + 0.5), 0.05);
        engine::Input::EndTouch(0, {100, 100});
        Tick();
    }
    void Drag() {
        engine::Input::BeginTouch(0, {100, 100});
        Tick();
        for (int i = 1; i <= 10; ++i) {
            // Ten steps of 40 pixels lead from x = 100 to x = 500, one frame apiece, and the touch
            // then ends where the last step left it.
            engine::Input::MoveTouch(0, {100.0f + 40.0f * i, 100});
            Tick();
        }
        engine::Input::EndTouch(0, {500, 100});
        Tick();
    }
    InputManager* manager = nullptr;
};

TEST_F(InputManagerGestureTest, EnablingRegistersOnceAndReceiversAreServedOnce) {
    EXPECT_TRUE(manager->EnableTap());
    EXPECT_TRUE(manager->EnablePan());
    EXPECT_EQ(engine::GestureKit::recognizerCount(), 2);
    manager->EnableTap(true);
    EXPECT_EQ(engine::GestureKit::recognizerCount(), 2) << "the current value changes nothing";

    // The receiver is added twice and must still count one tap per touch; the stranger was not
    // added, and removing it must leave the receiver in place.
    CountingReceiver receiver, stranger;
    manager->AddReceiver(&receiver);
    manager->AddReceiver(&receiver);
    manager->RemoveReceiver(&stranger);
    Touch(0.1);
    EXPECT_EQ(receiver.taps, 1);
    Touch(0.6);
    EXPECT_EQ(receiver.taps, 1) << "a touch held longer than 0.5 s is no tap";
    Drag();
    // How many pan reports arrive depends on the frame in which the pan is recognised, so just
    // their presence is checked, while the end must come exactly once.
    EXPECT_GT(receiver.pans, 0);
    EXPECT_EQ(receiver.panEnds, 1);
    EXPECT_EQ(receiver.taps, 1) << "a drag is no tap";

    manager->RemoveReceiver(&receiver);
    Touch(0.1);
    EXPECT_EQ(receiver.taps, 1);
}

TEST_F(InputManagerGestureTest, AReceiverAddedWhileTapsAreOffHearsThemOnceTheyAreOn) {
    manager->EnableTap(false);
    EXPECT_FALSE(engine::GestureKit::Contains(manager->tapRecognizer().get()));
    CountingReceiver receiver;
    manager->AddReceiver(&receiver);
    Touch(0.1);
    EXPECT_EQ(receiver.taps, 0);
    manager->EnableTap(true);
    Touch(0.1);
    EXPECT_EQ(receiver.taps, 1);

    // A reset gives new recognisers, left unregistered and reported off, with the receivers
    // subscribed; switching them on registers them.
    manager->ResetInputManager();
    EXPECT_EQ(engine::GestureKit::recognizerCount(), 0);
    EXPECT_FALSE(manager->EnableTap());
    EXPECT_FALSE(manager->EnablePan());
    Touch(0.1);
    EXPECT_EQ(receiver.taps, 1);
    manager->EnableTap(true);
    EXPECT_TRUE(engine::GestureKit::Contains(manager->tapRecognizer().get()));
    manager->EnablePan(true);
    EXPECT_EQ(engine::GestureKit::recognizerCount(), 2);
    Touch(0.1);
    // One tap from before the reset and one after it: the receiver was not added again, so its
    // subscription outlived the replaced recognisers.
    EXPECT_EQ(receiver.taps, 2);
    // The receiver is a local handed over by address, so it is taken out before it goes out of
    // scope.
    manager->RemoveReceiver(&receiver);
}

}  // namespace
}  // namespace qvtest

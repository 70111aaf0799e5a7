// The input manager holds the start-up's "UserInput" place under its own class: found by name
// and by the components' cached accessor, and moved under "GameManager" when a scene brought one.
#include <gtest/gtest.h>

#include <string>

#include "actors/ActorsSetup.h"
#include "actors/InputManager.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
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
    std::string TypeName() const override { return "InputProbe"; }
    InputManager* Input() { return InputManagerRef<InputManager>(); }
};

class InputManagerTest : public EngineTest {
protected:
    void StartUp() {
        qv::RegisterActorsWithFrame();
        host = engine::GameObject::Create("GameManager");
        AppFacade::Instance().StartUp();
    }
    engine::GameObject* host = nullptr;
};

TEST_F(InputManagerTest, StartUpHoldsTheInputManagerUnderUserInput) {
    StartUp();
    auto* input = AppFacade::Instance().GetManager<engine::Object>(qv::ManagerName::UserInput);
    ASSERT_NE(input, nullptr);
    auto* manager = dynamic_cast<InputManager*>(input);
    ASSERT_NE(manager, nullptr) << "held by " << static_cast<engine::Component*>(input)->TypeName();
    EXPECT_EQ(manager->gameObject(), host);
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
    EXPECT_EQ(scene->transform()->parent(), host->transform());
    EXPECT_TRUE(host->GetComponents<InputManager>().empty());
}

}  // namespace
}  // namespace qvtest

// The face expressions of a model and the plain actor records: the face renderer's own material
// takes the expression's two textures, repeated or unknown expressions change nothing, the
// test buttons press through, and an actor's wrapper points back at it.
#include <gtest/gtest.h>

#include "actors/RoleExpressionCtrl.h"
#include "engine/assets/Material.h"
#include "engine/assets/Texture2D.h"
#include "engine/core/GameObject.h"
#include "engine/graphics/MeshRenderer.h"
#include "tests/support/EngineTest.h"

namespace {

using Type = qv::RoleExpressionCtrl::RoleExpressionType;

// The model and its face are separate objects joined only through faceRoot, and the face starts
// with one shared material holding the normal textures. The expressions list stays empty here: a
// test fills it and then ticks, since the controller builds its map from it before the first
// frame.
class RoleExpressionTest : public qvtest::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        face = engine::GameObject::Create("Face");
        renderer = face->AddComponent<engine::MeshRenderer>();
        shared = std::make_shared<engine::Material>("Face");
        shared->SetTexture("_MainTex", normalMain);
        shared->SetTexture("_BumpMap", normalBump);
        renderer->SetSharedMaterials({shared});
        ctrl = engine::GameObject::Create("Model")->AddComponent<qv::RoleExpressionCtrl>();
        ctrl->faceRoot = face;
    }
    // The textures the face shows now.
    std::pair<std::shared_ptr<engine::Texture2D>, std::shared_ptr<engine::Texture2D>> Shows() {
        // Reads through material(), the renderer's own instance, because that is where
        // SetExpression writes. Reading `shared` instead would show the normal textures after
        // every step.
        auto m = renderer->material();
        return {m->GetTexture("_MainTex"), m->GetTexture("_BumpMap")};
    }
    std::shared_ptr<engine::Texture2D> Tex(const char* name) { return std::make_shared<engine::Texture2D>(name, 4, 4); }

    // These initializers run while the fixture is constructed, before SetUp, so the textures
    // already exist when SetUp puts them into the shared material.
    std::shared_ptr<engine::Texture2D> normalMain = Tex("normal"), normalBump = Tex("normal_n");
    std::shared_ptr<engine::Texture2D> smileMain = Tex("smile"), smileBump = Tex("smile_n");
    engine::GameObject* face = nullptr;
    engine::MeshRenderer* renderer = nullptr;
    std::shared_ptr<engine::Material> shared;
    qv::RoleExpressionCtrl* ctrl = nullptr;
};

TEST_F(RoleExpressionTest, AnExpressionSwapsTheFacesOwnTexturesOnceAndUnknownOnesChangeNothing) {
    ctrl->expressions = {{Type::Smile, smileMain, smileBump}};
    Tick();  // the map is built before the first frame
    struct Step {
        const char* what;
        Type type;
        std::shared_ptr<engine::Texture2D> main, bump;
    };
    // The steps run in order on one controller, and each expectation builds on the step before.
    // Normal and Num have no entry in the map, so the smile textures from the first step must
    // still be there; a fallback to the normal ones would fail.
    const Step steps[] = {
        {"smile", Type::Smile, smileMain, smileBump},
        {"smile again: the same as once", Type::Smile, smileMain, smileBump},
        {"normal has no entry", Type::Normal, smileMain, smileBump},
        {"the count is no expression", Type::Num, smileMain, smileBump},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.what);
        ctrl->SetExpression(s.type);
        EXPECT_EQ(Shows().first, s.main);
        EXPECT_EQ(Shows().second, s.bump);
    }
    EXPECT_NE(renderer->material(), shared) << "the renderer's own instance";
    EXPECT_EQ(shared->GetTexture("_MainTex"), normalMain) << "the shared material stays as it was";
    EXPECT_EQ(shared->GetTexture("_BumpMap"), normalBump);

    // Without a face object nothing is touched, nothing breaks.
    ctrl->faceRoot = nullptr;
    // Nothing is asserted after this call: the check is that it returns with a null faceRoot.
    ctrl->SetExpression(Type::Smile);
}

TEST_F(RoleExpressionTest, TheTestButtonsAreOnePerExpressionAndPressThrough) {
    ctrl->expressions = {{Type::Normal, normalMain, normalBump}, {Type::Smile, smileMain, smileBump}};
    Tick();
    auto buttons = ctrl->Buttons();
    // An assertion that stops the test, as the lines below index both buttons.
    ASSERT_EQ(buttons.size(), 2u);
    EXPECT_EQ(buttons[0].first, "Normal");
    EXPECT_EQ(buttons[1].first, "Smile");
    buttons[1].second();
    EXPECT_EQ(Shows().first, smileMain);
    buttons[0].second();
    EXPECT_EQ(Shows().first, normalMain);
    EXPECT_EQ(Shows().second, normalBump);
    // Only the model goes; the face is its own object, so Shows() still works afterwards. Normal
    // was shown last, so a smile press that still took effect would be noticed.
    engine::Object::DestroyImmediate(ctrl->gameObject());
    buttons[1].second();  // a button outliving its component does nothing
    EXPECT_EQ(Shows().first, normalMain);
}

TEST(ActorRecordTest, ANewActorHasNoIdNoNameAndItsWrapperPointsBack) {
    qv::Actor actor;
    EXPECT_EQ(actor.Id(), 0);
    EXPECT_EQ(actor.Name(), "");
    EXPECT_EQ(actor.Lua().actor(), &actor);
    // A second wrapper, made by hand for the same actor, gets its link from the constructor
    // argument.
    qv::LuaActor other(&actor);
    EXPECT_EQ(other.actor(), &actor);
}

}  // namespace

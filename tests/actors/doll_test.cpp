// The doll on the sample models: the follow, the custom-steered model both ways, the model's
// resource use given back on every road out, failed loads still calling back, and
// render-texture dolls with their texture, camera and per-image mask.
#include <gtest/gtest.h>

#include "actors/DollControl.h"
#include "engine/assets/Material.h"
#include "engine/core/LayerMask.h"
#include "engine/graphics/RenderLog.h"
#include "engine/graphics/RenderTexture.h"
#include "engine/nav/NavMeshAgent.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/ui/RawImage.h"
#include "render/RTCameraCtrl.h"
#include "tests/actors/ActorsFixture.h"
#include "widgets/BubbleInfo.h"

namespace {

using qv::DollControl;
using qv::DollTypeEnum;

class DollTest : public qvtest::ActorsTest {
protected:
    // Creates a doll of scale 100 without a parent or render texture and returns before its model
    // is loaded. The flag is held by pointer and written when the load calls back, so it must
    // outlive the load; null means the caller does not wait for it.
    DollControl* MakeDoll(const std::string& model, bool* called = nullptr, DollTypeEnum type = DollTypeEnum::Player,
                          bool agent = false, bool capsule = false) {
        return DollControl::CreateDollAsync(model, 100, "Doll", nullptr, glm::vec3(0), glm::vec3(0), type, agent,
                                            false, capsule,
                                            [called](DollControl*) {
                                                if (called) *called = true;
                                            },
                                            false, 500, 500);
    }
    // Number of uses the resource manager holds for the model. A missing entry reads as 0, so a
    // test need not care whether the last release erases the entry or leaves it at zero.
    static int Uses(const std::string& model) {
        auto it = qv::ResourceManager::PreloadDict().find(model);
        return it == qv::ResourceManager::PreloadDict().end() ? 0 : it->second.count;
    }
};

TEST_F(DollTest, ModelFollowsTheDollUnlessSteeredElsewhere) {
    bool loaded = false;
    DollControl* doll = MakeDoll("C012", &loaded);
    ASSERT_TRUE(TickUntil([&] { return loaded; }));
    engine::GameObject* model = doll->ModelObj();
    ASSERT_NE(model, nullptr);
    // The model is not a child of the doll, so it does not inherit the doll's transform; the pose
    // has to be carried over, which the Tick below gives time for.
    EXPECT_EQ(model->ParentObject()->name(), "ActorRoot");
    ASSERT_NE(doll->ActorCtrl(), nullptr);
    doll->transform()->SetPosition(glm::vec3(3, 0, 4));
    doll->transform()->SetLocalEulerAngles(glm::vec3(0, 90, 0));
    doll->transform()->SetLocalScale(glm::vec3(2));
    Tick();
    EXPECT_EQ(model->transform()->position(), glm::vec3(3, 0, 4));
    EXPECT_EQ(model->transform()->localScale(), glm::vec3(2));
    EXPECT_NEAR(model->transform()->localEulerAngles().y, 90, 1e-3);

    // Custom with sync back: the model takes the doll's pose once, then stays put.
    model->transform()->SetPosition(glm::vec3(9, 9, 9));
    // The pose is copied inside the call: no frame passes between the move to (9, 9, 9) and the
    // check. The doll's later move to (-1, 0, -1) must then leave the model at (3, 0, 4).
    doll->SetCustomCtrlModel(true, true);
    EXPECT_EQ(model->transform()->position(), glm::vec3(3, 0, 4));
    doll->transform()->SetPosition(glm::vec3(-1, 0, -1));
    Tick();
    EXPECT_EQ(model->transform()->position(), glm::vec3(3, 0, 4));
    // Back to following with sync back: the doll takes the model's pose.
    model->transform()->SetPosition(glm::vec3(5, 0, 6));
    // The copy runs the other way when steering ends. Otherwise the next follow would pull the
    // model from (5, 0, 6) back to the doll's old place at (-1, 0, -1).
    doll->SetCustomCtrlModel(false, true);
    EXPECT_EQ(doll->transform()->position(), glm::vec3(5, 0, 6));
    // Without sync back nothing moves.
    doll->SetCustomCtrlModel(true, false);
    EXPECT_EQ(model->transform()->position(), glm::vec3(5, 0, 6));
    // The offset is added to the doll's present position: (5, 0, 6) becomes (6, 0, 6).
    doll->SetPosOffset(glm::vec3(1, 0, 0));
    EXPECT_EQ(doll->transform()->position(), glm::vec3(6, 0, 6));
}

// Both dolls ask for a capsule and only the second for an agent. The components are checked
// without waiting for a load, as they are there when creation returns.
TEST_F(DollTest, ACapsuleComesOnlyWithAnAgent) {
    DollControl* plain = MakeDoll("C012", nullptr, DollTypeEnum::Pet, false, true);
    DollControl* walker = MakeDoll("C012", nullptr, DollTypeEnum::Pet, true, true);
    EXPECT_EQ(plain->gameObject()->GetComponent<engine::CapsuleCollider>(), nullptr);
    EXPECT_EQ(plain->NavAgent(), nullptr);
    ASSERT_NE(walker->NavAgent(), nullptr);
    EXPECT_FLOAT_EQ(walker->NavAgent()->radius, 0.1f);
    auto* capsule = walker->gameObject()->GetComponent<engine::CapsuleCollider>();
    ASSERT_NE(capsule, nullptr);
    // The centre lies at half the height, 1.7 / 2 = 0.85, so the capsule's lower end rests at the
    // doll's origin.
    EXPECT_EQ(capsule->center, glm::vec3(0, 0.85f, 0));
    EXPECT_FLOAT_EQ(capsule->height, 1.7f);
}

// Every road out of a doll gives back the one use of the model's resource it took.
TEST_F(DollTest, TheModelsResourceUseGoesBackOnEveryRoadOut) {
    using Road = std::function<void(DollControl*)>;
    struct Case {
        const char* name;
        bool waitForLoad;
        Road leave;
        int framesAfter;
    };
    // The frames after leaving give each road time to end: 240 are 4 s, enough for the 3 s death
    // clip, and 30 give a cancelled load half a second in which a wrong callback would show.
    const Case cases[] = {
        // First, while nothing of the model is loaded yet: the load is still pending.
        {"early release", false, [](DollControl* d) { d->Release(); }, 30},
        {"release", true, [](DollControl* d) { d->Release(); }, 1},
        {"die", true, [](DollControl* d) { d->Die(false); }, 240},  // the 3 s death clip ends
        {"die with box", true, [](DollControl* d) { d->Die(true); }, 240},
        {"re-creation then release", true,
         [this](DollControl* d) {
             bool again = false;
             d->TryReCreateDoll("C012", 120, [&](DollControl*) { again = true; });
             ASSERT_TRUE(TickUntil([&] { return again; }));
             // One use, not two: the re-creation gives back the use of the replaced model and
             // takes its own.
             EXPECT_EQ(Uses("C012"), 1);
             EXPECT_NE(d->ModelObj(), nullptr);
             d->Release();
         },
         1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        bool loaded = false;
        DollControl* doll = MakeDoll("C012", &loaded);
        // A checked reference, because the doll is destroyed on the way out and its raw pointer
        // must not be touched after that.
        engine::Ref<engine::GameObject> object(doll->gameObject());
        if (c.waitForLoad) {
            ASSERT_TRUE(TickUntil([&] { return loaded; }));
        } else {
            // Proves that this case really leaves during the load. With the model already loaded
            // by an earlier case the doll might be finished too soon, hence its place at the head
            // of the table.
            ASSERT_TRUE(doll->IsLoading());
        }
        // The use is taken when the doll is created, not when the model arrives, so it already
        // counts for the doll that is still loading.
        EXPECT_EQ(Uses("C012"), 1);
        c.leave(doll);
        TickFrames(c.framesAfter);
        EXPECT_EQ(Uses("C012"), 0);
        EXPECT_FALSE(object.IsAlive());  // the doll object is gone in every case
        EXPECT_EQ(loaded, c.waitForLoad);  // a cancelled load never calls back
    }
}

TEST_F(DollTest, AFailedSpawnStillCallsBackWithoutAModel) {
    DollControl* got = nullptr;
    DollControl* doll = DollControl::CreateDollAsync("Broken_Model", 100, "Doll", nullptr, glm::vec3(0), glm::vec3(0),
                                                     DollTypeEnum::Monster, false, false, false,
                                                     [&](DollControl* d) { got = d; }, false, 500, 500);
    // The callback is the sign that loading has ended, not that it succeeded: it receives the doll
    // itself, and users have to check ModelObj for null.
    ASSERT_TRUE(TickUntil([&] { return got != nullptr; }));
    EXPECT_EQ(got, doll);
    EXPECT_EQ(doll->ModelObj(), nullptr);
    EXPECT_FALSE(doll->IsLoading());
    EXPECT_TRUE(log.Contains("CreateActor Spawn failed:Broken_Model"));
    // A doll of type None or without a model name never loads and never calls back.
    bool called = false;
    // Both dolls share one flag, so a callback from either would fail the check after half a
    // second.
    DollControl* none = MakeDoll("C012", &called, DollTypeEnum::None);
    DollControl* unnamed = MakeDoll("", &called, DollTypeEnum::Player);
    TickFrames(30);
    EXPECT_FALSE(called);
    EXPECT_FALSE(none->IsLoading());
    EXPECT_FALSE(unnamed->IsLoading());
}

TEST_F(DollTest, RenderTextureDollsShowTheirTextureWithTheirOwnMask) {
    engine::GameObject* panel = engine::GameObject::Create("Panel");
    auto makeImage = [&](const char* name) {
        engine::GameObject* go = engine::GameObject::Create(name);
        go->transform()->SetParent(panel->transform(), false);
        return go->AddComponent<engine::RawImage>();
    };
    engine::RawImage* images[2] = {makeImage("ImageA"), makeImage("ImageB")};
    DollControl* dolls[2];
    bool loaded[2] = {false, false};
    for (int i = 0; i < 2; ++i) {
        // The index is captured by value because the callback runs in a later frame, when the loop
        // variable has moved on or is gone.
        dolls[i] = DollControl::CreateDollAsync("C012", 100, "RtDoll", nullptr, glm::vec3(0, 0, 3), glm::vec3(0),
                                                DollTypeEnum::UIShowRt, false, false, false,
                                                [&loaded, i](DollControl*) { loaded[i] = true; }, true, 320, 240);
        // The image is handed over before the model is loaded. It is switched off until there is a
        // texture to show and comes back on once the load is done.
        dolls[i]->SetImageRT(images[i], i == 1);
        EXPECT_FALSE(images[i]->gameObject()->activeSelf());
        // The doll takes the layer at creation and the model after loading. The camera draws this
        // layer alone, so a model left on another layer would be missing from the texture.
        EXPECT_EQ(dolls[i]->gameObject()->layer(), engine::LayerMask::NameToLayer("UIRT"));
        // Without a parent a render-texture doll stands under its camera.
        EXPECT_EQ(dolls[i]->transform()->parent()->gameObject(),
                  qv::RTCameraCtrl::GetRTCamreaObj(dolls[i]->GetInstanceID()));
    }
    EXPECT_EQ(dolls[0]->RTTexture(), nullptr);  // only once the model is there
    ASSERT_TRUE(TickUntil([&] { return loaded[0] && loaded[1]; }));
    Tick();
    for (int i = 0; i < 2; ++i) {
        SCOPED_TRACE(i);
        ASSERT_NE(dolls[i]->RTTexture(), nullptr);
        EXPECT_EQ(dolls[i]->RTTexture()->width, 320);
        EXPECT_EQ(dolls[i]->RTTexture()->height, 240);
        EXPECT_EQ(dolls[i]->ModelObj()->layer(), engine::LayerMask::NameToLayer("UIRT"));
        EXPECT_TRUE(images[i]->gameObject()->activeSelf());
        EXPECT_EQ(images[i]->texture().get(), dolls[i]->RTTexture());
        auto material = std::dynamic_pointer_cast<engine::Material>(images[i]->material);
        ASSERT_NE(material, nullptr);
        // Read after both images have been set up: with one material shared between them, the two
        // would show the same mask value instead of 0 and 1.
        EXPECT_FLOAT_EQ(material->GetFloat("_EnableMask"), i == 1 ? 1.0f : 0.0f);
        // Cameras are found by the doll's instance id, which keeps the two dolls on separate
        // cameras and textures.
        engine::Camera* camera = qv::RTCameraCtrl::GetRTCamrea(dolls[i]->GetInstanceID());
        ASSERT_NE(camera, nullptr);
        EXPECT_TRUE(camera->gameObject()->activeSelf());
        EXPECT_EQ(camera->targetTexture.get(), dolls[i]->RTTexture());
        EXPECT_EQ(camera->cullingMask, static_cast<int>(engine::LayerMask::GetMask({"UIRT"})));
        EXPECT_EQ(dolls[i]->TextureRTObj(), images[i]->gameObject());
    }
    // Compared with the count just before the release, so cameras from elsewhere do not matter.
    // Releasing the first doll takes away its own camera and clears its own image; the second
    // keeps its texture.
    const size_t cameras = qv::RTCameraCtrl::CameraCount();
    dolls[0]->Release();
    EXPECT_EQ(images[0]->texture(), nullptr);
    EXPECT_EQ(qv::RTCameraCtrl::CameraCount(), cameras - 1);
    EXPECT_NE(images[1]->texture(), nullptr);
}

TEST_F(DollTest, PlacementWarpsTheAgentAndTheModelFollowsAtOnce) {
    bool loaded = false;
    DollControl* doll = MakeDoll("C012", &loaded, DollTypeEnum::Player, true, false);
    ASSERT_TRUE(TickUntil([&] { return loaded; }));
    doll->SetBornPos(1, 0, 2, 90);
    EXPECT_EQ(doll->transform()->position(), glm::vec3(1, 0, 2));
    EXPECT_NEAR(doll->transform()->eulerAngles().y, 90, 1e-3);
    // The quaternion is written w first, so (1, 0, 0, 0) means no rotation. The last argument set
    // to true leaves the agent switched off, and false switches it on again. No Tick comes before
    // the model check: the placement moves the model itself rather than waiting for the follow.
    doll->SetPosRot(glm::vec3(4, 0, 4), glm::quat(1, 0, 0, 0), true);
    EXPECT_FALSE(doll->NavAgent()->enabled());
    EXPECT_EQ(doll->ModelObj()->transform()->position(), glm::vec3(4, 0, 4));
    doll->SetPosRot(glm::vec3(5, 0, 4), glm::quat(1, 0, 0, 0), false);
    EXPECT_TRUE(doll->NavAgent()->enabled());
    doll->SetPosRotScale(glm::vec3(6, 0, 4), glm::quat(1, 0, 0, 0), glm::vec3(1.5f));
    EXPECT_EQ(doll->ModelObj()->transform()->localScale(), glm::vec3(1.5f));
    doll->SetModelActive(false);
    EXPECT_FALSE(doll->ModelObj()->activeSelf());
}

TEST_F(DollTest, BubblesFollowTheBuffRootElseTheNameSocket) {
    bool first = false, second = false;
    DollControl* named = MakeDoll("C012", &first);
    DollControl* buffed = MakeDoll("C012", &second);
    // The sockets are hung under the model, which is null until its load has finished.
    ASSERT_TRUE(TickUntil([&] { return first && second; }));
    auto socket = [](DollControl* doll, const char* name) {
        auto* go = engine::GameObject::Create(name);
        go->transform()->SetParent(doll->ModelObj()->transform(), false);
        return go->transform();
    };
    engine::Transform* nameSocket = socket(named, "Name_01");
    // This doll gets both nodes, so the check below shows that RootBuff wins over Name_01 and is
    // not merely used when the other is absent.
    socket(buffed, "Name_01");
    engine::Transform* buff = socket(buffed, "RootBuff");
    EXPECT_EQ(qv::BubbleInfo::HeadMarkOf(named->gameObject()), nameSocket);
    EXPECT_EQ(qv::BubbleInfo::HeadMarkOf(buffed->gameObject()), buff);
    EXPECT_EQ(qv::BubbleInfo::HeadMarkOf(engine::GameObject::Create("NoDoll")), nullptr);
}

}  // namespace

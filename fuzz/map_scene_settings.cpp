// The map and level components' scene settings as a scene file gives them: any JSON object
// read into the node range, the 2-D box, circle and edge, the dungeon map aspect, the island map, the adventure
// map, the level controller, the town, home and guild controllers, the generic map with its map
// camera's settings, a curve and a curve point, then used. Properties: reading never crashes;
// the curve's resolution and the point's handle style stay within their bounds;
// the island's height list stays within its bound and every height is finite; the node range
// builds at most one volume from what it read; the edge keeps to its point bound; the 2-D line
// cast and the pan of the island stay
// finite.
//
// Input: JSON text.
#include <cmath>

#include <nlohmann/json.hpp>

#include "engine/core/GameObject.h"
#include "engine/core/Serialization.h"
#include "engine/core/Transform.h"
#include "engine/input/Gestures.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics2D.h"
#include "fuzz/FuzzSupport.h"
#include "render/BezierCurve.h"
#include "render/MapCameraCtrl.h"
#include "scenes/controllers/AdventureLevelCtrl.h"
#include "scenes/controllers/AdventureMapCtrl.h"
#include "scenes/controllers/GameGuildSceneControl.h"
#include "scenes/controllers/GameHomeSceneControl.h"
#include "scenes/controllers/GameTownSceneControl.h"
#include "scenes/controllers/GenericMapSceneCtrl.h"
#include "scenes/controllers/IsleOfConquestSceneControl.h"
#include "scenes/controllers/NodeRange.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    qvfuzz::EnsureEngine(true);
    nlohmann::json in = nlohmann::json::parse(data, data + size, nullptr, false);
    if (in.is_discarded() || !in.is_object()) return 0;
    engine::SerializeReader reader;

    auto* object = engine::GameObject::Create("Holder");
    auto* range = object->AddComponent<qv::NodeRange>();
    range->Deserialize(in, reader);
    range->ReCreateCollider();
    QV_FUZZ_CHECK(object->GetComponents<engine::Collider>().size() <= 1, "the range built more than one volume");

    auto* box = object->AddComponent<engine::BoxCollider2D>();
    box->Deserialize(in, reader);
    object->AddComponent<engine::CircleCollider2D>()->Deserialize(in, reader);
    auto* edge = object->AddComponent<engine::EdgeCollider2D>();
    edge->Deserialize(in, reader);
    QV_FUZZ_CHECK(edge->points.size() <= engine::EdgeCollider2D::kMaxPoints, "the edge passed its point bound");
    const engine::RaycastHit2D hit = engine::Physics2D::Linecast({-100, 0}, {100, 0});
    QV_FUZZ_CHECK(std::isfinite(hit.point.x) && std::isfinite(hit.point.y), "a line cast gave a point off the plane");
    QV_FUZZ_CHECK(hit.fraction >= 0 && hit.fraction <= 1, "a line cast hit off the segment");
    engine::Physics2D::OverlapPoint({0.25f, -0.5f}, engine::Physics2D::AllLayers);

    object->AddComponent<qv::DungeonMapPect>()->Deserialize(in, reader);
    object->AddComponent<qv::BgTrigger>();

    auto* isle = object->AddComponent<qv::IsleOfConquestSceneControl>();
    isle->Deserialize(in, reader);
    QV_FUZZ_CHECK(isle->RandomHeightList.size() <= 1024, "the height list passed its bound");
    for (float h : isle->RandomHeightList) QV_FUZZ_CHECK(std::isfinite(h), "a height that is not a number");
    (void)qv::IsleOfConquestSceneControl::Lua_GetRandomHeight();
    engine::PanRecognizer pan;
    pan.delta = {37, -12};
    isle->OnPan(pan);
    QV_FUZZ_CHECK(std::isfinite(isle->PanStep().x) && std::isfinite(isle->PanStep().z), "the pan step is not finite");

    object->AddComponent<qv::AdventureMapCtrl>()->Deserialize(in, reader);
    object->AddComponent<qv::AdventureLevelCtrl>()->Deserialize(in, reader);
    // The town's, home's and guild's settings, each on an object of its own.
    for (int kind = 0; kind < 3; ++kind) {
        auto* holder = engine::GameObject::Create("SceneCtrl");
        engine::Component* ctrl = nullptr;
        if (kind == 0) ctrl = holder->AddComponent<qv::GameTownSceneControl>();
        if (kind == 1) ctrl = holder->AddComponent<qv::GameHomeSceneControl>();
        if (kind == 2) ctrl = holder->AddComponent<qv::GameGuildSceneControl>();
        ctrl->Deserialize(in, reader);
        engine::Object::DestroyImmediate(holder);
    }
    auto* curveObj = engine::GameObject::Create("Curve");
    auto* curve = curveObj->AddComponent<qv::BezierCurve>();
    curve->Deserialize(in, reader);
    QV_FUZZ_CHECK(curve->resolution >= 1 && curve->resolution <= qv::BezierCurve::kMaxResolution,
                  "the curve's resolution passed its bound");
    qv::BezierPoint* point = curve->AddPointAt({0, 0, 0}, false);
    point->Deserialize(in, reader);
    const int style = static_cast<int>(point->handleStyle);
    QV_FUZZ_CHECK(style >= 0 && style <= 2, "a handle style outside the enumeration");
    curve->AddPointAt({1, 0, 0}, false);
    glm::vec3 direction;
    (void)curve->GetPointAt(0.5f, direction);

    // The generic map reads its camera's settings from its own data and from the key it names.
    auto* map = object->AddComponent<qv::GenericMapSceneCtrl>();
    map->Deserialize(in, reader);
    map->Deserialize({{"CameraCtrl", in}}, reader);
    map->CameraCtrl->InitSceneBound({-1, -1, 1, 1});
    engine::PanRecognizer mapPan;
    mapPan.delta = {-20, 7};
    map->CameraCtrl->OnPan(mapPan);

    engine::Object::DestroyImmediate(curveObj);
    engine::Object::DestroyImmediate(object);
    return 0;
}

/*
 * Gives each moving object a site and a spline walker at start, then each frame moves the objects,
 * copies their positions into the sites, draws the diagram and rebuilds it. The site objects are
 * shared between the generator's list and `siteOf_`, which is how a move reaches the diagram
 * without passing the list again.
 */
#include "diagnostics/demos/TestScript2.h"

#include "diagnostics/demos/DiagramLines.h"
#include "engine/core/Debug.h"
#include "engine/core/Serialization.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "render/BezierCurve.h"

namespace qv {

void TestScript2::Serialize(nlohmann::json& out, engine::SerializeWriter& writer) const {
    nlohmann::json list = nlohmann::json::array();
    for (const auto& obj : movingObjects) list.push_back(writer.WriteRef(obj.get()));
    out["movingObjects"] = std::move(list);
}

void TestScript2::Deserialize(const nlohmann::json& in, engine::SerializeReader& reader) {
    // A missing or non-array entry leaves the present list as it is, while an empty array empties
    // it.
    auto it = in.find("movingObjects");
    if (it == in.end() || !it->is_array()) return;
    movingObjects.clear();
    for (const auto& item : *it) movingObjects.emplace_back(reader.ReadRef<engine::GameObject>(item));
}

void TestScript2::Start() {
    sites_.clear();
    siteOf_.clear();
    walkers_.clear();
    for (const auto& ref : movingObjects) {
        engine::GameObject* obj = ref.get();
        // A null object still gets a site, at the origin, and a walker, so that index i means the
        // same object in `movingObjects`, `siteOf_` and `walkers_`.
        glm::vec3 at = obj ? obj->transform()->position() : glm::vec3(0.0f);
        auto site = std::make_shared<VectorNode>(at.x, at.y);
        sites_.push_back(site);
        siteOf_.push_back(site);
        CatmullRomSpline::Points points;
        for (int i = 0; i < kPoints; ++i) points.push_back(DiagramLines::RandomFlatPoint());
        walkers_.push_back(CatmullRomSpline::Create(points, {}));
    }
    generator_ = std::make_unique<VoronoiGenerator>(sites_);
    // The generator has to be constructed first, since it removes repeated sites from `sites_`
    // while `siteOf_` keeps them. Three objects with two on one place give 2 against 3, and the
    // warning reports 1.
    if (sites_.size() < siteOf_.size())
        engine::Debug::LogWarning("[TestScript2] " + std::to_string(siteOf_.size() - sites_.size()) +
                                  " moving objects start on the place of another and stay out of the diagram");
    if (!generator_->CreateDiagram()) engine::Debug::LogError("[TestScript2] the first diagram failed");
}

void TestScript2::Update() {
    if (!generator_) return;
    // `movingObjects` is public and may change size after Start; the second bound keeps i inside
    // `walkers_` and `siteOf_`, which have equal length.
    for (size_t i = 0; i < movingObjects.size() && i < walkers_.size(); ++i) {
        engine::GameObject* obj = movingObjects[i].get();
        if (!obj || !walkers_[i]) continue;
        glm::vec3 pos = walkers_[i]->UpdateCurveAtSpeed(engine::Time::deltaTime, kSpeed);
        obj->transform()->SetPosition(pos);
        siteOf_[i]->SetPosition(obj->transform()->position());
    }
    linesLastFrame_ = DiagramLines::Draw(*generator_);
    // Rebuilding after the draw means the moves made above enter a rebuilt diagram only for the
    // next frame's lines.
    if (generator_->Rebuild()) {
        rebuildFailing_ = false;
    } else if (!rebuildFailing_) {
        rebuildFailing_ = true;
        engine::Debug::LogError("[TestScript2] the diagram did not rebuild");
    }
}

}  // namespace qv

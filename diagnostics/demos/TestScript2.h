// TestScript2: moves its moving objects along random splines in the plane z = 0 (5 units a
// second) and draws the Voronoi diagram of their positions with one-frame cyan debug lines,
// rebuilding it every frame. A demonstration component for test scenes.
//
// Each object keeps its own site. An object that starts on the position of an earlier one has
// its site dropped by the generator (logged once): it still moves but takes no part in the
// diagram. A failing rebuild is logged once until a rebuild succeeds again. Main thread only.
#pragma once

#include <memory>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "geometry/CatmullRomSpline.h"
#include "geometry/VoronoiGenerator.h"

namespace qv {

class TestScript2 : public engine::Component {
public:
    static constexpr float kSpeed = 5.0f;
    static constexpr int kPoints = 10;

    std::string TypeName() const override { return "TestScript2"; }

    std::vector<engine::Ref<engine::GameObject>> movingObjects;

    // Null before Start.
    VoronoiGenerator* generator() const { return generator_.get(); }
    int linesLastFrame() const { return linesLastFrame_; }

    void Serialize(nlohmann::json& out, engine::SerializeWriter& writer) const override;
    void Deserialize(const nlohmann::json& in, engine::SerializeReader& reader) override;

protected:
    void Start() override;
    void Update() override;

private:
    VoronoiGenerator::SiteList sites_;
    std::vector<std::shared_ptr<VectorNode>> siteOf_;  // one per moving object, in its order
    std::vector<std::unique_ptr<CatmullRomSpline>> walkers_;
    std::unique_ptr<VoronoiGenerator> generator_;
    bool rebuildFailing_ = false;
    int linesLastFrame_ = 0;
};

}  // namespace qv

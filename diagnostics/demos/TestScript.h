// TestScript: a random Voronoi diagram drawn with one-frame cyan debug lines every frame. The
// sites are (12, 58), (46, 55) and `max` − 2 more drawn uniformly in [−45.5, 45.5] on x and y;
// each site gets a cube at (x, y, 0). A demonstration component. Main thread only.
#pragma once

#include <memory>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "geometry/VoronoiGenerator.h"

namespace qv {

class TestScript : public engine::Component {
public:
    // More sites than this are not drawn (logged): scene data cannot ask for millions of cubes.
    static constexpr int kMaxSites = 1024;

    std::string TypeName() const override { return "TestScript"; }

    int max = 0;

    // The sites the generator kept (a repeated site is dropped by it); empty before Start.
    const VoronoiGenerator::SiteList& sites() const { return sites_; }
    const std::vector<engine::Ref<engine::GameObject>>& cubes() const { return cubes_; }
    VoronoiGenerator* generator() const { return generator_.get(); }
    int linesLastFrame() const { return linesLastFrame_; }

    void Serialize(nlohmann::json& out, engine::SerializeWriter& writer) const override;
    void Deserialize(const nlohmann::json& in, engine::SerializeReader& reader) override;

protected:
    void Start() override;
    void Update() override;

private:
    VoronoiGenerator::SiteList sites_;
    std::vector<engine::Ref<engine::GameObject>> cubes_;
    std::unique_ptr<VoronoiGenerator> generator_;
    int linesLastFrame_ = 0;
};

}  // namespace qv

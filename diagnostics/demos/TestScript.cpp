/*
 * Builds one set of sites at start, puts a cube on each, and hands the list to a generator whose
 * diagram Update draws every frame. Start must run first, because Update does nothing until the
 * generator exists.
 */
#include "diagnostics/demos/TestScript.h"

#include "diagnostics/demos/DiagramLines.h"
#include "engine/core/Application.h"
#include "engine/core/Debug.h"
#include "engine/core/Serialization.h"
#include "engine/core/Transform.h"
#include "engine/physics/Primitive.h"

namespace qv {

void TestScript::Serialize(nlohmann::json& out, engine::SerializeWriter&) const { out["max"] = max; }

void TestScript::Deserialize(const nlohmann::json& in, engine::SerializeReader& reader) {
    max = reader.Read(in, "max", max);
}

void TestScript::Start() {
    sites_.clear();
    cubes_.clear();
    sites_.push_back(std::make_shared<VectorNode>(12.0f, 58.0f));
    sites_.push_back(std::make_shared<VectorNode>(46.0f, 55.0f));
    // The two fixed sites count towards `max`: 5 adds three random ones (i = 2, 3, 4), 2000 is cut
    // to 1024, and 2 or less leaves just the fixed pair.
    int count = max;
    if (count > kMaxSites) {
        engine::Debug::LogWarning("[TestScript] " + std::to_string(max) + " sites asked, " +
                                  std::to_string(kMaxSites) + " drawn");
        count = kMaxSites;
    }
    for (int i = 2; i < count; ++i) {
        float x = engine::Random::Range(-45.5f, 45.5f);
        float y = engine::Random::Range(-45.5f, 45.5f);
        sites_.push_back(std::make_shared<VectorNode>(x, y));
    }
    // Runs before the generator can drop a repeated site, so such a site still has its cube.
    for (const auto& site : sites_) {
        engine::GameObject* cube = engine::CreatePrimitive(engine::PrimitiveType::Cube);
        cube->transform()->SetPosition(site->position());
        cubes_.emplace_back(cube);
    }
    generator_ = std::make_unique<VoronoiGenerator>(sites_);
    if (!generator_->CreateDiagram()) engine::Debug::LogError("[TestScript] the diagram failed");
}

void TestScript::Update() {
    if (generator_) linesLastFrame_ = DiagramLines::Draw(*generator_);
}

}  // namespace qv

// IsleDrawGizmosView: marks the points of an island map (the direct children of its object) with
// gizmo spheres coloured by the level written in each point's name after an "@" ("Point@2").
// The points are read once, on request, while playing. Main thread only.
#pragma once

#include <glm/glm.hpp>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/Transform.h"
#include "engine/graphics/Color.h"

namespace qv {

class IsleDrawGizmosView : public engine::Component {
public:
    struct Tag {
        glm::vec3 pos{0.0f};
        int level = 0;
    };

    std::string TypeName() const override { return "IsleDrawGizmosView"; }

    // One tag per direct child of the root, once, and only while the application plays.
    void CreateTags();
    void DrawTag(const glm::vec3& pos, int level);
    // The gizmo pass: a solid sphere of radius 1 per tag at the tag's position.
    void OnDrawGizmos() const;

    const std::vector<Tag>& tags() const { return tags_; }
    bool created() const { return created_; }

    // The level in a point's name: the integer after its "@", else 0.
    static int LevelOf(std::string_view name);
    // 3 blue, 2 yellow, 1 red, any other green.
    static engine::Color ColorOf(int level);

protected:
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;

private:
    engine::Ref<engine::Transform> root_;
    bool created_ = false;
    std::vector<Tag> tags_;
    int drawer_ = 0;
};

}  // namespace qv

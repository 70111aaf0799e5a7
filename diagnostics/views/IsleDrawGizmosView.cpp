/*
 * Caches position and level pairs for the direct children of the component's transform, then draws
 * them from a callback registered between OnEnable and OnDisable. CreateTags needs the root that
 * Awake stores; called earlier, or while the application is not playing, it does nothing and can
 * be called again.
 */
#include "diagnostics/views/IsleDrawGizmosView.h"

#include <charconv>

#include "engine/core/Application.h"
#include "engine/graphics/Gizmos.h"

namespace qv {

namespace {
// The editor's yellow, a little short of pure yellow.
constexpr engine::Color kYellow{1.0f, 0.92f, 0.016f, 1.0f};
}  // namespace

// Only the text between the first and second "@" counts, and all of it must parse: "Isle@2@b"
// gives 2, while "Isle@2b" and "Isle@" give 0.
int IsleDrawGizmosView::LevelOf(std::string_view name) {
    const size_t at = name.find('@');
    if (at == std::string_view::npos) return 0;
    std::string_view part = name.substr(at + 1);
    part = part.substr(0, part.find('@'));
    int level = 0;
    const auto [end, ec] = std::from_chars(part.data(), part.data() + part.size(), level);
    if (ec != std::errc() || end != part.data() + part.size() || part.empty()) return 0;
    return level;
}

engine::Color IsleDrawGizmosView::ColorOf(int level) {
    switch (level) {
        case 3:
            return engine::Colors::blue;
        case 2:
            return kYellow;
        case 1:
            return engine::Colors::red;
        default:
            return engine::Colors::green;
    }
}

void IsleDrawGizmosView::Awake() {
    tags_.clear();
    root_ = engine::Ref<engine::Transform>(transform());
    created_ = false;
}

void IsleDrawGizmosView::OnEnable() {
    drawer_ = engine::Gizmos::AddDrawer([this] { OnDrawGizmos(); });
}

void IsleDrawGizmosView::OnDisable() {
    engine::Gizmos::RemoveDrawer(drawer_);
    drawer_ = 0;
}

void IsleDrawGizmosView::CreateTags() {
    if (!engine::Application::isPlaying || created_ || !root_) return;
    engine::Transform* root = root_.get();
    for (int i = 0; i < root->childCount(); ++i) {
        engine::Transform* child = root->GetChild(i);
        DrawTag(child->localPosition(), LevelOf(child->gameObject()->name()));
    }
    // Set even when the root has no children, so children added later are not picked up until
    // Awake runs again.
    created_ = true;
}

void IsleDrawGizmosView::DrawTag(const glm::vec3& pos, int level) { tags_.push_back({pos, level}); }

void IsleDrawGizmosView::OnDrawGizmos() const {
    for (const Tag& tag : tags_) {
        engine::Gizmos::color = ColorOf(tag.level);
        engine::Gizmos::DrawSphere(tag.pos, 1.0f);
        engine::Gizmos::color = engine::Colors::black;
    }
}

}  // namespace qv

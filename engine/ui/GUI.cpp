/*
 * Injected clicks wait in one shared state until RunPasses hands them to the next run of the
 * passes. While the callbacks run, Button takes clicks out of that set, and each draw call appends
 * a record. After the run a copy of the records is queued for painting onto the screen, while the
 * originals stay readable until the next run clears them.
 */
#include "engine/ui/GUI.h"

#include <exception>
#include <map>

#include "engine/core/Debug.h"
#include "engine/graphics/PixelBuffer.h"
#include "engine/ui/GUIPainter.h"

namespace engine {
namespace {

struct State {
    std::map<int, std::function<void()>> passes;
    int next = 1;
    std::vector<glm::vec2> pendingClicks;  // injected since the last pass
    std::vector<glm::vec2> passClicks;     // offered to the running pass
    std::vector<GUIRecord> drawn;
    bool inPass = false;
};

// The state is never deleted, so code that runs during static destruction can still call in here,
// for example to remove a pass.
State& S() {
    static auto* state = new State();
    return *state;
}

}  // namespace

bool GUI::Button(const Rect& position, const std::string& text) {
    bool pressed = false;
    auto& clicks = S().passClicks;
    // A click is erased by the first button that holds it, in call order, so of two overlapping
    // buttons the one called earlier answers. Each call takes at most one click; the loop must end
    // after the erase, which invalidates the iterator.
    for (auto it = clicks.begin(); it != clicks.end(); ++it) {
        if (position.Contains(*it)) {
            clicks.erase(it);
            pressed = true;
            break;
        }
    }
    GUIRecord record;
    record.kind = GUIRecord::Kind::Button;
    record.position = position;
    record.text = text;
    record.style = SkinStyle();
    record.pressed = pressed;
    S().drawn.push_back(std::move(record));
    return pressed;
}

void GUI::Box(const Rect& position, const std::string& text) {
    GUIRecord record;
    record.kind = GUIRecord::Kind::Box;
    record.position = position;
    record.text = text;
    record.style = SkinStyle();
    S().drawn.push_back(std::move(record));
}

void GUI::Label(const Rect& position, const std::string& text) { Label(position, text, SkinStyle()); }

GUIStyle GUI::SkinStyle() {
    GUIStyle style;
    style.normal.textColor = Color(0.9f, 0.9f, 0.9f, 1.0f);
    return style;
}

void GUI::Label(const Rect& position, const std::string& text, const GUIStyle& style) {
    GUIRecord record;
    record.kind = GUIRecord::Kind::Label;
    record.position = position;
    record.text = text;
    record.style = style;
    S().drawn.push_back(std::move(record));
}

// Ids only grow, so the map's key order is the order of adding.
int GUI::AddPass(std::function<void()> pass) {
    int id = S().next++;
    S().passes.emplace(id, std::move(pass));
    return id;
}

void GUI::RemovePass(int id) { S().passes.erase(id); }

void GUI::RunPasses() {
    State& s = S();
    if (s.inPass) return;  // a pass that asks for another pass gets none
    s.drawn.clear();
    // Clicks injected by a running pass land in pendingClicks and so wait for the next run.
    s.passClicks = std::move(s.pendingClicks);
    s.pendingClicks.clear();
    s.inPass = true;
    // Copy: a pass may add or remove passes (a button that destroys its component).
    std::vector<std::pair<int, std::function<void()>>> run(s.passes.begin(), s.passes.end());
    for (auto& [id, pass] : run) {
        // The copy may hold a pass that an earlier one has just removed; it must not be called. A
        // pass added during the run is not in the copy and first runs next time.
        if (!s.passes.count(id)) continue;
        // An exception ends only its own pass: what it drew before throwing stays recorded, and
        // the remaining passes still run.
        try {
            pass();
        } catch (const std::exception& e) {
            Debug::LogException(e);
        }
    }
    s.inPass = false;
    s.passClicks.clear();
    // Over what the render phase put on the screen this frame.
    if (!s.drawn.empty())
        FrameBuffer::Defer([records = s.drawn](PixelBuffer& screen) { GUIPainter::Paint(records, screen); });
}

void GUI::InjectClick(glm::vec2 screenPoint) { S().pendingClicks.push_back(screenPoint); }

const std::vector<GUIRecord>& GUI::Drawn() { return S().drawn; }

std::vector<GUIRecord> GUI::FindDrawn(const std::string& text) {
    std::vector<GUIRecord> out;
    for (const GUIRecord& r : S().drawn)
        if (r.text == text) out.push_back(r);
    return out;
}

// Ids start at 1 again, so an id kept from before must not be given to RemovePass afterwards.
void GUI::Reset() {
    State& s = S();
    s.passes.clear();
    s.next = 1;
    s.pendingClicks.clear();
    s.passClicks.clear();
    s.drawn.clear();
    s.inPass = false;
}

}  // namespace engine

// GUI: the engine's immediate-mode GUI. Components add a pass (usually when enabled) and, inside
// it, draw buttons, boxes and labels by screen rectangle (pixels, y down from the top) every
// frame; the runtime runs every pass once per frame after the render phase. What a pass draws is
// recorded for reading back until the next pass, and goes onto the screen over the canvases
// (GUIPainter). Input is injected: a click at a point makes the first button of the next pass
// whose rectangle holds it answer true, once. Main thread only.
#pragma once

#include <functional>
#include <glm/glm.hpp>
#include <string>
#include <vector>

#include "engine/core/Rect.h"
#include "engine/graphics/Color.h"

namespace engine {

struct GUIStyleState {
    Color textColor{Colors::black};
};

struct GUIStyle {
    int fontSize = 0;  // 0: the skin's default size
    GUIStyleState normal;
};

struct GUIRecord {
    enum class Kind { Button, Box, Label };
    Kind kind = Kind::Label;
    Rect position;
    std::string text;
    GUIStyle style;
    bool pressed = false;  // a button that answered true
};

class GUI {
public:
    // True when an injected click lands on the button's rectangle.
    static bool Button(const Rect& position, const std::string& text);
    // A frame with its text at the top; takes no clicks.
    static void Box(const Rect& position, const std::string& text);
    // Without a style, the skin's: the default size, light text.
    static void Label(const Rect& position, const std::string& text);
    static void Label(const Rect& position, const std::string& text, const GUIStyle& style);
    static GUIStyle SkinStyle();

    // Returns an id for RemovePass.
    static int AddPass(std::function<void()> pass);
    static void RemovePass(int id);
    // One GUI pass over every added pass in the order they were added, its records then queued
    // for drawing onto the screen; run by the runtime.
    static void RunPasses();

    // A click for the next pass; clicks no button took are dropped after it.
    static void InjectClick(glm::vec2 screenPoint);
    // A click at the centre of the rectangle.
    static void InjectClick(const Rect& position) { InjectClick(position.center()); }
    // What the last pass drew, in order.
    static const std::vector<GUIRecord>& Drawn();
    // The last pass's records of that text (buttons and labels).
    static std::vector<GUIRecord> FindDrawn(const std::string& text);

    static void Reset();
};

}  // namespace engine

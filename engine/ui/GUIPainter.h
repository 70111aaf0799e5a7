// GUIPainter: puts what an immediate-mode GUI pass recorded onto the screen's pixels, in the
// order it was recorded: buttons and boxes as flat boxes with a light frame and their text
// centred (a box's at its top), labels as their text alone from the top left. Text is the
// packaged font in the record's style (its size, else the skin's 14 pixels), wrapped within the
// rectangle and cut at its edges. Rectangles are screen pixels, y down from the top. Main thread
// only.
#pragma once

#include <vector>

#include "engine/graphics/Color.h"
#include "engine/ui/GUI.h"

namespace engine {

class PixelBuffer;

class GUIPainter {
public:
    static constexpr int kDefaultFontSize = 14;
    // The skin: a one-pixel frame round buttons and boxes, and their fills.
    static const Color kFrame, kButtonFill, kBoxFill;

    static void Paint(const std::vector<GUIRecord>& records, PixelBuffer& screen);
};

}  // namespace engine

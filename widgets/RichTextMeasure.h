// Preferred sizes of a text component measured on another string (the rich-text widgets' display
// text, without link tags) with the component's own generation settings. Main thread only.
#pragma once

#include <string>

namespace engine {
class Text;
}

namespace qv {

class RichTextMeasure {
public:
    // Unwrapped width of the string, in canvas units.
    static float PreferredWidth(const engine::Text& text, const std::string& shown);
    // Height of the string wrapped within the text's own width, in canvas units.
    static float PreferredHeight(const engine::Text& text, const std::string& shown);
};

}  // namespace qv

// Colour markup of console messages ("<color=red>abc</color>"), used by the logging facade in its
// colour mode. Stateless; any thread.
#pragma once

#include <string>
#include <string_view>

namespace qv {

enum class ColorEnum {
    aqua,
    black,
    blue,
    brown,
    cyan,
    darkblue,
    fuchsia,
    green,
    grey,
    lightblue,
    lime,
    magenta,
    maroon,
    navy,
    olive,
    orange,
    purple,
    red,
    silver,
    teal,
    white,
    yellow,
};

// The value's name as printed ("red"); "" for a value outside the enumeration.
const char* ColorEnumName(ColorEnum color);

class AddColorRichTextClass {
public:
    static std::string AddColorRichText(std::string_view text, ColorEnum color);
};

}  // namespace qv

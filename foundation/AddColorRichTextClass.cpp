/*
 * Wraps text in a colour tag, taking the colour's name from a table indexed by the enumeration.
 */
#include "foundation/AddColorRichTextClass.h"

namespace qv {

// The table must keep the order of ColorEnum. The unsigned cast turns a negative value into a huge
// index, which the range check rejects.
const char* ColorEnumName(ColorEnum color) {
    static constexpr const char* kNames[] = {
        "aqua",    "black",  "blue", "brown", "cyan",   "darkblue", "fuchsia", "green",  "grey", "lightblue", "lime",
        "magenta", "maroon", "navy", "olive", "orange", "purple",   "red",     "silver", "teal", "white",     "yellow",
    };
    auto i = static_cast<size_t>(color);
    return i < std::size(kNames) ? kNames[i] : "";
}

std::string AddColorRichTextClass::AddColorRichText(std::string_view text, ColorEnum color) {
    std::string out = "<color=";
    out += ColorEnumName(color);
    out += '>';
    out += text;
    out += "</color>";
    return out;
}

}  // namespace qv

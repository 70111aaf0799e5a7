// One link of a rich text: the vertex range of its link text in the built mesh, its href and the
// clickable boxes (one per line, in the text's local space) taken at each mesh rebuild. A value
// owned by its widget's link list; main thread only.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/Rect.h"

namespace qv {

struct LinkRecord {
    int32_t startIndex = 0;  // first vertex of the link text: 4 × its start in the display text
    int32_t endIndex = 0;    // last vertex: 4 × (start + length) − 1
    std::string name;        // the href
    std::vector<engine::Rect> boxes;
};

}  // namespace qv

// ShrinkText: a text with its own best fit. With best fit on it lays the string out at each
// font size from the maximum down to the minimum and keeps the first layout that shows every
// unit (tag units count as shown), else the one at the minimum; VisibleLines is the line count
// of the last layout. Main thread only.
#pragma once

#include <cstdint>
#include <string>

#include "engine/ui/Text.h"

namespace qv {

class ShrinkText : public engine::Text {
public:
    std::string TypeName() const override { return "ShrinkText"; }

    int32_t VisibleLines() const { return visibleLines_; }
    // Layouts made by the last mesh build (the fitting loop's steps, or one without best fit).
    int lastLayoutCount() const { return lastLayoutCount_; }

protected:
    void OnPopulateMesh(engine::VertexHelper& vh) override;

private:
    int32_t visibleLines_ = 0;
    int lastLayoutCount_ = 0;
    engine::UIVertex quad_[4];
};

}  // namespace qv

// The interface model previews: creature and character models shown inside panels.
// A plain single object made on first use; no preview is shown by this build yet.
// Main thread only.
#pragma once

namespace qv {

class ShowUIModel {
public:
    // The single instance, created on first use; dropped by the runtime reset.
    static ShowUIModel& GetInst();
};

}  // namespace qv

// The character model preview: the player's own model shown in an interface rectangle.
// A plain single object made on first use; no preview is shown by this build yet.
// Main thread only.
#pragma once

namespace qv {

class ShowCharacterModel {
public:
    // The single instance, created on first use; dropped by the runtime reset.
    static ShowCharacterModel& GetInst();
};

}  // namespace qv

// The dialogue manager: a single component on an object of its own, "_DialogueMgr", created on
// first use. No dialogue stage plays in this build yet. Main thread only.
#pragma once

#include <string>

#include "engine/core/Component.h"

namespace qv {

class DialogueMgr : public engine::Component {
public:
    std::string TypeName() const override { return "DialogueMgr"; }

    // The single instance; a new "_DialogueMgr" object holds it when none exists (or the last
    // one was destroyed).
    static DialogueMgr* GetInst();
};

}  // namespace qv

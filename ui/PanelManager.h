// The panel factory, added at start-up as "PanelManager": keeps one live panel per template
// path. Panels are not created from templates yet; Clear already closes whatever is listed.
// Main thread only.
#pragma once

#include <string>

#include "engine/core/GameObject.h"
#include "frame/Base.h"

namespace qv {

class PanelManager : public Manager {
public:
    std::string TypeName() const override { return "PanelManager"; }

    // Destroys the object of every open panel and empties both panel tables.
    static void Clear();
    // Lists an open panel under its template path (the factory's own bookkeeping).
    static void AddOpenPanel(const std::string& path, engine::GameObject* panel);
    static size_t OpenPanelCount();
};

}  // namespace qv

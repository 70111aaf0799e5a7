// The panel factory, added at start-up as "PanelManager": keeps one live panel per template
// path. Panels come from templates shipped in the package so far (the bundles follow with the
// UI frame); each gets a LuaBehaviour when it has none. Main thread only.
#pragma once

#include <functional>
#include <string>

#include "engine/core/GameObject.h"
#include "frame/Base.h"

namespace qv {

class PanelManager : public Manager {
public:
    std::string TypeName() const override { return "PanelManager"; }

    // Creates the panel of the template under the UI root (or hands over the live one) and calls
    // the callback with it. Only templates of the package (`local`) load yet; one that cannot be
    // loaded logs "PanelManager::LoadPrefab::InvalidPrefab, path=<path>, local=<local>" and the
    // callback is never called.
    static void CreatePanel(const std::string& path, const std::function<void(engine::GameObject*)>& callback,
                            bool local);
    // Destroys the object of every open panel and empties both panel tables.
    static void Clear();
    // Lists an open panel under its template path (the factory's own bookkeeping).
    static void AddOpenPanel(const std::string& path, engine::GameObject* panel);
    static size_t OpenPanelCount();
};

}  // namespace qv

// Readers for the asset kinds that travel in bundles as JSON descriptions and live above the
// bundle layer (animation clips, state machines): each kind registers its reader by type name,
// and the bundle reader asks here instead of knowing every kind. The frame loop registers the
// engine's kinds at start-up. Main thread only.
#pragma once

#include <functional>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>

#include "engine/core/Asset.h"

namespace engine {

class AssetReaders {
public:
    // Builds the asset from its description; null (logged by the reader) when it is damaged.
    using Reader = std::function<std::shared_ptr<Asset>(const std::string& name, const nlohmann::json& data)>;

    static void Register(const std::string& type, Reader reader);
    // Null when no reader is registered for the type.
    static const Reader* Find(const std::string& type);
};

}  // namespace engine

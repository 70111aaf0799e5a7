// The 32-slot layer table and layer masks. Slots 0 "Default", 1 "TransparentFX", 2 "Ignore
// Raycast", 4 "Water" and 5 "UI" are built in; the user layers come from the package's layer
// table ("Layers.json" in the package folder, written by qvbundle: {"UI2": 8, ...}), read on
// the first lookup of a session. Main thread only.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

struct LayerMask {
    static constexpr int kLayerCount = 32;
    static constexpr uint32_t kAllLayers = 0xffffffffu;

    uint32_t value = 0;

    LayerMask() = default;
    LayerMask(uint32_t mask) : value(mask) {}
    operator uint32_t() const { return value; }

    // The one place a layer becomes a bit: any index is taken modulo 32, never a negative shift.
    static constexpr uint32_t Bit(int layer) { return 1u << (static_cast<unsigned>(layer) & 31u); }
    static constexpr bool Contains(uint32_t mask, int layer) { return (mask & Bit(layer)) != 0; }

    // -1 when no slot has the name.
    static int NameToLayer(std::string_view name);
    // Empty for an unnamed slot or an index outside 0..31.
    static std::string LayerToName(int layer);
    // The bits of the named layers; unknown names add nothing.
    static uint32_t GetMask(std::initializer_list<std::string_view> names);
    static uint32_t GetMask(const std::vector<std::string>& names);

    // Names a user slot (8..31, or an unused built-in slot); false (logged "[LayerMask]") for a
    // slot outside 0..31, an empty name or a built-in slot.
    static bool SetLayerName(int layer, std::string name);
    // Reads a layer table file ({"Name": index, ...}); false (logged) when it is unreadable.
    // Entries that SetLayerName refuses are logged and skipped.
    static bool LoadTable(const std::string& path);
};

}  // namespace engine

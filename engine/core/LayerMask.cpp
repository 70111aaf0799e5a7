#include "engine/core/LayerMask.h"

#include <array>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <nlohmann/json.hpp>

#include "engine/core/Application.h"
#include "engine/core/Debug.h"
#include "engine/core/JsonReader.h"
#include "engine/core/SessionSlot.h"

namespace engine {
namespace {

constexpr const char* kTableFile = "Layers.json";

struct LayerTable {
    std::array<std::string, LayerMask::kLayerCount> names;
    bool builtIn[LayerMask::kLayerCount] = {};
    bool packageRead = false;

    LayerTable() { reset(); }
    void reset() {
        names = {};
        for (bool& b : builtIn) b = false;
        const std::pair<int, const char*> fixed[] = {
            {0, "Default"}, {1, "TransparentFX"}, {2, "Ignore Raycast"}, {4, "Water"}, {5, "UI"}};
        for (auto [i, n] : fixed) {
            names[i] = n;
            builtIn[i] = true;
        }
        packageRead = false;
    }
};

LayerTable& Table() {
    LayerTable& t = SessionSlot<LayerTable>();
    if (!t.packageRead) {
        // Set first: LoadTable names slots through this same table.
        t.packageRead = true;
        std::string path = Application::dataPath() + "/" + kTableFile;
        std::error_code ec;
        if (!Application::dataPath().empty() && std::filesystem::exists(path, ec)) LayerMask::LoadTable(path);
    }
    return t;
}

}  // namespace

int LayerMask::NameToLayer(std::string_view name) {
    if (name.empty()) return -1;
    const auto& names = Table().names;
    for (int i = 0; i < kLayerCount; ++i) {
        if (names[i] == name) return i;
    }
    return -1;
}

std::string LayerMask::LayerToName(int layer) {
    if (layer < 0 || layer >= kLayerCount) return {};
    return Table().names[layer];
}

uint32_t LayerMask::GetMask(std::initializer_list<std::string_view> names) {
    uint32_t mask = 0;
    for (std::string_view n : names) {
        int layer = NameToLayer(n);
        if (layer >= 0) mask |= Bit(layer);
    }
    return mask;
}

uint32_t LayerMask::GetMask(const std::vector<std::string>& names) {
    uint32_t mask = 0;
    for (const auto& n : names) {
        int layer = NameToLayer(n);
        if (layer >= 0) mask |= Bit(layer);
    }
    return mask;
}

bool LayerMask::SetLayerName(int layer, std::string name) {
    LayerTable& t = Table();
    if (layer < 0 || layer >= kLayerCount || name.empty() || t.builtIn[layer]) {
        Debug::LogError("[LayerMask] can't name layer " + std::to_string(layer) + " \"" + name + "\"");
        return false;
    }
    t.names[layer] = std::move(name);
    return true;
}

bool LayerMask::LoadTable(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    const std::string text =
        in ? std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()) : std::string();
    const nlohmann::json json = JsonReader::Parse(text).value_or(nlohmann::json());
    if (!json.is_object()) {
        Debug::LogError("[LayerMask] unreadable layer table '" + path + "'");
        return false;
    }
    for (const auto& [name, index] : json.items()) {
        if (!index.is_number_integer()) {
            Debug::LogError("[LayerMask] layer \"" + name + "\" has no slot number in '" + path + "'");
            continue;
        }
        SetLayerName(index.get<int>(), name);
    }
    return true;
}

}  // namespace engine

/*
 * Maps layer names to ids, an id being the name's index in a table that starts with "Default".
 * Names are only appended, so ids hold until the table is reset.
 */
#include "engine/graphics/SortingLayer.h"

#include "engine/core/SessionSlot.h"

namespace engine {
namespace {

struct Table {
    std::vector<std::string> names{"Default"};
    void reset() { names = {"Default"}; }
};

std::vector<std::string>& Names() { return SessionSlot<Table>().names; }

}  // namespace

int SortingLayer::Add(const std::string& name) {
    if (name.empty()) return 0;
    int id = NameToID(name);
    // Id 0 means either "Default" or not found, so the name decides. After "Default" and "UI",
    // adding "UI" again gives 1 and adding "Fx" gives 2.
    if (id != 0 || name == "Default") return id;
    Names().push_back(name);
    return static_cast<int>(Names().size()) - 1;
}

int SortingLayer::NameToID(const std::string& name) {
    const auto& names = Names();
    for (size_t i = 0; i < names.size(); ++i) {
        if (names[i] == name) return static_cast<int>(i);
    }
    return 0;
}

std::string SortingLayer::IDToName(int id) {
    const auto& names = Names();
    return id >= 0 && id < static_cast<int>(names.size()) ? names[id] : std::string();
}

int SortingLayer::GetLayerValueFromID(int id) { return id >= 0 && id < static_cast<int>(Names().size()) ? id : 0; }

std::vector<std::string> SortingLayer::layers() { return Names(); }

}  // namespace engine

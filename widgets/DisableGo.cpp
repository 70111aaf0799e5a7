/*
 * Both components read their lists from serialized template data; DisableGo then acts on its list
 * in Start, while UIExport just holds what it read.
 */
#include "widgets/DisableGo.h"

#include "engine/core/GameObject.h"
#include "engine/core/Serialization.h"

namespace qv {

void DisableGo::Start() {
    // References that resolve to no object are skipped.
    for (const auto& ref : objects)
        if (engine::GameObject* go = ref.get()) go->SetActive(false);
}

void DisableGo::Deserialize(const nlohmann::json& in, engine::SerializeReader& r) {
    auto it = in.find("objects");
    // A missing or non-array member keeps the present list; an empty array empties it.
    if (it == in.end() || !it->is_array()) return;
    objects.clear();
    for (const nlohmann::json& item : *it) objects.emplace_back(r.ReadRef<engine::GameObject>(item));
}

void UIExport::Deserialize(const nlohmann::json& in, engine::SerializeReader& r) {
    exportPath = r.Read(in, "exportPath", exportPath);
    auto it = in.find("exportGameobject");
    if (it == in.end() || !it->is_array()) return;
    exportGameobject.clear();
    for (const nlohmann::json& item : *it) {
        // Entries that are not objects are dropped, so list positions can differ from those in the
        // data.
        if (!item.is_object()) continue;
        exportGameobject.push_back({r.ReadRef<engine::GameObject>(item, "obj"), r.Read(item, "name", std::string()),
                                    r.Read(item, "type", std::string())});
    }
}

}  // namespace qv

// DisableGo switches a template's list of objects off, in list order, once before its first frame.
// UIExport only carries named object entries and an export path for tools outside the client.
#pragma once

#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace qv {

class DisableGo : public engine::Component {
public:
    std::string TypeName() const override { return "DisableGo"; }

    std::vector<engine::Ref<engine::GameObject>> objects;

    void Deserialize(const nlohmann::json& in, engine::SerializeReader& reader) override;

protected:
    void Start() override;
};

struct ExportInfo {
    engine::Ref<engine::GameObject> obj;
    std::string name;
    std::string type;
};

class UIExport : public engine::Component {
public:
    std::string TypeName() const override { return "UIExport"; }

    std::vector<ExportInfo> exportGameobject;
    std::string exportPath;

    void Deserialize(const nlohmann::json& in, engine::SerializeReader& reader) override;
};

}  // namespace qv

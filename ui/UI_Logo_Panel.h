// The start-up logo panel (a package template, opened once per process by the launcher's logo
// step): picks one of two layouts by the client configuration's logo type and writes the logo
// text and the package's two health-announcement texts, skipping values that are empty or "0".
// Its start also turns the game's logging on. The login road closes it. Also the loading
// panel's bridge to its script module. Main thread only.
#pragma once

#include <string>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/ui/Text.h"

namespace qv {

class UI_Logo_Panel : public engine::Component {
public:
    std::string TypeName() const override { return "UI_Logo_Panel"; }
    void Serialize(nlohmann::json& out, engine::SerializeWriter& writer) const override;
    void Deserialize(const nlohmann::json& in, engine::SerializeReader& reader) override;

    // The live logo panel, or null.
    static UI_Logo_Panel* GetInst();
    // Closes the panel; its template stays loaded.
    void CloseUI();
    // Only the panel's background stays.
    void ShowBlackBG();

    engine::Ref<engine::GameObject> m_NodeType1;
    engine::Ref<engine::GameObject> m_NodeType2;
    engine::Ref<engine::Text> m_TextInfoB;
    engine::Ref<engine::Text> m_TextInfo1;
    engine::Ref<engine::Text> m_TextInfo1Sub;
    engine::Ref<engine::Text> m_TextInfo2;
    int32_t m_LogoType = 0;
    std::string m_LogoText;
    std::string m_HealthAnn1;
    std::string m_HealthAnn2;

protected:
    void Start() override;
    void OnDestroy() override;

private:
    void LoadLogoConfig();
};

// Forwards the loading panel's frames and its disabling to the script module named after the
// panel's object ("Update" each frame, "Close" when disabled or destroyed).
class UI_Loading_Update : public engine::Component {
public:
    std::string TypeName() const override { return "UI_Loading_Update"; }

protected:
    void Update() override;
    void OnDisable() override;
};

}  // namespace qv

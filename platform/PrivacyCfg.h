// The privacy configuration record, read from a JSON object of the package whose keys are the
// field names; absent keys keep their defaults, a key of the wrong type fails the read. Plain
// data.
#pragma once

#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

namespace qv {

struct PrivacyCfg {
    int blackBGAlpha = 255;
    std::string strOk;
    std::string strRefuse;
    std::string strRefuseMsg;
    std::string strNext;
    std::string strPrev;
    std::string strFirst;
    std::string dialogTitle;
    std::string dialogContent;
    std::string dialogBtn1Str;
    std::string privacyTitle;
    std::optional<std::vector<std::string>> privacyContent;
};

// Throws std::exception for a root that is no object or a member of the wrong type.
void from_json(const nlohmann::json& j, PrivacyCfg& cfg);

}  // namespace qv

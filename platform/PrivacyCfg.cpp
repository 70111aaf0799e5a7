/*
 * Fills a PrivacyCfg from parsed JSON member by member, leaving a field untouched when its key is
 * absent or null.
 */
#include "platform/PrivacyCfg.h"

#include <stdexcept>

namespace qv {
namespace {

template <class T>
void Read(const nlohmann::json& j, const char* key, T& field) {
    // get throws on a wrong type, so members read before the bad one are already written by then.
    if (auto it = j.find(key); it != j.end() && !it->is_null()) field = it->get<T>();
}

}  // namespace

void from_json(const nlohmann::json& j, PrivacyCfg& cfg) {
    if (!j.is_object()) throw std::invalid_argument("the privacy configuration is no JSON object");
    Read(j, "blackBGAlpha", cfg.blackBGAlpha);
    Read(j, "strOk", cfg.strOk);
    Read(j, "strRefuse", cfg.strRefuse);
    Read(j, "strRefuseMsg", cfg.strRefuseMsg);
    Read(j, "strNext", cfg.strNext);
    Read(j, "strPrev", cfg.strPrev);
    Read(j, "strFirst", cfg.strFirst);
    Read(j, "dialogTitle", cfg.dialogTitle);
    Read(j, "dialogContent", cfg.dialogContent);
    Read(j, "dialogBtn1Str", cfg.dialogBtn1Str);
    Read(j, "privacyTitle", cfg.privacyTitle);
    // Reads the vector rather than the optional: no key leaves it empty, while [] gives a present
    // but empty list.
    if (auto it = j.find("privacyContent"); it != j.end() && !it->is_null())
        cfg.privacyContent = it->get<std::vector<std::string>>();
}

}  // namespace qv

// DESHelper for scripts: every operation by name. Texts are byte strings; a failure gives nil
// (logged by the cipher). File paths given by scripts stay inside the data folders.
#include <string>

#include "bindings/Bindings.h"
#include "bindings/ScriptPaths.h"
#include "engine/lua/LuaClass.h"
#include "foundation/DESHelper.h"

namespace qv {

// Exposes the cipher's text, file and key operations as static functions, so scripts need no
// DESHelper instance. The text operations come in two forms, with one argument or with an explicit
// key and IV, and pass straight to the cipher. The file operations first put both paths through
// ScriptPathAllowed.
void BindDESHelper(lua_State* L) {
    using D = DESHelper;
    engine::lua::Class<DESHelper>(L, "DESHelper")
        .Static("Encryptor", [](const std::string& t) { return D::Encryptor(t); })
        .Static("Encryptor", [](const std::string& t, const std::string& k,
                                const std::string& iv) { return D::Encryptor(t, k, iv); })
        .Static("Decryptor", [](const std::string& t) { return D::Decryptor(t); })
        .Static("Decryptor", [](const std::string& t, const std::string& k,
                                const std::string& iv) { return D::Decryptor(t, k, iv); })
        .Static("EncryptorFile",
                [](const std::string& in, const std::string& out, const std::string& k, const std::string& iv) {
                    // The && chain stops at the first refusal: if the input path is allowed but
                    // the output path is not, the script gets false and the cipher never runs. The
                    // flag is false for the file to be read and true for the one to be written.
                    return ScriptPathAllowed(in, false, "EncryptorFile") &&
                           ScriptPathAllowed(out, true, "EncryptorFile") && D::EncryptorFile(in, out, k, iv);
                })
        .Static("DecryptorFile",
                [](const std::string& in, const std::string& out, const std::string& k, const std::string& iv) {
                    // Same order as in EncryptorFile; the name passed along tells the path check
                    // which operation asked.
                    return ScriptPathAllowed(in, false, "DecryptorFile") &&
                           ScriptPathAllowed(out, true, "DecryptorFile") && D::DecryptorFile(in, out, k, iv);
                })
        .Static("GetRandomSeed", &D::GetRandomSeed)
        .Static("GetRandomBase64StringContent", &D::GetRandomBase64StringContent)
        .Static("GetEncryptorKey", &D::GetEncryptorKey)
        .Static("GetEncryptorIV", &D::GetEncryptorIV)
        .Static("GetRandomFileName", &D::GetRandomFileName)
        .Static("GetTimeStamp", &D::GetTimeStamp);
}

}  // namespace qv

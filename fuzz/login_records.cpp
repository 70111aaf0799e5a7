// The stored login settings as a damaged or hostile settings file could leave them: the zone
// records, the remembered password, and the pay endpoint's answer. Properties: nothing throws or
// crashes; the records read back unchanged after a save; a password value that is not sealed is
// answered as it stands and is stored sealed afterwards, opening to the same text.
//
// Input: one byte choosing the surface, then the stored text.
#include <string>
#include <vector>

#include "engine/prefs/PlayerPrefs.h"
#include "fuzz/FuzzSupport.h"
#include "login/LoginManager.h"
#include "login/LoginRecord.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    qvfuzz::EnsureEngine(true);
    if (size == 0) return 0;
    const std::string text(reinterpret_cast<const char*>(data + 1), size - 1);
    engine::PlayerPrefs::DeleteAll();
    qv::LoginRecord::Reset();
    switch (data[0] % 3) {
        case 0: {
            engine::PlayerPrefs::SetString(qv::LoginRecord::kKey, text);
            const std::vector<qv::LoginRecord::Data> first = qv::LoginRecord::GetAll();
            qv::LoginRecord::Save();
            qv::LoginRecord::Reset();
            QV_FUZZ_CHECK(qv::LoginRecord::GetAll() == first, "the records change across a save");
            break;
        }
        case 1: {
            engine::PlayerPrefs::SetString(qv::RememberedLogin::kPassword, text);
            const std::string answered = qv::RememberedLogin::Password();
            if (text.rfind(qv::RememberedLogin::kSealPrefix, 0) != 0) {
                QV_FUZZ_CHECK(answered == text, "a plain value is not answered as it stands");
                const std::string stored = engine::PlayerPrefs::GetString(qv::RememberedLogin::kPassword);
                QV_FUZZ_CHECK(stored.rfind(qv::RememberedLogin::kSealPrefix, 0) == 0, "a plain value stays plain");
                QV_FUZZ_CHECK(qv::RememberedLogin::Password() == text, "the sealed value opens differently");
            }
            break;
        }
        default:
            qv::LoginManager::ReadThirdPayReply(text);
            break;
    }
    return 0;
}

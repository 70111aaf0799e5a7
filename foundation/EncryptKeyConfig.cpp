/*
 * Derives one integer key from a number in a text file and resolves ids through a JSON table. The
 * two paths share nothing but the session's instance: GetKey reads its file once and keeps the
 * result, while RecordEncyptKey reloads the table at each call. Problems with either file are
 * logged and answered with a fallback, 0 as the number or the id itself. Reset destroys the
 * instance, so references from Instance must not be held across it.
 */
#include "foundation/EncryptKeyConfig.h"

#include <memory>
#include <nlohmann/json.hpp>

#include "engine/core/Application.h"
#include "engine/core/Debug.h"
#include "engine/core/SessionSlot.h"
#include "engine/io/Files.h"
#include "foundation/DebugLog.h"
#include "foundation/JsonManager.h"
#include "foundation/UtilityHelp.h"

namespace qv {
namespace {

// The instance of the current runtime session; the engine's reset drops it.
std::unique_ptr<EncryptKeyConfig>& InstanceSlot() { return engine::SessionSlot<std::unique_ptr<EncryptKeyConfig>>(); }

// Throws when the member is absent (through at) or is not an integer, so 5.0 and "5" are both
// refused; LoadKeyTable catches either case.
int32_t ReadInt(const nlohmann::json& element, const char* name) {
    const nlohmann::json& v = element.at(name);
    if (!v.is_number_integer()) throw std::runtime_error(std::string("member \"") + name + "\" is not an integer");
    return v.get<int32_t>();
}

}  // namespace

EncryptKeyConfig& EncryptKeyConfig::Instance() {
    auto& slot = InstanceSlot();
    if (!slot) slot = std::make_unique<EncryptKeyConfig>();
    return *slot;
}

void EncryptKeyConfig::Reset() { InstanceSlot().reset(); }

std::string EncryptKeyConfig::KeyResourcePath() {
    return engine::Application::dataPath() + "/Resources/encrypt_key.txt";
}

std::string EncryptKeyConfig::KeyTablePath() {
    return engine::Application::dataPath() + "/ScriptFramework/diff_Config/client/encrypt_key.json";
}

int32_t EncryptKeyConfig::DeriveKey(int32_t number) {
    int32_t split = 1;
    for (int i = 0; i < kSplitDigits; ++i) split *= 10;
    // With a split of 10000, 123456 gives 12 * 7 + 3456 = 3540. Numbers from -9999 to 9999 come
    // back unchanged, and dividing before scaling keeps the whole 32-bit range from overflowing.
    return (number / split) * kHighFactor + number % split;
}

int32_t EncryptKeyConfig::GetKey() {
    if (derivedKey_ != -1) return derivedKey_;
    std::string text;
    const std::string path = KeyResourcePath();
    if (engine::Files::FileExists(path)) {
        text = engine::Files::ReadAllText(path).value_or("");
    } else {
        engine::Debug::Log("Can't find encrypt_key.txt, pleasse check it!");
    }
    int32_t number = 0;
    if (!UtilityHelp::TryParseInt32(text, number)) {
        engine::Debug::Log("Can't parse " + text +
                           " to int type. Error message :the text is not a 32-bit whole number");
        number = 0;
    }
    // The fallback 0 is kept as well, so a file corrected later has no effect until Reset.
    derivedKey_ = DeriveKey(number);
    return derivedKey_;
}

int32_t EncryptKeyConfig::RecordEncyptKey(int32_t id) {
    // The result is ignored on purpose of the lookup: entries read before a bad element still
    // count. LoadKeyTable begins with Clear, which gives table_ a value, so the dereference below
    // holds after a failed load too.
    LoadKeyTable(KeyTablePath());
    auto it = table_->find(id);
    return it == table_->end() ? id : it->second;
}

bool EncryptKeyConfig::LoadKeyTable(const std::string& path) {
    Clear();
    auto list = JsonManager::DeserializeFile<std::vector<nlohmann::json>>(path);
    if (!list) {
        DebugLog::LogE("Encypt key parse error:base node is not dictionary!");
        return true;
    }
    try {
        for (const nlohmann::json& element : *list) {
            if (!element.is_object()) throw std::runtime_error("an element of the key table is not an object");
            const int32_t id = ReadInt(element, "id");
            const int32_t key = ReadInt(element, "key");
            // For id 1 with key 10 and then id 1 with key 20, the table keeps 10.
            if (table_->count(id)) {
                DebugLog::LogE("Repeating id in Encypt_key.json, which is {0},please chech it.", id);
                continue;
            }
            (*table_)[id] = key;
        }
    } catch (const std::exception& e) {
        engine::Debug::LogException(e);
        return false;
    }
    return true;
}

}  // namespace qv

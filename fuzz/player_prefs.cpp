// Stored settings under random set, delete, save and reload, against a model of what must be
// there. Properties: every value reads back equal (floats bit for bit, NaN as NaN) before and
// after a save and reload; a reload without a save brings back the last saved values; keys of
// other types read their defaults; a damaged file never crashes the reader.
//
// Input: a list of operations, one byte each followed by its operands.
#include <bit>
#include <cmath>
#include <map>
#include <string>
#include <variant>

#include "engine/core/Application.h"
#include "engine/core/Utf.h"
#include "engine/io/Files.h"
#include "engine/prefs/PlayerPrefs.h"
#include "fuzz/FuzzSupport.h"

namespace {

using engine::PlayerPrefs;
// A string value whose bytes are not UTF-8 is stored replaced: the model only knows it is a string.
struct SomeString {};
using Value = std::variant<int, float, std::string, SomeString>;
using Model = std::map<std::string, Value>;

std::string Key(qvfuzz::Input& in) {
    static const char* const kKeys[] = {"a", "b", "level", "Level", "name", "", "k\xc3\xa9", "volume"};
    return kKeys[in.Below(std::size(kKeys))];
}

bool ValidUtf8(const std::string& s) { return engine::Utf16ToUtf8(engine::Utf8ToUtf16(s)) == s; }

void CheckAll(const Model& model) {
    for (const auto& [key, value] : model) {
        QV_FUZZ_CHECK(PlayerPrefs::HasKey(key), "a stored key is missing: " + key);
        if (const int* i = std::get_if<int>(&value)) {
            QV_FUZZ_CHECK(PlayerPrefs::GetInt(key, ~*i) == *i, "an int does not read back: " + key);
            QV_FUZZ_CHECK(PlayerPrefs::GetString(key, "d") == "d", "an int reads as a string: " + key);
        } else if (const float* f = std::get_if<float>(&value)) {
            const float got = PlayerPrefs::GetFloat(key, 1.5f);
            QV_FUZZ_CHECK(
                std::isnan(*f) ? std::isnan(got) : std::bit_cast<uint32_t>(got) == std::bit_cast<uint32_t>(*f),
                "a float does not read back bit for bit: " + key);
            QV_FUZZ_CHECK(PlayerPrefs::GetInt(key, 77) == 77, "a float reads as an int: " + key);
        } else if (const std::string* s = std::get_if<std::string>(&value)) {
            QV_FUZZ_CHECK(PlayerPrefs::GetString(key, "\x01") == *s, "a string does not read back: " + key);
            QV_FUZZ_CHECK(PlayerPrefs::GetFloat(key, 2.5f) == 2.5f, "a string reads as a float: " + key);
        } else {
            QV_FUZZ_CHECK(PlayerPrefs::GetInt(key, 78) == 78, "a string reads as an int: " + key);
        }
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    qvfuzz::EnsureEngine(true);
    const std::string file = engine::Application::persistentDataPath() + "/" + PlayerPrefs::kFileName;
    engine::Files::Delete(file);
    PlayerPrefs::Reset();
    qvfuzz::Input in(data, size);
    Model model, saved;
    for (int step = 0; step < 64 && !in.empty(); ++step) {
        switch (in.U8() % 9) {
            case 0: {
                const std::string key = Key(in);
                const int v = static_cast<int>(in.U32());
                PlayerPrefs::SetInt(key, v);
                model[key] = v;
                break;
            }
            case 1: {
                const std::string key = Key(in);
                const float v = std::bit_cast<float>(in.U32());
                PlayerPrefs::SetFloat(key, v);
                model[key] = v;
                break;
            }
            case 2: {
                const std::string key = Key(in);
                const std::string v = in.Text(48);
                PlayerPrefs::SetString(key, v);
                model[key] = ValidUtf8(v) ? Value(v) : Value(SomeString{});
                break;
            }
            case 3: {
                const std::string key = Key(in);
                PlayerPrefs::DeleteKey(key);
                model.erase(key);
                QV_FUZZ_CHECK(!PlayerPrefs::HasKey(key), "a deleted key is still there");
                break;
            }
            case 4:
                PlayerPrefs::DeleteAll();
                model.clear();
                break;
            case 5:
                QV_FUZZ_CHECK(PlayerPrefs::Save(), "the settings could not be saved");
                saved = model;
                break;
            case 6:
                // Unsaved changes are dropped; the file's values come back.
                PlayerPrefs::Reset();
                model = saved;
                break;
            case 7:
                QV_FUZZ_CHECK(PlayerPrefs::Save(), "the settings could not be saved");
                PlayerPrefs::Reset();
                saved = model;
                break;
            default: {
                // A damaged or foreign file: whatever it holds, reading it must not crash. Then
                // the model starts again from nothing.
                engine::Files::WriteFileAtomic(file, in.Bytes(200));
                PlayerPrefs::Reset();
                PlayerPrefs::HasKey("a");
                PlayerPrefs::GetString("name");
                engine::Files::Delete(file);
                PlayerPrefs::Reset();
                model.clear();
                saved.clear();
                break;
            }
        }
        CheckAll(model);
    }
    QV_FUZZ_CHECK(PlayerPrefs::Save(), "the settings could not be saved");
    PlayerPrefs::Reset();
    CheckAll(model);
    return 0;
}

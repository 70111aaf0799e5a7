// Reads one JSON file of the package's raw-file folder into a record, deciphering "extra.json"
// and "PkgCustomCfg.json" when the client configuration says package files are enciphered (they
// are then stored under the configured names). Main thread only: the read blocks the caller.
#pragma once

#include <cstdint>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/Debug.h"
#include "engine/core/JsonReader.h"
#include "foundation/JsonManager.h"

namespace qv {

class BundleConfigLoader {
public:
    static constexpr const char* kExtraFileName = "extra.json";
    static constexpr const char* kPkgCustomCfgFileName = "PkgCustomCfg.json";

    // The raw-file folder followed by "/".
    static std::string FolderPath();

    // The JSON text of the named file. On a failure to fetch or decipher, `error` gets
    // "加载包体配置失败，路径：<folder>，错误：<reason>" and the result is empty. A deciphered text
    // is logged by file and length only; a plain one in full.
    static std::optional<std::string> LoadBundleConfigText(const std::string& fileName, std::string& error);

    // The file read as T (a record with from_json, or nlohmann::json). Empty with `error` set as
    // above, or with `error` naming the JSON problem; empty with `error` left empty when the
    // text reads as JSON null (the JSON reader logs that).
    template <class T>
    static std::optional<T> LoadBundleConfig(const std::string& fileName, std::string& error) {
        error.clear();
        auto text = LoadBundleConfigText(fileName, error);
        if (!text) return std::nullopt;
        try {
            auto json = engine::JsonReader::Parse(*text, &error);
            if (!json) return std::nullopt;
            if (json->is_null()) {
                engine::Debug::LogError(JsonManager::kNullMessage);
                return std::nullopt;
            }
            return json->get<T>();
        } catch (const std::exception& e) {
            error = e.what();
            return std::nullopt;
        }
    }

    // A whole file of the raw-file folder (or any local path); empty with a reason in `error`.
    static std::optional<std::vector<uint8_t>> ReadRawFile(const std::string& path, std::string& error);
};

}  // namespace qv

// Reads a client's content cache the way its next start would (a recorded commit counted as
// carried to its end) and tells which content it holds: the package's (nothing of a patch in
// force), the server's (every listed bundle either the package's equal copy or a cached file of
// the listed size and MD5, with the server's list, digest and version record), or a mix of the
// two, which must never happen.
#pragma once

#include <filesystem>
#include <fstream>
#include <iterator>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>

#include "launch/MD5Job.h"

namespace qvtest {

enum class CacheContent { Package, Server, Mixed };

struct CacheVerdict {
    CacheContent content = CacheContent::Mixed;
    std::string why;
};

inline std::optional<std::string> ReadWhole(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return std::nullopt;
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// cache: the cache's platform folder; package and server: the package's and the server's
// platform folders; version: the server's content version.
inline CacheVerdict CheckCache(const std::string& cache, const std::string& package, const std::string& server,
                               const std::string& version) {
    namespace fs = std::filesystem;
    const fs::path staging = fs::path(cache) / "PatchStaging";
    const bool pending = fs::exists(staging / "commit.json");
    auto effective = [&](const std::string& name) {
        if (pending && fs::exists(staging / name)) return staging / name;
        return fs::path(cache) / name;
    };
    auto mixed = [](std::string why) { return CacheVerdict{CacheContent::Mixed, std::move(why)}; };

    if (!fs::exists(effective("client.json"))) {
        // The package's content: nothing a patch brings is in force outside the staging folder.
        if (fs::exists(cache)) {
            for (const auto& e : fs::recursive_directory_iterator(cache)) {
                const std::string rel = fs::relative(e.path(), cache).generic_string();
                if (!e.is_regular_file() || rel.rfind("PatchStaging", 0) == 0 || rel == "FileList_verify.json")
                    continue;
                return mixed("no version record but " + rel + " in the cache");
            }
        }
        if (pending) return mixed("a commit without a version record");
        return {CacheContent::Package, ""};
    }
    const auto record = ReadWhole(effective("client.json"));
    if (!record || record->find("\"" + version + "\"") == std::string::npos)
        return mixed("version record " + record.value_or("<none>"));
    const auto list = ReadWhole(effective("FileList.json"));
    const auto serverList = ReadWhole(fs::path(server) / "FileList.json");
    if (!list || list != serverList) return mixed("the list in force is not the server's");
    const auto digest = ReadWhole(effective("FileList.json.md5"));
    if (!digest || digest->substr(0, 32) != qv::MD5Job::Md5Sum(*list)) return mixed("the digest file");

    nlohmann::json verify;
    if (pending) {
        auto text = ReadWhole(staging / "commit.json");
        verify = nlohmann::json::parse(text.value_or("{}"), nullptr, false).value("verify", nlohmann::json::object());
    } else {
        verify = nlohmann::json::parse(ReadWhole(fs::path(cache) / "FileList_verify.json").value_or("{}"), nullptr,
                                       false);
    }
    const auto entries = nlohmann::json::parse(*list, nullptr, false);
    const auto packaged =
        nlohmann::json::parse(ReadWhole(fs::path(package) / "FileList.json").value_or("{}"), nullptr, false);
    for (const auto& [name, entry] : entries.items()) {
        const std::string md5 = entry.value("MD5", "");
        if (packaged.contains(name) && packaged[name].value("MD5", "") == md5) continue;
        const auto bytes = ReadWhole(effective(name));
        if (!bytes) return mixed(name + " is missing");
        if (static_cast<int64_t>(bytes->size()) != entry.value("size", int64_t{-1}) ||
            qv::MD5Job::Md5Sum(*bytes) != md5)
            return mixed(name + " is not the listed file");
        if (!verify.is_object() || !verify.contains(name) || verify[name].value("MD5", "") != md5)
            return mixed(name + " has no matching verify record");
    }
    return {CacheContent::Server, ""};
}

}  // namespace qvtest

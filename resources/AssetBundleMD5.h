// One entry of the bundle file lists (name, size, lower-case MD5), the digest helpers, the
// platform folder name and the (empty) bundle log. Stateless apart from AssetBundleLog; any
// thread may hash.
#pragma once

#include <cstdint>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace qv {

struct AssetBundleMD5 {
    std::string name;
    int64_t size = 0;
    std::string MD5;

    // 32 lower-case hex digits of the UTF-8 bytes of `count` texts from `start`, joined.
    static std::string GenerateSrcAssetsMD5(const std::vector<std::string>& texts, int start, int count);
    static std::string Md5Hex(std::span<const uint8_t> bytes);
    // MD5 of a file read in pieces; empty when it can't be read.
    static std::optional<std::string> FileMd5(const std::string& path);
    // The file's length, or 0 when no file exists at the path.
    static int64_t GetFileSize(const std::string& path);

    nlohmann::json ToJson() const { return {{"name", name}, {"size", size}, {"MD5", MD5}}; }
    // Empty when the member types are wrong.
    static std::optional<AssetBundleMD5> FromJson(const nlohmann::json& json);
};

// An MD5 taken piece by piece, as a body arrives. One thread at a time.
class Md5Stream {
public:
    Md5Stream();
    ~Md5Stream();
    Md5Stream(const Md5Stream&) = delete;
    Md5Stream& operator=(const Md5Stream&) = delete;

    void Update(std::span<const uint8_t> bytes);
    // 32 lower-case hex digits of everything fed since the start; the stream starts again empty.
    std::string Hex();

private:
    struct State;
    std::unique_ptr<State> state_;
};

class Utility {
public:
    static constexpr const char* AssetBundlesOutputPath = "AssetBundles";
    // "Android", "iOS", or "Linux" for the headless player.
    static std::string GetPlatformName();
};

// A bundle log that records nothing.
class AssetBundleLog {
public:
    static void add(const std::string& /*text*/) {}
    static void write() {}
};

}  // namespace qv

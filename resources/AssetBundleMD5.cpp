#define CRYPTOPP_ENABLE_NAMESPACE_WEAK 1
#include "resources/AssetBundleMD5.h"

#include <cryptopp/md5.h>

#include "engine/core/Application.h"
#include "engine/io/Files.h"
#include "foundation/UtilityHelp.h"

namespace qv {
namespace {

std::string Hex(const uint8_t* digest, size_t n) {
    static const char* hex = "0123456789abcdef";
    std::string out;
    out.reserve(n * 2);
    for (size_t i = 0; i < n; ++i) {
        out += hex[digest[i] >> 4];
        out += hex[digest[i] & 15];
    }
    return out;
}

}  // namespace

std::string AssetBundleMD5::GenerateSrcAssetsMD5(const std::vector<std::string>& texts, int start, int count) {
    CryptoPP::Weak::MD5 md5;
    for (int i = start; i < start + count && i >= 0 && i < static_cast<int>(texts.size()); ++i) {
        md5.Update(reinterpret_cast<const uint8_t*>(texts[i].data()), texts[i].size());
    }
    uint8_t digest[CryptoPP::Weak::MD5::DIGESTSIZE];
    md5.Final(digest);
    return Hex(digest, sizeof digest);
}

struct Md5Stream::State {
    CryptoPP::Weak::MD5 md5;
};

Md5Stream::Md5Stream() : state_(std::make_unique<State>()) {}
Md5Stream::~Md5Stream() = default;

void Md5Stream::Update(std::span<const uint8_t> bytes) { state_->md5.Update(bytes.data(), bytes.size()); }

std::string Md5Stream::Hex() {
    uint8_t digest[CryptoPP::Weak::MD5::DIGESTSIZE];
    state_->md5.Final(digest);  // also restarts the digest
    return qv::Hex(digest, sizeof digest);
}

std::string AssetBundleMD5::Md5Hex(std::span<const uint8_t> bytes) {
    return UtilityHelp::GetMd5Hash(std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
}

std::optional<std::string> AssetBundleMD5::FileMd5(const std::string& path) {
    return UtilityHelp::GetFileMd5Hash(path);
}

int64_t AssetBundleMD5::GetFileSize(const std::string& path) {
    int64_t size = engine::Files::FileSize(path);
    return size < 0 ? 0 : size;
}

std::optional<AssetBundleMD5> AssetBundleMD5::FromJson(const nlohmann::json& json) {
    if (!json.is_object()) return std::nullopt;
    auto name = json.find("name");
    auto size = json.find("size");
    auto md5 = json.find("MD5");
    if (name == json.end() || !name->is_string() || size == json.end() || !size->is_number_integer() ||
        md5 == json.end() || !md5->is_string()) {
        return std::nullopt;
    }
    return AssetBundleMD5{name->get<std::string>(), size->get<int64_t>(), md5->get<std::string>()};
}

std::string Utility::GetPlatformName() {
    switch (engine::Application::platform) {
        case engine::RuntimePlatform::Android:
            return "Android";
        case engine::RuntimePlatform::IPhonePlayer:
            return "iOS";
        default:
            return "Linux";
    }
}

}  // namespace qv

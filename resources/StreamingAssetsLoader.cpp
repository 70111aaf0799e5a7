/*
 * Reads whole files into memory while the caller waits, then deciphers, unmasks or decodes them.
 * The text and bundle loaders share WebRequestLoadSync, which logs a failure, so they just pass on
 * an empty result. XORFileStream instead unmasks piece by piece from disk, and the texture loader
 * reads its file directly.
 */
#include "resources/StreamingAssetsLoader.h"

#include "engine/core/Application.h"
#include "engine/core/Debug.h"
#include "engine/io/Files.h"
#include "engine/io/WebRequest.h"
#include "foundation/Client.h"

namespace qv {
namespace {

// Paths without a scheme go through plain file access, the others through a web request.
bool IsUrl(const std::string& path) { return path.find("://") != std::string::npos; }

}  // namespace

std::optional<std::vector<uint8_t>> StreamingAssetsLoader::WebRequestLoadSync(const std::string& path) {
    if (!IsUrl(path)) {
        if (!engine::Files::FileExists(path)) {
            engine::Debug::LogError("[StreamingAssetsLoader] WebRequest加载文件失败：file not found\n" + path);
            return std::nullopt;
        }
        auto bytes = engine::Files::ReadAllBytes(path);
        if (!bytes) engine::Debug::LogError("[StreamingAssetsLoader] WebRequest加载文件失败：read error\n" + path);
        return bytes;
    }
    auto request = engine::WebRequest::Get(path);
    request->SendWebRequest();
    // The caller waits for the package read, as it must have the bytes before it goes on.
    while (!request->isDone()) engine::WebRequest::PollAll();
    // A request can be done because it failed, so the error is checked before the data is taken.
    if (!request->error().empty()) {
        engine::Debug::LogError("[StreamingAssetsLoader] WebRequest加载文件失败：" + request->error() + "\n" + path);
        return std::nullopt;
    }
    return request->data();
}

std::optional<std::string> StreamingAssetsLoader::LoadString(const std::string& path, bool deciphered) {
    auto bytes = WebRequestLoadSync(path);
    if (!bytes) return std::nullopt;
    if (deciphered) return Client::DecryptorByBytes(*bytes);
    // Bytes are copied unchanged, zero bytes included, with no encoding conversion.
    return std::string(bytes->begin(), bytes->end());
}

std::shared_ptr<engine::AssetBundleCreateRequest> StreamingAssetsLoader::LoadXORBundle(const std::string& path,
                                                                                       int32_t key) {
    auto bytes = WebRequestLoadSync(path);
    if (!bytes) return nullptr;
    // Unmasking must come before the open, since the bundle is parsed from these bytes as they
    // stand. The buffer is then moved out and must not be used again here.
    XORFileStream::XOR(*bytes, key);
    return engine::AssetBundle::LoadFromMemoryAsync(std::move(*bytes));
}

std::shared_ptr<engine::AssetBundle> StreamingAssetsLoader::LoadXORBundleSync(const std::string& path, int32_t key) {
    auto bytes = WebRequestLoadSync(path);
    if (!bytes) return nullptr;
    XORFileStream::XOR(*bytes, key);
    return engine::AssetBundle::LoadFromMemory(std::move(*bytes));
}

// A file that can't be opened leaves the stream in a failed state, and Read then returns 0.
XORFileStream::XORFileStream(const std::string& path, int32_t key)
    : file_(path, std::ios::binary), mask_(static_cast<uint8_t>(key & 255)) {}

void XORFileStream::XOR(std::vector<uint8_t>& bytes, int32_t key) {
    // Only the low byte counts: key 300 gives mask 44 (0x2C), turning 0x55 into 0x79 and, applied
    // again, back into 0x55. A key of 256 gives mask 0 and changes nothing.
    const uint8_t mask = static_cast<uint8_t>(key & 255);
    for (auto& b : bytes) b ^= mask;
}

int XORFileStream::Read(std::vector<uint8_t>& buffer, int offset, int count) {
    // Negative values are refused before the sum, which is done in size_t so that it can't
    // overflow int. With a buffer of 10, offset 8 and count 3 reach 11, so nothing is read.
    if (!file_ || offset < 0 || count <= 0 || static_cast<size_t>(offset) + count > buffer.size()) return 0;
    file_.read(reinterpret_cast<char*>(buffer.data() + offset), count);
    // The last read may be short: with 5 bytes left and a count of 8, 5 are unmasked and returned,
    // and the next call returns 0.
    int n = static_cast<int>(file_.gcount());
    for (int i = offset; i < offset + n; ++i) buffer[i] ^= mask_;
    return n;
}

std::shared_ptr<engine::Texture2D> BundleTextureLoader::LoadBundleTexture(const std::string& path) {
    std::string url = engine::Application::streamingAssetsPath() + "/" + path;
    // A missing file and a failed read both end as an empty optional, so they share one message.
    auto bytes = engine::Files::FileExists(url) ? engine::Files::ReadAllBytes(url) : std::nullopt;
    if (!bytes) {
        engine::Debug::LogError("加载包体图片失败，路径：" + url + "，错误：file not found");
        return nullptr;
    }
    auto texture = std::make_shared<engine::Texture2D>(path, 1, 1);
    if (!texture->LoadImage(*bytes)) {
        engine::Debug::LogError("加载包体图片失败，路径：" + url + "，错误：not an image");
        return nullptr;
    }
    engine::Debug::Log("加载包体图片成功，路径：" + url);
    return texture;
}

}  // namespace qv

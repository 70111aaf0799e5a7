// Blocking readers of files inside the application package: plain or deciphered text, bundles
// masked with a one-byte XOR key (unmasked in memory and opened from there), a read-only file
// stream that unmasks what it reads, and package images as textures. Main thread only.
#pragma once

#include <cstdint>
#include <fstream>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/assets/Texture2D.h"
#include "engine/bundles/AssetBundle.h"

namespace qv {

class StreamingAssetsLoader {
public:
    // The file's bytes (a path, or a file:// or http(s) URL, read while the caller waits);
    // empty after logging "[StreamingAssetsLoader] WebRequest加载文件失败：{0}\n{1}".
    static std::optional<std::vector<uint8_t>> WebRequestLoadSync(const std::string& path);
    // The text, deciphered with the client configuration's file cipher when asked; empty on failure.
    static std::optional<std::string> LoadString(const std::string& path, bool deciphered);
    static std::shared_ptr<engine::AssetBundleCreateRequest> LoadXORBundle(const std::string& path, int32_t key);
    static std::shared_ptr<engine::AssetBundle> LoadXORBundleSync(const std::string& path, int32_t key);
};

// A read-only file stream over an existing file that unmasks each byte it delivers with the
// key's low byte.
class XORFileStream {
public:
    XORFileStream(const std::string& path, int32_t key);
    bool is_open() const { return file_.is_open(); }
    bool CanWrite() const { return false; }
    // Masks or unmasks the whole array in place (its own inverse).
    static void XOR(std::vector<uint8_t>& bytes, int32_t key);
    // Bytes delivered into buffer[offset .. offset + n), unmasked; only those bytes change.
    int Read(std::vector<uint8_t>& buffer, int offset, int count);

private:
    std::ifstream file_;
    uint8_t mask_;
};

class BundleTextureLoader {
public:
    // The image at the path below the package root, decoded; null after logging
    // "加载包体图片失败，路径：" + url + "，错误：" + reason.
    static std::shared_ptr<engine::Texture2D> LoadBundleTexture(const std::string& path);
};

}  // namespace qv

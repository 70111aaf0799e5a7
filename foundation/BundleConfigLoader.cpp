/*
 * Fetches one package file as text and deciphers it where needed. When a file key and IV are
 * configured, the two known names are redirected to their configured names and marked for
 * deciphering; other names are read as they stand from the same folder. A failure gives an empty
 * result with the message in error.
 */
#include "foundation/BundleConfigLoader.h"

#include "engine/core/Application.h"
#include "engine/core/Debug.h"
#include "engine/io/Files.h"
#include "foundation/Client.h"

namespace qv {

std::string BundleConfigLoader::FolderPath() { return engine::Application::streamingAssetsPath() + "/"; }

std::optional<std::vector<uint8_t>> BundleConfigLoader::ReadRawFile(const std::string& path, std::string& error) {
    if (!engine::Files::FileExists(path)) {
        error = "file not found: " + path;
        return std::nullopt;
    }
    auto bytes = engine::Files::ReadAllBytes(path);
    if (!bytes) error = "file could not be read: " + path;
    return bytes;
}

std::optional<std::string> BundleConfigLoader::LoadBundleConfigText(const std::string& fileName, std::string& error) {
    const std::string folder = FolderPath();
    std::string path = folder + fileName;
    // Stays false for other file names even when a key and IV are set, so their text skips the
    // cipher.
    bool enciphered = false;
    if (Client::CheckFileIsEncryptor()) {
        if (fileName == kExtraFileName) {
            path = folder + Client::GetEncryptorExtraFileName();
            engine::Debug::Log("加密后的extra.json文件路径:" + path);
            enciphered = true;
        } else if (fileName == kPkgCustomCfgFileName) {
            path = folder + Client::GetEncryptorPkgCustomCfgFileName();
            engine::Debug::Log("加密后的PkgCustomCfg.json文件路径:" + path);
            enciphered = true;
        }
    }
    // ReadRawFile puts the full path into its reason, whereas the outer message names just the
    // folder.
    std::string reason;
    auto bytes = ReadRawFile(path, reason);
    if (!bytes) {
        error = "加载包体配置失败，路径：" + folder + "，错误：" + reason;
        return std::nullopt;
    }
    std::string text(bytes->begin(), bytes->end());
    if (!enciphered) {
        engine::Debug::Log("加载包体配置成功，路径：" + folder + "，配置：\n" + text);
        return text;
    }
    // The cipher hands back no reason, so the message for the caller is made here.
    auto plain = Client::DecryptorByString(text);
    if (!plain) {
        error = "加载包体配置失败，路径：" + folder + "，错误：the file cannot be deciphered: " + path;
        return std::nullopt;
    }
    // The plain text of an enciphered file is what the cipher protects: name it, don't show it.
    engine::Debug::Log("加载包体配置成功，路径：" + folder + "，配置：\n" + path + " (deciphered, " +
                       std::to_string(plain->size()) + " bytes)");
    return plain;
}

}  // namespace qv

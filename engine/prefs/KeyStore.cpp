/*
 * Encrypts and decrypts short texts with AES-GCM under one key kept in a private file. Seal and
 * Open both get the key from LoadKey, which reads it from disk on each call, so no copy stays in
 * memory between calls. Only Seal lets LoadKey create a key; Open gives up when there is none. The
 * byte layout is a contract between the two: Seal writes nonce, ciphertext and tag in that order,
 * and Open splits them by the same constants.
 */
#include "engine/prefs/KeyStore.h"

#include <cryptopp/aes.h>
#include <cryptopp/filters.h>
#include <cryptopp/gcm.h>
#include <cryptopp/osrng.h>
#include <cryptopp/secblock.h>
#include <sys/stat.h>

#include <cstdio>

#include "engine/core/Application.h"
#include "engine/core/Debug.h"
#include "engine/io/Files.h"

namespace engine {
namespace {

using Key = CryptoPP::SecByteBlock;

std::string FolderPath() { return Application::persistentDataPath() + "/" + KeyStore::kFolder; }

// Formats permission bits as four octal digits, so 0700 gives "0700". Callers pass at most 0777,
// which fits the buffer with its terminator.
std::string OctalMode(unsigned mode) {
    char text[8];
    std::snprintf(text, sizeof text, "%04o", mode);
    return text;
}

// Something else (a backup restore, a copy, a hand) may have loosened the modes since the key
// was made: they are set back before the key is used.
void KeepPrivate(const std::string& path, unsigned mode, const char* what) {
    struct stat st {};
    // Only the permission bits are compared, as st_mode also holds the file type. A path that
    // cannot be examined is left alone without a warning.
    if (::stat(path.c_str(), &st) != 0 || (st.st_mode & 0777) == mode) return;
    const unsigned found = st.st_mode & 0777;
    if (::chmod(path.c_str(), mode) != 0) {
        Debug::LogWarning(std::string("[KeyStore] the ") + what + " has mode " + OctalMode(found) +
                          " and cannot be set back to " + OctalMode(mode));
        return;
    }
    Debug::LogWarning(std::string("[KeyStore] the ") + what + " had mode " + OctalMode(found) + "; set back to " +
                      OctalMode(mode));
}

// Reads the key; `create` makes a new one when there is none or the file has the wrong length.
std::optional<Key> LoadKey(bool create) {
    const std::string path = KeyStore::KeyPath();
    if (Files::FileExists(path)) {
        auto bytes = Files::ReadAllBytes(path);
        if (bytes && bytes->size() == KeyStore::kKeyBytes) {
            KeepPrivate(FolderPath(), 0700, "key folder");
            KeepPrivate(path, 0600, "key file");
            Key key(bytes->data(), bytes->size());
            // The vector would free its memory without clearing it, leaving the key bytes behind.
            // The SecByteBlock copy wipes itself when destroyed.
            CryptoPP::SecureWipeBuffer(bytes->data(), bytes->size());
            return key;
        }
        Debug::LogWarning("[KeyStore] the key file has the wrong length; " +
                          std::string(create ? "a new key replaces it" : "nothing opens"));
    }
    if (!create) return std::nullopt;

    const std::string folder = FolderPath();
    // The mode is set explicitly because the folder may already exist with another one, and it is
    // set before the key is written into it.
    if (!Files::CreateDirectories(folder) || ::chmod(folder.c_str(), 0700) != 0) {
        Debug::LogError("[KeyStore] cannot prepare the key folder");
        return std::nullopt;
    }
    Key key(KeyStore::kKeyBytes);
    CryptoPP::AutoSeededRandomPool rng;
    rng.GenerateBlock(key, key.size());
    // The key is handed out only after it is on disk. A value sealed under an unsaved key could
    // not be opened later.
    if (!Files::WriteFileAtomic(path, std::span<const uint8_t>(key.data(), key.size()), 0600)) {
        Debug::LogError("[KeyStore] cannot write the key file");
        return std::nullopt;
    }
    Debug::Log("[KeyStore] a new key was made");
    return key;
}

}  // namespace

std::string KeyStore::KeyPath() { return FolderPath() + "/" + kKeyFile; }

std::optional<std::vector<uint8_t>> KeyStore::Seal(const std::string& alias, std::string_view text) {
    auto key = LoadKey(true);
    if (!key) return std::nullopt;
    try {
        CryptoPP::AutoSeededRandomPool rng;
        // The output starts as just the nonce; it is grown below to take the ciphertext and tag
        // behind it.
        std::vector<uint8_t> out(kNonceBytes);
        rng.GenerateBlock(out.data(), kNonceBytes);
        CryptoPP::GCM<CryptoPP::AES>::Encryption enc;
        enc.SetKeyWithIV(*key, key->size(), out.data(), kNonceBytes);
        // With no attached target the filter keeps its output in its own queue, read below with
        // Get. The false keeps the alias out of that output.
        CryptoPP::AuthenticatedEncryptionFilter filter(enc, nullptr, false, kTagBytes);
        // The alias goes in before the text, since GCM authenticates associated data ahead of the
        // message. Open must feed the same bytes in the same order or the tag will not match.
        filter.ChannelPut(CryptoPP::AAD_CHANNEL, reinterpret_cast<const CryptoPP::byte*>(alias.data()), alias.size());
        filter.ChannelMessageEnd(CryptoPP::AAD_CHANNEL);
        filter.ChannelPut(CryptoPP::DEFAULT_CHANNEL, reinterpret_cast<const CryptoPP::byte*>(text.data()), text.size());
        filter.ChannelMessageEnd(CryptoPP::DEFAULT_CHANNEL);
        // The ciphertext is as long as the text and the tag adds 16 bytes: a 5-byte text gives n =
        // 21 and a sealed value of 33 bytes.
        const size_t n = static_cast<size_t>(filter.MaxRetrievable());
        out.resize(kNonceBytes + n);
        filter.Get(out.data() + kNonceBytes, n);
        return out;
    } catch (const CryptoPP::Exception& e) {
        Debug::LogError(std::string("[KeyStore] seal failed: ") + e.what());
        return std::nullopt;
    }
}

std::optional<std::string> KeyStore::Open(const std::string& alias, std::span<const uint8_t> bytes) {
    // The shortest valid value is 12 + 16 = 28 bytes, which is a sealed empty text. The check also
    // keeps the nonce read and the subspan below within bounds.
    if (bytes.size() < kNonceBytes + kTagBytes) {
        Debug::LogWarning("[KeyStore] a sealed value is too short");
        return std::nullopt;
    }
    auto key = LoadKey(false);
    if (!key) return std::nullopt;
    try {
        CryptoPP::GCM<CryptoPP::AES>::Decryption dec;
        dec.SetKeyWithIV(*key, key->size(), bytes.data(), kNonceBytes);
        // MAC_AT_END matches the tag position that Seal produces. THROW_EXCEPTION turns a tag
        // mismatch into an exception.
        CryptoPP::AuthenticatedDecryptionFilter filter(dec, nullptr,
                                                       CryptoPP::AuthenticatedDecryptionFilter::MAC_AT_END |
                                                           CryptoPP::AuthenticatedDecryptionFilter::THROW_EXCEPTION,
                                                       kTagBytes);
        filter.ChannelPut(CryptoPP::AAD_CHANNEL, reinterpret_cast<const CryptoPP::byte*>(alias.data()), alias.size());
        filter.ChannelMessageEnd(CryptoPP::AAD_CHANNEL);
        const auto body = bytes.subspan(kNonceBytes);
        filter.ChannelPut(CryptoPP::DEFAULT_CHANNEL, body.data(), body.size());
        // The tag is checked here; on a mismatch this throws, so no unverified text reaches the
        // lines below.
        filter.ChannelMessageEnd(CryptoPP::DEFAULT_CHANNEL);
        std::string text(static_cast<size_t>(filter.MaxRetrievable()), '\0');
        filter.Get(reinterpret_cast<CryptoPP::byte*>(text.data()), text.size());
        return text;
    } catch (const CryptoPP::Exception&) {
        // The message names nothing secret, but a failed open is expected after a key reset.
        Debug::LogWarning("[KeyStore] a sealed value does not open");
        return std::nullopt;
    }
}

}  // namespace engine

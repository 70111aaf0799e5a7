// Zip archives (libzip, deflate, no passwords): one entry to memory, the packaged server-list
// archive, unpacking to a folder, packing a file, a folder or a list of files; an MD5 text and a
// DES string cipher. Main thread in the client; calls share no state, so any thread may call
// them. Failures log with "[ZipHelper]" (or the message given below) and return the failure value.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace qv {

class ZipHelper {
public:
    // (found, bytes); (false, {}) when nothing matched or the archive is unreadable.
    using UnzipResult = std::pair<bool, std::vector<uint8_t>>;

    // Entries whose inflated size is above this are never inflated (a zip bomb stops here).
    static inline uint64_t MaxEntrySize = 64ull << 20;
    // UnZip writes no more than this in all, and refuses archives of more entries.
    static inline uint64_t MaxTotalSize = 1ull << 30;
    static inline uint64_t MaxEntryCount = 65535;

    // The first entry, in archive order, whose last path component is exactly `name` and which
    // inflates to 1 to MaxEntrySize bytes, as many as its header records.
    static UnzipResult UnZipToBuffer(std::span<const uint8_t> archive, const std::string& name);
    static UnzipResult UnZipToBufferFromFile(const std::string& zipPath, const std::string& name);
    // The launch file named by the last path component of `nameOrUrl`, from "serverjson.zip" (or
    // its enciphered name) in the package's raw-file folder; bytes as stored.
    static UnzipResult UnZipToBytesFromLocalServerJsonZipFile(const std::string& nameOrUrl);

    // Unpacks every entry under `folder` ("" is the working folder). Entries with an absolute
    // name or a name that climbs out of the folder, entries above MaxEntrySize and entries
    // whose data fails its CRC or length are skipped (logged). An existing file is kept unless
    // `overwrite`. Files are written atomically. False (logged) when the archive cannot be
    // read, holds more than MaxEntryCount entries or entries sharing bytes, or would inflate to
    // more than MaxTotalSize (the entries before the one that passes it are written).
    static bool UnZip(std::span<const uint8_t> archive, const std::string& folder, bool overwrite);
    static bool UnZip(const std::string& zipPath, const std::string& folder, bool overwrite);

    // Packs one file under its own name. Level 0 stores, 1 to 9 deflate at that level, -1 the
    // writer's default; `blockSize` must be positive. A missing source logs
    // "指定要压缩的文件: <path> 不存在!" and creates nothing.
    static bool ZipFile(const std::string& sourcePath, const std::string& zipPath, int level, int blockSize);
    // Level 5.
    static bool ZipFile(const std::string& sourcePath, const std::string& zipPath);
    // Every file below the folder, named by its path inside it ("sub/b.txt"); empty folders give
    // no entry.
    static bool ZipFileDirectory(const std::string& folder, const std::string& zipPath, int level);
    // Each file under its own name, its bytes XOR the low 8 bits of `key` when key is not 0;
    // `progress` (may be empty) gets the count of files packed so far after each one.
    static bool ZipFiles(const std::vector<std::string>& files, const std::string& zipPath,
                         const std::function<void(int)>& progress, int key, int level);

    // MD5 of the bytes, 32 lower-case hex digits.
    static std::string GetMD5HashFromFile(std::span<const uint8_t> bytes);

    // DES-CBC, PKCS #7, under the client configuration's string-cipher key and IV; Base64 text.
    // Refused (logged) when the configuration sets no key or IV.
    static std::optional<std::string> EncryptString(std::string_view text);
    // Empty optional (logged) for text that is not Base64 or fails the padding check.
    static std::optional<std::string> DecryptString(std::string_view base64);

    // Entry name as the writer stores it: "/" separators, no root, no leading or trailing "/",
    // no runs of "/".
    static std::string NormalizeEntryName(std::string_view name);
};

}  // namespace qv

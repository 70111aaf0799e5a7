/*
 * Packs files into zip archives and unpacks them with libzip, and ciphers strings with DES in CBC
 * mode. Reading works on archive bytes held in memory: OpenBuffer wraps them, then FindEntry
 * fetches one entry by file name or UnZipArchive writes the entries into a folder under count and
 * size limits. Packing runs Create, adds entries and sets their compression, then calls Finish,
 * which is the step that writes the target. Returning before Finish destroys the Archive handle
 * and drops the pending work.
 */
#include "foundation/ZipHelper.h"

#include <cryptopp/des.h>
#include <cryptopp/modes.h>
#include <zip.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>

#include "engine/core/Application.h"
#include "engine/core/Clock.h"
#include "engine/core/Debug.h"
#include "engine/io/Files.h"
#include "engine/io/ZipReader.h"
#include "foundation/BlockCipher.h"
#include "foundation/BundleConfigLoader.h"
#include "foundation/Client.h"
#include "foundation/DESHelper.h"
#include "foundation/UtilityHelp.h"

namespace qv {
namespace {

void LogError(const std::string& message) { engine::Debug::LogError("[ZipHelper] " + message); }

// zip_discard frees the archive without writing it. This is what lets the packing functions simply
// return false halfway: no explicit rollback is needed.
struct ArchiveCloser {
    void operator()(zip_t* za) const { zip_discard(za); }
};
using Archive = std::unique_ptr<zip_t, ArchiveCloser>;

// A read-only archive over bytes the caller keeps alive.
Archive OpenBuffer(std::span<const uint8_t> bytes) {
    // The 0 passed to zip_source_buffer_create tells libzip not to free the bytes, so they must
    // outlive the returned Archive.
    zip_error_t error;
    zip_error_init(&error);
    zip_source_t* src = zip_source_buffer_create(bytes.data(), bytes.size(), 0, &error);
    if (!src) {
        LogError(std::string("can't read the archive: ") + zip_error_strerror(&error));
        zip_error_fini(&error);
        return nullptr;
    }
    zip_t* za = zip_open_from_source(src, ZIP_RDONLY, &error);
    if (!za) {
        LogError(std::string("can't read the archive: ") + zip_error_strerror(&error));
        // libzip takes over the source only when the open succeeds; after a failure it still
        // belongs to this function. On success it must not be freed here.
        zip_source_free(src);
    }
    zip_error_fini(&error);
    return Archive(za);
}

std::string Slashes(std::string name) {
    for (char& c : name) {
        if (c == '\\') c = '/';
    }
    return name;
}

std::string LastComponent(const std::string& name) {
    const size_t slash = name.find_last_of('/');
    return slash == std::string::npos ? name : name.substr(slash + 1);
}

// Inflates one entry, refusing more than `size` bytes however the data runs on.
std::optional<std::vector<uint8_t>> ReadEntry(zip_t* za, zip_uint64_t index, const std::string& name, uint64_t size) {
    std::string error;
    // The declared size is handed on as the bound for the inflated data. The error text is logged
    // here with the entry name, so callers need not repeat the cause.
    auto data = engine::ZipReader::ReadEntry(za, index, size, error);
    if (!data) LogError("entry " + name + ": " + error);
    return data;
}

struct EntryInfo {
    std::string name;
    uint64_t size = 0;
};

std::optional<EntryInfo> Stat(zip_t* za, zip_uint64_t index) {
    zip_stat_t st;
    zip_stat_init(&st);
    // libzip marks in st.valid which fields it filled in, so a zero return alone does not prove
    // that name and size are usable.
    if (zip_stat_index(za, index, 0, &st) != 0 || !(st.valid & ZIP_STAT_NAME) || !(st.valid & ZIP_STAT_SIZE)) {
        LogError(std::string("can't read an entry header: ") + zip_strerror(za));
        return std::nullopt;
    }
    // Backslashes become '/' here, so the code that splits or checks entry names has one separator
    // to handle.
    return EntryInfo{Slashes(st.name), st.size};
}

// Compares only the part after the last '/', case-sensitively: "a.json" finds "cfg/a.json" as well
// as "a.json". The first match in archive order that can be read wins; one that is too large or
// fails to inflate is passed over and the search goes on. Empty entries do not count as found, so
// a true result carries data. A negative entry count skips the loop and reports not found.
ZipHelper::UnzipResult FindEntry(zip_t* za, const std::string& name) {
    const zip_int64_t count = zip_get_num_entries(za, 0);
    for (zip_int64_t i = 0; i < count; ++i) {
        auto info = Stat(za, static_cast<zip_uint64_t>(i));
        if (!info || LastComponent(info->name) != name || info->size == 0) continue;
        if (info->size > ZipHelper::MaxEntrySize) {
            LogError("entry " + info->name + " inflates to " + std::to_string(info->size) + " bytes, above the limit");
            continue;
        }
        auto data = ReadEntry(za, static_cast<zip_uint64_t>(i), info->name, info->size);
        if (data) return {true, std::move(*data)};
    }
    return {false, {}};
}

// True when the entry name stays inside the target folder: relative, and never climbing above it.
bool SafeRelativeName(const std::string& name) {
    if (name.empty() || name.front() == '/') return false;
    if (name.size() >= 2 && name[1] == ':') return false;  // a drive letter
    // Normalising first means that only a real climb is refused: "a/../b" folds to "b" and passes,
    // while "a/../../b" folds to "../b" and is rejected by the loop below. It works on the text
    // alone and does not look at the disk.
    const std::filesystem::path normal = std::filesystem::path(name).lexically_normal();
    if (normal.is_absolute() || normal.has_root_name()) return false;
    for (const auto& part : normal) {
        if (part == "..") return false;
    }
    return true;
}

// A true result means the walk reached the end, not that every entry was written: entries with
// unreadable headers, refused names, excess size or bad data are skipped. Too many entries, or too
// much data in total, gives false. Files written before the total limit was hit stay on disk.
bool UnZipArchive(zip_t* za, std::string folder, bool overwrite) {
    if (folder.empty()) folder = ".";
    if (folder.back() != '/') folder += "/";
    const zip_int64_t count = zip_get_num_entries(za, 0);
    // The sign is tested before the cast, since a negative count would otherwise turn into a huge
    // unsigned number.
    if (count < 0 || static_cast<uint64_t>(count) > ZipHelper::MaxEntryCount) {
        LogError("the archive has " + std::to_string(count) + " entries, above the limit of " +
                 std::to_string(ZipHelper::MaxEntryCount));
        return false;
    }
    uint64_t written = 0;
    for (zip_int64_t i = 0; i < count; ++i) {
        auto info = Stat(za, static_cast<zip_uint64_t>(i));
        if (!info) continue;
        if (!SafeRelativeName(info->name)) {
            LogError("skipped entry with a name outside the target folder: " + info->name);
            continue;
        }
        const size_t slash = info->name.find_last_of('/');
        // "a/b/c.txt" splits into "a/b/" and "c.txt". A folder entry "a/b/" leaves the file part
        // empty, so it only creates its directory. A name without a slash gives an empty dir, and
        // the target folder itself is then created if needed.
        const std::string dir = slash == std::string::npos ? "" : info->name.substr(0, slash + 1);
        const std::string file = slash == std::string::npos ? info->name : info->name.substr(slash + 1);
        if (!engine::Files::CreateDirectories(folder + dir)) continue;
        if (file.empty()) continue;
        const std::string target = folder + dir + file;
        // Existing targets are left out before the size checks, so they use up nothing of the
        // total limit.
        if (!overwrite && engine::Files::Exists(target)) continue;
        if (info->size > ZipHelper::MaxEntrySize) {
            LogError("skipped entry " + info->name + ": inflates to " + std::to_string(info->size) +
                     " bytes, above the limit");
            continue;
        }
        // The sum is checked before inflating, so the limit holds however the entries are built.
        if (info->size > ZipHelper::MaxTotalSize - written) {
            LogError("stopped at entry " + info->name + ": the archive inflates to more than " +
                     std::to_string(ZipHelper::MaxTotalSize) + " bytes");
            return false;
        }
        auto data = ReadEntry(za, static_cast<zip_uint64_t>(i), info->name, info->size);
        if (!data) {
            LogError("skipped entry " + info->name + ": its data does not match its header");
            continue;
        }
        // Entries that failed to inflate never get here, so they take nothing from the remaining
        // room.
        written += info->size;
        engine::Files::WriteFileAtomic(target, std::span<const uint8_t>(*data));
    }
    return true;
}

// Compression of one written entry; false (logged) for a level the writer does not know.
bool SetLevel(zip_t* za, zip_uint64_t index, int level) {
    // -1 selects the library default, 0 stores the data uncompressed, and 1 to 9 are deflate
    // levels. The range check comes first because the cast below would hide a wrong negative
    // value.
    if (level < -1 || level > 9) {
        LogError("compression level " + std::to_string(level) + " is not -1 to 9");
        return false;
    }
    int rc = 0;
    if (level == 0) {
        rc = zip_set_file_compression(za, index, ZIP_CM_STORE, 0);
    } else {
        // libzip's flag 0 means its default level.
        rc = zip_set_file_compression(za, index, ZIP_CM_DEFLATE, level < 0 ? 0 : static_cast<zip_uint32_t>(level));
    }
    if (rc != 0) LogError(std::string("can't set the compression: ") + zip_strerror(za));
    return rc == 0;
}

// The writer truncates the archive only when it closes; libzip writes to a temporary file and
// renames it into place, so a failed pack leaves no half-written archive.
Archive Create(const std::string& path) {
    int error = 0;
    zip_t* za = zip_open(path.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &error);
    if (!za) {
        // zip_open reports failure as a plain integer and there is no archive to ask, so the code
        // is wrapped in a zip_error_t to get its text.
        zip_error_t ze;
        zip_error_init_with_code(&ze, error);
        LogError("can't create " + path + ": " + zip_error_strerror(&ze));
        zip_error_fini(&ze);
    }
    return Archive(za);
}

// Takes the Archive by value, so the caller's handle is empty afterwards. The pointer is released
// before closing because a successful zip_close frees it, and the deleter would then free it a
// second time. A failed close leaves the archive alive, so it is discarded by hand, after its
// error text has been read.
bool Finish(Archive archive, const std::string& path) {
    zip_t* za = archive.release();
    if (zip_close(za) != 0) {
        LogError("can't write " + path + ": " + zip_strerror(za));
        zip_discard(za);
        return false;
    }
    return true;
}

// Adds bytes (copied) as an entry; -1 on failure.
zip_int64_t AddBytes(zip_t* za, const std::string& name, std::span<const uint8_t> bytes) {
    // libzip takes over a non-empty copy; an empty entry gets no buffer, which libzip would
    // not free.
    void* copy = nullptr;
    if (!bytes.empty()) {
        copy = std::malloc(bytes.size());
        if (!copy) return -1;
        std::memcpy(copy, bytes.data(), bytes.size());
    }
    // The last argument hands the copy to libzip, which frees it with the source. If no source is
    // created, ownership stays here and the copy is freed below; for an empty entry that is a
    // harmless free of null.
    zip_source_t* src = zip_source_buffer(za, copy, bytes.size(), copy ? 1 : 0);
    if (!src) {
        std::free(copy);
        return -1;
    }
    // With ZIP_FL_OVERWRITE an entry of the same name is replaced instead of making the call fail,
    // so the later of two equal names wins.
    const zip_int64_t index =
        zip_file_add(za, ZipHelper::NormalizeEntryName(name).c_str(), src, ZIP_FL_OVERWRITE | ZIP_FL_ENC_UTF_8);
    if (index < 0) {
        LogError("can't add " + name + ": " + zip_strerror(za));
        // A failed add leaves the source with the caller; freeing it also frees the copied bytes.
        zip_source_free(src);
    }
    return index;
}

std::string FileName(const std::string& path) { return std::filesystem::path(Slashes(path)).filename().string(); }

// Archive times are in whole seconds, so the milliseconds are divided away.
time_t NowForArchive() { return static_cast<time_t>(engine::Clock::UnixMilliseconds() / 1000); }

// Walks the folder depth first. The prefix is the path inside the archive and is either empty or
// ends in '/': with prefix "a/", the file "x" becomes "a/x" and the subfolder "b" recurses with
// "a/b/". A folder gets no entry of its own, so an empty one leaves no trace. The first failure
// ends the whole walk, and the caller then drops the archive.
bool AddFolder(zip_t* za, const std::string& folder, const std::string& prefix, int level) {
    for (const std::string& name : engine::Files::List(folder, engine::ListMode::All, false)) {
        const std::string path = folder + "/" + name;
        if (engine::Files::DirectoryExists(path)) {
            if (!AddFolder(za, path, prefix + name + "/", level)) return false;
            continue;
        }
        auto bytes = engine::Files::ReadAllBytes(path);
        if (!bytes) return false;
        const zip_int64_t index = AddBytes(za, prefix + name, *bytes);
        if (index < 0) return false;
        // The entry carries the time of packing, not the modification time of the source file.
        zip_file_set_mtime(za, static_cast<zip_uint64_t>(index), NowForArchive(), 0);
        if (!SetLevel(za, static_cast<zip_uint64_t>(index), level)) return false;
    }
    return true;
}

// Mode fixes the direction, so encryption and decryption share the same key checks. `what` is the
// operation name put into the log lines.
template <class Mode>
std::optional<std::string> RunStringCipher(std::string_view input, const char* what) {
    const ClientConfig& cfg = Client::Settings();
    if (cfg.StringCipherKey.empty() || cfg.StringCipherIV.empty()) {
        LogError(std::string(what) + " failed: the client configuration sets no StringCipherKey and StringCipherIV");
        return std::nullopt;
    }
    auto key = DESHelper::FromBase64(cfg.StringCipherKey);
    auto iv = DESHelper::FromBase64(cfg.StringCipherIV);
    // Both settings are Base64. The decoded key must be exactly 8 bytes, the DES key length, while
    // the IV may be longer than the 8-byte block but not shorter.
    if (!key || !iv || key->size() != CryptoPP::DES::DEFAULT_KEYLENGTH || iv->size() < CryptoPP::DES::BLOCKSIZE) {
        LogError(std::string(what) + " failed: the string-cipher key or IV setting is unusable");
        return std::nullopt;
    }
    // Only the first block of the IV setting is used.
    return BlockCipher::Run<Mode>(*key, *iv, input, "[ZipHelper]", what);
}

}  // namespace

// Turns a path into a relative entry name. "C:\data\\a.txt" first becomes "C:/data//a.txt", loses
// its drive to give "/data//a.txt", and ends as "data/a.txt". The loop drops a slash at the start
// or after another slash, and trailing slashes are removed last. A name made only of slashes comes
// out empty.
std::string ZipHelper::NormalizeEntryName(std::string_view name) {
    std::string s = Slashes(std::string(name));
    if (s.size() >= 2 && s[1] == ':') s.erase(0, 2);
    std::string out;
    for (char c : s) {
        if (c == '/' && (out.empty() || out.back() == '/')) continue;
        out.push_back(c);
    }
    while (!out.empty() && out.back() == '/') out.pop_back();
    return out;
}

ZipHelper::UnzipResult ZipHelper::UnZipToBuffer(std::span<const uint8_t> archive, const std::string& name) {
    Archive za = OpenBuffer(archive);
    if (!za) return {false, {}};
    return FindEntry(za.get(), name);
}

ZipHelper::UnzipResult ZipHelper::UnZipToBufferFromFile(const std::string& zipPath, const std::string& name) {
    auto bytes = engine::Files::ReadAllBytes(zipPath);
    if (!bytes) return {false, {}};
    // The archive handle lives only inside this call and the result owns its data, so bytes may go
    // out of scope on return.
    return UnZipToBuffer(*bytes, name);
}

ZipHelper::UnzipResult ZipHelper::UnZipToBytesFromLocalServerJsonZipFile(const std::string& nameOrUrl) {
    // A path or address is cut to its last part, because FindEntry compares file names only:
    // "cfg/b.json" looks up "b.json".
    const std::string name = LastComponent(Slashes(nameOrUrl));
    // The archive name depends on the client's setting: the configured name when
    // CheckFileIsEncryptor is true, otherwise the fixed one.
    const std::string path = engine::Application::streamingAssetsPath() + "/" +
                             (Client::CheckFileIsEncryptor() ? Client::GetServerJsonName() : "serverjson.zip");
    std::string error;
    auto bytes = BundleConfigLoader::ReadRawFile(path, error);
    if (!bytes) {
        engine::Debug::LogError("读取配置" + name + "失败，路径：" + path + "，错误：" + error);
        return {false, {}};
    }
    UnzipResult result = UnZipToBuffer(*bytes, name);
    engine::Debug::Log("读取配置" + name + "成功，路径：" + path + "，配置大小：" + std::to_string(bytes->size()));
    return result;
}

bool ZipHelper::UnZip(std::span<const uint8_t> archive, const std::string& folder, bool overwrite) {
    Archive za = OpenBuffer(archive);
    if (!za) return false;
    std::string error;
    // Runs on the raw bytes before the first folder or file is created, so a refused archive
    // leaves the target folder as it was.
    if (!engine::ZipReader::EntriesAreDisjoint(archive, error)) {
        LogError("refused the archive: " + error);
        return false;
    }
    return UnZipArchive(za.get(), folder, overwrite);
}

bool ZipHelper::UnZip(const std::string& zipPath, const std::string& folder, bool overwrite) {
    auto bytes = engine::Files::ReadAllBytes(zipPath);
    // Reads the whole archive into memory; an unreadable file gives false without trying to
    // unpack.
    return bytes && UnZip(*bytes, folder, overwrite);
}

bool ZipHelper::ZipFile(const std::string& sourcePath, const std::string& zipPath, int level, int blockSize) {
    if (!engine::Files::FileExists(sourcePath)) {
        engine::Debug::LogError("指定要压缩的文件: " + sourcePath + " 不存在!");
        return false;
    }
    // Arguments are checked before the archive is opened, so a wrong level is refused before any
    // packing work starts.
    if (blockSize <= 0 || level < -1 || level > 9) {
        LogError("ZipFile: level must be -1 to 9 and the block size positive");
        return false;
    }
    Archive za = Create(zipPath);
    if (!za) return false;
    // libzip streams the source file into the entry when the archive is written.
    zip_source_t* src = zip_source_file(za.get(), sourcePath.c_str(), 0, -1);
    if (!src) {
        LogError("can't read " + sourcePath + ": " + zip_strerror(za.get()));
        return false;
    }
    // The entry is named after the file alone; the folders of sourcePath are not stored.
    const zip_int64_t index = zip_file_add(za.get(), NormalizeEntryName(FileName(sourcePath)).c_str(), src,
                                           ZIP_FL_OVERWRITE | ZIP_FL_ENC_UTF_8);
    if (index < 0) {
        LogError("can't add " + sourcePath + ": " + zip_strerror(za.get()));
        // The add failed, so the source was not taken over and must be freed here, before za is
        // discarded on return.
        zip_source_free(src);
        return false;
    }
    if (!SetLevel(za.get(), static_cast<zip_uint64_t>(index), level)) return false;
    return Finish(std::move(za), zipPath);
}

bool ZipHelper::ZipFile(const std::string& sourcePath, const std::string& zipPath) {
    if (!engine::Files::FileExists(sourcePath)) {
        engine::Debug::LogError("指定要压缩的文件: " + sourcePath + " 不存在!");
        return false;
    }
    // Unlike the overload with a level, this one loads the file before creating the archive, so an
    // unreadable source fails early and later changes to it have no effect. The compression level
    // is fixed at 5.
    auto bytes = engine::Files::ReadAllBytes(sourcePath);
    if (!bytes) return false;
    Archive za = Create(zipPath);
    if (!za) return false;
    const zip_int64_t index = AddBytes(za.get(), FileName(sourcePath), *bytes);
    if (index < 0 || !SetLevel(za.get(), static_cast<zip_uint64_t>(index), 5)) return false;
    return Finish(std::move(za), zipPath);
}

bool ZipHelper::ZipFileDirectory(const std::string& folder, const std::string& zipPath, int level) {
    if (!engine::Files::DirectoryExists(folder)) {
        LogError("ZipFileDirectory: no folder " + folder);
        return false;
    }
    Archive za = Create(zipPath);
    if (!za) return false;
    // Trailing slashes are cut because AddFolder joins paths with its own "/". A lone "/" is kept,
    // since cutting it would leave an empty path.
    std::string root = folder;
    while (root.size() > 1 && root.back() == '/') root.pop_back();
    // The empty prefix makes entry names start below the folder: packing "data" stores "data/x" as
    // "x".
    if (!AddFolder(za.get(), root, "", level)) return false;
    return Finish(std::move(za), zipPath);
}

// Packs the files flat, by file name alone, so of two files with the same name in different
// folders the later one remains. One unreadable file abandons the whole archive.
bool ZipHelper::ZipFiles(const std::vector<std::string>& files, const std::string& zipPath,
                         const std::function<void(int)>& progress, int key, int level) {
    Archive za = Create(zipPath);
    if (!za) return false;
    int packed = 0;
    for (const std::string& path : files) {
        auto bytes = engine::Files::ReadAllBytes(path);
        if (!bytes) return false;
        if (key != 0) {
            // Only the low byte of the key counts: 0x12A gives the mask 0x2A. XOR with the same
            // mask restores the bytes, so a reader needs that byte to get the content back. Key 0
            // stores the files as they are.
            const auto mask = static_cast<uint8_t>(key & 0xFF);
            for (uint8_t& b : *bytes) b ^= mask;
        }
        const zip_int64_t index = AddBytes(za.get(), FileName(path), *bytes);
        if (index < 0) return false;
        zip_file_set_mtime(za.get(), static_cast<zip_uint64_t>(index), NowForArchive(), 0);
        if (!SetLevel(za.get(), static_cast<zip_uint64_t>(index), level)) return false;
        ++packed;
        // Reports the number of files added so far, starting at 1. The archive is written after
        // the last call, so a full count does not yet mean that the pack succeeded.
        if (progress) progress(packed);
    }
    return Finish(std::move(za), zipPath);
}

std::string ZipHelper::GetMD5HashFromFile(std::span<const uint8_t> bytes) {
    // Hashes the bytes passed in, not a path. They are viewed as characters without a copy, so
    // zero bytes are included because the length is explicit.
    return UtilityHelp::GetMd5Hash(std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
}

std::optional<std::string> ZipHelper::EncryptString(std::string_view text) {
    auto cipher = RunStringCipher<CryptoPP::CBC_Mode<CryptoPP::DES>::Encryption>(text, "EncryptString");
    if (!cipher) return std::nullopt;
    // The cipher output is arbitrary bytes, so it is returned as Base64 to make it usable as text.
    return DESHelper::ToBase64(*cipher);
}

std::optional<std::string> ZipHelper::DecryptString(std::string_view base64) {
    // Undoes EncryptString in reverse order: Base64 first, then the cipher. It works only with the
    // same key and IV settings that encrypted the text.
    auto bytes = DESHelper::FromBase64(base64);
    if (!bytes) {
        LogError("DecryptString failed: the text is not Base64");
        return std::nullopt;
    }
    return RunStringCipher<CryptoPP::CBC_Mode<CryptoPP::DES>::Decryption>(*bytes, "DecryptString");
}

}  // namespace qv

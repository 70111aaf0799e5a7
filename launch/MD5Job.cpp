/*
 * Turns files and texts into MD5 digests, either through a shared read buffer or by a hashing call
 * on the path; a file that cannot be read is logged and gives an empty string.
 */
#include "launch/MD5Job.h"

#include <fstream>
#include <span>

#include "engine/core/Debug.h"
#include "engine/io/Files.h"
#include "foundation/UtilityHelp.h"
#include "resources/AssetBundleMD5.h"
#include "resources/CacheStream.h"

namespace qv {

std::string MD5Job::GenerateFileMD5Cached(const std::string& path) {
    if (!engine::Files::FileExists(path)) return {};
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        engine::Debug::LogError("[MD5Job]cannot open " + path);
        return {};
    }
    MemoryStream* stream = CacheStream::Read(&in);
    // The shared buffer answers nothing for a file without bytes.
    if (!stream) return Md5Sum({});
    // The buffer is borrowed from CacheStream, so it is hashed here at once, before another read
    // can replace its contents.
    return AssetBundleMD5::Md5Hex(std::span<const uint8_t>(stream->buffer));
}

std::string MD5Job::GenerateFileMD5(const std::string& path) {
    if (!engine::Files::FileExists(path)) return {};
    auto digest = UtilityHelp::GetFileMd5Hash(path);
    if (!digest) {
        engine::Debug::LogError("[MD5Job]cannot read " + path);
        return {};
    }
    return *digest;
}

std::string MD5Job::Md5Sum(std::string_view text) { return UtilityHelp::GetMd5Hash(text); }

}  // namespace qv

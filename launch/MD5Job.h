// MD5 digests of files and texts, written as 32 lower-case hexadecimal digits and compared as
// text. Main thread only (the cached form shares the bundle loader's read buffer).
#pragma once

#include <string>
#include <string_view>

namespace qv {

class MD5Job {
public:
    // The file read whole into the shared read buffer and hashed; "" when the file does not exist.
    // An existing empty file has the digest of zero bytes.
    static std::string GenerateFileMD5Cached(const std::string& path);
    // The file hashed as it is read; "" when the file does not exist.
    static std::string GenerateFileMD5(const std::string& path);
    // The digest of the text's bytes.
    static std::string Md5Sum(std::string_view text);
};

}  // namespace qv

// Writes a zip archive into memory with libzip, entry names exactly as given (no clean-up), so
// generated inputs can hold any name. Any thread.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace qvfuzz {

struct ZipEntry {
    std::string name;
    std::vector<uint8_t> data;
    bool deflate = false;
};

// The archive's bytes; empty when libzip refuses an entry.
std::vector<uint8_t> MakeZip(const std::vector<ZipEntry>& entries);

}  // namespace qvfuzz

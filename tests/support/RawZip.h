// Zip archives written byte by byte, for tests that need archives no well-behaved writer makes:
// headers that understate an entry's data, wrong checksums, entries sharing bytes. Entries are
// stored (not deflated).
#pragma once

#include <zlib.h>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace qvtest {

struct RawZipEntry {
    std::string name;
    std::string data = {};
    std::optional<uint32_t> declaredSize = {};  // the inflated size both headers give; default the data's
    std::optional<uint32_t> crc = {};           // the checksum both headers give; default the data's
    std::optional<size_t> sameDataAs = {};      // the directory points at that earlier entry's header
};

inline std::vector<uint8_t> RawZip(const std::vector<RawZipEntry>& entries) {
    std::vector<uint8_t> out;
    const auto put = [](std::vector<uint8_t>& to, uint64_t v, int bytes) {
        for (int i = 0; i < bytes; ++i) to.push_back(static_cast<uint8_t>(v >> (8 * i)));
    };
    const auto text = [](std::vector<uint8_t>& to, const std::string& s) { to.insert(to.end(), s.begin(), s.end()); };
    std::vector<uint8_t> directory;
    std::vector<uint32_t> offsets;
    for (const auto& e : entries) {
        const uint32_t crc = e.crc.value_or(static_cast<uint32_t>(
            crc32(0, reinterpret_cast<const Bytef*>(e.data.data()), static_cast<uInt>(e.data.size()))));
        const uint32_t size = e.declaredSize.value_or(static_cast<uint32_t>(e.data.size()));
        const auto fields = [&](std::vector<uint8_t>& to) {
            put(to, 20, 2);  // version needed
            put(to, 0, 2);   // flags
            put(to, 0, 2);   // stored
            put(to, 0, 4);   // time and date
            put(to, crc, 4);
            put(to, e.data.size(), 4);
            put(to, size, 4);
            put(to, e.name.size(), 2);
            put(to, 0, 2);  // extra
        };
        uint32_t offset = static_cast<uint32_t>(out.size());
        if (e.sameDataAs) {
            offset = offsets.at(*e.sameDataAs);
        } else {
            put(out, 0x04034b50, 4);
            fields(out);
            text(out, e.name);
            text(out, e.data);
        }
        offsets.push_back(offset);
        put(directory, 0x02014b50, 4);
        put(directory, 20, 2);  // made by
        fields(directory);
        put(directory, 0, 2);  // comment
        put(directory, 0, 2);  // disk
        put(directory, 0, 2);  // internal attributes
        put(directory, 0, 4);  // external attributes
        put(directory, offset, 4);
        text(directory, e.name);
    }
    const size_t directoryOffset = out.size();
    out.insert(out.end(), directory.begin(), directory.end());
    put(out, 0x06054b50, 4);
    put(out, 0, 4);  // disks
    put(out, entries.size(), 2);
    put(out, entries.size(), 2);
    put(out, directory.size(), 4);
    put(out, directoryOffset, 4);
    put(out, 0, 2);
    return out;
}

}  // namespace qvtest

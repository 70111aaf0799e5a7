// Reading zip archives that come from outside (bundles, downloaded archives): whole entries
// read to their end so the checksum is always verified, and a check that no two entries share
// bytes of the archive. Stateless: any thread may call these, each archive handle on one
// thread at a time.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

struct zip;

namespace engine {

class ZipReader {
public:
    // The entry at `index`, which must inflate to exactly `size` bytes. The data is read to its
    // end even past `size`, so that libzip checks its CRC and its length: an entry whose header
    // says less than its data holds fails instead of reading short. Empty with the reason in
    // `error` on any mismatch.
    static std::optional<std::vector<uint8_t>> ReadEntry(zip* archive, uint64_t index, uint64_t size,
                                                         std::string& error);

    // False with the reason in `error` when the central directory cannot be walked or two
    // entries claim overlapping bytes (the shape of a quoted-header zip bomb, where each entry's
    // data holds the next one). Archives needing the zip64 end record are refused; ordinary zip64
    // extra fields are read.
    static bool EntriesAreDisjoint(std::span<const uint8_t> archive, std::string& error);
};

}  // namespace engine

/*
 * Reads zip archives in two independent ways. ReadEntry inflates one entry into memory through
 * libzip and accepts it only if its length matches the caller's size and libzip's end-of-data
 * check passes. EntriesAreDisjoint leaves libzip aside and parses the raw bytes: it finds the end
 * record, walks the central directory, and turns each entry into a byte range to compare with the
 * others. Both report failure through the return value and put the reason in error, which stays
 * untouched on success.
 */
#include "engine/io/ZipReader.h"

#include <zip.h>

#include <algorithm>
#include <memory>

namespace engine {
namespace {

struct FileCloser {
    void operator()(zip_file_t* f) const { zip_fclose(f); }
};

// Little-endian read: the bytes 50 4B 05 06 give 0x06054b50. Nothing is bounds-checked here, so
// callers must first prove that at + bytes lies within b.
uint64_t Le(std::span<const uint8_t> b, size_t at, int bytes) {
    uint64_t v = 0;
    for (int i = bytes - 1; i >= 0; --i) v = (v << 8) | b[at + static_cast<size_t>(i)];
    return v;
}

constexpr uint32_t kEndSignature = 0x06054b50;
constexpr uint32_t kCentralSignature = 0x02014b50;
constexpr uint32_t kLocalSignature = 0x04034b50;
constexpr size_t kEndSize = 22, kCentralSize = 46, kLocalSize = 30;

// Offset of the end-of-central-directory record: the last signature that leaves room for the
// record and its comment.
std::optional<size_t> FindEnd(std::span<const uint8_t> b) {
    if (b.size() < kEndSize) return std::nullopt;
    const size_t lowest = b.size() > kEndSize + 0xFFFF ? b.size() - kEndSize - 0xFFFF : 0;
    // The + 1 pairs with the decrement in the condition: the first offset tested is size - 22, the
    // last is lowest itself.
    for (size_t at = b.size() - kEndSize + 1; at-- > lowest;) {
        // A signature can also occur inside the comment, so the record counts only if its comment
        // length ends exactly at the last byte.
        if (Le(b, at, 4) == kEndSignature && at + kEndSize + Le(b, at + 20, 2) == b.size()) return at;
    }
    return std::nullopt;
}

// Half-open byte range: end is the first byte after it.
struct Extent {
    uint64_t begin;
    uint64_t end;
};

}  // namespace

std::optional<std::vector<uint8_t>> ZipReader::ReadEntry(zip* archive, uint64_t index, uint64_t size,
                                                         std::string& error) {
    std::unique_ptr<zip_file_t, FileCloser> file(zip_fopen_index(archive, index, 0));
    if (!file) {
        error = std::string("can't open the entry: ") + zip_strerror(archive);
        return std::nullopt;
    }
    // The full size is allocated before anything is read, so the caller's size decides the memory
    // used.
    std::vector<uint8_t> data(static_cast<size_t>(size));
    uint64_t got = 0;
    while (got < size) {
        const zip_int64_t n = zip_fread(file.get(), data.data() + got, size - got);
        if (n < 0) {
            error = std::string("can't inflate the entry: ") + zip_file_strerror(file.get());
            return std::nullopt;
        }
        if (n == 0) break;
        got += static_cast<uint64_t>(n);
    }
    if (got != size) {
        error = "the entry holds less data than its header says";
        return std::nullopt;
    }
    // One more read reaches the end of the data, where libzip compares CRC and length.
    uint8_t extra = 0;
    const zip_int64_t tail = zip_fread(file.get(), &extra, 1);
    if (tail < 0) {
        error = std::string("the entry fails its check: ") + zip_file_strerror(file.get());
        return std::nullopt;
    }
    // If size is 10 and the entry inflates to 11 bytes, the loop stops at 10 and this extra read
    // returns 1.
    if (tail > 0) {
        error = "the entry holds more data than its header says";
        return std::nullopt;
    }
    return data;
}

bool ZipReader::EntriesAreDisjoint(std::span<const uint8_t> b, std::string& error) {
    const auto end = FindEnd(b);
    if (!end) {
        error = "no end of central directory";
        return false;
    }
    const uint64_t count = Le(b, *end + 10, 2);
    const uint64_t cdSize = Le(b, *end + 12, 4);
    const uint64_t cdOffset = Le(b, *end + 16, 4);
    if (count == 0xFFFF || cdOffset == 0xFFFFFFFF || cdSize == 0xFFFFFFFF) {
        error = "zip64 archives are not read";
        return false;
    }
    // Both operands come from 32-bit fields, so the 64-bit sum can't wrap.
    if (cdOffset + cdSize > *end) {
        error = "the central directory runs past its end record";
        return false;
    }
    std::vector<Extent> extents;
    extents.reserve(static_cast<size_t>(count) + 1);
    extents.push_back({cdOffset, *end});  // the directory itself is claimed too
    size_t at = static_cast<size_t>(cdOffset);
    for (uint64_t i = 0; i < count; ++i) {
        if (at + kCentralSize > *end || Le(b, at, 4) != kCentralSignature) {
            error = "damaged central directory";
            return false;
        }
        uint64_t compSize = Le(b, at + 20, 4);
        const uint64_t size = Le(b, at + 24, 4);
        const size_t nameLen = Le(b, at + 28, 2), extraLen = Le(b, at + 30, 2), commentLen = Le(b, at + 32, 2);
        uint64_t offset = Le(b, at + 42, 4);
        const size_t next = at + kCentralSize + nameLen + extraLen + commentLen;
        if (next > *end) {
            error = "damaged central directory";
            return false;
        }
        // Saturated fields live in the zip64 extra field, in this order, when present.
        for (size_t x = at + kCentralSize + nameLen; x + 4 <= at + kCentralSize + nameLen + extraLen;) {
            const uint64_t id = Le(b, x, 2), len = Le(b, x + 2, 2);
            if (x + 4 + len > at + kCentralSize + nameLen + extraLen) break;
            if (id == 0x0001) {
                size_t f = x + 4;
                const size_t fieldEnd = x + 4 + len;
                // The uncompressed size isn't needed, but its 8 bytes must be skipped: with both
                // sizes saturated, the compressed one starts at x + 12.
                if (size == 0xFFFFFFFF && f + 8 <= fieldEnd) f += 8;
                if (compSize == 0xFFFFFFFF && f + 8 <= fieldEnd) compSize = Le(b, f, 8), f += 8;
                if (offset == 0xFFFFFFFF && f + 8 <= fieldEnd) offset = Le(b, f, 8);
            }
            x += 4 + len;
        }
        // Testing offset first keeps the subtraction from wrapping, as a zip64 offset can be any
        // 64-bit value.
        if (offset > b.size() || b.size() - offset < kLocalSize || Le(b, offset, 4) != kLocalSignature) {
            error = "an entry points at no local header";
            return false;
        }
        // The lengths come from the local header, since its name and extra field may differ in
        // length from the central copy.
        const uint64_t dataStart = offset + kLocalSize + Le(b, offset + 26, 2) + Le(b, offset + 28, 2);
        if (dataStart > b.size() || compSize > b.size() - dataStart) {
            error = "an entry's data runs past the archive";
            return false;
        }
        extents.push_back({offset, dataStart + compSize});
        at = next;
    }
    std::sort(extents.begin(), extents.end(), [](const Extent& l, const Extent& r) { return l.begin < r.begin; });
    // Once sorted by begin, comparing neighbours is enough. {0,50} and {50,90} pass, {0,50} and
    // {49,90} fail, and so do two records naming the same local header.
    for (size_t i = 1; i < extents.size(); ++i) {
        if (extents[i].begin < extents[i - 1].end) {
            error = "two entries share bytes of the archive";
            return false;
        }
    }
    return true;
}

}  // namespace engine

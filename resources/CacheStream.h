// One shared, reusable read buffer into which a whole file is read, so hashing the many files
// of the cache does not allocate a buffer per file. Not safe for concurrent use: IsBusy only
// produces the "Stream is busy!!" log. Main thread only.
#pragma once

#include <cstdint>
#include <istream>
#include <vector>

namespace qv {

struct MemoryStream {
    std::vector<uint8_t> buffer;
    size_t position = 0;
    size_t capacity() const { return buffer.capacity(); }
};

class CacheStream {
public:
    static constexpr int32_t BufferBytes = 1048576;
    static bool IsBusy();
    // The shared buffer, created with capacity BufferBytes on first use.
    static MemoryStream& Stream();
    static void Clear();
    // The shared buffer holding the rest of the source from its current position, at position 0;
    // null for a source already at its end.
    static MemoryStream* Read(std::istream* source);
};

}  // namespace qv

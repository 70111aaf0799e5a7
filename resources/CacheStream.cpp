/*
 * Refills one shared byte buffer, held in a session slot, from seekable streams. Read measures
 * what is left of the source, sizes the buffer to match and returns a pointer to the shared
 * stream. The next successful Read overwrites that content, and Clear frees it, so callers must
 * finish with it first.
 */
#include "resources/CacheStream.h"

#include <memory>
#include <string>

#include "engine/core/Debug.h"
#include "engine/core/SessionSlot.h"

namespace qv {
namespace {

struct CacheState {
    std::unique_ptr<MemoryStream> stream;
    bool busy = false;
    void reset() { *this = CacheState(); }
};

CacheState& S() { return engine::SessionSlot<CacheState>(); }

}  // namespace

bool CacheStream::IsBusy() { return S().busy; }

MemoryStream& CacheStream::Stream() {
    if (S().busy) engine::Debug::LogError("Stream is busy!!");
    if (!S().stream) {
        S().stream = std::make_unique<MemoryStream>();
        S().stream->buffer.reserve(BufferBytes);
    }
    return *S().stream;
}

void CacheStream::Clear() { S().stream.reset(); }

MemoryStream* CacheStream::Read(std::istream* source) {
    if (!source || !*source) return nullptr;
    std::streampos start = source->tellg();
    source->seekg(0, std::ios::end);
    std::streampos end = source->tellg();
    // Measuring moved the source to its end, so go back: start 100 and end 500 give 400 bytes to
    // read from 100.
    source->seekg(start);
    if (start < 0 || end <= start) return nullptr;
    MemoryStream& stream = Stream();
    stream.position = 0;
    S().busy = true;
    const auto length = static_cast<size_t>(end - start);
    // Shrinking a vector keeps its capacity, so smaller files reuse the memory.
    stream.buffer.resize(length);
    source->read(reinterpret_cast<char*>(stream.buffer.data()), static_cast<std::streamsize>(length));
    auto n = static_cast<size_t>(source->gcount());
    if (n != length) {
        engine::Debug::LogError("读取到的长度" + std::to_string(n) + ",数据流总长度" + std::to_string(length) +
                                ",二者不一致!!");
    }
    stream.position = 0;
    S().busy = false;
    return &stream;
}

}  // namespace qv

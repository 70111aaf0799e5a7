// Arena: chunked storage for the records of one diagram build. Records keep their addresses until
// Reset, which keeps the chunks for the next build instead of freeing them. Not thread-safe.
#pragma once

#include <cstddef>
#include <memory>
#include <new>
#include <type_traits>
#include <utility>
#include <vector>

namespace qv {

template <class T, std::size_t ChunkSize = 4096>
class Arena {
public:
    Arena() = default;
    Arena(const Arena&) = delete;
    Arena& operator=(const Arena&) = delete;
    ~Arena() { Reset(); }

    template <class... Args>
    T* New(Args&&... args) {
        if (used_ == chunks_.size() * ChunkSize) chunks_.push_back(std::make_unique<Slot[]>(ChunkSize));
        Slot& slot = chunks_[used_ / ChunkSize][used_ % ChunkSize];
        ++used_;
        return ::new (static_cast<void*>(slot.bytes)) T(std::forward<Args>(args)...);
    }

    // Ends the lifetime of every record made since the last Reset.
    void Reset() {
        if constexpr (!std::is_trivially_destructible_v<T>) {
            for (std::size_t i = 0; i < used_; ++i) {
                std::launder(reinterpret_cast<T*>(chunks_[i / ChunkSize][i % ChunkSize].bytes))->~T();
            }
        }
        used_ = 0;
    }

    std::size_t Size() const { return used_; }

private:
    struct Slot {
        alignas(T) std::byte bytes[sizeof(T)];
    };
    std::vector<std::unique_ptr<Slot[]>> chunks_;
    std::size_t used_ = 0;
};

}  // namespace qv

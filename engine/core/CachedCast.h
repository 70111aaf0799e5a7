// CachedCast: dynamic_cast of a polymorphic pointer, remembered per dynamic type. The first cast
// of an object of some type asks dynamic_cast and keeps the pointer offset it found (or that
// there is none); later casts of objects of that type read the offset back. An object's offset
// to one of its bases is fixed by its type, so the answer is always dynamic_cast's; what it
// saves is the walk of the class tree (and the name comparisons) that a failed cast makes, which
// component lookups do for most components they pass. Each thread keeps its own memo; when a
// target type has met more dynamic types than the memo holds, the rest go to dynamic_cast.
#pragma once

#include <cstddef>
#include <cstdint>
#include <typeinfo>

namespace engine {

template <class To, class From>
To* CachedCast(From* from) {
    if (!from) return nullptr;
    struct Slot {
        const std::type_info* type;
        std::ptrdiff_t offset;
    };
    constexpr unsigned kBits = 7, kSlots = 1u << kBits;
    constexpr std::ptrdiff_t kNone = PTRDIFF_MIN;
    // Zero-initialised and trivial, so reaching it costs no guard.
    thread_local Slot slots[kSlots];
    const std::type_info* type = &typeid(*from);
    const auto at = reinterpret_cast<std::uintptr_t>(from);
    unsigned i = static_cast<unsigned>((static_cast<std::uint64_t>(reinterpret_cast<std::uintptr_t>(type)) >> 3) *
                                           0x9E3779B97F4A7C15ull >>
                                       (64 - kBits));
    for (unsigned probe = 0; probe < kSlots; ++probe, i = (i + 1) & (kSlots - 1)) {
        Slot& slot = slots[i];
        if (slot.type == type)
            return slot.offset == kNone ? nullptr
                                        : reinterpret_cast<To*>(at + static_cast<std::uintptr_t>(slot.offset));
        if (!slot.type) {
            To* to = dynamic_cast<To*>(from);
            slot.offset = to ? static_cast<std::ptrdiff_t>(reinterpret_cast<std::uintptr_t>(to) - at) : kNone;
            slot.type = type;
            return to;
        }
    }
    return dynamic_cast<To*>(from);
}

}  // namespace engine

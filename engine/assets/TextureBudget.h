// The process's budget of memory for textures decoded from pictures (PNG, JPEG from the package,
// bundles or downloads). A picture declares its own size, so a handful of small files could
// otherwise hold gigabytes for as long as their assets live. A texture charges what it keeps of
// a decoded picture from the moment the size is known (before its pixels are taken) until it is
// destroyed or loads another picture; a picture that would pass the budget is refused. Any
// thread may call it.
#pragma once

#include <cstdint>
#include <string>

namespace engine {

class TextureBudget {
public:
    // Room for four pictures of the largest size a decode allows, each kept three times (the
    // pixels code reads, the applied copy drawing samples and its premultiplied copy).
    static constexpr uint64_t kDefaultLimit = 768ull << 20;

    // Takes `bytes` from the budget; false with the reason in `error` (nothing taken) when
    // fewer are left.
    static bool Reserve(uint64_t bytes, std::string& error);
    static void Release(uint64_t bytes);
    static uint64_t InUse();
    static uint64_t Limit();
    // A smaller or larger budget (tests); what is in use stays charged.
    static void SetLimit(uint64_t bytes);
    // The default budget again; called by the runtime between tests.
    static void Reset();
};

}  // namespace engine

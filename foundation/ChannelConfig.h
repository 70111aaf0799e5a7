// Per-channel art of the review-mode loading background (atlas and sprite), a data record of the
// package. Nothing in the client loads it yet. Plain data: any thread, no shared state.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace qv {

struct SpecialChannel {
    int32_t channelID = 0;
    std::string reviewUpdateBgAtals;
    std::string reviewUpdateBgSprite;

    // "[ID]:<id>[reviewUpdateBgAtals]:<atlas>[reviewUpdateBgSprite]:<sprite>"
    std::string ToString() const;
};

struct ChannelConfig {
    std::vector<SpecialChannel> channels;
};

}  // namespace qv

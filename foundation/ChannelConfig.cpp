/*
 * Joins a channel's id and its two art names into one labelled line.
 */
#include "foundation/ChannelConfig.h"

namespace qv {

std::string SpecialChannel::ToString() const {
    return "[ID]:" + std::to_string(channelID) + "[reviewUpdateBgAtals]:" + reviewUpdateBgAtals +
           "[reviewUpdateBgSprite]:" + reviewUpdateBgSprite;
}

}  // namespace qv

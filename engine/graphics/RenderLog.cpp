/*
 * Keeps the draw records in one session-held deque, oldest at the front. Add stamps the current
 * frame over whatever the caller set, then trims from the front.
 */
#include "engine/graphics/RenderLog.h"

#include "engine/core/SessionSlot.h"
#include "engine/core/Time.h"

namespace engine {
namespace {

struct Log {
    std::deque<RenderRecord> entries;
    void reset() { entries.clear(); }
};

Log& TheLog() { return SessionSlot<Log>(); }

}  // namespace

void RenderLog::Add(RenderRecord record) {
    record.frame = Time::frameCount;
    auto& entries = TheLog().entries;
    entries.push_back(std::move(record));
    // A long run keeps only the recent past.
    while (entries.size() > kCapacity) entries.pop_front();
}

// This is the live deque, which a later Add or Clear changes; Of returns copies that stay as they
// were.
const std::deque<RenderRecord>& RenderLog::entries() { return TheLog().entries; }

std::vector<RenderRecord> RenderLog::Of(RenderRecord::Kind kind) {
    std::vector<RenderRecord> out;
    for (const auto& e : TheLog().entries) {
        if (e.kind == kind) out.push_back(e);
    }
    return out;
}

void RenderLog::Clear() { TheLog().entries.clear(); }

}  // namespace engine

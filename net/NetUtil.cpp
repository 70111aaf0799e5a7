/*
 * Reads the engine clock as unsigned milliseconds and formats packets for the log. Both print
 * functions parse the head first, then pass it with the outcome to ShownBytes, which decides how
 * much of the packet appears.
 */
#include "net/NetUtil.h"

#include <cmath>
#include <cstdio>
#include <ctime>

#include "engine/core/Clock.h"
#include "engine/core/Debug.h"
#include "net/PacketHead.h"

namespace qv {
namespace {

// "yyyy-MM-dd HH:mm:ss.ffff" of the local clock.
std::string LocalStamp() {
    int64_t ticks = engine::Clock::LocalNowTicks() - engine::Clock::kUnixEpochTicks;
    int64_t seconds = ticks / engine::Clock::kTicksPerSecond;
    int64_t frac = ticks % engine::Clock::kTicksPerSecond;
    // Division truncates toward zero, so times before 1970 leave a negative remainder. One tick
    // before the epoch gives 0 seconds and -1, corrected to second -1 and the last tick of that
    // second.
    if (frac < 0) {
        frac += engine::Clock::kTicksPerSecond;
        --seconds;
    }
    std::time_t t = static_cast<std::time_t>(seconds);
    std::tm tm{};
    // The ticks are already local time, so the UTC conversion is used; localtime_r would apply the
    // zone offset twice.
    gmtime_r(&t, &tm);
    char buf[80];
    std::snprintf(buf, sizeof buf, "%04d-%02d-%02d %02d:%02d:%02d.%04d", tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday,
                  tm.tm_hour, tm.tm_min, tm.tm_sec, static_cast<int>(frac / 1000));
    return buf;
}

// The bytes a dump may show: everything, or the head alone for the secret ids.
std::string ShownBytes(std::span<const uint8_t> packet, const PacketHead& head, bool parsed) {
    // The id means something only after a successful parse, which also guarantees the 6 bytes that
    // first() needs.
    if (parsed && NetUtil::IsSecretId(head._id)) {
        return NetUtil::DumpBytes(packet.first(PacketHead::Length)) + "(body of " +
               std::to_string(packet.size() - PacketHead::Length) + " bytes withheld)";
    }
    return NetUtil::DumpBytes(packet);
}

}  // namespace

uint64_t NetUtil::GetTickCount() {
    int64_t ms = engine::Clock::UnixMilliseconds();
    // A negative time would turn into a huge value in the unsigned cast, so it becomes 0.
    return ms < 0 ? 0 : static_cast<uint64_t>(ms);
}

uint64_t NetUtil::MonotonicMs() {
    long long ms = std::llround(engine::Clock::MonotonicSeconds() * 1000.0);
    return ms < 0 ? 0 : static_cast<uint64_t>(ms);
}

std::string NetUtil::DumpBytes(std::span<const uint8_t> packet) {
    static const char* hex = "0123456789ABCDEF";
    std::string out;
    // Three characters per byte: 0A FF takes six, counting the trailing space.
    out.reserve(packet.size() * 3);
    for (uint8_t b : packet) {
        out += hex[b >> 4];
        out += hex[b & 15];
        out += ' ';
    }
    return out;
}

void NetUtil::PrintDataSend(std::span<const uint8_t> packet) {
    PacketHead head;
    // A packet shorter than a head is still logged, with the head fields as constructed and its
    // bytes in full.
    bool parsed = head.ParseFromArray(packet);
    engine::Debug::Log(LocalStamp() + "：[消息发送]，消息ID:" + std::to_string(head._id) +
                       ", 消息序号:" + std::to_string(head._seq) + ", 确认序号:" + std::to_string(head._ack));
    engine::Debug::Log(LocalStamp() + "：[发送数据], 长度:" + std::to_string(packet.size()) +
                       ", 内容:" + ShownBytes(packet, head, parsed));
}

void NetUtil::PrintDataRecv(std::span<const uint8_t> packet) {
    PacketHead head;
    bool parsed = head.ParseFromArray(packet);
    engine::Debug::Log(LocalStamp() + "：[消息接收], 消息ID:" + std::to_string(head._id) +
                       ", 消息序号:" + std::to_string(head._seq) + ", 确认序号:" + std::to_string(head._ack));
    engine::Debug::Log(LocalStamp() + "：[接收数据], 内容:" + ShownBytes(packet, head, parsed));
}

}  // namespace qv

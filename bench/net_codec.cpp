// The packet path of the link against the plainest code doing the same steps with the same
// libraries. Sizes are packet sizes: 100 B (never compressed), 1 KB and 32 KB of script-call
// payloads that compress about as well as game data does. Throughput counts packet bytes.
//
// Encode, per message, what sending one does: body codec (default skipping) -> packet head and
// body -> frame written from them where they lie (zlib above 128 bytes, through the send
// direction's one deflate state, reset per frame) -> RC4, into the one frame buffer the client
// builds every frame in (it writes each to the socket before the next).
// EncodeBaseline: the message serialised by protobuf behind a head written by hand into one
// packet buffer -> a fresh compress2 on the same rule -> 4-byte header -> RC4, into a new frame:
// what a plain user of protobuf and zlib writes.
// Decode, per frame, what receiving does: RC4 -> frame reader -> inflate (the receive
// direction's one libdeflate decompressor, the stream in one piece) -> the packet as its own
// buffer (the receive thread hands it over that way) -> packet head -> body codec with its
// contract checks -> message.
// DecodeBaseline: RC4 -> header -> a fresh uncompress (or, uncompressed, copy) into a new buffer
// of the packet's size -> head read by hand -> the message parsed by protobuf from the bytes
// behind it. It is told the packet's exact size up front: less work than the link, which has to
// guess.
// Both decode sides first copy the frame out of the recorded wire, as the cipher works in place.
#include <benchmark/benchmark.h>
#include <zlib.h>

#include <random>
#include <string>
#include <vector>

#include "bench/support/PairReport.h"
#include "net/FrameCodec.h"
#include "net/PacketData.h"
#include "net/ProtoCodec.h"
#include "net/RC4.h"
#include "net/proto/Packet.pb.h"

namespace {

using qv::Bytes;
namespace P = Packet;

const std::vector<uint8_t> kKey = {0x5A, 0x17, 0xC3, 0xE9, 0x0B, 0x4D, 0x6F, 0x21};
constexpr size_t kFrames = 512;  // frames kept per stream before the decoders are re-keyed

// A payload of number-and-name records: repetitive structure, varying values.
std::string Payload(size_t n, uint32_t seed) {
    std::mt19937 rng(seed);
    std::string s;
    static const char* names[] = {"gold", "exp", "level", "item", "quest", "hero", "guild", "mail"};
    while (s.size() < n) {
        s += names[rng() % 8];
        s += '=';
        s += std::to_string(rng() % 100000);
        s += ';';
    }
    s.resize(n);
    return s;
}

P::ScriptCallNtf Message(size_t packetSize, uint32_t seed) {
    P::ScriptCallNtf m;
    // About the packet size: 6-byte head, field tag and length, payload.
    m.set_buff(Payload(packetSize - 10, seed));
    return m;
}

Bytes PacketOf(const P::ScriptCallNtf& m) {
    return qv::PacketData(qv::PacketHead(101, 1, 1), *qv::ProtoCodec::Serialize(m)).ToArray();
}

// Bare zlib + RC4 frame of the packet bytes (header included, as on the wire).
Bytes BareFrame(const Bytes& packet, qv::RC4& rc4) {
    Bytes frame(4 + compressBound(packet.size()));
    uLongf len = packet.size();
    uint32_t flag = 0;
    if (packet.size() > 128) {
        len = frame.size() - 4;
        if (compress2(frame.data() + 4, &len, packet.data(), packet.size(), Z_DEFAULT_COMPRESSION) != Z_OK) return {};
        flag = 0x40000000;
    } else {
        std::copy(packet.begin(), packet.end(), frame.begin() + 4);
    }
    frame.resize(4 + len);
    uint32_t h = flag | static_cast<uint32_t>(len);
    for (int i = 0; i < 4; ++i) frame[i] = static_cast<uint8_t>(h >> (8 * i));
    rc4.Crypt(frame);
    return frame;
}

void BM_Encode(benchmark::State& state) {
    auto message = Message(static_cast<size_t>(state.range(0)), 1);
    qv::RC4 rc4;
    rc4.SetKey(kKey);
    qv::FrameEncoder encoder;  // the link's send direction keeps one, and one frame buffer
    Bytes frame;
    uint16_t seq = 0;
    for (auto _ : state) {
        auto body = qv::ProtoCodec::Serialize(message);
        qv::PacketData packet(qv::PacketHead(101, ++seq, 1), std::move(*body));
        if (!encoder.Encode(packet._head, packet._body, true, &rc4, frame)) {
            state.SkipWithError("encode failed");
            break;
        }
        benchmark::DoNotOptimize(frame);
    }
    state.SetBytesProcessed(state.iterations() * state.range(0));
}

void BM_EncodeBaseline(benchmark::State& state) {
    auto message = Message(static_cast<size_t>(state.range(0)), 1);
    qv::RC4 rc4;
    rc4.SetKey(kKey);
    uint16_t seq = 0;
    for (auto _ : state) {
        const size_t size = message.ByteSizeLong();
        Bytes packet(6 + size);
        const uint16_t head[3] = {101, ++seq, 1};
        for (int i = 0; i < 3; ++i) {
            packet[2 * i] = static_cast<uint8_t>(head[i]);
            packet[2 * i + 1] = static_cast<uint8_t>(head[i] >> 8);
        }
        if (!message.SerializeToArray(packet.data() + 6, static_cast<int>(size))) {
            state.SkipWithError("serialize failed");
            break;
        }
        Bytes frame = BareFrame(packet, rc4);
        if (frame.empty()) {
            state.SkipWithError("compress failed");
            break;
        }
        benchmark::DoNotOptimize(frame);
    }
    state.SetBytesProcessed(state.iterations() * state.range(0));
}

// kFrames frames of one continuous send stream, as the peer would receive them.
std::vector<Bytes> Wire(size_t size) {
    qv::RC4 rc4;
    rc4.SetKey(kKey);
    std::vector<Bytes> frames;
    for (size_t i = 0; i < kFrames; ++i) {
        frames.push_back(*qv::FrameCodec::Encode(PacketOf(Message(size, static_cast<uint32_t>(i))), true, &rc4));
    }
    return frames;
}

void BM_Decode(benchmark::State& state) {
    const std::vector<Bytes> wire = Wire(static_cast<size_t>(state.range(0)));
    qv::RC4 rc4;
    auto decoder = std::make_unique<qv::FrameDecoder>(&rc4);
    std::vector<Bytes> packets;
    Bytes scratch;
    size_t at = kFrames;
    for (auto _ : state) {
        if (at == kFrames) {
            state.PauseTiming();
            rc4.SetKey(kKey);
            decoder = std::make_unique<qv::FrameDecoder>(&rc4);
            at = 0;
            state.ResumeTiming();
        }
        scratch = wire[at++];
        decoder->Feed(scratch, packets);
        auto packet = qv::PacketData::Parse(std::move(packets.back()));
        auto message = qv::ProtoCodec::Deserialize<P::ScriptCallNtf>(packet->_body);
        benchmark::DoNotOptimize(message);
        packets.clear();
    }
    state.SetBytesProcessed(state.iterations() * state.range(0));
}

void BM_DecodeBaseline(benchmark::State& state) {
    const std::vector<Bytes> wire = Wire(static_cast<size_t>(state.range(0)));
    qv::RC4 rc4;
    Bytes scratch;
    const size_t packetSize = PacketOf(Message(static_cast<size_t>(state.range(0)), 0)).size();
    size_t at = kFrames;
    for (auto _ : state) {
        if (at == kFrames) {
            state.PauseTiming();
            rc4.SetKey(kKey);
            at = 0;
            state.ResumeTiming();
        }
        scratch = wire[at++];
        rc4.Crypt(scratch);
        const uint32_t h = scratch[0] | scratch[1] << 8 | scratch[2] << 16 | static_cast<uint32_t>(scratch[3]) << 24;
        const size_t n = h & 0xFFFF;
        Bytes packet;
        if (h & 0x40000000) {
            packet.resize(packetSize);
            uLongf len = packet.size();
            if (uncompress(packet.data(), &len, scratch.data() + 4, n) != Z_OK) {
                state.SkipWithError("uncompress failed");
                break;
            }
            packet.resize(len);
        } else {
            packet.assign(scratch.begin() + 4, scratch.begin() + 4 + static_cast<std::ptrdiff_t>(n));
        }
        if (packet.size() < 6) {
            state.SkipWithError("short packet");
            break;
        }
        const uint16_t id = static_cast<uint16_t>(packet[0] | packet[1] << 8);
        const uint16_t seq = static_cast<uint16_t>(packet[2] | packet[3] << 8);
        const uint16_t ack = static_cast<uint16_t>(packet[4] | packet[5] << 8);
        P::ScriptCallNtf message;
        if (!message.ParseFromArray(packet.data() + 6, static_cast<int>(packet.size() - 6))) {
            state.SkipWithError("parse failed");
            break;
        }
        benchmark::DoNotOptimize(id);
        benchmark::DoNotOptimize(seq);
        benchmark::DoNotOptimize(ack);
        benchmark::DoNotOptimize(message);
    }
    state.SetBytesProcessed(state.iterations() * state.range(0));
}

BENCHMARK(BM_Encode)->Arg(100)->Arg(1024)->Arg(32768);
BENCHMARK(BM_EncodeBaseline)->Arg(100)->Arg(1024)->Arg(32768);
BENCHMARK(BM_Decode)->Arg(100)->Arg(1024)->Arg(32768);
BENCHMARK(BM_DecodeBaseline)->Arg(100)->Arg(1024)->Arg(32768);

QV_BENCH_PAIR("BM_Decode/1024", "BM_DecodeBaseline/1024", SpeedAtLeast, 1.5);
QV_BENCH_PAIR("BM_Encode/100", "BM_EncodeBaseline/100", SpeedAtLeast, 0.9);
QV_BENCH_PAIR("BM_Decode/100", "BM_DecodeBaseline/100", SpeedAtLeast, 0.9);

}  // namespace

QV_BENCH_MAIN()

// The frame decoder fed wire bytes in pieces. Properties: the packets and the state left over do
// not depend on where the stream is cut; a deciphering decoder gives the same packets from the
// enciphered stream; no packet exceeds what one frame can carry (65535 bytes plain, the inflate
// cap compressed); frames that fail to inflate are counted, never delivered.
//
// Input: one byte of options, then the piece lengths (one byte each, count in the options),
// then the wire bytes.
#include <cstdint>
#include <vector>

#include "fuzz/FuzzSupport.h"
#include "net/FrameCodec.h"
#include "net/RC4.h"

namespace {

using qv::Bytes;
using qv::FrameCodec;
using qv::FrameDecoder;

struct Outcome {
    std::vector<Bytes> packets;
    bool partial = false;
    size_t dropped = 0;
};

Outcome Decode(const Bytes& wire, const std::vector<size_t>& cuts, qv::RC4* cipher) {
    FrameDecoder decoder(cipher);
    Outcome out;
    Bytes copy = wire;  // Feed deciphers in place
    size_t at = 0;
    for (size_t cut : cuts) {
        size_t n = std::min(cut, copy.size() - at);
        decoder.Feed(std::span<uint8_t>(copy.data() + at, n), out.packets);
        at += n;
    }
    decoder.Feed(std::span<uint8_t>(copy.data() + at, copy.size() - at), out.packets);
    out.partial = decoder.HasPartialFrame();
    out.dropped = decoder.FramesDropped();
    return out;
}

bool Same(const Outcome& a, const Outcome& b) {
    return a.packets == b.packets && a.partial == b.partial && a.dropped == b.dropped;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    qvfuzz::EnsureEngine();
    qvfuzz::Input in(data, size);
    const uint8_t options = in.U8();
    std::vector<size_t> cuts;
    for (int i = 0, n = options & 0x0F; i < n; ++i) cuts.push_back(in.U8() * ((options & 0x10) ? 64u : 1u));
    const Bytes wire = in.Rest();

    const Outcome whole = Decode(wire, {}, nullptr);
    for (const Bytes& p : whole.packets) {
        QV_FUZZ_CHECK(p.size() <= FrameCodec::kMaxInflatedSize, "a packet larger than the inflate cap");
    }
    if (whole.packets.empty() && whole.dropped == 0) {
        // No frame was complete, so every byte is still waiting.
        QV_FUZZ_CHECK(whole.partial == !wire.empty(), "no frame read, yet bytes are not kept waiting");
    }
    QV_FUZZ_CHECK(Same(whole, Decode(wire, cuts, nullptr)), "cutting the stream changed what it decodes to");

    // The same frames enciphered on the way: a deciphering decoder must see exactly the plain ones.
    if (options & 0x20) {
        const uint8_t key[] = {0x51, 0x56, 0x66, 0x7a, options};
        qv::RC4 sender;
        sender.SetKey(key);
        Bytes enciphered = wire;
        sender.Crypt(enciphered);
        qv::RC4 receiver;
        receiver.SetKey(key);
        QV_FUZZ_CHECK(Same(whole, Decode(enciphered, cuts, &receiver)), "deciphering changed the packets");
    }
    return 0;
}

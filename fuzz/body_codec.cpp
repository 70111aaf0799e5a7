// The body codec for every message type of the protocol. Properties: the typed decoder and the
// reflective one agree; a decoded body passes the contract check; it encodes, and the encoding
// decodes to the same message less its default-valued fields; encoding that again gives the
// same bytes.
//
// Input: one byte choosing the message type, then the body.
#include <google/protobuf/descriptor.h>
#include <google/protobuf/util/message_differencer.h>

#include <memory>
#include <string>
#include <vector>

#include "PacketMessages.h"
#include "fuzz/FuzzSupport.h"
#include "net/ProtoCodec.h"
#include "net/proto/Packet.pb.h"

namespace {

using google::protobuf::Message;
using google::protobuf::util::MessageDifferencer;
using qv::ProtoCodec;

using Check = void (*)(std::span<const uint8_t>);

void CheckDecoded(const Message& decoded) {
    const std::string type = decoded.GetTypeName();
    QV_FUZZ_CHECK(ProtoCodec::StrictCheck(decoded).empty(), type + " decoded with a body the contract forbids");
    auto bytes = ProtoCodec::Serialize(decoded);
    QV_FUZZ_CHECK(bytes.has_value(), type + " decoded but does not encode");

    std::unique_ptr<Message> again(decoded.New());
    QV_FUZZ_CHECK(ProtoCodec::DeserializeInto(*bytes, *again), type + " encoding does not decode");
    std::unique_ptr<Message> expected(decoded.New());
    expected->CopyFrom(decoded);
    ProtoCodec::ClearDefaults(*expected);
    QV_FUZZ_CHECK(MessageDifferencer::Equals(*expected, *again), type + " changed on the way out and back");

    auto twice = ProtoCodec::Serialize(*again);
    QV_FUZZ_CHECK(twice && *twice == *bytes, type + " encodes differently the second time");
}

template <class T>
void CheckType(std::span<const uint8_t> body) {
    auto typed = ProtoCodec::Deserialize<T>(body);
    T reflective;
    const bool ok = ProtoCodec::DeserializeInto(body, reflective);
    QV_FUZZ_CHECK(typed.has_value() == ok,
                  T::descriptor()->full_name() + ": the typed and reflective decoders disagree");
    if (!typed) return;
    QV_FUZZ_CHECK(MessageDifferencer::Equals(*typed, reflective),
                  T::descriptor()->full_name() + ": the typed and reflective decoders give different messages");
    CheckDecoded(*typed);
}

// Every top-level message of the protocol file, listed from it at configure time.
const std::vector<Check>& Checks() {
#define QV_CHECK_OF(Name) &CheckType<QV_PACKET_NAMESPACE::Name>,
    static const std::vector<Check> checks = {QV_PACKET_MESSAGES(QV_CHECK_OF)};
#undef QV_CHECK_OF
    return checks;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    qvfuzz::EnsureEngine();
    static const bool complete = [] {
        // A message the list missed would go unfuzzed without anyone noticing.
        const auto* file = google::protobuf::DescriptorPool::generated_pool()->FindFileByName("net/proto/Packet.proto");
        QV_FUZZ_CHECK(file != nullptr, "the protocol file is not compiled in");
        const int declared = file->message_type_count();
        QV_FUZZ_CHECK(static_cast<int>(Checks().size()) == declared, "the message list misses types");
        return true;
    }();
    (void)complete;
    if (size == 0) return 0;
    Checks()[data[0] % Checks().size()](std::span<const uint8_t>(data + 1, size - 1));
    return 0;
}

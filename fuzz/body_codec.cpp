// The body codec for every message type of the protocol. Properties: the typed decoder and the
// reflective one agree; a decoded body passes the contract check; it encodes, and the encoding
// decodes to the same message less its default-valued fields; encoding that again gives the
// same bytes. Then the body goes to the handler of its message id, as a frame garbled in transit
// would bring it (frames carry no MAC): the handler copes with any body, decodable or not,
// without a crash, an exception, a leak or a hang. The handlers run in a fresh runtime with
// every subsystem wired as the client wires it, so each reaches the real owners of its slots.
//
// Input: one byte choosing the message type, then the body.
#include <google/protobuf/descriptor.h>
#include <google/protobuf/util/message_differencer.h>

#include <cctype>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "PacketMessages.h"
#include "app/ClientSetup.h"
#include "fuzz/FuzzSupport.h"
#include "net/MessageManager.h"
#include "net/PacketHandlerFactory.h"
#include "net/ProtoCodec.h"
#include "net/proto/Packet.pb.h"

namespace {

using google::protobuf::Message;
using google::protobuf::util::MessageDifferencer;
using qv::ProtoCodec;

using Check = void (*)(std::span<const uint8_t>);

// The message id of a type: the member of the protocol's id list whose name without its
// underscores is the type's name in capitals (LOGIN_REP for LoginRep).
std::optional<uint16_t> IdOf(const google::protobuf::Descriptor& type) {
    std::string wanted;
    for (char c : type.name()) wanted += static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    const auto* ids = QV_PACKET_NAMESPACE::ID_descriptor();
    for (int i = 0; i < ids->value_count(); ++i) {
        std::string name;
        for (char c : ids->value(i)->name())
            if (c != '_') name += c;
        if (name == wanted) return static_cast<uint16_t>(ids->value(i)->number());
    }
    return std::nullopt;
}

// The id of the type when the message manager creates a handler for it.
std::optional<uint16_t> HandledIdOf(const google::protobuf::Descriptor& type) {
    const std::optional<uint16_t> id = IdOf(type);
    if (!id) return std::nullopt;
    for (const auto& slot : qv::MessageManager::HandlerOrder())
        if (slot.id == *id) return id;
    return std::nullopt;
}

void Handle(uint16_t id, std::span<const uint8_t> body) {
    qvfuzz::EnsureEngine(true);
    qvapp::RegisterClientSubsystems();
    qv::MessageManager::Instance()->OnStart();
    QV_FUZZ_CHECK(qv::PacketHandlerFactory::Find(id) != nullptr,
                  "message id " + std::to_string(id) + " has no handler");
    qv::PacketHandlerFactory::Process(id, body);
}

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
    if (typed) {
        QV_FUZZ_CHECK(MessageDifferencer::Equals(*typed, reflective),
                      T::descriptor()->full_name() + ": the typed and reflective decoders give different messages");
        CheckDecoded(*typed);
    }
    static const std::optional<uint16_t> handled = HandledIdOf(*T::descriptor());
    if (handled) Handle(*handled, body);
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
        // A handler that no message type reaches would go unfuzzed as well.
        for (const auto& slot : qv::MessageManager::HandlerOrder()) {
            bool reached = false;
            for (int i = 0; i < declared && !reached; ++i) reached = HandledIdOf(*file->message_type(i)) == slot.id;
            QV_FUZZ_CHECK(reached, std::string(slot.handlerClass) + " is reached by no message type");
        }
        return true;
    }();
    (void)complete;
    if (size == 0) return 0;
    Checks()[data[0] % Checks().size()](std::span<const uint8_t>(data + 1, size - 1));
    return 0;
}

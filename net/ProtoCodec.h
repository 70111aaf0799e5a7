// The body codec: protocol messages to bytes and back, with the wire contract's three rules
// on top of stock proto2: a singular field equal to its default is never written; fields of
// unknown tags are kept and written again after the known ones; a body that holds a value
// the contract does not allow for a known field (an enumeration value that is not a member,
// a wrong wire type) does not decode. Any thread may call it.
#pragma once

#include <google/protobuf/message.h>

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace qv {

class ProtoCodec {
public:
    // The encoding of the message; nothing (logged "Protobuf serialize error ...") on failure.
    static std::optional<std::vector<uint8_t>> Serialize(const google::protobuf::Message& message);

    // One message of type T decoded from the whole body; an empty body gives a message with
    // every field absent. Nothing (logged "Protobuf deserialize error ...") on failure.
    template <class T>
    static std::optional<T> Deserialize(std::span<const uint8_t> body) {
        // Decoded in place and returned by name: a message is not cheap to move.
        std::optional<T> message(std::in_place);
        // Whether the type can hold text at all is known once: a type without any spares every
        // packet the UTF-8 walk's type lookup.
        static const bool text = MayHoldText(T::default_instance());
        if (!ParseBody(body, *message, text)) {
            message.reset();
            return message;
        }
        // A type without message fields can only hold a forbidden entry among its own unknown
        // fields: when there are none, the full check has nothing to find.
        static const bool flat = !HasMessageFields(*T::descriptor());
        if (!(flat && message->unknown_fields().empty()) && !CheckBody(*message)) message.reset();
        return message;
    }
    static bool DeserializeInto(std::span<const uint8_t> body, google::protobuf::Message& out);

    // The contract check alone: empty when the message holds nothing the contract forbids,
    // else the reason.
    static std::string StrictCheck(const google::protobuf::Message& message);
    // Clears every set singular field that equals its default, in nested messages too.
    static void ClearDefaults(google::protobuf::Message& message);

private:
    // The two halves of DeserializeInto: each logs and clears `out` when it fails. ParseBody
    // checks the UTF-8 of text fields unless `text` says the type has none.
    static bool ParseBody(std::span<const uint8_t> body, google::protobuf::Message& out, bool text = true);
    static bool CheckBody(google::protobuf::Message& out);
    static bool HasMessageFields(const google::protobuf::Descriptor& d);
    // True when a message of this type, or one nested in it, can hold a text field.
    static bool MayHoldText(const google::protobuf::Message& message);
};

}  // namespace qv

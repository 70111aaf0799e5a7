#include "net/ProtoCodec.h"

#include <google/protobuf/descriptor.h>
#include <google/protobuf/unknown_field_set.h>

#include <climits>
#include <exception>
#include <memory>

#include "engine/core/Debug.h"

namespace qv {
namespace {

using google::protobuf::Descriptor;
using google::protobuf::FieldDescriptor;
using google::protobuf::Message;
using google::protobuf::Reflection;
using google::protobuf::UnknownField;
using google::protobuf::UnknownFieldSet;

// True when a set singular scalar, string or enumeration field holds its default. Bytes keep
// their presence: an empty payload and no payload mean different things to the receivers.
bool HoldsDefault(const Message& m, const Reflection& r, const FieldDescriptor& f) {
    switch (f.cpp_type()) {
        case FieldDescriptor::CPPTYPE_INT32:
            return r.GetInt32(m, &f) == f.default_value_int32();
        case FieldDescriptor::CPPTYPE_INT64:
            return r.GetInt64(m, &f) == f.default_value_int64();
        case FieldDescriptor::CPPTYPE_UINT32:
            return r.GetUInt32(m, &f) == f.default_value_uint32();
        case FieldDescriptor::CPPTYPE_UINT64:
            return r.GetUInt64(m, &f) == f.default_value_uint64();
        case FieldDescriptor::CPPTYPE_BOOL:
            return r.GetBool(m, &f) == f.default_value_bool();
        case FieldDescriptor::CPPTYPE_ENUM:
            return r.GetEnumValue(m, &f) == f.default_value_enum()->number();
        case FieldDescriptor::CPPTYPE_STRING:
            if (f.type() == FieldDescriptor::TYPE_BYTES) return false;
            return r.GetString(m, &f) == f.default_value_string();
        case FieldDescriptor::CPPTYPE_FLOAT:
            return r.GetFloat(m, &f) == f.default_value_float();
        case FieldDescriptor::CPPTYPE_DOUBLE:
            return r.GetDouble(m, &f) == f.default_value_double();
        case FieldDescriptor::CPPTYPE_MESSAGE:
            return false;
    }
    return false;
}

// Visits every field of m that ClearDefaults would touch; `clear` null only asks.
bool WalkDefaults(const Message& m, Message* clear) {
    const Descriptor* d = m.GetDescriptor();
    const Reflection* r = m.GetReflection();
    bool found = false;
    for (int i = 0; i < d->field_count(); ++i) {
        const FieldDescriptor* f = d->field(i);
        if (f->is_repeated()) {
            if (f->cpp_type() != FieldDescriptor::CPPTYPE_MESSAGE) continue;
            int n = r->FieldSize(m, f);
            for (int k = 0; k < n; ++k) {
                if (clear) {
                    found |= WalkDefaults(r->GetRepeatedMessage(m, f, k),
                                          clear->GetReflection()->MutableRepeatedMessage(clear, f, k));
                } else if (WalkDefaults(r->GetRepeatedMessage(m, f, k), nullptr)) {
                    return true;
                }
            }
            continue;
        }
        if (!r->HasField(m, f)) continue;
        if (f->cpp_type() == FieldDescriptor::CPPTYPE_MESSAGE) {
            if (clear) {
                found |= WalkDefaults(r->GetMessage(m, f), clear->GetReflection()->MutableMessage(clear, f));
            } else if (WalkDefaults(r->GetMessage(m, f), nullptr)) {
                return true;
            }
        } else if (HoldsDefault(m, *r, *f)) {
            if (!clear) return true;
            clear->GetReflection()->ClearField(clear, f);
            found = true;
        }
    }
    return found;
}

std::string WireTypeName(UnknownField::Type t) {
    switch (t) {
        case UnknownField::TYPE_VARINT:
            return "varint";
        case UnknownField::TYPE_FIXED32:
            return "fixed32";
        case UnknownField::TYPE_FIXED64:
            return "fixed64";
        case UnknownField::TYPE_LENGTH_DELIMITED:
            return "length-delimited";
        case UnknownField::TYPE_GROUP:
            return "group";
    }
    return "?";
}

bool HasMessageFields(const Descriptor& d) {
    for (int i = 0; i < d.field_count(); ++i) {
        if (d.field(i)->cpp_type() == FieldDescriptor::CPPTYPE_MESSAGE) return true;
    }
    return false;
}

}  // namespace

void ProtoCodec::ClearDefaults(Message& message) { WalkDefaults(message, &message); }

std::string ProtoCodec::StrictCheck(const Message& m) {
    const Descriptor* d = m.GetDescriptor();
    const Reflection* r = m.GetReflection();
    if (r->GetUnknownFields(m).empty() && !HasMessageFields(*d)) return {};
    // The parser files an entry that does not fit its known field (an enumeration value that
    // is not a member, a wrong wire type) among the unknown fields under the known number.
    const UnknownFieldSet& unknown = r->GetUnknownFields(m);
    for (int i = 0; i < unknown.field_count(); ++i) {
        const UnknownField& u = unknown.field(i);
        const FieldDescriptor* f = d->FindFieldByNumber(u.number());
        if (!f) continue;
        if (f->cpp_type() == FieldDescriptor::CPPTYPE_ENUM && u.type() == UnknownField::TYPE_VARINT) {
            return f->full_name() + ": " + std::to_string(static_cast<int32_t>(u.varint())) + " is not a member of " +
                   f->enum_type()->full_name();
        }
        return f->full_name() + ": unexpected " + WireTypeName(u.type()) + " value";
    }
    for (int i = 0; i < d->field_count(); ++i) {
        const FieldDescriptor* f = d->field(i);
        if (f->cpp_type() != FieldDescriptor::CPPTYPE_MESSAGE) continue;
        if (f->is_repeated()) {
            for (int k = 0; k < r->FieldSize(m, f); ++k) {
                std::string why = StrictCheck(r->GetRepeatedMessage(m, f, k));
                if (!why.empty()) return why;
            }
        } else if (r->HasField(m, f)) {
            std::string why = StrictCheck(r->GetMessage(m, f));
            if (!why.empty()) return why;
        }
    }
    return {};
}

std::optional<std::vector<uint8_t>> ProtoCodec::Serialize(const Message& message) {
    try {
        // Copy only when some default must be dropped; most messages go out as they are.
        std::unique_ptr<Message> trimmed;
        const Message* out = &message;
        if (WalkDefaults(message, nullptr)) {
            trimmed.reset(message.New());
            trimmed->CopyFrom(message);
            ClearDefaults(*trimmed);
            out = trimmed.get();
        }
        size_t size = out->ByteSizeLong();
        if (size > static_cast<size_t>(INT_MAX)) {
            engine::Debug::LogError("Protobuf serialize error " + message.GetTypeName() + " of " +
                                    std::to_string(size) + " bytes is too large");
            return std::nullopt;
        }
        std::vector<uint8_t> bytes(size);
        // The sizes were just computed: write with them instead of measuring again.
        uint8_t* end = out->SerializeWithCachedSizesToArray(bytes.data());
        if (static_cast<size_t>(end - bytes.data()) != size) {
            engine::Debug::LogError("Protobuf serialize error " + message.GetTypeName() + " could not be written");
            return std::nullopt;
        }
        return bytes;
    } catch (const std::exception& e) {
        engine::Debug::LogError(std::string("Protobuf serialize error ") + e.what());
        return std::nullopt;
    }
}

bool ProtoCodec::DeserializeInto(std::span<const uint8_t> body, Message& out) {
    try {
        if (body.size() > static_cast<size_t>(INT_MAX) ||
            !out.ParseFromArray(body.data(), static_cast<int>(body.size()))) {
            engine::Debug::LogError("Protobuf deserialize error " + out.GetTypeName() +
                                    ": malformed or truncated body of " + std::to_string(body.size()) + " bytes");
            out.Clear();
            return false;
        }
        std::string why = StrictCheck(out);
        if (!why.empty()) {
            engine::Debug::LogError("Protobuf deserialize error " + why);
            out.Clear();
            return false;
        }
        return true;
    } catch (const std::exception& e) {
        engine::Debug::LogError(std::string("Protobuf deserialize error ") + e.what());
        out.Clear();
        return false;
    }
}

}  // namespace qv

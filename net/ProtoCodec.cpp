#include "net/ProtoCodec.h"

#include <google/protobuf/descriptor.h>
#include <google/protobuf/stubs/common.h>
#include <google/protobuf/unknown_field_set.h>

#include <atomic>
#include <climits>
#include <cstdint>
#include <exception>
#include <memory>
#include <mutex>
#include <typeinfo>
#include <unordered_map>
#include <vector>

#include "engine/core/Debug.h"
#include "engine/core/ProtobufLog.h"

namespace qv {
namespace {

using google::protobuf::Descriptor;
using google::protobuf::DescriptorPool;
using google::protobuf::FieldDescriptor;
using google::protobuf::Message;
using google::protobuf::MessageFactory;
using google::protobuf::Reflection;
using google::protobuf::UnknownField;
using google::protobuf::UnknownFieldSet;

// What the codec's rules need to look at in one message type, worked out once from its
// descriptor so that each packet only visits the fields that can matter.
struct TypeInfo {
    const Descriptor* descriptor = nullptr;
    // Singular scalar, string and enumeration fields: the ones that can hold their default.
    // Bytes keep their presence: an empty payload and no payload mean different things.
    std::vector<const FieldDescriptor*> defaultable;
    // Message fields, singular or repeated: any nested message can carry unknown fields.
    std::vector<const FieldDescriptor*> messages;
    // The message fields whose type can (transitively) hold a default.
    std::vector<const FieldDescriptor*> defaultMessages;
    bool mayHoldDefault = true;
    // Text fields, singular or repeated, and the message fields whose type can (transitively)
    // hold one: the ones whose UTF-8 is checked.
    std::vector<const FieldDescriptor*> strings;
    std::vector<const FieldDescriptor*> stringMessages;
    bool mayHoldStrings = true;
};

// A message class bound to its type facts and reflection.
struct Bound {
    const TypeInfo* info;
    const Reflection* reflection;
};

// Shared by all threads. A lookup of a known generated class is one atomic load from a
// direct-mapped slot and takes no lock; entries live as long as the program, so a reader never
// sees one go away. The first packet of each type takes the lock to work its facts out.
class TypeTable {
public:
    static TypeTable& Get() {
        // Never destroyed: a receive thread may still decode while the program exits.
        static TypeTable* table = new TypeTable;
        return *table;
    }

    Bound Bind(const Message& m) {
        // Asking a generated message for its descriptor or reflection runs a once-guard each
        // time; its C++ class names the type just as well and costs one load.
        const std::type_info* cls = &typeid(m);
        std::atomic<const Entry*>& slot = slots_[(reinterpret_cast<uintptr_t>(cls) >> 4) % kSlots];
        const Entry* e = slot.load(std::memory_order_acquire);
        if (e && e->cls == cls) return e->bound;
        return BindSlow(m, cls, slot);
    }

private:
    struct Entry {
        const std::type_info* cls;
        Bound bound;
    };

    Bound BindSlow(const Message& m, const std::type_info* cls, std::atomic<const Entry*>& slot) {
        const Descriptor* d = m.GetDescriptor();
        const Reflection* r = m.GetReflection();
        std::lock_guard lock(mutex_);
        Bound bound{&Info(d), r};
        // Dynamic messages share one class across all their types: those are looked up by
        // descriptor every time.
        if (r->GetMessageFactory() != MessageFactory::generated_factory()) return bound;
        auto [it, added] = byClass_.try_emplace(cls);
        if (added) it->second = std::make_unique<Entry>(Entry{cls, bound});
        slot.store(it->second.get(), std::memory_order_release);
        return bound;
    }

    // REQUIRES: mutex_ held.
    const TypeInfo& Info(const Descriptor* d) {
        if (auto it = byDescriptor_.find(d); it != byDescriptor_.end()) return *it->second;
        TypeInfo& info = *byDescriptor_.emplace(d, std::make_unique<TypeInfo>()).first->second;
        info.descriptor = d;
        // A type that contains itself sees its own provisional "may hold a default": that
        // only costs a look, never a missed default.
        bool may = false;
        bool strings = false;
        for (int i = 0; i < d->field_count(); ++i) {
            const FieldDescriptor* f = d->field(i);
            if (f->cpp_type() == FieldDescriptor::CPPTYPE_MESSAGE) {
                info.messages.push_back(f);
                const TypeInfo& inner = Info(f->message_type());
                if (inner.mayHoldDefault) {
                    info.defaultMessages.push_back(f);
                    may = true;
                }
                if (inner.mayHoldStrings) {
                    info.stringMessages.push_back(f);
                    strings = true;
                }
                continue;
            }
            if (f->type() == FieldDescriptor::TYPE_STRING) {
                info.strings.push_back(f);
                strings = true;
            }
            if (!f->is_repeated() && f->type() != FieldDescriptor::TYPE_BYTES) {
                info.defaultable.push_back(f);
                may = true;
            }
        }
        info.mayHoldDefault = may;
        info.mayHoldStrings = strings;
        return info;
    }

    static constexpr size_t kSlots = 128;
    std::atomic<const Entry*> slots_[kSlots] = {};
    std::mutex mutex_;
    std::unordered_map<const std::type_info*, std::unique_ptr<Entry>> byClass_;
    std::unordered_map<const Descriptor*, std::unique_ptr<TypeInfo>> byDescriptor_;
};

// True when the set singular scalar, string or enumeration field f holds its default.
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

// True when some set singular field of m, or of a message nested in it, holds its default.
bool HasDefaults(const Message& m) {
    Bound b = TypeTable::Get().Bind(m);
    if (!b.info->mayHoldDefault) return false;
    const Reflection& r = *b.reflection;
    for (const FieldDescriptor* f : b.info->defaultable) {
        if (r.HasField(m, f) && HoldsDefault(m, r, *f)) return true;
    }
    for (const FieldDescriptor* f : b.info->defaultMessages) {
        if (f->is_repeated()) {
            int n = r.FieldSize(m, f);
            for (int k = 0; k < n; ++k) {
                if (HasDefaults(r.GetRepeatedMessage(m, f, k))) return true;
            }
        } else if (r.HasField(m, f) && HasDefaults(r.GetMessage(m, f))) {
            return true;
        }
    }
    return false;
}

void ClearDefaultsIn(Message& m) {
    Bound b = TypeTable::Get().Bind(m);
    if (!b.info->mayHoldDefault) return;
    const Reflection& r = *b.reflection;
    for (const FieldDescriptor* f : b.info->defaultable) {
        if (r.HasField(m, f) && HoldsDefault(m, r, *f)) r.ClearField(&m, f);
    }
    for (const FieldDescriptor* f : b.info->defaultMessages) {
        if (f->is_repeated()) {
            int n = r.FieldSize(m, f);
            for (int k = 0; k < n; ++k) ClearDefaultsIn(*r.MutableRepeatedMessage(&m, f, k));
        } else if (r.HasField(m, f)) {
            // Only a present message is entered: Mutable would create an absent one.
            ClearDefaultsIn(*r.MutableMessage(&m, f));
        }
    }
}

void ReportInvalidUtf8(const FieldDescriptor& f, const char* when) {
    engine::ProtobufLog::Write(engine::LogType::Error,
                               "String field '" + f.full_name() + "' contains invalid UTF-8 data when " + when +
                                   " a protocol buffer. Use the 'bytes' type if you intend to send raw bytes.");
}

bool ValidUtf8(const std::string& text) {
    return text.size() <= static_cast<size_t>(INT_MAX) &&
           google::protobuf::internal::IsStructurallyValidUTF8(text.data(), static_cast<int>(text.size()));
}

// Logs (at the protobuf log's limited rate) every text field of m and its nested messages that
// is not UTF-8. The message is kept as it is: the peer's bytes stay readable to the scripts.
void CheckUtf8(const Message& m, const char* when) {
    Bound b = TypeTable::Get().Bind(m);
    if (!b.info->mayHoldStrings) return;
    const Reflection& r = *b.reflection;
    std::string scratch;
    for (const FieldDescriptor* f : b.info->strings) {
        if (f->is_repeated()) {
            int n = r.FieldSize(m, f);
            for (int k = 0; k < n; ++k) {
                if (!ValidUtf8(r.GetRepeatedStringReference(m, f, k, &scratch))) ReportInvalidUtf8(*f, when);
            }
        } else if (r.HasField(m, f) && !ValidUtf8(r.GetStringReference(m, f, &scratch))) {
            ReportInvalidUtf8(*f, when);
        }
    }
    for (const FieldDescriptor* f : b.info->stringMessages) {
        if (f->is_repeated()) {
            int n = r.FieldSize(m, f);
            for (int k = 0; k < n; ++k) CheckUtf8(r.GetRepeatedMessage(m, f, k), when);
        } else if (r.HasField(m, f)) {
            CheckUtf8(r.GetMessage(m, f), when);
        }
    }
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

}  // namespace

void ProtoCodec::ClearDefaults(Message& message) { ClearDefaultsIn(message); }

std::string ProtoCodec::StrictCheck(const Message& m) {
    Bound b = TypeTable::Get().Bind(m);
    const Reflection& r = *b.reflection;
    // The parser files an entry that does not fit its known field (an enumeration value that
    // is not a member, a wrong wire type) among the unknown fields under the known number.
    const UnknownFieldSet& unknown = r.GetUnknownFields(m);
    for (int i = 0; i < unknown.field_count(); ++i) {
        const UnknownField& u = unknown.field(i);
        const FieldDescriptor* f = b.info->descriptor->FindFieldByNumber(u.number());
        if (!f) continue;
        if (f->cpp_type() == FieldDescriptor::CPPTYPE_ENUM && u.type() == UnknownField::TYPE_VARINT) {
            return f->full_name() + ": " + std::to_string(static_cast<int32_t>(u.varint())) + " is not a member of " +
                   f->enum_type()->full_name();
        }
        return f->full_name() + ": unexpected " + WireTypeName(u.type()) + " value";
    }
    for (const FieldDescriptor* f : b.info->messages) {
        if (f->is_repeated()) {
            int n = r.FieldSize(m, f);
            for (int k = 0; k < n; ++k) {
                std::string why = StrictCheck(r.GetRepeatedMessage(m, f, k));
                if (!why.empty()) return why;
            }
        } else if (r.HasField(m, f)) {
            std::string why = StrictCheck(r.GetMessage(m, f));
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
        CheckUtf8(message, "serializing");
        if (HasDefaults(message)) {
            trimmed.reset(message.New());
            trimmed->CopyFrom(message);
            ClearDefaultsIn(*trimmed);
            out = trimmed.get();
        }
        size_t size = out->ByteSizeLong();
        if (size > static_cast<size_t>(INT_MAX)) {
            engine::Debug::LogError("Protobuf serialize error " + message.GetTypeName() + " of " +
                                    std::to_string(size) + " bytes is too large");
            return std::nullopt;
        }
        std::optional<std::vector<uint8_t>> bytes(std::in_place, size);
        // The sizes were just computed: write with them instead of measuring again.
        uint8_t* end = out->SerializeWithCachedSizesToArray(bytes->data());
        if (static_cast<size_t>(end - bytes->data()) != size) {
            engine::Debug::LogError("Protobuf serialize error " + message.GetTypeName() + " could not be written");
            return std::nullopt;
        }
        return bytes;
    } catch (const std::exception& e) {
        engine::Debug::LogError(std::string("Protobuf serialize error ") + e.what());
        return std::nullopt;
    }
}

bool ProtoCodec::HasMessageFields(const Descriptor& d) {
    for (int i = 0; i < d.field_count(); ++i) {
        if (d.field(i)->cpp_type() == FieldDescriptor::CPPTYPE_MESSAGE) return true;
    }
    return false;
}

bool ProtoCodec::MayHoldText(const Message& message) { return TypeTable::Get().Bind(message).info->mayHoldStrings; }

bool ProtoCodec::ParseBody(std::span<const uint8_t> body, Message& out, bool text) {
    try {
        if (body.size() <= static_cast<size_t>(INT_MAX) &&
            out.ParseFromArray(body.data(), static_cast<int>(body.size()))) {
            if (text) CheckUtf8(out, "parsing");
            return true;
        }
        engine::Debug::LogError("Protobuf deserialize error " + out.GetTypeName() +
                                ": malformed or truncated body of " + std::to_string(body.size()) + " bytes");
    } catch (const std::exception& e) {
        engine::Debug::LogError(std::string("Protobuf deserialize error ") + e.what());
    }
    out.Clear();
    return false;
}

bool ProtoCodec::CheckBody(Message& out) {
    try {
        std::string why = StrictCheck(out);
        if (why.empty()) return true;
        engine::Debug::LogError("Protobuf deserialize error " + why);
    } catch (const std::exception& e) {
        engine::Debug::LogError(std::string("Protobuf deserialize error ") + e.what());
    }
    out.Clear();
    return false;
}

bool ProtoCodec::DeserializeInto(std::span<const uint8_t> body, Message& out) {
    return ParseBody(body, out) && CheckBody(out);
}

}  // namespace qv

/*
 * Turns message bodies of unknown type into text and builds a message's three-line description
 * from it.
 */
#include "frame/Message.h"

#include <charconv>
#include <cstdint>

namespace qv {
namespace {

template <class T>
std::string ShortestText(T value) {
    // to_chars writes no terminating null, so the text ends at res.ptr. Keeping the float type
    // matters: 0.1f gives "0.1", while widened to double it would give "0.10000000149011612".
    char buf[64];
    auto res = std::to_chars(buf, buf + sizeof buf, value);
    return std::string(buf, res.ptr);
}

}  // namespace

// any_cast matches the exact stored type without conversion, so each integer type needs its own
// test, and a short ends as "<object>".
std::string BodyToString(const std::any& body) {
    if (!body.has_value()) return "null";
    if (auto* s = std::any_cast<std::string>(&body)) return *s;
    if (auto* c = std::any_cast<const char*>(&body)) return *c ? *c : "null";
    if (auto* b = std::any_cast<bool>(&body)) return *b ? "True" : "False";
    if (auto* i = std::any_cast<int>(&body)) return std::to_string(*i);
    if (auto* l = std::any_cast<long>(&body)) return std::to_string(*l);
    if (auto* ll = std::any_cast<long long>(&body)) return std::to_string(*ll);
    if (auto* u = std::any_cast<unsigned>(&body)) return std::to_string(*u);
    if (auto* ul = std::any_cast<unsigned long>(&body)) return std::to_string(*ul);
    if (auto* ull = std::any_cast<unsigned long long>(&body)) return std::to_string(*ull);
    if (auto* f = std::any_cast<float>(&body)) return ShortestText(*f);
    if (auto* d = std::any_cast<double>(&body)) return ShortestText(*d);
    return "<object>";
}

std::string Message::ToString() const {
    return "Notification Name: " + name_ + "\nBody:" + BodyToString(body_) + "\nType:" + type_.value_or("null");
}

}  // namespace qv

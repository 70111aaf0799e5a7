// How a native parameter or result type reads to a script author: "number", "string",
// "GameObject", "function(string) -> boolean", "{number}". Used by the bound functions' error
// messages (the candidate signatures of an overload that did not match) and by the generated API
// listing. Class names are read when the text is made, so a class bound after the function that
// names it still shows its name. Main thread only (class names belong to the bindings).
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <tuple>
#include <type_traits>
#include <utility>
#include <vector>

#include "engine/core/Object.h"
#include "engine/core/Ref.h"
#include "engine/lua/LuaFunction.h"
#include "engine/lua/LuaObjects.h"
#include "engine/lua/LuaValue.h"

namespace engine::lua {

template <class T>
struct TypeText;

namespace detail {
template <class T>
using TextBare = std::remove_cv_t<std::remove_reference_t<T>>;

inline std::string ClassNameOr(const ClassInfo& info, const char* fallback) {
    return info.name.empty() ? std::string(fallback) : info.name;
}
}  // namespace detail

// The text of T; the primary template covers bound classes held in boxes.
template <class T>
struct TypeText {
    static std::string Get() {
        using B = detail::TextBare<T>;
        if constexpr (std::is_void_v<B>) {
            return "nothing";
        } else if constexpr (std::is_same_v<B, bool>) {
            return "boolean";
        } else if constexpr (std::is_enum_v<B>) {
            return "integer";
        } else if constexpr (std::is_integral_v<B>) {
            return sizeof(B) == 8 ? "int64" : "integer";
        } else if constexpr (std::is_floating_point_v<B>) {
            return "number";
        } else if constexpr (std::is_same_v<B, std::string> || std::is_same_v<B, std::string_view> ||
                             std::is_same_v<B, const char*> || std::is_same_v<B, char*>) {
            return "string";
        } else if constexpr (std::is_same_v<B, LuaValue> || std::is_same_v<B, LuaRef>) {
            return "any";
        } else if constexpr (std::is_same_v<B, LuaFunction>) {
            return "function";
        } else if constexpr (std::is_same_v<B, LuaTable>) {
            return "table";
        } else if constexpr (std::is_pointer_v<B>) {
            return TypeText<std::remove_cv_t<std::remove_pointer_t<B>>>::Get();
        } else if constexpr (std::is_class_v<B>) {
            return detail::ClassNameOr(ClassOf<B>(), "value");
        } else {
            return "value";
        }
    }
};

template <class T>
struct TypeText<std::optional<T>> {
    static std::string Get() { return TypeText<T>::Get() + "?"; }
};
template <class T>
struct TypeText<Ref<T>> {
    static std::string Get() { return TypeText<T>::Get(); }
};
template <class T>
struct TypeText<std::shared_ptr<T>> {
    static std::string Get() { return TypeText<T>::Get(); }
};
template <>
struct TypeText<std::vector<uint8_t>> {
    static std::string Get() { return "bytes"; }
};
template <>
struct TypeText<std::span<const uint8_t>> {
    static std::string Get() { return "bytes"; }
};
template <class T>
struct TypeText<std::vector<T>> {
    static std::string Get() { return "{" + TypeText<T>::Get() + "}"; }
};
template <class K, class V>
struct TypeText<std::vector<std::pair<K, V>>> {
    static std::string Get() { return "{[" + TypeText<K>::Get() + "] = " + TypeText<V>::Get() + "}"; }
};
template <class... T>
struct TypeText<std::tuple<T...>> {
    static std::string Get() {
        std::string out;
        ((out += (out.empty() ? "" : ", ") + TypeText<T>::Get()), ...);
        return out;
    }
};

// The texts of a parameter list, in order.
template <class... A>
std::vector<std::string> TypeTexts() {
    return {TypeText<A>::Get()...};
}

// "(a, b)" of a parameter list's texts.
inline std::string JoinParameters(const std::vector<std::string>& types, size_t from = 0) {
    std::string out = "(";
    for (size_t i = from; i < types.size(); ++i) out += (i > from ? ", " : "") + types[i];
    return out + ")";
}

template <class R, class... A>
struct TypeText<std::function<R(A...)>> {
    static std::string Get() {
        std::string out = "function" + JoinParameters(TypeTexts<A...>());
        if constexpr (!std::is_void_v<R>) out += " -> " + TypeText<R>::Get();
        return out;
    }
};

}  // namespace engine::lua

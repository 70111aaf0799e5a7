// LuaValue: one value crossing the script boundary as an argument or a result: nil, a bool, an
// integer (64-bit, exact), a number, a text, an engine object (held weakly) or a handle to any
// other Lua value (tables, functions, foreign userdata). LuaValues: the results of one call, a
// list that keeps the first few values inline so the common call allocates nothing for them.
// Value types: main thread only when they hold a handle or an object.
#pragma once

#include <concepts>
#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <new>
#include <string>
#include <type_traits>
#include <utility>
#include <variant>
#include <vector>

#include "engine/core/Object.h"
#include "engine/core/Ref.h"
#include "engine/lua/LuaRef.h"

struct lua_State;

namespace engine::lua {

class LuaValue {
public:
    LuaValue() = default;
    LuaValue(std::nullptr_t) {}
    LuaValue(bool b) : v_(b) {}
    template <std::integral T>
    requires(!std::same_as<T, bool>) LuaValue(T i) : v_(static_cast<int64_t>(i)) {}
    LuaValue(double d) : v_(d) {}
    LuaValue(float f) : v_(static_cast<double>(f)) {}
    LuaValue(const char* s) : v_(std::string(s ? s : "")) {}
    LuaValue(std::string s) : v_(std::move(s)) {}
    LuaValue(LuaRef r) : v_(std::move(r)) {}
    LuaValue(Object* o) : v_(Ref<Object>(o)) {}
    template <class T>
    LuaValue(const Ref<T>& r) : v_(Ref<Object>(r.get())) {}

    // Reads the value at `index`; numbers stay numbers, 64-bit boxes become integers.
    static LuaValue FromStack(lua_State* L, int index) { return LuaValue(L, index); }
    // The same as a constructor, so a list can build the value in its own storage.
    LuaValue(lua_State* L, int index) : v_(Read(L, index)) {}
    void Push(lua_State* L) const {
        // Numbers are the common argument: pushed without the general dispatch.
        if (const double* d = std::get_if<double>(&v_))
            PushNumber(L, *d);
        else
            PushAny(L);
    }

    bool IsNil() const { return std::holds_alternative<std::monostate>(v_); }
    bool IsBool() const { return std::holds_alternative<bool>(v_); }
    bool IsInteger() const { return std::holds_alternative<int64_t>(v_); }
    bool IsNumber() const { return IsInteger() || std::holds_alternative<double>(v_); }
    bool IsString() const { return std::holds_alternative<std::string>(v_); }
    bool IsObject() const { return std::holds_alternative<Ref<Object>>(v_); }
    bool IsRef() const { return std::holds_alternative<LuaRef>(v_); }

    // Conversions with the script's truth: only nil and false are false.
    bool AsBool() const;
    double AsNumber() const;              // 0 for non-numbers
    int64_t AsInteger() const;            // numbers truncate toward zero; 0 for non-numbers
    const std::string& AsString() const;  // "" for non-texts
    Object* AsObject() const;             // null for destroyed objects and non-objects
    LuaRef AsRef() const;
    // A readable text for logs ("nil", "true", "12", "text", "table").
    std::string ToString() const;

private:
    using Variant = std::variant<std::monostate, bool, int64_t, double, std::string, LuaRef, Ref<Object>>;
    static Variant Read(lua_State* L, int index);
    static void PushNumber(lua_State* L, double d);
    void PushAny(lua_State* L) const;

    Variant v_;
};

// A sequence of values with room for kInline of them in place; longer lists move to the heap.
// Offers the part of std::vector that callers use: size, indexing, iteration, push_back.
class LuaValues {
public:
    static constexpr size_t kInline = 4;

    // User-provided so that value-initialising a list (as std::optional does) leaves the inline
    // room as it is instead of zeroing it.
    LuaValues() noexcept {}
    // The delegations make the list whole before the copying starts, so a copy that throws
    // leaves a list the destructor cleans up.
    LuaValues(std::initializer_list<LuaValue> values) : LuaValues() {
        reserve(values.size());
        for (const LuaValue& v : values) push_back(v);
    }
    LuaValues(const LuaValues& other) : LuaValues() {
        reserve(other.size_);
        for (const LuaValue& v : other) push_back(v);
    }
    LuaValues(LuaValues&& other) noexcept { Take(other); }
    LuaValues& operator=(const LuaValues& other) {
        if (this != &other) {
            LuaValues copy(other);
            *this = std::move(copy);
        }
        return *this;
    }
    LuaValues& operator=(LuaValues&& other) noexcept {
        if (this != &other) {
            Release();
            Take(other);
        }
        return *this;
    }
    ~LuaValues() { Release(); }

    size_t size() const { return size_; }
    bool empty() const { return size_ == 0; }
    size_t capacity() const { return capacity_; }
    LuaValue* data() { return data_; }
    const LuaValue* data() const { return data_; }
    LuaValue& operator[](size_t i) { return data_[i]; }
    const LuaValue& operator[](size_t i) const { return data_[i]; }
    LuaValue& front() { return data_[0]; }
    const LuaValue& front() const { return data_[0]; }
    LuaValue& back() { return data_[size_ - 1]; }
    const LuaValue& back() const { return data_[size_ - 1]; }
    LuaValue* begin() { return data_; }
    LuaValue* end() { return data_ + size_; }
    const LuaValue* begin() const { return data_; }
    const LuaValue* end() const { return data_ + size_; }

    void reserve(size_t n) {
        if (n > capacity_) Grow(n);
    }
    void push_back(const LuaValue& v) { emplace_back(v); }
    void push_back(LuaValue&& v) { emplace_back(std::move(v)); }
    template <class... A>
    LuaValue& emplace_back(A&&... a) {
        if (size_ == capacity_) {
            // Build first: the argument may refer to an element that growing moves.
            LuaValue v(std::forward<A>(a)...);
            Grow(capacity_ * 2);
            return Place(std::move(v));
        }
        return Place(std::forward<A>(a)...);
    }
    void pop_back() { data_[--size_].~LuaValue(); }
    void clear() {
        while (size_ > 0) pop_back();
    }

private:
    static_assert(std::is_nothrow_move_constructible_v<LuaValue>, "growing moves values without a way back");

    LuaValue* Inline() { return reinterpret_cast<LuaValue*>(inline_); }
    // Counts the value only once it is built, so a throwing construction leaves no hole.
    template <class... A>
    LuaValue& Place(A&&... a) {
        LuaValue* v = new (data_ + size_) LuaValue(std::forward<A>(a)...);
        ++size_;
        return *v;
    }
    bool OnHeap() const { return data_ != reinterpret_cast<const LuaValue*>(inline_); }
    void Grow(size_t n) {
        auto* heap = static_cast<LuaValue*>(::operator new(n * sizeof(LuaValue), std::align_val_t(alignof(LuaValue))));
        for (size_t i = 0; i < size_; ++i) {
            new (heap + i) LuaValue(std::move(data_[i]));
            data_[i].~LuaValue();
        }
        FreeHeap();
        data_ = heap;
        capacity_ = n;
    }
    void FreeHeap() {
        if (OnHeap()) ::operator delete(data_, std::align_val_t(alignof(LuaValue)));
    }
    void Release() {
        clear();
        FreeHeap();
        data_ = Inline();
        capacity_ = kInline;
    }
    // Requires: this list is empty and inline.
    void Take(LuaValues& other) noexcept {
        if (other.OnHeap()) {
            data_ = other.data_;
            size_ = other.size_;
            capacity_ = other.capacity_;
            other.data_ = other.Inline();
            other.size_ = 0;
            other.capacity_ = kInline;
            return;
        }
        for (size_t i = 0; i < other.size_; ++i) new (data_ + i) LuaValue(std::move(other.data_[i]));
        size_ = other.size_;
        other.clear();
    }

    alignas(LuaValue) unsigned char inline_[kInline * sizeof(LuaValue)];
    LuaValue* data_ = Inline();
    size_t size_ = 0;
    size_t capacity_ = kInline;
};

}  // namespace engine::lua

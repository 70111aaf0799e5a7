// Serialisable wrappers for containers written as JSON objects: a list as {"list": [...]}, a map
// as {"keys": [...], "values": [...]} and a bit array as {"flags": "1010"} (highest bit first).
// Plain values: any thread may use its own instances.
#pragma once

#include <algorithm>
#include <map>
#include <nlohmann/json.hpp>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/Debug.h"

namespace qv {

template <class... T>
class JsonSerialization;

// A list of T, written as {"list": [...]}.
template <class T>
class JsonSerialization<T> {
public:
    JsonSerialization() = default;
    explicit JsonSerialization(std::vector<T> target) : list(std::move(target)) {}
    const std::vector<T>& ToList() const { return list; }

    std::vector<T> list;

    friend void to_json(nlohmann::json& j, const JsonSerialization& s) { j = nlohmann::json{{"list", s.list}}; }
    friend void from_json(const nlohmann::json& j, JsonSerialization& s) { s.list = j.value("list", std::vector<T>{}); }
};

// A map written as two lists of equal positions; the map itself is never written.
template <class TKey, class TValue>
class JsonSerialization<TKey, TValue> {
public:
    JsonSerialization() = default;
    explicit JsonSerialization(std::map<TKey, TValue> target) : list(std::move(target)) {}
    const std::map<TKey, TValue>& ToDictionary() const { return list; }

    void OnBeforeSerialize() {
        keys.clear();
        values.clear();
        for (const auto& [k, v] : list) {
            keys.push_back(k);
            values.push_back(v);
        }
    }
    // Pairs the two lists up to the shorter one; a repeated key keeps its first value (logged).
    void OnAfterDeserialize() {
        list.clear();
        size_t n = std::min(keys.size(), values.size());
        for (size_t i = 0; i < n; ++i) {
            if (!list.emplace(keys[i], values[i]).second) {
                engine::Debug::LogError("[JsonSerialization] repeated key at position " + std::to_string(i));
            }
        }
    }

    std::vector<TKey> keys;
    std::vector<TValue> values;
    std::map<TKey, TValue> list;

    friend void to_json(nlohmann::json& j, const JsonSerialization& s) {
        JsonSerialization copy = s;
        copy.OnBeforeSerialize();
        j = nlohmann::json{{"keys", copy.keys}, {"values", copy.values}};
    }
    friend void from_json(const nlohmann::json& j, JsonSerialization& s) {
        s.keys = j.value("keys", std::vector<TKey>{});
        s.values = j.value("values", std::vector<TValue>{});
        s.OnAfterDeserialize();
    }
};

// A bit array written as a text of '1' and '0', highest index first (bit 0 is the last character).
class JsonSerializationBitArray {
public:
    JsonSerializationBitArray() = default;
    explicit JsonSerializationBitArray(std::vector<bool> bits) : target(std::move(bits)) {}
    const std::vector<bool>& ToBitArray() const { return target; }

    void OnBeforeSerialize() {
        flags.assign(target.size(), '0');
        for (size_t i = 0; i < target.size(); ++i) {
            if (target[i]) flags[target.size() - 1 - i] = '1';
        }
    }
    void OnAfterDeserialize() {
        target.assign(flags.size(), false);
        for (size_t i = 0; i < flags.size(); ++i) target[flags.size() - 1 - i] = flags[i] == '1';
    }

    std::string flags;
    std::vector<bool> target;

    friend void to_json(nlohmann::json& j, const JsonSerializationBitArray& s) {
        JsonSerializationBitArray copy = s;
        copy.OnBeforeSerialize();
        j = nlohmann::json{{"flags", copy.flags}};
    }
    friend void from_json(const nlohmann::json& j, JsonSerializationBitArray& s) {
        s.flags = j.value("flags", std::string{});
        s.OnAfterDeserialize();
    }
};

}  // namespace qv

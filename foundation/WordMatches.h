#pragma once

#include <algorithm>
#include <string>
#include <string_view>
#include <vector>

namespace qv {

// The questions every word filter answers, written once over the filter's own walk:
// Derived::Scan(text, onMatch) calls onMatch(start, length) for each occurrence, in the
// filter's order, and stops when onMatch returns false. Matches are always tested on the
// input, never on a partly masked copy, so masking one word cannot hide another.
// Each filter instantiates these in its own source file, where its Scan is defined.
template <class Derived>
class WordMatches {
public:
    bool HasBadWord(std::u16string_view text) const;
    // The first occurrence in the filter's order; empty when none.
    std::u16string FindOne(std::u16string_view text) const;
    // Every occurrence, in the filter's order.
    std::vector<std::u16string> FindAll(std::u16string_view text) const;
    // A copy with every unit of every occurrence overwritten by `mask`.
    std::u16string Replace(std::u16string_view text, char16_t mask) const;

private:
    const Derived& Self() const { return static_cast<const Derived&>(*this); }
};

template <class Derived>
bool WordMatches<Derived>::HasBadWord(std::u16string_view text) const {
    bool found = false;
    Self().Scan(text, [&](size_t, size_t) {
        found = true;
        return false;
    });
    return found;
}

template <class Derived>
std::u16string WordMatches<Derived>::FindOne(std::u16string_view text) const {
    std::u16string word;
    Self().Scan(text, [&](size_t start, size_t length) {
        word.assign(text.substr(start, length));
        return false;
    });
    return word;
}

template <class Derived>
std::vector<std::u16string> WordMatches<Derived>::FindAll(std::u16string_view text) const {
    std::vector<std::u16string> words;
    Self().Scan(text, [&](size_t start, size_t length) {
        words.emplace_back(text.substr(start, length));
        return true;
    });
    return words;
}

template <class Derived>
std::u16string WordMatches<Derived>::Replace(std::u16string_view text, char16_t mask) const {
    std::u16string out(text);
    Self().Scan(text, [&](size_t start, size_t length) {
        std::fill_n(out.begin() + static_cast<std::ptrdiff_t>(start), length, mask);
        return true;
    });
    return out;
}

}  // namespace qv

// The client's single service for checking player text: listed bad words (exact units), the
// allowed character ranges, and a copy with the bad words masked. Text in and out is UTF-8;
// matching works on UTF-16 units. Main thread only; no locks.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "foundation/FastFilter.h"

namespace qv {

class ConfigTable;

// An allowed range of UTF-16 units, both bounds inclusive.
struct CodeRange {
    uint32_t from = 0;
    uint32_t to = 0;
};

class BadWordFilter {
public:
    // The single instance; the runtime's reset returns it to its state before any Initialize.
    static BadWordFilter& Instance();

    // Loads the word table (column "string") and then the range table (columns "from" and
    // "to", hexadecimal texts). Any error is logged and gives false; what was loaded before it
    // stays: the words added so far, and the range list only if the word table loaded.
    bool Initialize(ConfigTable& badWords, ConfigTable& codeRanges);
    // The same from the two tables' JSON texts; a text that cannot be read as a table fails.
    bool Initialize(std::string_view badWordsJson, std::string_view codeRangesJson);
    // Drops the word filter until the next Initialize; the ranges stay.
    void Release();

    // Without a word filter (before Initialize, after Release) the text counts as holding one.
    bool HasFilterWord(std::string_view text) const;
    // Every bad word overwritten by `mask`, unit for unit. Without a word filter: the text
    // unchanged, with a logged error.
    std::string Filter(std::string_view text, char16_t mask) const;
    // True when some unit lies in none of the allowed ranges. Without a range list every text
    // counts as holding one.
    bool HasNontext(std::string_view text) const;
    // A name is valid when it has neither a character outside the ranges nor a bad word.
    bool IsValidName(std::string_view text) const;

    bool HasWordFilter() const { return m_FastFilter != nullptr; }
    // Null before an Initialize has reached the range table.
    const std::vector<CodeRange>* CodeRanges() const { return m_CodeRanges ? &*m_CodeRanges : nullptr; }

    // Text of a hexadecimal unsigned 32-bit number, with an optional "0x" prefix.
    static std::optional<uint32_t> ParseHex(std::string_view text);

private:
    BadWordFilter() = default;
    void Reset();
    bool LoadWords(ConfigTable& table);
    bool LoadRanges(ConfigTable& table);

    std::string m_BadWordsPath = "normal/BadWords";
    std::string m_CodeRangesPath = "normal/CodeRanges";
    std::unique_ptr<FastFilter> m_FastFilter;
    std::optional<std::vector<CodeRange>> m_CodeRanges;
};

}  // namespace qv

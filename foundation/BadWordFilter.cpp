/*
 * Builds a word matcher and a list of allowed UTF-16 ranges from two config tables, then answers
 * checks on text from them. Initialize loads the words first and opens the range list only when
 * every word row was accepted, so either half can be missing on its own. The yes/no checks refuse
 * a text when the half they need is missing, while Filter returns it unmasked. Queries convert
 * UTF-8 to UTF-16 first, so matching, masking and range tests count units, not bytes.
 */
#include "foundation/BadWordFilter.h"

#include "engine/core/Debug.h"
#include "engine/runtime/Runtime.h"
#include "foundation/ConfigTable.h"
#include "foundation/JsonManager.h"
#include "foundation/WordHelper.h"

namespace qv {

namespace {

constexpr const char* kTag = "[BadWordFilter] ";

void LogError(const std::string& message) { engine::Debug::LogError(kTag + message); }

// A row that yields no id is shown as "?", so a broken row can still be reported.
std::string RowText(ConfigRow& row) {
    auto id = row.Get<int64_t>(ConfigTable::IdKey);
    return "row id " + (id ? std::to_string(*id) : std::string("?"));
}

}  // namespace

BadWordFilter& BadWordFilter::Instance() {
    // Built once and never deleted, so the raw pointer captured by the reset handler stays valid
    // for every later reset, and the handler is registered a single time.
    static BadWordFilter* instance = [] {
        auto* created = new BadWordFilter();
        engine::Runtime::AddResetHandler([created] { created->Reset(); });
        return created;
    }();
    return *instance;
}

void BadWordFilter::Reset() {
    m_FastFilter.reset();
    m_CodeRanges.reset();
}

// "0x4E00" loses its prefix and then builds 4, 78, 1248 and 19968. A bare "0x" gives no value,
// since nothing is left after the prefix.
std::optional<uint32_t> BadWordFilter::ParseHex(std::string_view text) {
    if (text.size() >= 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X')) text.remove_prefix(2);
    if (text.empty()) return std::nullopt;
    uint64_t value = 0;
    for (char c : text) {
        int digit;
        if (c >= '0' && c <= '9')
            digit = c - '0';
        else if (c >= 'a' && c <= 'f')
            digit = c - 'a' + 10;
        else if (c >= 'A' && c <= 'F')
            digit = c - 'A' + 10;
        else
            return std::nullopt;
        value = value * 16 + static_cast<uint64_t>(digit);
        // Tested after each digit, so the 64-bit value stays within 36 bits and cannot wrap
        // however long the text is. Leading zeros do not count against the limit.
        if (value > 0xFFFFFFFFull) return std::nullopt;
    }
    return static_cast<uint32_t>(value);
}

bool BadWordFilter::LoadWords(ConfigTable& table) {
    for (ConfigRow& row : table.Iterate()) {
        // A row without a word (absent or null cell) adds nothing; a cell that is no text is a
        // broken table and stops the load like an over-long word.
        const nlohmann::json* cell = row["string"];
        if (!cell) continue;
        if (!cell->is_string()) {
            LogError(m_BadWordsPath + " " + RowText(row) + ": the word " + cell->dump() + " is not a text");
            return false;
        }
        std::string error;
        if (!m_FastFilter->AddKey(WordHelper::ToUtf16(cell->get_ref<const std::string&>()), &error)) {
            LogError(m_BadWordsPath + " " + RowText(row) + ": " + error);
            return false;
        }
    }
    return true;
}

bool BadWordFilter::LoadRanges(ConfigTable& table) {
    for (ConfigRow& row : table.Iterate()) {
        std::optional<std::string> from = row.Get<std::string>("from");
        std::optional<std::string> to = row.Get<std::string>("to");
        // A cell without a value and one that is not hexadecimal both end as an empty optional, so
        // one test below covers both.
        std::optional<uint32_t> low = from ? ParseHex(*from) : std::nullopt;
        std::optional<uint32_t> high = to ? ParseHex(*to) : std::nullopt;
        if (!low || !high) {
            LogError(m_CodeRangesPath + " " + RowText(row) + ": \"" + from.value_or("") + "\"-\"" + to.value_or("") +
                     "\" is not a pair of hexadecimal numbers");
            return false;
        }
        m_CodeRanges->push_back(CodeRange{*low, *high});
    }
    return true;
}

bool BadWordFilter::Initialize(ConfigTable& badWords, ConfigTable& codeRanges) {
    m_FastFilter = std::make_unique<FastFilter>();
    if (!LoadWords(badWords)) return false;
    // On a repeated call the earlier range list stays in force until the new words have loaded;
    // only here does an empty list replace it.
    m_CodeRanges.emplace();
    return LoadRanges(codeRanges);
}

bool BadWordFilter::Initialize(std::string_view badWordsJson, std::string_view codeRangesJson) {
    // The tables are read one after the other, as the loads would run against one shared table.
    m_FastFilter = std::make_unique<FastFilter>();
    std::shared_ptr<ConfigTable> words = JsonManager::Parse2Table(badWordsJson);
    if (!words) {
        LogError(m_BadWordsPath + " cannot be read");
        return false;
    }
    if (!LoadWords(*words)) return false;
    // The list exists before the range text is parsed, so an unreadable range text leaves an empty
    // list, and HasNontext then refuses every text that has at least one unit.
    m_CodeRanges.emplace();
    std::shared_ptr<ConfigTable> ranges = JsonManager::Parse2Table(codeRangesJson);
    if (!ranges) {
        LogError(m_CodeRangesPath + " cannot be read");
        return false;
    }
    return LoadRanges(*ranges);
}

void BadWordFilter::Release() { m_FastFilter.reset(); }

bool BadWordFilter::HasFilterWord(std::string_view text) const {
    if (!m_FastFilter) {
        LogError("HasFilterWord before Initialize or after Release: the text is refused");
        return true;
    }
    return m_FastFilter->HasBadWord(WordHelper::ToUtf16(text));
}

std::string BadWordFilter::Filter(std::string_view text, char16_t mask) const {
    if (!m_FastFilter) {
        LogError("Filter before Initialize or after Release: the text is left unmasked");
        return std::string(text);
    }
    std::u16string units = WordHelper::ToUtf16(text);
    return WordHelper::ToUtf8(m_FastFilter->Replace(units, mask));
}

bool BadWordFilter::HasNontext(std::string_view text) const {
    // No list and an empty list differ for an empty text: without a list it is refused, with an
    // empty one the loop finds nothing to object to.
    if (!m_CodeRanges) {
        LogError("HasNontext without a range table: the text is refused");
        return true;
    }
    // A character above U+FFFF arrives as two surrogate units, and each of them must lie in some
    // range.
    for (char16_t unit : WordHelper::ToUtf16(text)) {
        bool allowed = false;
        for (const CodeRange& range : *m_CodeRanges) {
            if (range.from <= unit && unit <= range.to) {
                allowed = true;
                break;
            }
        }
        if (!allowed) return true;
    }
    return false;
}

// The word matcher is asked only when all units lie in the ranges. With either half missing, no
// name is valid.
bool BadWordFilter::IsValidName(std::string_view text) const { return !HasNontext(text) && !HasFilterWord(text); }

}  // namespace qv

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

#include "foundation/FastFilter.h"
#include "foundation/HashFilter.h"
#include "foundation/HashStringSet.h"
#include "foundation/TrieFilter.h"
#include "foundation/WordHelper.h"
#include "tests/support/LogCapture.h"

namespace {

using qv::FastFilter;
using qv::HashFilter;
using qv::HashStringSet;
using qv::TrieFilter;
using qv::WordHelper;
using Words = std::vector<std::u16string>;

std::string U8(std::u16string_view s) { return WordHelper::ToUtf8(s); }

std::vector<std::string> U8(const Words& words) {
    std::vector<std::string> out;
    for (const auto& w : words) out.push_back(U8(w));
    return out;
}

// ---------------------------------------------------------------------------------------------
// HashStringSet

TEST(HashStringSetTest, HashIsTheWrappingPolynomialWithTheSignBitCleared) {
    EXPECT_EQ(HashStringSet::Hash(u""), 0);
    EXPECT_EQ(HashStringSet::Hash(u"ab"), 97 * 31 + 98);
    EXPECT_EQ(HashStringSet::Hash(u"hello"), 99162322);
    // "polygenelubricants" wraps to INT_MIN in 32 bits; clearing the sign bit leaves 0.
    EXPECT_EQ(HashStringSet::Hash(u"polygenelubricants"), 0);
    // A long text wraps many times and still lands in the positive 31-bit range.
    EXPECT_GE(HashStringSet::Hash(u"the quick brown fox jumps over the lazy dog, twice over"), 0);
}

TEST(HashStringSetTest, PrimesComeFromTheTableThenTheNextOddPrime) {
    struct Case {
        int32_t min, prime;
    } cases[] = {{0, 3}, {3, 3}, {4, 7}, {8, 11}, {108, 131}, {7199369, 7199369}, {7199370, 7199371}};
    for (const auto& c : cases) EXPECT_EQ(HashStringSet::GetPrime(c.min), c.prime) << c.min;
}

TEST(HashStringSetTest, AddContainsRemoveAndRanges) {
    HashStringSet set;
    EXPECT_FALSE(set.Contains(u"ab"));
    EXPECT_FALSE(set.Contains(u"xaby", 1, 2));  // never added to
    EXPECT_FALSE(set.Remove(u"ab"));

    EXPECT_TRUE(set.Add(u"ab"));
    EXPECT_FALSE(set.Add(u"ab"));
    EXPECT_TRUE(set.Add(u"abc"));
    EXPECT_EQ(set.Count(), 2);
    EXPECT_TRUE(set.Contains(u"ab"));
    EXPECT_FALSE(set.Contains(u"a"));
    EXPECT_FALSE(set.Contains(u"AB"));  // ordinal

    EXPECT_TRUE(set.Contains(u"xaby", 1, 2));
    EXPECT_FALSE(set.Contains(u"xaby", 0, 2));
    EXPECT_FALSE(set.Contains(u"xaby", 1, 3));
    EXPECT_FALSE(set.Contains(u"xab", 1, 3));  // runs past the end
    EXPECT_FALSE(set.Contains(u"xab", 9, 2));
    // With the range's hash handed in, as a rolling scan does.
    EXPECT_TRUE(set.Contains(u"xaby", 1, 2, HashStringSet::Hash(u"ab")));
    EXPECT_FALSE(set.Contains(u"xaby", 0, 2, HashStringSet::Hash(u"xa")));
    EXPECT_FALSE(set.Contains(u"xab", 2, 2, HashStringSet::Hash(u"ab")));  // runs past the end

    EXPECT_TRUE(set.Remove(u"ab"));
    EXPECT_FALSE(set.Contains(u"ab"));
    EXPECT_TRUE(set.Contains(u"abc"));
    EXPECT_TRUE(set.Add(u"ab"));  // reuses the freed slot
    EXPECT_TRUE(set.Contains(u"ab"));
    EXPECT_TRUE(set.Remove(u"ab"));
    EXPECT_TRUE(set.Remove(u"abc"));
    EXPECT_EQ(set.Count(), 0);
    EXPECT_TRUE(set.Add(u"q"));
    EXPECT_TRUE(set.Contains(u"q"));

    set.Clear();
    EXPECT_EQ(set.Count(), 0);
    EXPECT_FALSE(set.Contains(u"q"));
    EXPECT_TRUE(set.Add(u"q"));
}

TEST(HashStringSetTest, GrowsThroughManyWordsAndKeepsEveryOne) {
    HashStringSet set;
    std::vector<std::u16string> words;
    for (int i = 0; i < 5000; ++i) words.push_back(u"w" + WordHelper::ToUtf16(std::to_string(i * 7919)));
    for (const auto& w : words) ASSERT_TRUE(set.Add(w));
    EXPECT_EQ(set.Count(), 5000);
    for (const auto& w : words) ASSERT_TRUE(set.Contains(w)) << U8(w);
    // Remove every other word, then add them back through the free list.
    for (size_t i = 0; i < words.size(); i += 2) ASSERT_TRUE(set.Remove(words[i]));
    for (size_t i = 0; i < words.size(); ++i) ASSERT_EQ(set.Contains(words[i]), i % 2 == 1) << i;
    for (size_t i = 0; i < words.size(); i += 2) ASSERT_TRUE(set.Add(words[i]));
    for (const auto& w : words) ASSERT_TRUE(set.Contains(w));
    EXPECT_FALSE(set.Contains(u"w1"));
}

// ---------------------------------------------------------------------------------------------
// The three filters on one word list

const Words kWords = {u"ab", u"abc", u"bcd", u"xaq", u"坏蛋", u"110", u"𠀀x"};

struct FilterCase {
    const char16_t* text;
    // Exact filters (fast and hash): every occurrence, in order of start and then length.
    Words exactAll;
    const char16_t* exactMasked;
    // The trie, after normalisation (case, full width, fancy digits, traditional forms).
    Words trieAll;
    const char16_t* trieMasked;
};

const FilterCase kFilterCases[] = {
    // Nested: both 'ab' occurrences and 'abc' are found; the longest word at a start is masked whole.
    {u"abcab", {u"ab", u"abc", u"ab"}, u"*****", {u"ab", u"abc", u"ab"}, u"*****"},
    // A word beginning inside a candidate that failed further on ('xa?' then 'ab').
    {u"xab", {u"ab"}, u"x**", {u"ab"}, u"x**"},
    // Overlapping: 'abc' and 'bcd' share 'bc'; nothing of either stays readable.
    {u"zabcdz", {u"ab", u"abc", u"bcd"}, u"z****z", {u"ab", u"abc", u"bcd"}, u"z****z"},
    {u"xaqab", {u"xaq", u"ab"}, u"*****", {u"xaq", u"ab"}, u"*****"},
    {u"a b c", {}, u"a b c", {}, u"a b c"},
    {u"", {}, u"", {}, u""},
    // Case and full width: only the trie normalises.
    {u"ABC", {}, u"ABC", {u"AB", u"ABC"}, u"***"},  // 'AB' then 'ABC' at the same start
    {u"ｘＡｂ", {}, u"ｘＡｂ", {u"Ａｂ"}, u"ｘ**"},
    // Traditional forms of a listed simplified word.
    {u"你是壞蛋嗎", {}, u"你是壞蛋嗎", {u"壞蛋"}, u"你是**嗎"},
    {u"你是坏蛋吗", {u"坏蛋"}, u"你是**吗", {u"坏蛋"}, u"你是**吗"},
    // Fancy and full-width digits.
    {u"call 110", {u"110"}, u"call ***", {u"110"}, u"call ***"},
    {u"call ①①⓪ or ➀１0", {}, u"call ①①⓪ or ➀１0", {u"①①⓪", u"➀１0"}, u"call *** or ***"},
    // A word with a character outside the Basic Multilingual Plane counts two units per such character.
    {u"a𠀀xb", {u"𠀀x"}, u"a***b", {u"𠀀x"}, u"a***b"},
};

template <typename Filter>
Filter MakeFilter(const Words& words) {
    Filter f;
    for (const auto& w : words) f.AddKey(w);
    return f;
}

TEST(WordFilterTest, FastFilterFindsAndMasksEveryListedWord) {
    auto f = MakeFilter<FastFilter>(kWords);
    for (const auto& c : kFilterCases) {
        SCOPED_TRACE(U8(c.text));
        EXPECT_EQ(U8(f.FindAll(c.text)), U8(c.exactAll));
        EXPECT_EQ(f.HasBadWord(c.text), !c.exactAll.empty());
        EXPECT_EQ(U8(f.FindOne(c.text)), c.exactAll.empty() ? "" : U8(c.exactAll.front()));
        EXPECT_EQ(U8(f.Replace(c.text, u'*')), U8(c.exactMasked));
    }
}

TEST(WordFilterTest, TrieFilterNormalisesAndMasksTheLongestRun) {
    auto f = MakeFilter<TrieFilter>(kWords);
    for (const auto& c : kFilterCases) {
        SCOPED_TRACE(U8(c.text));
        EXPECT_EQ(U8(f.FindAll(c.text)), U8(c.trieAll));
        EXPECT_EQ(f.HasBadWord(c.text), !c.trieAll.empty());
        EXPECT_EQ(U8(f.FindOne(c.text)), c.trieAll.empty() ? "" : U8(c.trieAll.front()));
        EXPECT_EQ(U8(f.Replace(c.text, u'*')), U8(c.trieMasked));
    }
}

TEST(WordFilterTest, HashFilterFindsTheSameWordsShortestFirst) {
    auto f = MakeFilter<HashFilter>(kWords);
    for (const auto& c : kFilterCases) {
        SCOPED_TRACE(U8(c.text));
        // The hash filter lists by length first: compare the same occurrences in its order.
        Words expected = c.exactAll;
        std::stable_sort(expected.begin(), expected.end(),
                         [](const auto& a, const auto& b) { return a.size() < b.size(); });
        Words found = f.FindAll(c.text);
        std::vector<std::string> foundSorted = U8(found), expectedSorted = U8(expected);
        std::sort(foundSorted.begin(), foundSorted.end());
        std::sort(expectedSorted.begin(), expectedSorted.end());
        EXPECT_EQ(foundSorted, expectedSorted);
        EXPECT_EQ(f.HasBadWord(c.text), !c.exactAll.empty());
        EXPECT_EQ(U8(f.Replace(c.text, u'*')), U8(c.exactMasked));
    }
}

TEST(WordFilterTest, OrderOfResultsPerFilter) {
    // Fast and trie: leftmost start first, shortest there. Hash: shortest word first.
    Words words = {u"b", u"ab"};
    EXPECT_EQ(U8(MakeFilter<HashFilter>(words).FindOne(u"ab")), "b");
    EXPECT_EQ(U8(MakeFilter<HashFilter>(words).FindAll(u"abab")), (std::vector<std::string>{"b", "b", "ab", "ab"}));
    EXPECT_EQ(U8(MakeFilter<FastFilter>(words).FindOne(u"ab")), "ab");
    EXPECT_EQ(U8(MakeFilter<TrieFilter>(words).FindOne(u"ab")), "ab");
    EXPECT_EQ(U8(MakeFilter<FastFilter>(words).FindAll(u"abab")), (std::vector<std::string>{"ab", "b", "ab", "b"}));
}

TEST(WordFilterTest, TrieMasksOnlyTheMatchedRunAndKeepsOtherUnits) {
    auto f = MakeFilter<TrieFilter>({u"ab", u"abcd"});
    EXPECT_EQ(U8(f.Replace(u"abcdx", u'*')), "****x");
    EXPECT_EQ(U8(f.Replace(u"ABcX", u'#')), "##cX");
    EXPECT_EQ(U8(MakeFilter<TrieFilter>({u"ab"}).Replace(u"ＡＢｃ", u'*')), "**ｃ");
}

TEST(WordFilterTest, FiltersWithoutWordsFindNothing) {
    FastFilter fast;
    TrieFilter trie;
    HashFilter hash;
    for (const char16_t* text : {u"", u"abc", u"坏蛋"}) {
        EXPECT_FALSE(fast.HasBadWord(text));
        EXPECT_FALSE(trie.HasBadWord(text));
        EXPECT_FALSE(hash.HasBadWord(text));
        EXPECT_EQ(fast.Replace(text, u'*'), text);
        EXPECT_EQ(trie.Replace(text, u'*'), text);
        EXPECT_EQ(hash.Replace(text, u'*'), text);
        EXPECT_TRUE(fast.FindAll(text).empty());
    }
    // Empty words are ignored.
    fast.AddKey(u"");
    trie.AddKey(u"");
    hash.AddKey(u"");
    EXPECT_FALSE(fast.HasBadWord(u"abc"));
    EXPECT_FALSE(trie.HasBadWord(u"abc"));
    EXPECT_FALSE(hash.HasBadWord(u"abc"));
    EXPECT_EQ(fast.WordCount(), 0);
}

// Masks every occurrence of every word, found by plain substring search.
std::u16string ReferenceMask(const std::u16string& text, const Words& words, char16_t mask) {
    std::u16string out = text;
    for (const auto& w : words) {
        for (size_t pos = text.find(w); pos != std::u16string::npos; pos = text.find(w, pos + 1)) {
            std::fill_n(out.begin() + static_cast<std::ptrdiff_t>(pos), w.size(), mask);
        }
    }
    return out;
}

size_t ReferenceCount(const std::u16string& text, const Words& words) {
    size_t n = 0;
    for (const auto& w : words) {
        for (size_t pos = text.find(w); pos != std::u16string::npos; pos = text.find(w, pos + 1)) ++n;
    }
    return n;
}

TEST(WordFilterTest, RandomTextsAgreeWithPlainSubstringSearch) {
    // A tiny alphabet makes overlapping, nested and near-miss words common.
    std::mt19937 rng(12345);
    const std::u16string alphabet = u"abcx";
    auto randomText = [&](size_t minLen, size_t maxLen) {
        std::uniform_int_distribution<size_t> len(minLen, maxLen), pick(0, alphabet.size() - 1);
        std::u16string s(len(rng), u' ');
        for (auto& u : s) u = alphabet[pick(rng)];
        return s;
    };
    for (int round = 0; round < 200; ++round) {
        Words words;
        for (int k = 0; k < 6; ++k) words.push_back(randomText(1, 5));
        auto fast = MakeFilter<FastFilter>(words);
        auto trie = MakeFilter<TrieFilter>(words);
        auto hash = MakeFilter<HashFilter>(words);
        std::sort(words.begin(), words.end());
        words.erase(std::unique(words.begin(), words.end()), words.end());
        for (int t = 0; t < 20; ++t) {
            std::u16string text = randomText(0, 30);
            std::u16string expected = ReferenceMask(text, words, u'#');
            ASSERT_EQ(U8(fast.Replace(text, u'#')), U8(expected)) << U8(text);
            ASSERT_EQ(U8(trie.Replace(text, u'#')), U8(expected)) << U8(text);
            ASSERT_EQ(U8(hash.Replace(text, u'#')), U8(expected)) << U8(text);
            size_t count = ReferenceCount(text, words);
            ASSERT_EQ(fast.FindAll(text).size(), count) << U8(text);
            ASSERT_EQ(trie.FindAll(text).size(), count) << U8(text);
            ASSERT_EQ(hash.FindAll(text).size(), count) << U8(text);
            ASSERT_EQ(fast.HasBadWord(text), count > 0) << U8(text);
        }
    }
}

TEST(WordFilterTest, LargeListAgreesWithPlainSubstringSearch) {
    // Enough words over a small alphabet that every shortcut of the fast filter (start, end and
    // position masks, the hash pre-check of prefixes and words) meets near misses and collisions.
    std::mt19937 rng(777);
    const std::u16string alphabet = u"abcdef坏蛋";
    auto randomText = [&](size_t minLen, size_t maxLen) {
        std::uniform_int_distribution<size_t> len(minLen, maxLen), pick(0, alphabet.size() - 1);
        std::u16string s(len(rng), u' ');
        for (auto& u : s) u = alphabet[pick(rng)];
        return s;
    };
    Words words;
    for (int k = 0; k < 8000; ++k) words.push_back(randomText(5, 16));
    auto fast = MakeFilter<FastFilter>(words);
    std::sort(words.begin(), words.end());
    words.erase(std::unique(words.begin(), words.end()), words.end());
    EXPECT_EQ(fast.WordCount(), static_cast<int>(words.size()));
    for (int t = 0; t < 20; ++t) {
        std::u16string text = randomText(100, 300);
        ASSERT_EQ(fast.FindAll(text).size(), ReferenceCount(text, words)) << U8(text);
        ASSERT_EQ(U8(fast.Replace(text, u'#')), U8(ReferenceMask(text, words, u'#'))) << U8(text);
    }
    // Every listed word is found in a text of its own (a shorter listed word may come first).
    for (size_t k = 0; k < words.size(); k += 37) {
        Words found = fast.FindAll(u"  " + words[k] + u"  ");
        ASSERT_NE(std::find(found.begin(), found.end(), words[k]), found.end()) << U8(words[k]);
    }
}

TEST(WordFilterTest, FastFilterRefusesWordsLongerThanSixteenUnits) {
    qvtest::LogCapture log;
    FastFilter f;
    ASSERT_TRUE(f.AddKey(u"qq"));
    const std::u16string sixteen = u"0123456789abcdef";
    const std::u16string seventeen = sixteen + u"g";

    EXPECT_FALSE(f.AddKey(seventeen));
    EXPECT_TRUE(log.Contains("参数最大16个字符"));
    EXPECT_EQ(f.MaxLength(), 2);
    EXPECT_EQ(f.WordCount(), 1);
    EXPECT_FALSE(f.HasBadWord(seventeen));
    EXPECT_FALSE(f.HasBadWord(u"0"));  // none of its units reached the masks

    std::string error;
    EXPECT_FALSE(f.AddKey(seventeen, &error));
    EXPECT_EQ(error, "参数最大16个字符");
    EXPECT_EQ(log.Count("参数最大16个字符"), 1u);  // a caller that takes the message logs it itself

    // The limit counts UTF-16 units: eight characters outside the BMP fill it, nine exceed it.
    std::u16string eightWide, nineWide;
    for (int i = 0; i < 8; ++i) eightWide += u"😀";
    nineWide = eightWide + u"😀";
    EXPECT_FALSE(f.AddKey(nineWide, &error));
    EXPECT_TRUE(f.AddKey(eightWide));
    EXPECT_TRUE(f.AddKey(sixteen));
    EXPECT_EQ(f.MaxLength(), 16);
    EXPECT_EQ(U8(f.Replace(u"x" + sixteen + u"x", u'*')), "x****************x");
    EXPECT_TRUE(f.HasBadWord(u"(" + eightWide + u")"));
}

TEST(WordFilterTest, FastFilterIsCaseSensitiveAndExact) {
    auto f = MakeFilter<FastFilter>({u"ab", u"坏蛋"});
    struct Case {
        const char16_t* text;
        bool bad;
    } cases[] = {{u"ab", true}, {u"AB", false}, {u"Ab", false}, {u"ａｂ", false}, {u"壞蛋", false}, {u"a b", false}};
    for (const auto& c : cases) EXPECT_EQ(f.HasBadWord(c.text), c.bad) << U8(c.text);
}

// ---------------------------------------------------------------------------------------------
// WordHelper

TEST(WordHelperTest, ToSenseWordNormalisesOneUnit) {
    struct Case {
        char16_t in, out;
    } cases[] = {
        {u'A', u'a'},   {u'Z', u'z'},     {u'a', u'a'},     {u'①', u'1'},   {u'⑨', u'9'},   {u'➂', u'3'},
        {u'⓪', u'0'},   {u'⑴', u'1'},     {u'⒐', u'9'},     {u'❶', u'1'},   {u'➒', u'9'},   {u'㈠', u'1'},
        {u'㈨', u'9'},  {u'⑩', u'⑩'},     {u'⑽', u'⑽'},     {u'Ｑ', u'q'},  {u'ｑ', u'q'},  {u'０', u'0'},
        {u'！', u'!'},  {0xFF00, u' '},   {0xFF5F, 0xFF5F}, {u'來', u'来'}, {u'丟', u'丢'}, {u'萬', u'万'},
        {u'万', u'万'}, {0x9FA6, 0x9FA6}, {u'é', u'é'},     {u'가', u'가'},
    };
    for (const auto& c : cases) EXPECT_EQ(WordHelper::ToSenseWord(c.in), c.out) << U8(std::u16string(1, c.in));
}

TEST(WordHelperTest, SimplifiedAndTraditionalTables) {
    EXPECT_EQ(U8(WordHelper::ToSimplifiedChinese(u"丟並亂來x")), "丢并乱来x");
    EXPECT_EQ(U8(WordHelper::ToTraditionalChinese(u"万与东个x")), "萬與東個x");
    // Characters without a mapping, and those outside U+4E00-U+9FA5, stay.
    EXPECT_EQ(U8(WordHelper::ToSimplifiedChinese(u"名字㐀ab")), "名字㐀ab");
    EXPECT_EQ(U8(WordHelper::ToTraditionalChinese(u"名字㐀ab")), "名字㐀ab");

    // The tables come from a published mapping: a few thousand entries differ, the rest map to
    // themselves, and most changed characters come back through the other table.
    int simplifiedChanged = 0, traditionalChanged = 0, roundTrips = 0;
    for (char32_t cp = 0x4E00; cp <= 0x9FA5; ++cp) {
        auto u = static_cast<char16_t>(cp);
        char16_t s = WordHelper::ToSimplified(u), t = WordHelper::ToTraditional(u);
        if (s != u) {
            ++simplifiedChanged;
            if (WordHelper::ToTraditional(s) == u) ++roundTrips;
        }
        if (t != u) ++traditionalChanged;
    }
    EXPECT_GT(simplifiedChanged, 2000);
    EXPECT_LT(simplifiedChanged, 4000);
    EXPECT_GT(traditionalChanged, 2000);
    EXPECT_LT(traditionalChanged, 4000);
    EXPECT_GT(roundTrips, simplifiedChanged / 2);
}

TEST(WordHelperTest, HasNontextAndRemoveNontext) {
    struct Case {
        const char16_t* text;
        bool nontext;
        const char16_t* removed;
    } cases[] = {
        {u"abc 123", false, u"abc 123"}, {u"a_b", true, u"a\u0001b"}, {u"한국", false, u"한국"},
        {u"ABC名字", false, u"ABC名字"},  // normalised before the test, kept as they were
        {u"ａｂ１", false, u"ａｂ１"},   {u"①壞", false, u"①壞"},     {u"", false, u""},
        {u"\u0001", false, u"\u0001"},   {u"hi!", true, u"hi\u0001"}, {u"😀", true, u"\u0001\u0001"},
        {u"é", true, u"\u0001"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(WordHelper::HasNontext(c.text), c.nontext) << U8(c.text);
        EXPECT_EQ(WordHelper::RemoveNontext(c.text), std::u16string(c.removed)) << U8(c.text);
    }
}

TEST(WordHelperTest, WidthDigitsAndSenseConversions) {
    EXPECT_EQ(U8(WordHelper::ToSBC(u"a b")), "ａ　ｂ");
    EXPECT_EQ(U8(WordHelper::ToDBC(u"ａ　ｂ")), "a b");
    EXPECT_EQ(U8(WordHelper::ToSBC(u"A~!")), "Ａ～！");
    EXPECT_EQ(WordHelper::ToSBC(u"a\nb"), u"ａ\nｂ");  // control characters have no full-width form
    EXPECT_EQ(U8(WordHelper::ToDBC(u"名字１２")), "名字12");
    EXPECT_EQ(U8(WordHelper::TransitionToNumberString(u"①②③ ❾⓪x")), "123 90x");
    EXPECT_EQ(U8(WordHelper::ToSenseIllegalWords(u"ＡＢ來①Z")), "ab来1z");
}

TEST(WordHelperTest, Utf8ConversionRoundTripsAndReplacesInvalidBytes) {
    const std::string mixed = "abc 名字 😀 é 𠀀";
    std::u16string units = WordHelper::ToUtf16(mixed);
    EXPECT_EQ(units, u"abc 名字 😀 é 𠀀");
    EXPECT_EQ(units.size(), 14u);  // two units for each character outside the BMP
    EXPECT_EQ(WordHelper::ToUtf8(units), mixed);

    struct Case {
        std::string in;
        std::u16string out;
    } cases[] = {
        {"\xC0\x80", u"\uFFFD\uFFFD"},                      // overlong NUL
        {"a\xE4\xBD", u"a\uFFFD"},                          // cut short
        {"\xE4\xBDx", u"\uFFFDx"},                          // broken in the middle
        {"\xED\xA0\x80", u"\uFFFD\uFFFD\uFFFD"},            // an encoded surrogate
        {"\xF4\x90\x80\x80", u"\uFFFD\uFFFD\uFFFD\uFFFD"},  // above U+10FFFF
        {"\xFF", u"\uFFFD"},
        {"\x80z", u"\uFFFDz"},
    };
    for (const auto& c : cases) EXPECT_EQ(WordHelper::ToUtf16(c.in), c.out);

    EXPECT_EQ(WordHelper::ToUtf8(std::u16string(1, char16_t{0xD800})), "\xEF\xBF\xBD");
    EXPECT_EQ(WordHelper::ToUtf8(u"x\xDC00y"), "x\xEF\xBF\xBDy");
}

}  // namespace

// Word filters over 1 MB of mixed text (ASCII words, ideographs, digits, punctuation, emoji and a
// sprinkling of listed words) against a 10,000-word list. Throughput counts the UTF-8 bytes of
// the text; the filters get the UTF-16 form, converted once outside the timed loop, except the
// service benchmark, which includes both conversions.
#include <benchmark/benchmark.h>

#include <nlohmann/json.hpp>
#include <random>
#include <string>
#include <vector>

#include "foundation/BadWordFilter.h"
#include "foundation/FastFilter.h"
#include "foundation/HashFilter.h"
#include "foundation/TrieFilter.h"
#include "foundation/WordHelper.h"

namespace {

using qv::WordHelper;

// A lower bound: the text grows by whole chunks until its UTF-8 size reaches 1,048,576 bytes, so
// the real size is a little above it.
constexpr size_t kTextBytes = 1 << 20;
constexpr int kWordCount = 10000;

// The two text members hold the same text in two encodings. Filters that work on UTF-16 read
// units, while text feeds the service and gives the byte count for throughput.
struct Corpus {
    std::vector<std::u16string> words;
    std::string text;  // UTF-8
    std::u16string units;
};

// Ideographs are drawn from a pool of 3000, so listed words and text share their characters
// about as often as a real list and real chat do.
char16_t Ideograph(std::mt19937& rng) {
    // Gives 0x4E00 to 0x59B7, as both ends of the distribution are included. Each is one UTF-16
    // unit but three UTF-8 bytes.
    return static_cast<char16_t>(0x4E00 + std::uniform_int_distribution<int>(0, 2999)(rng));
}

// Both length limits are included. The 'a' fill only sets the length; every unit is then
// overwritten.
std::u16string AsciiWord(std::mt19937& rng, int minLen, int maxLen) {
    std::u16string w(std::uniform_int_distribution<int>(minLen, maxLen)(rng), u'a');
    for (auto& u : w) u = static_cast<char16_t>(u'a' + std::uniform_int_distribution<int>(0, 25)(rng));
    return w;
}

// Built once, on the first call, and shared by all the benchmarks here, so they read the same
// words and text. The fixed seed also repeats the corpus from run to run of one build. Any added
// or reordered draw from rng changes everything generated after it.
const Corpus& GetCorpus() {
    static const Corpus corpus = [] {
        Corpus c;
        std::mt19937 rng(20240611);
        for (int i = 0; i < kWordCount; ++i) {
            // Even indices give 5,000 ASCII words of 4 to 10 letters, odd ones 5,000 words of 2 to
            // 4 ideographs. Repeats are not filtered out, so the number of distinct words can be
            // below 10,000.
            if (i % 2 == 0) {
                c.words.push_back(AsciiWord(rng, 4, 10));
            } else {
                std::u16string w(std::uniform_int_distribution<int>(2, 4)(rng), u' ');
                for (auto& u : w) u = Ideograph(rng);
                c.words.push_back(w);
            }
        }
        std::u16string text;
        size_t bytes = 0;
        std::uniform_int_distribution<int> kind(0, 99);
        while (bytes < kTextBytes) {
            std::u16string chunk;
            for (int t = 0; t < 256; ++t) {
                // One roll from 0 to 99 picks the token by cumulative limits: 45% ASCII words, 35%
                // ideograph runs, 8% numbers, 6% punctuation, 2% emoji and 4% listed words. A roll
                // of 82, for example, fails the tests for 45 and 80 and gives a number.
                int k = kind(rng);
                if (k < 45) {
                    chunk += AsciiWord(rng, 1, 9);
                } else if (k < 80) {
                    int n = std::uniform_int_distribution<int>(1, 6)(rng);
                    for (int j = 0; j < n; ++j) chunk += Ideograph(rng);
                } else if (k < 88) {
                    chunk += WordHelper::ToUtf16(std::to_string(rng() % 100000));
                } else if (k < 94) {
                    chunk += u",.!?"[rng() % 4];
                } else if (k < 96) {
                    // Appended as a string because this character takes a surrogate pair, two
                    // units, and does not fit in one char16_t.
                    chunk += u"😀";
                } else {
                    chunk += c.words[rng() % c.words.size()];
                }
                // The space keeps neighbouring tokens from running together into words that nobody
                // drew.
                chunk += u' ';
            }
            // Only the new chunk is converted for its size, so the growing text is not encoded
            // again each time round.
            bytes += WordHelper::ToUtf8(chunk).size();
            text += chunk;
        }
        c.units = text;
        c.text = WordHelper::ToUtf8(text);
        return c;
    }();
    return corpus;
}

// Works for any default-constructible filter with AddKey, so each type is loaded with the same
// words in the same order.
template <typename Filter>
Filter Build() {
    Filter f;
    for (const auto& w : GetCorpus().words) f.AddKey(w);
    return f;
}

template <typename Filter>
void BM_Replace(benchmark::State& state) {
    const Corpus& c = GetCorpus();
    // The library may call this function several times while it settles on an iteration count. The
    // static, one per Filter type, keeps the build to the first call and out of the timed loop.
    static const Filter filter = Build<Filter>();
    for (auto _ : state) {
        std::u16string masked = filter.Replace(c.units, u'*');
        benchmark::DoNotOptimize(masked.data());
    }
    // Counts UTF-8 bytes although the input is UTF-16, so these figures share a unit with the
    // service benchmark's.
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(c.text.size()));
}

void BM_FastFilter_FindAll(benchmark::State& state) {
    const Corpus& c = GetCorpus();
    static const auto filter = Build<qv::FastFilter>();
    // Holds the count from the latest round. The text and filter do not change, so it describes
    // them and is not a running total.
    size_t found = 0;
    for (auto _ : state) {
        auto words = filter.FindAll(c.units);
        found = words.size();
        benchmark::DoNotOptimize(words.data());
    }
    state.counters["found"] = static_cast<double>(found);
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(c.text.size()));
}

// A clean text: HasBadWord has to scan all of it.
void BM_FastFilter_HasBadWord_Clean(benchmark::State& state) {
    const Corpus& c = GetCorpus();
    static const auto filter = Build<qv::FastFilter>();
    // Made by the filter itself, so it must come after the filter is built. Listed words turn into
    // spaces while the rest of the mix stays.
    static const std::u16string clean = filter.Replace(c.units, u' ');
    for (auto _ : state) benchmark::DoNotOptimize(filter.HasBadWord(clean));
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(c.text.size()));
}

void BM_BadWordFilter_Filter_Utf8(benchmark::State& state) {
    const Corpus& c = GetCorpus();
    auto& service = qv::BadWordFilter::Instance();
    // The service is one shared instance, so it is initialised on the first call only, and the
    // result is kept: after a failure, later calls skip as well.
    static const bool ready = [&] {
        nlohmann::json table = {{"id", nlohmann::json::array()}, {"string", nlohmann::json::array()}};
        for (int i = 0; i < kWordCount; ++i) {
            // The table is stored by columns: entry i of "id" belongs to entry i of "string", so
            // both must be pushed together. Ids start at 1, giving word 0 the id 1.
            table["id"].push_back(i + 1);
            table["string"].push_back(WordHelper::ToUtf8(c.words[i]));
        }
        return service.Initialize(table.dump(), R"({"id":[1],"from":["0"],"to":["FFFF"]})");
    }();
    if (!ready) {
        state.SkipWithError("service failed to initialise");
        return;
    }
    for (auto _ : state) {
        std::string masked = service.Filter(c.text, u'*');
        benchmark::DoNotOptimize(masked.data());
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(c.text.size()));
}

// The three filters run the same template over the same corpus, so their times can be compared
// directly.
BENCHMARK_TEMPLATE(BM_Replace, qv::FastFilter)->Unit(benchmark::kMillisecond);
BENCHMARK_TEMPLATE(BM_Replace, qv::TrieFilter)->Unit(benchmark::kMillisecond);
BENCHMARK_TEMPLATE(BM_Replace, qv::HashFilter)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FastFilter_FindAll)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FastFilter_HasBadWord_Clean)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BadWordFilter_Filter_Utf8)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();

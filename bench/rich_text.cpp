// Rebuilding a chat text of 2,000 UTF-16 units holding 50 emoji codes and 5 links: the emoji
// text (markup scan, link display text, picture quads, link boxes) beside the engine's plain
// text laying out the same display text, both over the packaged font in a 600 × 2,000 box.
// Each iteration swaps between two strings that differ in one unit, so both lay out again.
// The emoji text should stay within 1.5 times the plain text's time.
#include <benchmark/benchmark.h>

#include <string>

#include "engine/core/GameObject.h"
#include "engine/core/Utf.h"
#include "engine/runtime/Runtime.h"
#include "engine/ui/Font.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "widgets/EmojiConfigUtils.h"
#include "widgets/EmojiText.h"

namespace {

constexpr size_t kUnits = 2000;

void UseEmojiTable() {
    qv::EmojiConfigUtils::SetBytesReader([](const std::string&) -> std::optional<std::vector<uint8_t>> {
        std::string rows = "[";
        for (int i = 0; i < 10; ++i) {
            if (i) rows += ",";
            rows += R"({"Key":"[e0)" + std::to_string(i) + R"(]","X":)" + std::to_string(i * 0.0625) +
                    R"(,"Y":0,"Size":0.0625})";
        }
        rows += "]";
        return std::vector<uint8_t>(rows.begin(), rows.end());
    });
    qv::EmojiConfigUtils::Clear();
}

// 50 codes and 5 links spread over words, padded with words to 2,000 units.
std::string ChatText(char variant) {
    std::string s;
    int code = 0, link = 0;
    for (int word = 0; s.size() < kUnits - 40; ++word) {
        if (word % 7 == 3 && code < 50) {
            s += "[e0" + std::to_string(code++ % 10) + "] ";
        } else if (word % 50 == 25 && link < 5) {
            s += "<a href=item_" + std::to_string(link++) + ">the sword</a> ";
        } else {
            s += "chat";
            s += static_cast<char>('a' + word % 26);
            s += ' ';
        }
    }
    while (code < 50) s += "[e0" + std::to_string(code++ % 10) + "]";
    while (s.size() < kUnits) s += 'x';
    s.resize(kUnits);
    s.back() = variant;
    return s;
}

template <class T>
T* MakeText() {
    auto* go = engine::GameObject::Create("chat");
    auto* rt = engine::RectTransform::Ensure(go);
    rt->SetPivot({0, 1});
    rt->SetSizeDelta({600, 2000});
    auto* t = go->AddComponent<T>();
    t->SetFont(engine::Font::GetDefault());
    t->SetFontSize(20);
    return t;
}

void BM_EmojiTextRebuild(benchmark::State& state) {
    engine::Runtime::Initialize();
    UseEmojiTable();
    auto* t = MakeText<qv::EmojiText>();
    t->SetIsHandleHref(true);
    const std::string texts[2] = {ChatText('y'), ChatText('z')};
    int k = 0;
    for (auto _ : state) {
        t->SetText(texts[k ^= 1]);
        t->Rebuild();
        benchmark::DoNotOptimize(t->mesh().vertices.data());
    }
    state.counters["links"] = static_cast<double>(t->links().size());
    state.counters["units"] = static_cast<double>(t->displayText().size());
    qv::EmojiConfigUtils::SetBytesReader({});
    engine::Runtime::Shutdown();
}
BENCHMARK(BM_EmojiTextRebuild)->Unit(benchmark::kMicrosecond);

void BM_TextRebuild(benchmark::State& state) {
    engine::Runtime::Initialize();
    UseEmojiTable();
    // The same display text the emoji text lays out (links shown as their text).
    auto* probe = MakeText<qv::EmojiText>();
    probe->SetIsHandleHref(true);
    std::string texts[2];
    for (int i = 0; i < 2; ++i) {
        probe->SetText(ChatText(i ? 'z' : 'y'));
        probe->Rebuild();
        texts[i] = engine::Utf16ToUtf8(probe->displayText());
    }
    auto* t = MakeText<engine::Text>();
    int k = 0;
    for (auto _ : state) {
        t->SetText(texts[k ^= 1]);
        t->Rebuild();
        benchmark::DoNotOptimize(t->mesh().vertices.data());
    }
    state.counters["units"] = static_cast<double>(engine::Utf8ToUtf16(texts[0]).size());
    qv::EmojiConfigUtils::SetBytesReader({});
    engine::Runtime::Shutdown();
}
BENCHMARK(BM_TextRebuild)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();

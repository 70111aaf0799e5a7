/*
 * Checks UtilityHelp and the text classes beside it: duration and date texts, ticks, percentages,
 * file reads, walks over object trees and form posts. Most tests are tables of inputs and expected
 * results, and where a failure is logged the captured log is checked too, since the fallback value
 * can look like a normal one. Tests that depend on the current time or time zone install a manual
 * clock. The post tests start an HTTP server on a thread of their own, and the requests move on
 * only while RunUntil ticks frames.
 */
#include <gtest/gtest.h>
#include <httplib.h>

#include <chrono>
#include <cmath>
#include <string>
#include <thread>
#include <vector>

#include "engine/core/Clock.h"
#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "foundation/StringBuilderExtension.h"
#include "foundation/StringJoiner.h"
#include "foundation/UtilityHelp.h"
#include "tests/foundation/test_files.h"
#include "tests/support/EngineTest.h"
#include "tests/support/LoopbackServer.h"

namespace {

using qv::UtilityHelp;

class UtilityTest : public qvtest::EngineTest {};

// Five layouts of the same seconds. The first three leave out an hour of zero even when there are
// days, so one day is "1:00:00" while one hour is "01:00:00"; only the padding tells them apart.
// The fourth drops zero parts altogether. The last two show the two largest units, and without
// letters their digits simply run together: 60 s is 1 and 0, giving "10", the same text as for
// 3600 s.
TEST_F(UtilityTest, DurationTexts) {
    struct Case {
        int32_t seconds;
        const char* colonLetters;
        const char* colon;
        const char* dhms;
        const char* chinese;
        const char* hmsLetters;
        const char* hms;
    };
    const Case cases[] = {
        {0, "00m00s", "00:00", "0m0s", "", "0", "0"},
        {59, "00m59s", "00:59", "0m59s", "59s", "59s", "59"},
        {60, "01m00s", "01:00", "1m0s", "1m", "1m0s", "10"},
        {61, "01m01s", "01:01", "1m1s", "1m1s", "1m1s", "11"},
        {3600, "01h00m00s", "01:00:00", "1h0m0s", "1h", "1h0m", "10"},
        {3601, "01h00m01s", "01:00:01", "1h0m1s", "1h1s", "1h0m", "10"},
        {3661, "01h01m01s", "01:01:01", "1h1m1s", "1h1m1s", "1h1m", "11"},
        {7200, "02h00m00s", "02:00:00", "2h0m0s", "2h", "2h0m", "20"},
        {86400, "1d00m00s", "1:00:00", "1d0m0s", "1d", "1d", "1"},
        {86459, "1d00m59s", "1:00:59", "1d0m59s", "1d59s", "1d", "1"},
        {90061, "1d01h01m01s", "1:01:01:01", "1d1h1m1s", "1d1h1m1s", "1d1h", "11"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(UtilityHelp::GetDetailTimeSringWithDHMS_colon(c.seconds, true), c.colonLetters) << c.seconds;
        EXPECT_EQ(UtilityHelp::GetDetailTimeSringWithDHMS_colon(c.seconds, false), c.colon) << c.seconds;
        EXPECT_EQ(UtilityHelp::GetDetailTimeSringWithDHMS(c.seconds), c.dhms) << c.seconds;
        EXPECT_EQ(UtilityHelp::GetDetailTimeSringWithChineseDHMS(c.seconds), c.chinese) << c.seconds;
        EXPECT_EQ(UtilityHelp::GetDetailTimeSringWithHMS(c.seconds, true), c.hmsLetters) << c.seconds;
        EXPECT_EQ(UtilityHelp::GetDetailTimeSringWithHMS(c.seconds, false), c.hms) << c.seconds;
    }
}

// The suffixes d, h and m work in both cases, and a bare number is taken as seconds. An "s" suffix
// is not known and fails. "--" means 0 without a log entry, unlike the other texts that yield 0.
// 30000 days are 2592000000 s, more than the 2147483647 that 32 bits can hold.
TEST_F(UtilityTest, PeriodSeconds) {
    struct Case {
        const char* text;
        int32_t seconds;
        bool logged;
    };
    const Case cases[] = {
        {"--", 0, false},   {"2d", 172800, false}, {"3D", 259200, false}, {"2h", 7200, false},
        {"5M", 300, false}, {"90", 90, false},     {"-5m", -300, false},  {"10s", 0, true},
        {"xd", 0, true},    {"d", 0, true},        {"", 0, true},         {"30000d", 0, true},  // beyond 32 bits
    };
    for (const Case& c : cases) {
        // Cleared per row, or one logged failure would make the following rows look logged too.
        log.Clear();
        EXPECT_EQ(UtilityHelp::GetPeriodSeconds(c.text), c.seconds) << c.text;
        EXPECT_EQ(log.Contains("GetPeriodSeconds:"), c.logged) << c.text;
    }
}

TEST_F(UtilityTest, ConvertDateTimeFromTexts) {
    // Parts need no leading zeros, and both texts must have three of them.
    const auto ticks = UtilityHelp::ConvertDateTime("2024-1-5", "7:08:09");
    ASSERT_TRUE(ticks.has_value());
    EXPECT_EQ(*ticks, *UtilityHelp::TicksFromDateTime({2024, 1, 5, 7, 8, 9, 0}));
    EXPECT_EQ(UtilityHelp::FormatDate(*ticks), "2024-01-05");

    // Not three parts: logged, the current UTC time.
    auto clock = engine::Clock::InstallManual();
    // Local time is moved one hour away from UTC, so a fallback to local time would fail the
    // comparison. The manual clock also stands still between the two readings.
    clock->SetLocalOffsetTicks(3600LL * engine::Clock::kTicksPerSecond);
    EXPECT_EQ(UtilityHelp::ConvertDateTime("2024-1", "7:08:09"), engine::Clock::UtcNowTicks());
    EXPECT_TRUE(log.Contains("ConvertDateTime : 2024-1  7:08:09"));

    // Malformed parts are a logged empty result.
    for (auto [date, time] : {std::pair{"2024-x-5", "1:2:3"}, std::pair{"2024-2-30", "1:2:3"},
                              std::pair{"2024-1-5", "25:00:00"}, std::pair{"0-1-1", "0:0:0"}}) {
        log.Clear();
        EXPECT_FALSE(UtilityHelp::ConvertDateTime(date, time).has_value()) << date << " " << time;
        EXPECT_TRUE(log.Contains("[UtilityHelp] ConvertDateTime")) << date << " " << time;
    }
}

// This overload takes the day from the ticks and replaces the time of day completely, including
// the 1234 ticks below the second. A time without three parts returns the input unchanged, whereas
// an impossible minute gives no value.
TEST_F(UtilityTest, ConvertDateTimeKeepsTheDate) {
    const int64_t day = *UtilityHelp::TicksFromDateTime({2024, 3, 1, 23, 59, 59, 1234});
    EXPECT_EQ(UtilityHelp::ConvertDateTime(day, "6:30:00"), UtilityHelp::TicksFromDateTime({2024, 3, 1, 6, 30, 0, 0}));
    EXPECT_EQ(UtilityHelp::ConvertDateTime(day, "6:30"), day);
    EXPECT_TRUE(log.Contains("ConvertDateTime : 6:30"));
    EXPECT_FALSE(UtilityHelp::ConvertDateTime(day, "6:61:00").has_value());
}

TEST_F(UtilityTest, CalendarTicksRoundTrip) {
    // 2024-01-01 00:00:00 is 638396640000000000 ticks.
    EXPECT_EQ(UtilityHelp::TicksFromDateTime({2024, 1, 1, 0, 0, 0, 0}), 638396640000000000LL);
    // Ticks count from the first day of year 1, ten million to the second, so the largest fraction
    // is 9999999. The top of the range is the last tick of the year 9999.
    EXPECT_EQ(UtilityHelp::TicksFromDateTime({1, 1, 1, 0, 0, 0, 0}), 0);
    EXPECT_EQ(UtilityHelp::TicksFromDateTime({9999, 12, 31, 23, 59, 59, 9999999}), UtilityHelp::MaxTicks);
    // Both ends of the range plus two days in leap years; 730119 days after the start is
    // 2000-01-01, a century year that does have a 29 February.
    for (int64_t t :
         {int64_t(0), int64_t(638396640000000000LL), UtilityHelp::MaxTicks, int64_t(730119LL * 864000000000LL)}) {
        EXPECT_EQ(UtilityHelp::TicksFromDateTime(UtilityHelp::DateTimeFromTicks(t)), t);
    }
    struct Case {
        const char* text;
        bool ok;
    };
    // Dashes and slashes both separate the date, and month and day may have one digit, but the
    // year needs four. A time needs at least hours and minutes, and a point after the seconds must
    // be followed by a digit.
    const Case cases[] = {{"2024-03-01", true},
                          {"2024/3/1", true},
                          {"2024-03-01 12:30", true},
                          {"2024-03-01T12:30:05", true},
                          {"2024-03-01 12:30:05.5", true},
                          {"2024-02-30", false},
                          {"24-03-01", false},
                          {"2024-03-01 12", false},
                          {"2024-03-01 12:30:05.", false},
                          {"tomorrow", false},
                          {"", false}};
    for (const Case& c : cases) EXPECT_EQ(UtilityHelp::ParseDateTime(c.text).has_value(), c.ok) << c.text;
    // The fraction is scaled to ticks: .5 is half of ten million, thus 5000000.
    EXPECT_EQ(UtilityHelp::ParseDateTime("2024-03-01 12:30:05.5"),
              UtilityHelp::TicksFromDateTime({2024, 3, 1, 12, 30, 5, 5000000}));
}

TEST_F(UtilityTest, LocalTimeFromSeconds) {
    auto clock = engine::Clock::InstallManual();
    // Five hours behind UTC carries the result over midnight, a month and a year, so a shift
    // applied to the hour alone would show.
    clock->SetLocalOffsetTicks(-5 * 3600 * engine::Clock::kTicksPerSecond);
    // 2024-01-01 00:00:00 UTC is 2023-12-31 19:00:00 at UTC-5.
    EXPECT_EQ(UtilityHelp::GetLocalDTBySec(1704067200.0), UtilityHelp::TicksFromDateTime({2023, 12, 31, 19, 0, 0, 0}));
    // Fractions of a second survive the conversion. Taking the difference cancels the start date
    // and the zone offset.
    EXPECT_EQ(UtilityHelp::GetLocalDTBySec(0.5) - UtilityHelp::GetLocalDTBySec(0), engine::Clock::kTicksPerSecond / 2);
}

// A positive width pads on the left and a negative one on the right; 999999 characters plus two
// brackets make 1000001. Wider fields are copied as they stand, which avoids building a text of
// two billion characters. -2147483648 is a case of its own, as its positive counterpart does not
// fit into 32 bits.
TEST(StringFormatBoundsTest, HugeAlignmentIsCopiedUnchanged) {
    EXPECT_EQ(qv::StringFormat::FormatArgs("[{0,5}]", "ab"), "[   ab]");
    EXPECT_EQ(qv::StringFormat::FormatArgs("[{0,-999999}]", "x").size(), 1000001u);
    EXPECT_EQ(qv::StringFormat::FormatArgs("[{0,2000000000}]", "x"), "[{0,2000000000}]");
    EXPECT_EQ(qv::StringFormat::FormatArgs("[{0,-2147483648}]", "x"), "[{0,-2147483648}]");
}

// A zero divisor and NaN give 0, and results above 1 are cut to 1. Integer arguments are divided
// as floats, otherwise 1 of 3 would be 0.
TEST_F(UtilityTest, PercentsColoursAndLists) {
    EXPECT_EQ(UtilityHelp::GetPercent(5, 0), 0.0f);
    EXPECT_EQ(UtilityHelp::GetPercent(0, 5), 0.0f);
    EXPECT_EQ(UtilityHelp::GetPercent(150, 100), 1.0f);
    EXPECT_EQ(UtilityHelp::GetPercent(1, 3), 1.0f / 3.0f);
    EXPECT_EQ(UtilityHelp::GetPercent(0.5f, 2.0f), 0.25f);
    EXPECT_EQ(UtilityHelp::GetPercent(0.5f, 0.0f), 0.0f);
    EXPECT_EQ(UtilityHelp::GetPercent(std::nanf(""), 1.0f), 0.0f);
    EXPECT_EQ(UtilityHelp::RGB16Str(1, 2, 3), "123");
    EXPECT_EQ(UtilityHelp::RGB16Str(255, 255, 255), "FFFFFF");
    // Channels are written in hex without padding: 255, 0, 10 become FF, 0 and A. The text can
    // thus be shorter than six digits and cannot be split back into its channels with certainty.
    EXPECT_EQ(UtilityHelp::RGB16Str(255, 0, 10), "FF0A");
    const engine::Color c = UtilityHelp::RGBColor(255, 51, 0);
    EXPECT_FLOAT_EQ(c.r, 1.0f);
    // Channels are divided by 255, so 51 becomes 0.2, and alpha is set to 1.
    EXPECT_FLOAT_EQ(c.g, 0.2f);
    EXPECT_FLOAT_EQ(c.a, 1.0f);
    const std::vector<int32_t> values{3, -1, 9, 2};
    EXPECT_EQ(UtilityHelp::GetMaxValueFromList(&values), 9);
    const std::vector<int32_t> empty;
    EXPECT_EQ(UtilityHelp::GetMaxValueFromList(&empty), 0);
    EXPECT_EQ(UtilityHelp::GetMaxValueFromList(nullptr), 0);
    // The null list and the empty one are both logged; the -1 in the list above shows that
    // negative entries are legal, so 0 alone is no sign of failure.
    EXPECT_EQ(log.Count("GetMaxValueFromList Error: valueList == null or valueList.Count == 0"), 2u);
    EXPECT_EQ(UtilityHelp::GetMd5Hash(""), "d41d8cd98f00b204e9800998ecf8427e");
    EXPECT_EQ(UtilityHelp::GetMd5Hash("abc"), "900150983cd24fb0d6963f7d28e17f72");
}

TEST_F(UtilityTest, TextLengthsCountCharacters) {
    // Three characters, though UTF-8 needs 1 + 2 + 3 = 6 bytes for them.
    EXPECT_EQ(UtilityHelp::GetStringLength("añ世"), 3);
    std::string out;
    // The limit is not measured in UTF-8 bytes, as the whole text has just 7 and would fit into
    // 10. The results match a cost of 3 per character: 10 has room for three characters, 15 for
    // all five. A multi-byte character is not cut in half.
    UtilityHelp::GetStringByteLenWithMaxLen("ab世de", 10, out);
    EXPECT_EQ(out, "ab世");
    UtilityHelp::GetStringByteLenWithMaxLen("ab世de", 15, out);
    EXPECT_EQ(out, "ab世de");
    UtilityHelp::GetStringByteLenWithMaxLen("abc", 2, out);
    EXPECT_EQ(out, "");
}

TEST_F(UtilityTest, FileReads) {
    const std::string utf16 = tempDir + "/u16.txt", raw = tempDir + "/raw.bin";
    // The literal is split because a hex escape takes as many hex digits as follow, and the "a"
    // would become part of \xFE. The length of 6 is given because the text contains zero bytes, at
    // which a plain C string would end.
    ASSERT_TRUE(qvtest::WriteText(utf16, std::string_view("\xFF\xFE"
                                                          "a\0\xE9\0",
                                                          6)));
    ASSERT_TRUE(qvtest::WriteText(raw, std::string_view("\xEF\xBB\xBFok")));
    // Despite its name this read decodes: the UTF-16 text comes back as UTF-8 without its byte
    // order mark, so E9 turns into C3 A9.
    auto text = UtilityHelp::ReadAllBytes(utf16);
    ASSERT_TRUE(text.has_value());
    EXPECT_EQ(std::string(text->begin(), text->end()), "a\xC3\xA9");
    auto noBom = UtilityHelp::ReadAllBytes(raw);
    EXPECT_EQ(std::string(noBom->begin(), noBom->end()), "ok");
    // The second read returns the stored bytes, the three of the mark included.
    auto stored = UtilityHelp::ReadAllBytes2(raw);
    EXPECT_EQ(stored->size(), 5u);
    EXPECT_TRUE(UtilityHelp::CheckFileExists(raw));
    // A folder does not count as a file.
    EXPECT_FALSE(UtilityHelp::CheckFileExists(tempDir));
    EXPECT_FALSE(UtilityHelp::ReadAllBytes(tempDir + "/missing").has_value());
}

// A type of its own, so no object carries it before GetOrAddComponent adds it.
struct Marker : engine::Component {};

TEST_F(UtilityTest, SubtreeWalksAreDepthFirst) {
    // root -> a -> (x, b), b ; searching b finds a's child first.
    engine::GameObject* root = engine::GameObject::Create("root");
    engine::GameObject* a = engine::GameObject::Create("a");
    engine::GameObject* ax = engine::GameObject::Create("x");
    engine::GameObject* ab = engine::GameObject::Create("b");
    engine::GameObject* b = engine::GameObject::Create("b");
    // The order of these calls sets the order of the siblings, on which the expected walk below
    // depends.
    a->transform()->SetParent(root->transform());
    ax->transform()->SetParent(a->transform());
    ab->transform()->SetParent(a->transform());
    b->transform()->SetParent(root->transform());
    EXPECT_EQ(UtilityHelp::FindObjectInChildren(root->transform(), "b"), ab);
    EXPECT_EQ(UtilityHelp::FindInChildren(root->transform(), "root"), nullptr);  // the node itself is not compared
    EXPECT_EQ(UtilityHelp::FindInChildren(nullptr, "b"), nullptr);
    EXPECT_EQ(UtilityHelp::FindObjectInChildren(root->transform(), "none"), nullptr);

    std::vector<std::string> order;
    // Unlike the name search, this walk includes the starting object, and it visits a parent
    // before its children.
    UtilityHelp::ForeachChildDo(root, [&](engine::GameObject* o) { order.push_back(o->name()); });
    EXPECT_EQ(order, (std::vector<std::string>{"root", "a", "x", "b", "b"}));
    UtilityHelp::ForeachChildDo(nullptr, nullptr);
    EXPECT_TRUE(log.Contains("ForeachChildDo"));

    // The starting object is switched off as well, not just its children.
    UtilityHelp::SetChildrenActive(root, false);
    for (auto* o : {root, a, ax, ab, b}) EXPECT_FALSE(o->activeSelf()) << o->name();
    UtilityHelp::SetChildrenActive(nullptr, true);
    EXPECT_TRUE(log.Contains("SetChildrenActive"));

    Marker* m = UtilityHelp::GetOrAddComponent<Marker>(a);
    ASSERT_NE(m, nullptr);
    // The second call returns the component that is there already and adds no other.
    EXPECT_EQ(UtilityHelp::GetOrAddComponent<Marker>(a), m);
    EXPECT_EQ(UtilityHelp::GetOrAddComponent<Marker>(nullptr), nullptr);
}

TEST_F(UtilityTest, StringJoinerGrowsInPlace) {
    qv::StringJoiner a = "a";
    // The operator appends to its left operand and returns that same object, unlike + on
    // std::string. A chain such as the one below therefore takes effect even though its result is
    // dropped.
    qv::StringJoiner& same = a + "b";
    EXPECT_EQ(&same, &a);
    EXPECT_EQ(a.ToString(), "ab");
    a + 12 + std::string("_x") + 1.5;
    EXPECT_EQ(std::string(a), "ab12_x1.5");
    qv::StringJoiner upper = "AB";
    // Returns a new joiner and leaves the original as it was.
    qv::StringJoiner lower = upper.ToLower();
    EXPECT_EQ(upper.ToString(), "AB");
    EXPECT_EQ(lower.ToString(), "ab");
    qv::StringJoiner r = "a_b_c_b";
    r.Replace("b", "xy");
    EXPECT_EQ(r.ToString(), "a_xy_c_xy");
    // The last two arguments are start and count. The range 0 to 2 covers "a_x", so only the first
    // underscore changes.
    r.Replace('_', '-', 0, 3);
    EXPECT_EQ(r.ToString(), "a-xy_c_xy");
    // Starting at index 4 skips the "xy" at index 2, and a count reaching past the end is cut to
    // the rest of the text.
    r.Replace("xy", "Q", 4, 100);
    EXPECT_EQ(r.ToString(), "a-xy_c_Q");
    r.Replace('_', '.');
    EXPECT_EQ(r.ToString(), "a-xy.c.Q");
    EXPECT_EQ(qv::StringJoiner("añ").Length(), 2);

    std::string buffer(1000, 'x');
    qv::StringBuilderExtension::Clear(buffer);
    EXPECT_TRUE(buffer.empty());
    // The memory has to be released too; std::string::clear on its own would usually keep the
    // capacity.
    EXPECT_LT(buffer.capacity(), 1000u);
}

// Adds a local HTTP server to the fixture. The members are used by the listening thread, so it
// must be finished before they are destroyed.
class PostWWWTest : public UtilityTest {
protected:
    void SetUp() override {
        UtilityTest::SetUp();
        // The route is registered before the server starts to listen. It sends the body back, so a
        // test can read from the answer what was posted.
        server.Post("/form", [](const httplib::Request& req, httplib::Response& res) {
            std::string body = req.body;
            res.set_content("got " + body, "text/plain");
        });
        port = qvtest::ServeOnLoopback(server, thread);
        // A fatal failure here skips the test body, but TearDown still runs.
        ASSERT_GT(port, 0);
    }
    void TearDown() override {
        // Stopping comes first, since join would otherwise wait for a thread that keeps listening.
        // The joinable check covers a SetUp that failed before the thread was started, where join
        // would throw.
        server.stop();
        if (thread.joinable()) thread.join();
        UtilityTest::TearDown();
    }
    // Ticks frames (the runtime polls the web requests) until done or a generous cap.
    bool RunUntil(const std::function<bool()>& done) {
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        while (!done()) {
            // Returning false makes the caller's ASSERT fail after 30 s, so a lost answer does not
            // hang the run.
            if (std::chrono::steady_clock::now() > end) return false;
            Tick();
            // Gives the server thread time to answer between two frames.
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return true;
    }
    httplib::Server server;
    std::thread thread;
    int port = 0;
};

// Coroutines are started on a component, and this one has no behaviour that could interfere.
struct Runner : engine::Component {};

TEST_F(PostWWWTest, PostsFieldsInOrderAndCallsBack) {
    engine::GameObject* host = engine::GameObject::Create("poster");
    Runner* runner = host->AddComponent<Runner>();
    std::string answer;
    bool called = false;
    // Mixes texts and a number; the "&" in the last value has to arrive as %26, or the server
    // would read it as the start of a new field.
    UtilityHelp::PostFields fields{{"user", "ana"}, {"app", 7}, {"channel", "c&d"}};
    runner->StartCoroutine(
        UtilityHelp::PostWWW("http://127.0.0.1:" + std::to_string(port) + "/form", fields, [&](engine::WebRequest& r) {
            called = true;
            // The text is copied inside the callback, because the request is only handed over by
            // reference.
            answer = r.text();
        }));
    // The callback writes to locals of this test, so the wait must succeed before they are read.
    ASSERT_TRUE(RunUntil([&] { return called; }));
    EXPECT_EQ(answer, "got user=ana&app=7&channel=c%26d");
    // No frame runs after the wait, so the entry must be written by the end of the frame that
    // makes the callback.
    EXPECT_TRUE(log.Contains("request result :got user=ana"));
}

TEST_F(PostWWWTest, ErrorIsLoggedAndTheCallbackStillRuns) {
    engine::GameObject* host = engine::GameObject::Create("poster");
    Runner* runner = host->AddComponent<Runner>();
    bool called = false;
    // No route exists for this path, so the server answers with an error status. The callback must
    // run all the same, since callers wait for it to learn that the request is over.
    runner->StartCoroutine(UtilityHelp::PostWWW("http://127.0.0.1:" + std::to_string(port) + "/missing", std::nullopt,
                                                [&](engine::WebRequest&) { called = true; }));
    ASSERT_TRUE(RunUntil([&] { return called; }));
    EXPECT_TRUE(log.Contains("error is :"));
    // Without a callback the task simply ends.
    runner->StartCoroutine(
        UtilityHelp::PostWWW("http://127.0.0.1:" + std::to_string(port) + "/form", std::nullopt, nullptr));
    // With no callback the log is the one sign that the request has finished. "got " comes from
    // the /form route, so the failed request above cannot satisfy this wait.
    ASSERT_TRUE(RunUntil([&] { return log.Contains("request result :got "); }));
}

}  // namespace

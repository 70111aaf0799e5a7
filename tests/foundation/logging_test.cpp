/*
 * Tests the path of a log message from the DebugLog facade to its three outputs: the engine
 * console, the on-screen buffer and the log files. A message passes the enable switch and the
 * switch of its type first; the file output also needs a mode set through FileLogDebug. The
 * fixture moves a manual clock, so the elapsed time in file lines can be compared exactly. The
 * tests at the end need no engine and cover the text helpers: byte dumps, colour markup and
 * composite formatting.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>
#include <vector>

#include "engine/core/Application.h"
#include "engine/core/Clock.h"
#include "engine/core/GameObject.h"
#include "foundation/DebugLog.h"
#include "foundation/StringFormat.h"
#include "tests/support/EngineTest.h"

namespace {

using qv::ColorEnum;
using qv::DebugLog;
using qv::FileLogDebug;
using qv::FLTEnum;

// Binary mode keeps line feeds as written. A file that cannot be opened gives an empty text, so
// tests for absence use exists instead.
std::string ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

// Fixture that builds log paths from the current persistent path on each call, so they follow a
// change of that path.
class LoggingTest : public qvtest::EngineTest {
protected:
    std::string LogDir() const { return engine::Application::persistentDataPath() + "/log"; }
    std::string SysLog() const { return LogDir() + "/SysLog.log"; }

    // The client's settings: on, no colour, device-mode file logger.
    void EnableAsClient() {
        // Both calls are needed: the first opens the facade, the second selects where files go.
        // With the first alone, messages reach the console but no file.
        DebugLog::SetEnableState(true, false);
        FileLogDebug::SetIsEditorState(false, true);
    }

    // The cast is unchecked and holds only while the clock source is a ManualClock.
    engine::ManualClock& Clock() { return static_cast<engine::ManualClock&>(engine::Clock::Source()); }
    // A tick is 100 ns, so 10'000 ticks make one millisecond.
    void AdvanceTicks(int64_t ticks) { Clock().SetUtcTicks(Clock().UtcTicks() + ticks); }

    std::vector<std::string> ConsoleLines(engine::LogType type) const { return log.Lines(type); }
};

TEST_F(LoggingTest, SilentAndNoFileBeforeSwitchedOn) {
    // A file mode alone creates nothing, not even the folder, while the facade is off.
    FileLogDebug::SetIsEditorState(false, true);
    DebugLog::Log("hello {0}", 1);
    DebugLog::LogErrorFormat("bad {0}", 2);
    EXPECT_TRUE(log.Lines().empty());
    EXPECT_EQ(DebugLog::OutStr(), "");
    EXPECT_FALSE(std::filesystem::exists(SysLog()));
    EXPECT_FALSE(std::filesystem::exists(LogDir()));
}

TEST_F(LoggingTest, FileLineHasSeverityAndElapsedMilliseconds) {
    EnableAsClient();          // the first log-related call starts the elapsed time
    AdvanceTicks(15'234'567);  // 1523.4567 ms
    DebugLog::LogErrorFormat("value {0}", 5);

    auto errors = ConsoleLines(engine::LogType::Error);
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_EQ(errors[0], "value 5");
    // Flushed at once: readable while the logger still holds the file open.
    EXPECT_EQ(ReadFile(SysLog()), "[Error:1523.4567]value 5\n");

    AdvanceTicks(10'000'000);  // one more second
    DebugLog::LogW("second");
    DebugLog::Log("third");
    // Elapsed time counts from the start, not from the previous line: 1523.4567 plus 1000 gives
    // 2523.4567. The clock stands still between the last two calls, so they share a stamp.
    EXPECT_EQ(ReadFile(SysLog()), "[Error:1523.4567]value 5\n[Warning:2523.4567]second\n[Normal:2523.4567]third\n");
    EXPECT_EQ(ConsoleLines(engine::LogType::Warning), std::vector<std::string>{"second"});
    EXPECT_EQ(ConsoleLines(engine::LogType::Log), std::vector<std::string>{"third"});
}

TEST_F(LoggingTest, FileIsStartedAfreshEachRunAndLinesEndOnce) {
    std::filesystem::create_directories(LogDir());
    std::ofstream(SysLog()) << "[Normal:1]from the previous run\n";
    EnableAsClient();
    // This message brings its own line feed and gets no second one; the empty message still
    // produces a line with just its prefix.
    DebugLog::Log("ends with a line feed\n");
    DebugLog::Log("");
    std::string text = ReadFile(SysLog());
    EXPECT_EQ(text, "[Normal:0]ends with a line feed\n[Normal:0]\n");
}

TEST_F(LoggingTest, FileLoggerReopensTruncatedAfterRuntimeReset) {
    EnableAsClient();
    DebugLog::Log("first run");
    engine::Runtime::Initialize();  // a new run
    // The path is set again after the reset, before the new run opens its log. Opening truncates
    // the file, so the first run's line is gone.
    engine::Application::SetPersistentDataPath(tempDir + "/persistent");
    DebugLog::Log("not logged: the new run starts switched off");
    EnableAsClient();
    DebugLog::Log("second run");
    EXPECT_EQ(ReadFile(SysLog()), "[Normal:0]second run\n");
}

TEST_F(LoggingTest, SwitchedOffTypeIsDroppedEverywhere) {
    EnableAsClient();
    // Init has to come before SetShowType; otherwise the first log call would run it and switch
    // the type on again.
    DebugLog::Init();
    DebugLog::SetShowType(DebugLog::LogType::Warning, false);
    DebugLog::LogWarningFormat("hidden {0}", 1);
    DebugLog::Log("shown");
    EXPECT_TRUE(ConsoleLines(engine::LogType::Warning).empty());
    // A dropped message takes no number in the screen buffer, so the shown one is entry 0.
    EXPECT_EQ(DebugLog::OutStr(), "<=========0=========>\nshown\n");
    EXPECT_EQ(ReadFile(SysLog()), "[Normal:0]shown\n");
}

TEST_F(LoggingTest, DisablingStopsFacadeButNotFileLog) {
    EnableAsClient();
    DebugLog::Log("on");
    DebugLog::SetEnableState(false, false);
    DebugLog::Log("off");
    // FileLog bypasses the facade's switch and writes the line without severity or time.
    DebugLog::FileLog(FLTEnum::SysLog, "direct {0}", "line");
    EXPECT_EQ(ReadFile(SysLog()), "[Normal:0]on\ndirect line\n");
    EXPECT_EQ(log.Count("off"), 0u);
}

TEST_F(LoggingTest, NetLogOnlyThroughFileLog) {
    EnableAsClient();
    DebugLog::LogE("to SysLog only");
    EXPECT_FALSE(std::filesystem::exists(LogDir() + "/NetLog.log"));
    DebugLog::FileLog(FLTEnum::NetLog, "recv {0} bytes", 12);
    EXPECT_EQ(ReadFile(LogDir() + "/NetLog.log"), "recv 12 bytes\n");
}

TEST_F(LoggingTest, ScreenBufferHoldsElevenEntriesThenRestarts) {
    EnableAsClient();
    std::string expected;
    // Eleven entries, numbered 0 to 10, fit; the twelfth empties the buffer and counts from 0
    // again.
    for (int i = 0; i < 11; ++i) {
        DebugLog::Log("m{0}", i);
        expected += "<=========" + std::to_string(i) + "=========>\nm" + std::to_string(i) + "\n";
    }
    EXPECT_EQ(DebugLog::OutStr(), expected);
    DebugLog::Log("twelfth");
    EXPECT_EQ(DebugLog::OutStr(), "<=========0=========>\ntwelfth\n");

    DebugLog::SetMaxLineCount(1);
    DebugLog::Log("a");
    DebugLog::Log("b");
    // With limit 1 the buffer has restarted by the time b is added, so b stands alone as entry 0.
    EXPECT_EQ(DebugLog::OutStr(), "<=========0=========>\nb\n");
}

TEST_F(LoggingTest, ColourHoldsForOneMessageAndNeverReachesTheFile) {
    DebugLog::SetEnableState(true, true);
    FileLogDebug::SetIsEditorState(false, true);
    DebugLog::SetLogTypeColor(DebugLog::LogType::Normal, ColorEnum::green);
    DebugLog::Log("standing");
    // The colour given here holds for this call; afterwards Normal is silver, not the green set
    // before. Markup is added for the console only, so the file and the screen buffer get the bare
    // text.
    DebugLog::LogFormat(ColorEnum::red, "abc");
    DebugLog::Log("after");
    DebugLog::LogErrorFormat("err {0}", 1);
    DebugLog::SetLogTypeColor(DebugLog::LogType::Num, ColorEnum::blue);  // ignored

    EXPECT_EQ(ConsoleLines(engine::LogType::Log),
              (std::vector<std::string>{"<color=green>standing</color>", "<color=red>abc</color>",
                                        "<color=silver>after</color>"}));
    EXPECT_EQ(ConsoleLines(engine::LogType::Error), std::vector<std::string>{"<color=red>err 1</color>"});
    EXPECT_EQ(ReadFile(SysLog()), "[Normal:0]standing\n[Normal:0]abc\n[Normal:0]after\n[Error:0]err 1\n");
    EXPECT_EQ(DebugLog::OutStr().find("<color"), std::string::npos);
}

TEST_F(LoggingTest, ColourCallWhileDisabledStillRestoresStandingColour) {
    DebugLog::SetLogTypeColor(DebugLog::LogType::Normal, ColorEnum::green);
    // The message is dropped, but the colour change still takes effect: later text comes out
    // silver instead of green.
    DebugLog::LogFormat(ColorEnum::red, "dropped");
    DebugLog::SetEnableState(true, true);
    DebugLog::Log("x");
    EXPECT_EQ(ConsoleLines(engine::LogType::Log), std::vector<std::string>{"<color=silver>x</color>"});
}

TEST_F(LoggingTest, EditorModeKeepsPreviousRunAsArchive) {
    std::string folder = engine::Application::dataPath() + "/../log";
    std::filesystem::create_directories(folder);
    std::string path = folder + "/SysLog.log";
    std::ofstream(path) << "old run\n";
    // 2024-03-05 06:07:08 UTC; the manual clock has no zone offset.
    auto when = std::chrono::sys_days{std::chrono::year{2024} / 3 / 5} + std::chrono::hours{6} +
                std::chrono::minutes{7} + std::chrono::seconds{8};
    // The archive is named after the file's last write time, so that time is set here: 2024-03-05
    // 06:07:08 becomes 20240305-060708.
    std::filesystem::last_write_time(path, std::chrono::file_clock::from_sys(when));

    DebugLog::SetEnableState(true, false);
    // Editor mode logs to a folder beside the data path and sets the old file aside first. Device
    // mode, as in EnableAsClient, starts the file afresh without an archive.
    FileLogDebug::SetIsEditorState(true, false);
    DebugLog::Log("new run");
    EXPECT_EQ(ReadFile(folder + "/SysLog_20240305-060708.log"), "old run\n");
    EXPECT_EQ(ReadFile(path), "[Normal:0]new run\n");
}

TEST_F(LoggingTest, NoModeMeansNoFile) {
    DebugLog::SetEnableState(true, false);
    DebugLog::Log("console only");
    EXPECT_EQ(log.Count("console only"), 1u);
    EXPECT_FALSE(std::filesystem::exists(SysLog()));
}

TEST_F(LoggingTest, ComponentAwakeRunsInitAndOverlayFollowsComponentSwitch) {
    auto* comp = engine::GameObject::Create("Log")->AddComponent<DebugLog>();
    // Awake ran Init, so a type switched off now stays off at the first log call.
    DebugLog::SetShowType(DebugLog::LogType::Warning, false);
    comp->SetShowMsgOnScreen(true);
    // A label needs both the logging switch and the component's own, and IsShowMessage follows the
    // same two.
    EXPECT_FALSE(comp->OnGUI());  // nothing is drawn while logging is off
    EXPECT_FALSE(DebugLog::IsShowMessage());
    DebugLog::SetEnableState(true, false);
    DebugLog::Log("on screen");
    auto label = comp->OnGUI();
    ASSERT_TRUE(label);
    EXPECT_EQ(label->text, "<=========0=========>\non screen\n");
    EXPECT_EQ(label->color, ColorEnum::green);
    EXPECT_EQ(label->rect.x, 0);
    EXPECT_EQ(label->rect.y, 30);
    EXPECT_EQ(label->rect.width, 400);
    EXPECT_EQ(label->rect.height, 700);
    EXPECT_TRUE(DebugLog::IsShowMessage());
    comp->SetShowMsgOnScreen(false);
    EXPECT_FALSE(comp->OnGUI());
    EXPECT_FALSE(DebugLog::IsShowMessage());
    DebugLog::LogW("warning");
    // Logging is still on here; the warning is missing because its type was switched off above.
    EXPECT_EQ(log.Count("warning"), 0u);
}

TEST_F(LoggingTest, ConcurrentLoggersNeverTearLines) {
    EnableAsClient();
    constexpr int kThreads = 4, kLines = 200;
    std::vector<std::thread> threads;
    // Four threads with 200 lines each make 800. The tail of 40 characters exposes a cut or mixed
    // line, and next holds the number expected from a thread, so a lost or reordered line shows
    // up.
    for (int t = 0; t < kThreads; ++t) {
        threads.emplace_back([t] {
            for (int i = 0; i < kLines; ++i) DebugLog::LogFormat("thread {0} line {1} {2}", t, i, std::string(40, 'x'));
        });
    }
    // The writers must end before the file is read, or the count could fall short.
    for (auto& th : threads) th.join();

    std::istringstream in(ReadFile(SysLog()));
    std::string line;
    int count = 0;
    std::vector<int> next(kThreads, 0);
    std::vector<std::string> fileMessages;
    while (std::getline(in, line)) {
        ++count;
        // The manual clock does not move in this test, so the prefix stays the same and can be cut
        // off by its length.
        fileMessages.push_back(line.substr(std::string("[Normal:0]").size()));
        int t = -1, i = -1;
        ASSERT_EQ(std::sscanf(line.c_str(), "[Normal:0]thread %d line %d", &t, &i), 2) << line;
        ASSERT_TRUE(t >= 0 && t < kThreads);
        EXPECT_EQ(i, next[t]++) << "each thread's lines stay in order";
        EXPECT_EQ(line.substr(line.size() - 40), std::string(40, 'x'));
    }
    EXPECT_EQ(count, kThreads * kLines);
    // Console and file see the lines in the same order: one lock covers both.
    EXPECT_EQ(log.Lines(engine::LogType::Log), fileMessages);
}

TEST_F(LoggingTest, ConsoleSwitchSilencesTheConsoleButNotTheFile) {
    EnableAsClient();
    // The console switch is global, so its value is put back at the end for later tests.
    const bool before = engine::Debug::ConsoleEnabled();
    engine::Debug::SetConsoleEnabled(false);
    ::testing::internal::CaptureStderr();
    DebugLog::LogE("quiet {0}", 1);
    std::string quiet = ::testing::internal::GetCapturedStderr();
    engine::Debug::SetConsoleEnabled(true);
    ::testing::internal::CaptureStderr();
    DebugLog::LogW("loud {0}", 2);
    std::string loud = ::testing::internal::GetCapturedStderr();
    engine::Debug::SetConsoleEnabled(before);

    EXPECT_EQ(quiet, "");
    EXPECT_EQ(loud, "Warning: loud 2\n");
    EXPECT_EQ(ReadFile(SysLog()), "[Error:0]quiet 1\n[Warning:0]loud 2\n");
    EXPECT_EQ(log.Count("quiet 1"), 1u);  // handlers still see the line
}

TEST(HexDump, Layouts) {
    std::vector<uint8_t> bytes(17);
    // Steps of 15 keep the 17 values within a byte: the last is 240, hex F0, which opens the
    // second row after 16 bytes.
    for (int i = 0; i < 17; ++i) bytes[i] = static_cast<uint8_t>(i * 15);
    std::string pairs;
    for (int i = 0; i < 16; ++i) {
        char b[8];
        std::snprintf(b, sizeof b, "%02X ", i * 15);
        pairs += b;
    }
    EXPECT_EQ(DebugLog::Bytes2Hex(bytes), "==>" + pairs + "\n==>F0 ");

    std::vector<uint8_t> small{0x0A, 0xFF, 0x00};
    EXPECT_EQ(DebugLog::Bytes2HexStr(small), "0x0A, 0xFF, 0x00, ");
    EXPECT_EQ(DebugLog::Bytes2DecStr(small), "10, 255, 0, ");
    // Even an empty input gives the row mark.
    EXPECT_EQ(DebugLog::Bytes2Hex({}), "==>");
    std::vector<uint8_t> sixteen(16, 1);
    EXPECT_EQ(DebugLog::Bytes2DecStr(sixteen).back(), '\n');
    // Non-ASCII characters become '?': one per BMP character, two outside it.
    EXPECT_EQ(DebugLog::String2HexStr("A\xC3\xA9\xF0\x9F\x98\x80"), "0x41, 0x3F, 0x3F, 0x3F, ");
}

TEST(ColorMarkup, WrapsTextInColourTag) {
    EXPECT_EQ(qv::AddColorRichTextClass::AddColorRichText("abc", ColorEnum::red), "<color=red>abc</color>");
    EXPECT_EQ(qv::AddColorRichTextClass::AddColorRichText("", ColorEnum::darkblue), "<color=darkblue></color>");
    EXPECT_STREQ(qv::ColorEnumName(ColorEnum::yellow), "yellow");
}

TEST(CompositeFormat, Cases) {
    using qv::StringFormat;
    struct Case {
        std::string got, want;
    };
    // Some rules are easy to break: X on -1 uses 32 bits and gives FFFFFFFF, F1 rounds 0.25 up to
    // 0.3, and a float 0.1 prints without the extra digits of its double value. A positive width
    // pads on the left, a negative one on the right. Doubled braces yield single ones, and a
    // placeholder that is unclosed or lacks its argument stays in the text instead of failing.
    const Case cases[] = {
        {StringFormat::FormatArgs("{0}/{1}", 1, "b"), "1/b"},
        {StringFormat::FormatArgs("{1}{0}{1}", 'a', 'b'), "bab"},
        {StringFormat::FormatArgs("{0:X2}", 10), "0A"},
        {StringFormat::FormatArgs("{0:x}", 255), "ff"},
        {StringFormat::FormatArgs("{0:X}", -1), "FFFFFFFF"},
        {StringFormat::FormatArgs("{0:X2}", uint8_t{7}), "07"},
        {StringFormat::FormatArgs("{0:D3}", 7), "007"},
        {StringFormat::FormatArgs("{0:00}", 5), "05"},
        {StringFormat::FormatArgs("{0:0.00}", 3.14159), "3.14"},
        {StringFormat::FormatArgs("{0:0.00}", 2.0), "2.00"},
        {StringFormat::FormatArgs("{0:0.##}", 2.5), "2.5"},
        {StringFormat::FormatArgs("{0:0}", 2.5), "3"},  // custom patterns round halves away from zero
        {StringFormat::FormatArgs("{0:F1}", 0.25), "0.3"},
        {StringFormat::FormatArgs("{0:N0}", 1234567), "1,234,567"},
        {StringFormat::FormatArgs("{0:0%}", 0.5), "50%"},
        {StringFormat::FormatArgs("{0}", 1.0), "1"},
        {StringFormat::FormatArgs("{0}", 0.1), "0.1"},
        {StringFormat::FormatArgs("{0}", 0.1f), "0.1"},
        {StringFormat::FormatArgs("{0}", 1e-5), "1E-05"},
        {StringFormat::FormatArgs("{0}", 1e15), "1E+15"},
        {StringFormat::FormatArgs("{0}", -2.5), "-2.5"},
        {StringFormat::FormatArgs("{0}", true), "True"},
        {StringFormat::FormatArgs("[{0,4}|{1,-4}]", 1, 2), "[   1|2   ]"},
        {StringFormat::FormatArgs("{{{0}}}", 7), "{7}"},
        {StringFormat::FormatArgs("{0} {1}", 1), "1 {1}"},  // a missing argument stays as written
        {StringFormat::FormatArgs("{\"a\":1}"), "{\"a\":1}"},
        {StringFormat::FormatArgs("open {0"), "open {0"},
        {StringFormat::GeneralDouble(1523.4567), "1523.4567"},
        {StringFormat::GeneralDouble(1.0 / 3.0), "0.333333333333333"},
        {StringFormat::GeneralDouble(0), "0"},
    };
    // The formatting already ran while the table was built, so a failure here shows the two texts
    // but not the pattern behind them.
    for (const auto& c : cases) EXPECT_EQ(c.got, c.want);
}

}  // namespace

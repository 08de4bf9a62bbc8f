#include <framework/platform/platformwindow.h>

#include <gtest/gtest.h>

#include <deque>
#include <string>

// The fatal box shows the fatal message and the first lines of the error
// that led to it, so that a failing script's reason is on screen.
TEST(FatalErrorText, ShowsTheFirstLinesOfThePrecedingError)
{
    std::string longCause;
    for (int line = 1; line <= 20; ++line)
        longCause += "line " + std::to_string(line) + "\n";
    const std::string wideLine(300, 'x');

    struct Case
    {
        const char* what;
        std::deque<LogMessage> log;
        std::string expected;
    };
    const Case cases[] = {
        { "no earlier message", { { Fw::LogFatal, "stop", 0 } }, "stop" },
        { "an earlier warning is not the cause", { { Fw::LogWarning, "minor", 0 }, { Fw::LogFatal, "stop", 0 } }, "stop" },
        { "the error before it", { { Fw::LogError, "first\nsecond", 0 }, { Fw::LogFatal, "stop", 0 } }, "stop\n\nfirst\nsecond" },
        { "only its first lines", { { Fw::LogError, longCause, 0 }, { Fw::LogFatal, "stop", 0 } },
          "stop\n\nline 1\nline 2\nline 3\nline 4\nline 5\nline 6\nline 7\nline 8\nline 9\nline 10\nline 11\nline 12\n..." },
        { "long lines cut", { { Fw::LogError, wideLine, 0 }, { Fw::LogFatal, "stop", 0 } },
          "stop\n\n" + wideLine.substr(0, PlatformWindow::FatalBoxLineLength) },
    };
    for (const Case& c : cases)
        EXPECT_EQ(PlatformWindow::fatalErrorText("stop", c.log), c.expected) << c.what;
}

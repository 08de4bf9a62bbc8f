#include <gtest/gtest.h>

#include <string>

#include <framework/qvml/qvmltext.h>

// The scan for bytes that are not text takes eight bytes at a time: a byte
// to refuse or a sequence to accept is found wherever it lies in a step.
TEST(QvmlText, FindNonTextAtEveryPlaceOfAStep)
{
    using namespace std::string_literals;
    const std::string refused[] = { "\0"s, "\x01", "\x08", "\x0e", "\x1f", "\x7f", "\x80", "\xbf", "\xc0\x80", "\xc1\xbf", "\xe0\x9f\xbf",
                                    "\xed\xa0\x80", "\xf0\x8f\xbf\xbf", "\xf4\x90\x80\x80", "\xf5\x80\x80\x80", "\xff", "\xc3", "\xe2\x9c" };
    const std::string accepted[] = { " ", "\t", "\n", "\v", "\f", "\r", "~", "\xc2\x80", "\xc3\xa9", "\xdf\xbf", "\xe0\xa0\x80", "\xe2\x9c\x93",
                                     "\xed\x9f\xbf", "\xee\x80\x80", "\xef\xbf\xbf", "\xf0\x90\x80\x80", "\xf0\x9d\x84\x9e", "\xf4\x8f\xbf\xbf" };
    for (size_t offset = 0; offset < 20; ++offset) {
        for (const std::string& bad : refused) {
            const std::string text = std::string(offset, 'a') + bad + std::string(offset % 3 == 0 ? 0 : 12, 'b');
            EXPECT_EQ(qvmltext::findNonText(text), offset) << testing::PrintToString(bad) << " at " << offset;
        }
        for (const std::string& good : accepted) {
            const std::string text = std::string(offset, 'a') + good + std::string(offset % 3 == 0 ? 0 : 12, 'b');
            EXPECT_EQ(qvmltext::findNonText(text), std::string::npos) << testing::PrintToString(good) << " at " << offset;
        }
    }
    EXPECT_EQ(qvmltext::findNonText(""), std::string::npos);
}

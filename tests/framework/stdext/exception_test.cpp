#include <gtest/gtest.h>

#include <framework/stdext/exception.h>

TEST(StdextException, FormattedMessageIsWhat)
{
    const stdext::exception e("in file '{}': {}", "a.txt", "bad");
    EXPECT_STREQ(e.what(), "in file 'a.txt': bad");
    const stdext::exception copy = e;
    EXPECT_STREQ(copy.what(), "in file 'a.txt': bad");
}

TEST(StdextException, CastExceptionText)
{
    try {
        stdext::throwCastException();
        FAIL();
    } catch (const stdext::exception& e) {
        EXPECT_STREQ(e.what(), "failed to cast value");
    }
}

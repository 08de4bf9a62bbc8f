#include <cstdlib>

#include <gtest/gtest.h>

int main(int argc, char** argv)
{
    // Death tests fork; "threadsafe" re-executes the binary so that the
    // worker pool's threads do not confuse the child.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // Nobody is there to dismiss a message box.
    setenv("BRISQUEL_UNDER_TEST", "1", 1);
    // Sound plays into OpenAL's null back end unless a test picks another.
    setenv("ALSOFT_DRIVERS", "null", 0);
    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}

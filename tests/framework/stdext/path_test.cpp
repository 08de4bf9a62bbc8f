#include <gtest/gtest.h>

#include <framework/stdext/exception.h>
#include <framework/stdext/path.h>

TEST(StdextPath, ResolvesAgainstSourceDirectory)
{
    struct Case { const char* file; const char* source; const char* expected; };
    const Case cases[] = {
        { "button.png", "/modules/game/ui.qvui", "/modules/game/button.png" },
        { "/images/a.png", "/modules/game/ui.qvui", "/images/a.png" },
        { "", "/modules/game/ui.qvui", "/modules/game/" },
        { "../x.png", "/a/b.qvui", "/a/../x.png" },
        { "/abs", "noslash", "/abs" },
    };
    for (const auto& c : cases)
        EXPECT_EQ(stdext::resolvePath(c.file, c.source), c.expected) << c.file << " in " << c.source;
}

TEST(StdextPath, SourceWithoutDirectoryThrows)
{
    try {
        stdext::resolvePath("button.png", "ui.qvui");
        FAIL();
    } catch (const stdext::string_error& e) {
        EXPECT_STREQ(e.what(), "Invalid source path 'ui.qvui' for file 'button.png'");
    }
}

#include <gtest/gtest.h>

#include <string>

#include <framework/qvml/qvmlsourcenames.h>

TEST(QvmlSourceNames, SameNameSameTextAndBoundedTable)
{
    const auto first = QVMLSourceNames::get("/styles/a.qvui");
    EXPECT_EQ(*first, "/styles/a.qvui");
    EXPECT_EQ(QVMLSourceNames::get("/styles/a.qvui").get(), first.get());

    // Far more names than the table keeps: each still reads back as given.
    for (int i = 0; i < 3000; ++i) {
        const std::string name = "/generated/" + std::to_string(i) + ".qvml";
        const auto shared = QVMLSourceNames::get(name);
        ASSERT_TRUE(shared);
        EXPECT_EQ(*shared, name);
    }
    EXPECT_EQ(*QVMLSourceNames::get("/styles/a.qvui"), "/styles/a.qvui");
}

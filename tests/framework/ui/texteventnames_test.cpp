#include <gtest/gtest.h>

#include <framework/ui/texteventnames.h>

TEST(TextEventNames, Table)
{
    const auto& names = texteventnames::textEventNames();
    EXPECT_EQ(names.size(), 2u);
    EXPECT_EQ(names.at("text-click"), 1);
    EXPECT_EQ(names.at("text-hover"), 2);
}

TEST(TextEventNames, FlagsOfAnEventsValue)
{
    using Flags = std::vector<uint8_t>;
    struct Case { const char* events; Flags flags; };
    const Case cases[] = {
        { "text-click text-hover", { 1, 2 } },
        { "text-hover click", { 2 } },
        { "text-hover text-click", { 2, 1 } },
        { "text-click", { 1 } },
        { "", {} },
        { " ", {} },
        { "text-click  text-hover", { 1, 2 } },
        { " text-hover ", { 2 } },
        { "text-clicktext-hover", {} },
        { "Text-Click", {} },
        // Only single spaces separate words.
        { "text-click\ttext-hover", {} },
    };
    for (const auto& c : cases)
        EXPECT_EQ(texteventnames::flagsOf(c.events), c.flags) << '"' << c.events << '"';
}

#include <gtest/gtest.h>

#include <client/widgets/uiitem.h>

TEST(UIItemTexts, CountsAndDurationsInTheirShortForms)
{
    const struct
    {
        int32_t count;
        const char* text;
    } counts[] = { { 1, "1" }, { 999, "999" }, { 1000, "1,000" }, { 1005, "1,005" }, { 1234, "1,234" }, { 9999, "9,999" }, { 10000, "10K" }, { 12345, "12K" }, { 123456, "123K" } };
    for (const auto& c : counts)
        EXPECT_EQ(UIItem::countText(c.count), c.text) << c.count;

    const struct
    {
        uint32_t seconds;
        const char* text;
    } durations[] = { { 45, "45s" }, { 59, "59s" }, { 60, "1m00" }, { 125, "2m05" }, { 3599, "59m59" }, { 3600, "1h00m" }, { 3725, "1h02m" }, { 7265, "2h01m" } };
    for (const auto& d : durations)
        EXPECT_EQ(UIItem::durationText(d.seconds), d.text) << d.seconds;
}

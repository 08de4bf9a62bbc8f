#include <limits>
#include <optional>
#include <string>

#include <gtest/gtest.h>

#include <framework/ui/uistylevalues.h>

TEST(UIStyleValues, NumbersAreReadTheWayTheCLibraryReadsThem)
{
    const struct
    {
        std::string text;
        std::optional<float> leading;
        size_t length;
        std::optional<float> whole;
    } floats[] = {
        { "2", 2.0f, 1, 2.0f },
        { "  +2.5e1", 25.0f, 8, 25.0f },
        { "-0.25", -0.25f, 5, -0.25f },
        { "50%", 50.0f, 2, std::nullopt },
        { "1e", 1.0f, 1, std::nullopt },
        { "auto", std::nullopt, 0, std::nullopt },
        { "+-1", std::nullopt, 0, std::nullopt },
        { "", std::nullopt, 0, std::nullopt },
        { "1e999", std::numeric_limits<float>::infinity(), 5, std::numeric_limits<float>::infinity() },
    };
    for (const auto& c : floats) {
        SCOPED_TRACE(c.text);
        const auto number = uistylevalues::leadingFloat(c.text);
        ASSERT_EQ(number.has_value(), c.leading.has_value());
        if (number) {
            EXPECT_FLOAT_EQ(number->value, *c.leading);
            EXPECT_EQ(number->length, c.length);
        }
        EXPECT_EQ(uistylevalues::wholeFloat(c.text), c.whole);
    }

    EXPECT_EQ(uistylevalues::wholeInteger(" -12"), -12);
    EXPECT_EQ(uistylevalues::wholeInteger("+7"), 7);
    EXPECT_EQ(uistylevalues::wholeInteger("99999999999"), std::numeric_limits<int32_t>::max());
    EXPECT_EQ(uistylevalues::wholeInteger("-2147483648"), std::numeric_limits<int32_t>::min());
    EXPECT_EQ(uistylevalues::wholeInteger("3px"), std::nullopt);
    EXPECT_EQ(uistylevalues::wholeInteger("-"), std::nullopt);

    EXPECT_EQ(uistylevalues::gapLength(" NORMAL "), 0);
    EXPECT_EQ(uistylevalues::gapLength("12px"), 12);
    EXPECT_EQ(uistylevalues::gapLength("2.5"), 3);
}

TEST(UIStyleValues, FlexBasisTextsGiveTheirKind)
{
    const struct
    {
        const char* text;
        Css::FlexBasisKind kind;
        float value;
    } cases[] = {
        { " AUTO ", Css::BasisAuto, 0 },   { "content", Css::BasisContent, 0 }, { "25%", Css::BasisPercent, 25 },
        { "12.5px", Css::BasisPixels, 12.5f }, { "40", Css::BasisPixels, 40 },   { "wide", Css::BasisAuto, 0 },
        { "10em", Css::BasisAuto, 0 },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        const Css::FlexBasis basis = uistylevalues::flexBasis(c.text);
        EXPECT_EQ(basis.kind, c.kind);
        EXPECT_FLOAT_EQ(basis.value, c.value);
    }
}

#include <gtest/gtest.h>

#include <framework/core/color.h>

TEST(ColorConstants, PackedValues)
{
    struct Row { const char* name; const Color& color; uint32_t rgba; };
    const Row rows[] = {
        { "alpha", Color::alpha, 0x00000000u },
        { "white", Color::white, 0xFFFFFFFFu },
        { "black", Color::black, 0xFF000000u },
        { "red", Color::red, 0xFF0000FFu },
        { "darkRed", Color::darkRed, 0xFF000080u },
        { "green", Color::green, 0xFF00FF00u },
        { "darkGreen", Color::darkGreen, 0xFF008000u },
        { "blue", Color::blue, 0xFFFF0000u },
        { "darkBlue", Color::darkBlue, 0xFF800000u },
        { "pink", Color::pink, 0xFFFF00FFu },
        { "darkPink", Color::darkPink, 0xFF800080u },
        { "yellow", Color::yellow, 0xFF00FFFFu },
        { "darkYellow", Color::darkYellow, 0xFF008080u },
        { "teal", Color::teal, 0xFFFFFF00u },
        { "darkTeal", Color::darkTeal, 0xFF808000u },
        { "gray", Color::gray, 0xFFA0A0A0u },
        { "darkGray", Color::darkGray, 0xFF808080u },
        { "lightGray", Color::lightGray, 0xFFC0C0C0u },
        { "orange", Color::orange, 0xFF008CFFu },
    };
    for (const auto& row : rows)
        EXPECT_EQ(row.color.rgba(), row.rgba) << row.name;
}

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include <client/base/gameconfig.h>
#include <client/base/outfit.h>
#include <client/base/position.h>

TEST(Position, ValidityAndText)
{
    struct Case
    {
        Position position;
        bool valid;
        bool defined;
        const char* text;
    };
    const Case cases[] = {
        { { 0, 0, 0 }, true, true, "0,0,0" },
        { { 32000, 31000, 7 }, true, true, "32000,31000,7" },
        { { 65535, 1, 7 }, false, true, "65535,1,7" },
        { { 1, 1, 16 }, false, true, "1,1,16" },
        { { -1, 5, 7 }, false, true, "-1,5,7" },
        { {}, false, false, "65535,65535,255" },
        { { 65535, 65535, 7 }, false, true, "65535,65535,7" },
    };
    for (const auto& c : cases) {
        EXPECT_EQ(c.position.isValid(), c.valid) << c.text;
        EXPECT_EQ(c.position.isDefined(), c.defined) << c.text;
        EXPECT_EQ(c.position.toString(), c.text);
    }
}

TEST(Position, HashIsComputedWithoutOverflow)
{
    // (x × 8192 + y) × 16 + z in 32 bits, widened with its sign.
    EXPECT_EQ(Position(1, 2, 3).hash(), (8192 + 2) * 16 + 3);
    EXPECT_EQ(Position(65535, 65535, 255).hash(), static_cast<int32_t>((65535u * 8192u + 65535u) * 16u + 255u));
    EXPECT_LT(Position(20000, 0, 0).hash(), 0);
    EXPECT_NE(Position(100, 100, 7).hash(), Position(100, 100, 6).hash());
}

TEST(Position, StepsAndFloors)
{
    const Position centre(100, 100, 7);
    const std::pair<Bsq::Direction, Position> steps[] = {
        { Bsq::North, { 100, 99, 7 } }, { Bsq::East, { 101, 100, 7 } }, { Bsq::South, { 100, 101, 7 } },
        { Bsq::West, { 99, 100, 7 } }, { Bsq::NorthEast, { 101, 99, 7 } }, { Bsq::SouthEast, { 101, 101, 7 } },
        { Bsq::SouthWest, { 99, 101, 7 } }, { Bsq::NorthWest, { 99, 99, 7 } }, { Bsq::InvalidDirection, centre },
    };
    for (const auto& [direction, expected] : steps) {
        EXPECT_EQ(centre.translatedToDirection(direction), expected) << int(direction);
        EXPECT_EQ(Bsq::isDiagonal(direction), direction >= 4 && direction <= 7);
    }

    Position ground(5, 5, 0);
    EXPECT_FALSE(ground.up());
    EXPECT_EQ(ground.z, 0);
    EXPECT_TRUE(ground.down());
    EXPECT_EQ(ground.z, 1);
    Position deepest(5, 5, 15);
    EXPECT_FALSE(deepest.down());
    EXPECT_EQ(deepest.z, 15);

    Position covered(10, 10, 7);
    EXPECT_TRUE(covered.coveredUp(2));
    EXPECT_EQ(covered, Position(12, 12, 5));
    EXPECT_TRUE(covered.coveredDown());
    EXPECT_EQ(covered, Position(11, 11, 6));
    Position edge(0, 0, 7);
    EXPECT_FALSE(edge.coveredDown());
    EXPECT_EQ(edge, Position(0, 0, 7));
    EXPECT_FALSE(edge.coveredUp(8));

    const auto around = centre.getPositionsAround();
    const Position expected[] = { { 99, 99, 7 }, { 99, 100, 7 }, { 99, 101, 7 }, { 100, 99, 7 },
                                  { 100, 101, 7 }, { 101, 99, 7 }, { 101, 100, 7 }, { 101, 101, 7 } };
    EXPECT_TRUE(std::equal(around.begin(), around.end(), std::begin(expected)));
}

TEST(Position, Ranges)
{
    const Position centre(100, 100, 7);
    EXPECT_TRUE(centre.isInRange({ 101, 101, 7 }, 1, 1, true));
    EXPECT_FALSE(centre.isInRange({ 102, 101, 7 }, 1, 1, true));
    // One floor up is seen one tile up and left.
    EXPECT_TRUE(centre.isInRange({ 100, 100, 6 }, 1, 1, true));
    EXPECT_FALSE(centre.isInRange({ 100, 100, 6 }, 1, 1, false));
    EXPECT_FALSE(centre.isInRange({ 100, 100, 6 }, 0, 0, true));

    EXPECT_TRUE(centre.isInRange({ 98, 103, 7 }, 2, 0, 0, 3));
    EXPECT_FALSE(centre.isInRange({ 101, 100, 7 }, 2, 0, 0, 3));
    EXPECT_FALSE(centre.isInRange({ 100, 100, 6 }, 2, 2, 2, 2));
}

TEST(Position, AnglesAndDirectionSectors)
{
    const Position from(100, 100, 7);
    EXPECT_DOUBLE_EQ(Position::getAngleFromPositions(from, { 101, 100, 7 }), 0);
    EXPECT_DOUBLE_EQ(Position::getAngleFromPositions(from, { 100, 99, 7 }), std::numbers::pi / 2);
    EXPECT_NEAR(Position::getAngleFromPositions(from, { 100, 101, 7 }), 3 * std::numbers::pi / 2, 1e-6);
    EXPECT_EQ(Position::getAngleFromPositions(from, { 100, 100, 3 }), -1);

    const std::pair<Position, Bsq::Direction> sectors[] = {
        { { 101, 100, 7 }, Bsq::East }, { { 101, 99, 7 }, Bsq::NorthEast }, { { 100, 99, 7 }, Bsq::North },
        { { 99, 99, 7 }, Bsq::NorthWest }, { { 99, 100, 7 }, Bsq::West }, { { 99, 101, 7 }, Bsq::SouthWest },
        { { 100, 101, 7 }, Bsq::South }, { { 101, 101, 7 }, Bsq::SouthEast }, { { 100, 100, 7 }, Bsq::East },
        // Just either side of a sector border (22.5 degrees: tan = 0.414).
        { { 110, 95, 7 }, Bsq::NorthEast }, { { 110, 96, 7 }, Bsq::East }, { { 110, 104, 7 }, Bsq::East }, { { 110, 105, 7 }, Bsq::SouthEast },
    };
    for (const auto& [to, direction] : sectors)
        EXPECT_EQ(Position::getDirectionFromPositions(from, to), direction) << to.toString();
}

TEST(Outfit, PaletteEntries)
{
    const auto channels = [](const Color& c) { return std::array<int, 4>{ int(std::lround(c.r() * 255)), int(std::lround(c.g() * 255)), int(std::lround(c.b() * 255)), int(std::lround(c.a() * 255)) }; };
    struct Case
    {
        uint8_t index;
        std::array<int, 4> rgba;
    };
    const Case cases[] = {
        { 0, { 255, 255, 255, 255 } },
        { 133, { 255, 255, 255, 255 } },
        { 255, { 255, 255, 255, 255 } },
        { 19, { 218, 218, 218, 255 } }, // grey of value 6/7
        { 76, { 109, 109, 109, 255 } }, // grey of value 3/7
        { 1, { 255, 212, 191, 255 } }, // hue 1/18, saturation 0.25, value 1
        { 4 * 19 + 7, { 0, 255, 85, 255 } }, // row 4: full colour; hue 7/18 in the third sector
        { 6 * 19 + 13, { 42, 0, 127, 255 } }, // row 6: value 0.5; hue 13/18 in the fifth sector
    };
    for (const auto& c : cases) {
        const Color color = Outfit::getOutfitColor(c.index);
        EXPECT_EQ(channels(color), c.rgba) << int(c.index);
        EXPECT_EQ(color.rgba() >> 24, 255u) << int(c.index);
    }
}

TEST(Outfit, ColourSettersEqualityAndReset)
{
    Outfit outfit;
    EXPECT_TRUE(outfit.isInvalid());
    EXPECT_EQ(outfit.getHeadColor(), Color::white);
    outfit.setHead(19);
    outfit.setFeet(76);
    EXPECT_EQ(outfit.getHeadColor(), Outfit::getOutfitColor(19));
    EXPECT_EQ(outfit.getFeetColor(), Outfit::getOutfitColor(76));

    Outfit same = outfit;
    EXPECT_EQ(same, outfit);
    EXPECT_EQ(same.getHeadColor(), outfit.getHeadColor());
    same.setShader("glow");
    EXPECT_NE(same, outfit);
    same = outfit;
    same.setCategory(1);
    EXPECT_TRUE(same.isCreature());
    EXPECT_NE(same, outfit);

    outfit.setMount(5);
    outfit.setWing(3);
    EXPECT_TRUE(outfit.hasMount());
    outfit.resetClothes();
    EXPECT_EQ(outfit.getHead(), 0);
    EXPECT_EQ(outfit.getHeadColor(), Color::white);
    EXPECT_EQ(outfit.getFeetColor(), Color::white);
    EXPECT_FALSE(outfit.hasMount());
    EXPECT_EQ(outfit.getWing(), 0);
    EXPECT_EQ(outfit.getShader(), "Outfit - Default");
}

TEST(Color, TheEightBitCube)
{
    EXPECT_EQ(Color::fromEightBit(215, 1.0f), Color::white);
    EXPECT_EQ(Color::fromEightBit(0, 1.0f), Color(0.0f, 0.0f, 0.0f, 0.0f));
    EXPECT_EQ(Color::fromEightBit(216, 1.0f), Color(0.0f, 0.0f, 0.0f, 0.0f));
    EXPECT_EQ(Color::fromEightBit(1, 1.0f), Color(0.0f, 0.0f, 51 / 255.0f, 1.0f));
    EXPECT_EQ(Color::fromEightBit(36 + 6 * 2 + 3, 1.0f), Color(51 / 255.0f, 102 / 255.0f, 153 / 255.0f, 1.0f));
    EXPECT_EQ(Color::fromEightBit(215, 0.5f), Color(127 / 255.0f, 127 / 255.0f, 127 / 255.0f, 1.0f));
}

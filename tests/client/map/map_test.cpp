#include <gtest/gtest.h>

#include <client/map/map.h>

TEST(Map, StartUpState)
{
    EXPECT_EQ(g_map.getSize(), Size(0, 0));
    EXPECT_EQ(g_map.getLight().intensity, 0);
    EXPECT_EQ(g_map.getLight().color, 215);
    EXPECT_EQ(g_map.getCentralPosition(), (Position{ 65535, 65535, 255 }));
    EXPECT_FALSE(g_map.getCentralPosition().isValid());
    EXPECT_EQ(g_map.getAwareRange(), (MapAwareRange{ 0, 0, 0, 0 }));
    EXPECT_TRUE(g_map.isDrawingFloatingEffects());
    for (uint32_t id : { 0u, 1u, 0x10000000u, 0xFFFFFFFFu })
        EXPECT_EQ(g_map.getCreatureById(id), nullptr) << id;
}

TEST(Map, SizeAndFloatingEffectSetters)
{
    Map map;
    map.setWidth(2048);
    map.setHeight(65535);
    EXPECT_EQ(map.getSize(), Size(2048, 65535));
    map.setFloatingEffect(false);
    EXPECT_FALSE(map.isDrawingFloatingEffects());
}

TEST(Position, Validity)
{
    struct Case { Position position; bool valid; };
    const Case cases[] = {
        { Position{}, false },
        { { 0, 0, 0 }, true },
        { { 65534, 65534, 15 }, true },
        { { 65535, 100, 7 }, false },
        { { 100, 65535, 7 }, false },
        { { -1, 100, 7 }, false },
        { { 100, -1, 7 }, false },
        { { 100, 100, 16 }, false }, // above the setup's highest floor
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.position.isValid(), c.valid) << c.position.x << "," << c.position.y << "," << int(c.position.z);
}

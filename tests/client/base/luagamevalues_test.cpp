#include <gtest/gtest.h>

#include <string>

#include <client/base/gamefeatures.h>
#include <client/base/luagamevalues.h>

#include "framework/luaengine/luacalltestsupport.h"

// The tables scripts see for positions, outfits and lights, and what they
// hand back. Each test leaves the features as it found them.
class LuaGameValueTest : public LuaCallTest
{
protected:
    void TearDown() override
    {
        g_gameFeatures = GameFeatures();
        LuaCallTest::TearDown();
    }

    template<typename T>
    std::string pushed(const T& value)
    {
        luavalue_push(value);
        g_lua.setGlobal("value");
        return eval("return ser(value)");
    }

    // Reads the Lua expression as T; false when the cast refused it.
    template<typename T>
    bool read(const std::string& expression, T& out)
    {
        g_lua.loadBuffer("return " + expression, "=test");
        g_lua.safeCall(0, 1);
        const bool ok = luavalue_cast(-1, out);
        g_lua.pop(1);
        return ok;
    }
};

TEST_F(LuaGameValueTest, PositionsAndTheDefaultAsNil)
{
    EXPECT_EQ(pushed(Position()), "nil");
    EXPECT_EQ(pushed(Position(65535, 65535, 7)), "{x=65535,y=65535,z=7}");
    EXPECT_EQ(pushed(Position(-5, 31000, 15)), "{x=-5,y=31000,z=15}");

    Position position(1, 2, 3);
    ASSERT_TRUE(read("{x = 100}", position));
    EXPECT_EQ(position, Position(100, 0, 0));
    ASSERT_TRUE(read("{x = '130', y = 12.9, z = 300}", position));
    EXPECT_EQ(position, Position(130, 12, 44));
    ASSERT_TRUE(read("{x = true, y = -2.7, z = {}}", position));
    EXPECT_EQ(position, Position(0, -2, 0));
    // Not a table: refused, the value untouched.
    EXPECT_FALSE(read("nil", position));
    EXPECT_FALSE(read("'100,100,7'", position));
    EXPECT_EQ(position, Position(0, -2, 0));
    EXPECT_EQ(g_lua.stackSize(), 0);
}

TEST_F(LuaGameValueTest, OutfitKeysFollowTheFeatures)
{
    Outfit outfit;
    outfit.setId(128);
    outfit.setAuxId(3);
    outfit.setAddons(2);
    outfit.setHead(1);
    outfit.setBody(2);
    outfit.setLegs(3);
    outfit.setFeet(4);
    outfit.setMount(300);
    outfit.setFamiliar(400);
    outfit.setWing(5);
    outfit.setEffect(6);
    outfit.setAura(7);
    outfit.setShader("glow");

    const std::string base = "auxType=3,body=2,feet=4,head=1,legs=3,type=128";
    struct Case
    {
        std::vector<Bsq::GameFeature> features;
        std::string keys;
    };
    const Case cases[] = {
        { {}, "{" + base + "}" },
        { { Bsq::GamePlayerAddons, Bsq::GamePlayerMounts }, "{addons=2,auxType=3,body=2,feet=4,head=1,legs=3,mount=300,type=128}" },
        { { Bsq::GamePlayerFamiliars }, "{auxType=3,body=2,familiar=400,feet=4,head=1,legs=3,type=128}" },
        { { Bsq::GameWingsAurasEffectsShaders }, "{auras=7,auxType=3,body=2,effects=6,feet=4,head=1,legs=3,shaders=\"glow\",type=128,wings=5}" },
        { { Bsq::GamePlayerAddons, Bsq::GamePlayerMounts, Bsq::GamePlayerFamiliars, Bsq::GameWingsAurasEffectsShaders },
          "{addons=2,auras=7,auxType=3,body=2,effects=6,familiar=400,feet=4,head=1,legs=3,mount=300,shaders=\"glow\",type=128,wings=5}" },
    };
    for (const auto& c : cases) {
        g_gameFeatures.clearFeatures();
        for (const auto feature : c.features)
            g_gameFeatures.enableFeature(feature);
        EXPECT_EQ(pushed(outfit), c.keys);

        // What comes back reads the same keys into a fresh outfit.
        Outfit back;
        ASSERT_TRUE(read("value", back));
        EXPECT_EQ(pushed(back), c.keys);
        EXPECT_EQ(back.getHeadColor(), Outfit::getOutfitColor(1));
    }
}

TEST_F(LuaGameValueTest, OutfitReadsLenientlyAndSkipsKeysOfFeaturesThatAreOff)
{
    g_gameFeatures.enableFeature(Bsq::GamePlayerAddons);
    Outfit outfit;
    outfit.setWing(9);
    ASSERT_TRUE(read("{type = 128, head = 300, addons = 'x', wings = 4}", outfit));
    EXPECT_EQ(outfit.getId(), 128);
    EXPECT_EQ(outfit.getHead(), 44);
    EXPECT_EQ(outfit.getHeadColor(), Outfit::getOutfitColor(44));
    EXPECT_EQ(outfit.getAddons(), 0);
    EXPECT_EQ(outfit.getBody(), 0);
    // Feature 118 is off: its keys are not read, the field keeps its value.
    EXPECT_EQ(outfit.getWing(), 9);
    EXPECT_FALSE(read("128", outfit));
}

TEST_F(LuaGameValueTest, Lights)
{
    EXPECT_EQ(pushed(Light{ 3, 215 }), "{color=215,intensity=3}");
    Light light;
    ASSERT_TRUE(read("{color = 257, intensity = '4'}", light));
    EXPECT_EQ(light.color, 1);
    EXPECT_EQ(light.intensity, 4);
    EXPECT_FALSE(read("false", light));
}

#include <gtest/gtest.h>

#include <functional>

#include <client/game/client.h>

TEST(Client, StartUpAlphaFactors)
{
    for (int source = -1; source <= Client::EffectSourceCount; ++source)
        EXPECT_FLOAT_EQ(g_client.getEffectAlpha(source), 1.0f) << source;
    EXPECT_FLOAT_EQ(g_client.getMissileAlpha(), 1.0f);
}

TEST(Client, EachSetterOwnsOneEffectSource)
{
    struct Case { const char* setter; std::function<void(Client&, float)> set; int source; };
    const Case cases[] = {
        { "setOwnSpellEffectAlpha", &Client::setOwnSpellEffectAlpha, 1 },
        { "setEffectAlpha", &Client::setEffectAlpha, 0 },
        { "setOtherPlayerSpellEffectAlpha", &Client::setOtherPlayerSpellEffectAlpha, 2 },
        { "setCreatureSpellEffectAlpha", &Client::setCreatureSpellEffectAlpha, 3 },
        { "setBossAreaCreatureEffectAlpha", &Client::setBossAreaCreatureEffectAlpha, 4 },
    };
    for (const auto& c : cases) {
        Client client;
        c.set(client, 0.25f);
        for (int source = -1; source <= Client::EffectSourceCount; ++source)
            EXPECT_FLOAT_EQ(client.getEffectAlpha(source), source == c.source ? 0.25f : 1.0f) << c.setter << " " << source;
        EXPECT_FLOAT_EQ(client.getMissileAlpha(), 1.0f) << c.setter;
    }

    Client client;
    client.setMissileAlpha(0.5f);
    EXPECT_FLOAT_EQ(client.getMissileAlpha(), 0.5f);
    EXPECT_FLOAT_EQ(client.getEffectAlpha(1), 1.0f);
}

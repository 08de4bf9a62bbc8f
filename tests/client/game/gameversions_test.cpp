#include <gtest/gtest.h>

#include <cstdint>
#include <stdexcept>
#include <string>
#include <vector>

#include <client/base/gameconfig.h>
#include <client/game/session/game.h>
#include <framework/stdext/exception.h>

#include "framework/luaengine/luacalltestsupport.h"

// The versions the scripts choose, the events they raise and the rebuild of
// the protocol's message modes. g_game and g_gameFeatures are put back after
// each test.
class GameVersionTest : public LuaCallTest
{
protected:
    void SetUp() override
    {
        LuaCallTest::SetUp();
        g_gameConfig.setLastSupportedVersion(1340);
        g_game.setMessageModesBuilder([this](uint16_t version) { m_rebuilds.push_back(version); });
        run(R"(g_game = {
            onProtocolVersionChange = function(v) events = (events or '') .. 'p' .. v end,
            onClientVersionChange = function(v) events = (events or '') .. 'c' .. v end,
        })");
    }

    void TearDown() override
    {
        g_game.setOnline(false);
        g_game.setMessageModesBuilder(nullptr);
        g_gameFeatures = GameFeatures();
        g_gameConfig.setLastSupportedVersion(GameConfig::MinSupportedVersion);
        LuaCallTest::TearDown();
    }

    // The text of the exception a change throws, "" when it throws none.
    static std::string refusal(const std::function<void()>& change)
    {
        try {
            change();
        } catch (const stdext::exception& e) {
            return e.what();
        }
        return {};
    }

    std::vector<uint16_t> m_rebuilds;
};

TEST_F(GameVersionTest, VersionsFrom740UpToTheLastSupportedOne)
{
    struct Case
    {
        uint16_t version;
        const char* protocolRefusal;
        const char* clientRefusal;
    };
    const Case cases[] = {
        { 739, "Protocol version 739 not supported", "Client version 739 not supported" },
        { 740, "", "" },
        { 1340, "", "" },
        { 1341, "Protocol version 1341 not supported", "Client version 1341 not supported" },
        { 1, "Protocol version 1 not supported", "Client version 1 not supported" },
        { 0, "", "" },
    };
    uint16_t current = 0;
    for (const auto& c : cases) {
        const bool accepted = std::string(c.clientRefusal).empty();
        EXPECT_EQ(refusal([&] { g_game.setProtocolVersion(c.version); }), c.protocolRefusal) << c.version;
        EXPECT_EQ(refusal([&] { g_game.setClientVersion(c.version); }), c.clientRefusal) << c.version;
        if (accepted)
            current = c.version;
        EXPECT_EQ(g_game.getProtocolVersion(), current) << c.version;
        EXPECT_EQ(g_game.getClientVersion(), current) << c.version;
    }
    // Each accepted change raised its event and rebuilt the modes once; a refused one nothing.
    EXPECT_EQ(global("events"), "p740c740p1340c1340p0c0");
    EXPECT_EQ(m_rebuilds, (std::vector<uint16_t>{ 740, 1340, 0 }));
}

TEST_F(GameVersionTest, OnlineTheSameVersionIsNoChangeAndAnotherIsRefused)
{
    g_game.setProtocolVersion(1100);
    g_game.setClientVersion(1100);
    g_game.enableFeature(Bsq::GameNameOnNpcTrade);
    run("events = nil");
    m_rebuilds.clear();

    g_game.setOnline(true);
    EXPECT_EQ(refusal([] { g_game.setProtocolVersion(1100); }), "");
    EXPECT_EQ(refusal([] { g_game.setClientVersion(1100); }), "");
    EXPECT_EQ(refusal([] { g_game.setProtocolVersion(1200); }), "Unable to change protocol version while online");
    EXPECT_EQ(refusal([] { g_game.setClientVersion(1200); }), "Unable to change client version while online");
    // Online beats an unsupported version: the session check comes first.
    EXPECT_EQ(refusal([] { g_game.setClientVersion(1); }), "Unable to change client version while online");

    EXPECT_EQ(g_game.getProtocolVersion(), 1100);
    EXPECT_EQ(g_game.getClientVersion(), 1100);
    EXPECT_TRUE(g_game.getFeature(Bsq::GameNameOnNpcTrade));
    EXPECT_EQ(global("events"), "");
    EXPECT_TRUE(m_rebuilds.empty());
}

TEST_F(GameVersionTest, OnlyTheClientVersionClearsTheFeatures)
{
    for (size_t bit : { 0u, 64u, 137u })
        g_game.enableFeature(bit);
    g_game.setProtocolVersion(1100);
    EXPECT_TRUE(g_game.getFeature(0) && g_game.getFeature(Bsq::GameClientVersionField) && g_game.getFeature(137));

    g_game.setClientVersion(1100);
    for (size_t bit = 0; bit < GameFeatures::FeatureCount; ++bit)
        EXPECT_FALSE(g_game.getFeature(bit)) << bit;

    // A refused client version clears nothing.
    g_game.enableFeature(137);
    EXPECT_NE(refusal([] { g_game.setClientVersion(739); }), "");
    EXPECT_TRUE(g_game.getFeature(137));
}

TEST_F(GameVersionTest, Feature137IsTheLastAndEveryOperationPastItThrows)
{
    g_game.setFeature(137, true);
    EXPECT_TRUE(g_game.getFeature(137));
    g_game.disableFeature(137);
    EXPECT_FALSE(g_game.getFeature(137));
    const std::vector<std::function<void()>> past = {
        [] { (void)g_game.getFeature(138); },
        [] { g_game.setFeature(138, true); },
        [] { g_game.enableFeature(138); },
        [] { g_game.disableFeature(200); },
    };
    for (const auto& operation : past) {
        try {
            operation();
            ADD_FAILURE() << "no exception";
        } catch (const std::out_of_range& e) {
            EXPECT_STREQ(e.what(), "invalid bitset position");
        }
    }
}

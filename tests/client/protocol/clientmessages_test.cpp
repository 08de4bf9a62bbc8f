#include <gtest/gtest.h>

#include <functional>

#include "protocoltestsupport.h"

using namespace protocoltest;

class ClientMessageTest : public ProtocolGameTest
{
};

TEST_F(ClientMessageTest, SendFunctionsWriteTheirGoldenBytesAtBothVersions)
{
    std::vector<Bsq::Direction> everyDirection{ Bsq::North, Bsq::East, Bsq::South, Bsq::West, Bsq::NorthEast, Bsq::SouthEast, Bsq::SouthWest, Bsq::NorthWest, Bsq::InvalidDirection };
    struct Case
    {
        const char* name;
        std::function<void(ProtocolGame&)> send;
        std::string expected; // empty: nothing is sent
    };
    const Case cases[] = {
        { "enter", [](ProtocolGame& p) { p.sendEnterGame(); }, bytes({ 15 }) },
        { "logout", [](ProtocolGame& p) { p.sendLogout(); }, bytes({ 20 }) },
        { "ping", [](ProtocolGame& p) { p.sendPing(); }, bytes({ 29 }) },
        { "ping back", [](ProtocolGame& p) { p.sendPingBack(); }, bytes({ 30 }) },
        { "aware range without feature 30", [](ProtocolGame& p) { p.sendChangeMapAwareRange(9, 7); }, "" },
        { "auto walk", [&](ProtocolGame& p) { p.sendAutoWalk(everyDirection); }, bytes({ 100, 9, 3, 1, 7, 5, 2, 8, 6, 4, 0 }) },
        { "auto walk of nothing", [](ProtocolGame& p) { p.sendAutoWalk({}); }, "" },
        { "walks", [](ProtocolGame& p) { p.sendWalkNorth(), p.sendWalkEast(), p.sendWalkSouth(), p.sendWalkWest(); }, bytes({ 104 }) },
        { "diagonal walk", [](ProtocolGame& p) { p.sendWalkNorthEast(); }, bytes({ 106 }) },
        { "stop", [](ProtocolGame& p) { p.sendStop(); }, bytes({ 105 }) },
        { "south-west", [](ProtocolGame& p) { p.sendWalkSouthWest(); }, bytes({ 108 }) },
        { "vocation", [](ProtocolGame& p) { p.sendTutorialChangeVocation(3); }, bytes({ 110, 3 }) },
        { "turn", [](ProtocolGame& p) { p.sendTurnWest(); }, bytes({ 114 }) },
        { "teleport", [](ProtocolGame& p) { p.sendGmTeleport(Position(0x1234, 0x0102, 7)); }, bytes({ 115, 0x34, 0x12, 0x02, 0x01, 7 }) },
        { "training 6", [](ProtocolGame& p) { p.sendStartOfflineTraining(6); }, bytes({ 116, 6 }) },
        { "training 7", [](ProtocolGame& p) { p.sendStartOfflineTraining(7); }, "" },
    };
    for (const uint16_t version : { 1100, 1405 }) {
        g_game.setClientVersion(0);
        useVersion(version);
        for (const auto& c : cases) {
            protocol->sent.clear();
            c.send(*protocol);
            EXPECT_EQ(protocol->sent.empty() ? "" : protocol->sent.back(), c.expected) << c.name << " at " << version;
        }
    }
}

TEST_F(ClientMessageTest, FeaturesAndLimitsChangeWhatGoesOut)
{
    useVersion(1100, { 25, 30 });
    protocol->sendChangeMapAwareRange(9, 7);
    protocol->sendPing(); // extended opcodes still off: nothing
    protocol->parseMessage(messageOf(bytes({ 50, 0, 0, 0 })));
    protocol->sendPing();
    protocol->sendAutoWalk(std::vector<Bsq::Direction>(128, Bsq::East));
    protocol->sendAutoWalk(std::vector<Bsq::Direction>(127, Bsq::East));
    ASSERT_EQ(protocol->sent.size(), 3u);
    EXPECT_EQ(protocol->sent[0], bytes({ 51, 9, 7 }));
    EXPECT_EQ(protocol->sent[1], bytes({ 50, 2, 0, 0 }));
    EXPECT_EQ(protocol->sent[2], bytes({ 100, 127 }) + std::string(127, '\x01'));
}

TEST(MessageModeTest, EveryColumnTranslatesBothWays)
{
    struct Case
    {
        int version;
        std::vector<std::pair<uint8_t, uint8_t>> toServer; // mode, server value (255: none)
        std::vector<std::pair<uint8_t, uint8_t>> fromServer;
    };
    const Case cases[] = {
        { 0, { { 0, 255 }, { 1, 255 } }, { { 0, 255 } } },
        { 740, { { 5, 4 }, { 6, 255 }, { 8, 12 }, { 28, 21 }, { 45, 25 }, { 49, 8 }, { 51, 255 } }, { { 4, 4 }, { 11, 14 }, { 25, 45 } } },
        { 860, { { 4, 6 }, { 8, 15 }, { 11, 4 }, { 46, 27 }, { 51, 5 } }, { { 6, 4 }, { 5, 51 } } },
        { 861, { { 8, 12 }, { 10, 5 }, { 45, 22 }, { 47, 255 } }, { { 12, 8 }, { 11, 14 } } },
        { 1035, { { 0, 0 }, { 42, 42 }, { 43, 255 }, { 50, 255 } }, { { 42, 42 } } },
        { 1036, { { 10, 10 }, { 11, 12 }, { 42, 43 } }, { { 11, 255 }, { 43, 42 } } },
        { 1041, { { 10, 11 }, { 37, 38 }, { 38, 49 }, { 39, 40 }, { 41, 255 }, { 51, 10 } }, { { 10, 51 }, { 20, 19 }, { 49, 38 } } },
        { 1055, { { 18, 19 }, { 19, 21 }, { 42, 44 }, { 50, 20 }, { 52, 48 }, { 56, 52 }, { 57, 255 }, { 255, 255 } }, { { 20, 50 }, { 10, 51 }, { 52, 56 }, { 255, 255 } } },
        { 1412, { { 19, 21 }, { 56, 52 } }, { { 44, 42 } } },
        // Back to an old version leaves nothing of the newer table behind.
        { 740, { { 52, 255 }, { 19, 23 } }, { { 48, 255 } } },
    };
    for (const auto& c : cases) {
        ProtocolGame::buildMessageModesMap(c.version);
        for (const auto& [mode, value] : c.toServer)
            EXPECT_EQ(ProtocolGame::translateMessageModeToServer(mode), value) << c.version << " mode " << int(mode);
        for (const auto& [value, mode] : c.fromServer)
            EXPECT_EQ(ProtocolGame::translateMessageModeFromServer(value), mode) << c.version << " value " << int(value);
    }
    ProtocolGame::buildMessageModesMap(0);
}

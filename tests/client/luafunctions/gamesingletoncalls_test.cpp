#include <map>
#include <set>
#include <string>
#include <vector>

#include <gmock/gmock.h>

#include <client/base/gamefeatures.h>
#include <client/luafunctions/clientbindings.h>
#include <framework/luafunctions/bindinglisting.h>

#include "client/game/onlinegametest.h"
#include "goldenlist.h"

// g_game and g_gameConfig as scripts call them, on a game that is online over
// a recording connection: every request that runs shows in what was sent.
class GameSingletonCallTest : public OnlineGameTest
{
protected:
    void SetUp() override
    {
        OnlineGameTest::SetUp();
        // On the map, so that its steps go out.
        m_player->setPosition(Position(100, 100, 7));
        luafunctions::clearBindingListing();
        luafunctions::registerGameSingletons();
        // The events of the bound table still reach the fixture's recorder.
        run("setmetatable(g_game, { __index = function(_, name) return function(...) record(name, ...) end end })");
    }
    void TearDown() override
    {
        luafunctions::clearBindingListing();
        OnlineGameTest::TearDown();
    }
};

TEST_F(GameSingletonCallTest, AnArgumentOfTheWrongTypeNamesItsTypeAndTheRequestNeverRuns)
{
    // A value each type accepts, for the arguments after the wrong one.
    const auto validFor = [](const std::string& type) -> std::string {
        if (type == "bool")
            return "false";
        if (type == "std::string" || type == "std::string_view")
            return "''";
        if (type.starts_with("std::shared_ptr<"))
            return "nil";
        if (type == "Position")
            return "{ x = 100, y = 100, z = 7 }";
        if (type == "Outfit" || type.starts_with("std::vector<") || type.starts_with("std::map<"))
            return "{}";
        return "1";
    };
    // What the cast message names for each type, or a part of it.
    const std::map<std::string, std::string> castNames = {
        { "int", "'int'" }, { "uint8_t", "'unsigned char'" }, { "uint16_t", "'unsigned short'" }, { "uint32_t", "'unsigned int'" },
        { "uint64_t", "'unsigned __int64'" }, { "Position", "'struct Position'" }, { "Outfit", "'class Outfit'" },
    };
    const auto castNameOf = [&](const std::string& type) -> std::string {
        if (const auto found = castNames.find(type); found != castNames.end())
            return found->second;
        if (type.starts_with("Bsq::"))
            return "'enum " + type + "'";
        if (type.starts_with("std::shared_ptr<"))
            return type.substr(16, type.size() - 17);
        return type.starts_with("std::vector<") ? "vector" : "map";
    };
    int swept = 0;
    for (const auto& row : goldenlist::read()) {
        if (row.isDeclaration() || (row.columns[0] != "g_game" && row.columns[0] != "g_gameConfig"))
            continue;
        const auto parameters = goldenlist::parameters(row);
        for (size_t position = 0; position < parameters.size(); ++position) {
            const std::string& type = parameters[position];
            if (type == "bool" || type == "std::string" || type == "std::string_view")
                continue; // any value reads as one of these
            // A table is no number and no object; a number is no table.
            const bool wantsTable = validFor(type) == "{}" || type == "Position";
            const std::string wrong = wantsTable ? "7" : "{}";
            std::string arguments;
            for (size_t i = 0; i < parameters.size(); ++i)
                arguments += std::string(i ? ", " : "") + (i < position ? "nil" : i == position ? wrong : validFor(parameters[i]));
            const std::string call = row.columns[0] + "." + row.columns[1];
            SCOPED_TRACE(call + "(" + arguments + ")");
            const std::string answer = eval("local ok, err = pcall(" + call + ", " + arguments + ") return tostring(ok) .. ':' .. tostring(err)");
            EXPECT_THAT(answer, testing::HasSubstr(std::string("false:") ));
            EXPECT_THAT(answer, testing::HasSubstr(std::string("attempt to cast a '") + (wantsTable ? "number" : "table") + "' lua value to "));
            EXPECT_THAT(answer, testing::HasSubstr(castNameOf(type)));
            EXPECT_EQ(sent(), "");
            EXPECT_EQ(events(), "");
            ++swept;
        }
    }
    EXPECT_GT(swept, 0);
}

TEST_F(GameSingletonCallTest, WalkAndTurnSendTheStepOfEachDirection)
{
    const std::vector<std::pair<int, std::string>> walks = {
        { 0, "sendWalkNorth" }, { 1, "sendWalkEast" }, { 2, "sendWalkSouth" }, { 3, "sendWalkWest" },
        { 4, "sendWalkNorthEast" }, { 5, "sendWalkSouthEast" }, { 6, "sendWalkSouthWest" }, { 7, "sendWalkNorthWest" },
    };
    for (const auto& [direction, send] : walks) {
        const std::string d = std::to_string(direction);
        EXPECT_EQ(eval("return tostring(g_game.walk(" + d + "))"), "true") << d;
        EXPECT_EQ(sent(), send) << d;
        EXPECT_EQ(events(), "onWalk 1|" + d + ";onForceWalk 1|" + d) << d;
    }
    // The invalid direction: no step, no event; forced, the event without a step.
    EXPECT_EQ(eval("return tostring(g_game.walk(8))"), "false");
    run("g_game.forceWalk(8)");
    EXPECT_EQ(sent(), "");
    EXPECT_EQ(events(), "onForceWalk 1|8");

    const std::vector<std::pair<int, std::string>> turns = {
        { 0, "sendTurnNorth" }, { 1, "sendTurnEast" }, { 2, "sendTurnSouth" }, { 3, "sendTurnWest" }, { 4, "" }, { 7, "" }, { 8, "" },
    };
    for (const auto& [direction, send] : turns) {
        run("g_game.turn(" + std::to_string(direction) + ")");
        EXPECT_EQ(sent(), send) << direction;
    }
}

TEST_F(GameSingletonCallTest, RequestsRunOnlyWhileTheActionCheckHolds)
{
    const std::string requests = "g_game.walk(1) g_game.turn(1) g_game.talk('hi') g_game.changeMapAwareRange(9, 7) g_game.requestChannels()";
    run(requests);
    EXPECT_EQ(sent(), "sendWalkEast;sendTurnEast;sendTalk 1 0  hi;sendChangeMapAwareRange 9 7;sendRequestChannels");
    EXPECT_THAT(events(), testing::HasSubstr("onWalk 1|1"));
    g_game.processDeath(0, 0);
    events();
    run(requests);
    EXPECT_EQ(sent(), "");
    EXPECT_EQ(events(), "");
    // The debug report needs only the connection.
    run("g_game.debugReport('a', 'b', 'c', 'd')");
    EXPECT_EQ(sent(), "sendDebugReport a b c d");
    // Logged out, nothing goes and the open call answers its plain result.
    run("g_game.forceLogout()");
    EXPECT_EQ(eval("return tostring(g_game.isOnline()) .. tostring(g_game.getLocalPlayer()) .. g_game.getCharacterName()"), "falsenil");
    EXPECT_EQ(eval("return g_game.open(nil, nil)"), "-1");
}

TEST_F(GameSingletonCallTest, TheTaskBoardFunctionsSendTheServersSubActions)
{
    struct Case
    {
        const char* call;
        const char* sends; // empty: nothing
        const char* warns; // empty: nothing logged
    };
    const Case cases[] = {
        { "bountyTaskAction(0, 9)", "sendTaskBoardAction 3 0 0", "" },
        { "bountyTaskAction(1, 9)", "sendTaskBoardAction 5 9 0", "" },
        { "bountyTaskAction(2, 9)", "sendTaskBoardAction 6 0 0", "" },
        { "bountyTaskAction(3, 2)", "sendTaskBoardAction 2 1 0", "" },
        { "bountyTaskAction(3, 0)", "sendTaskBoardAction 2 1 0", "ToServerDifficulty received invalid UI difficulty 0" },
        { "bountyTaskAction(3, 7)", "sendTaskBoardAction 2 3 0", "" },
        { "bountyTaskAction(4, 9)", "sendTaskBoardAction 0 0 0", "" },
        { "bountyTaskAction(5, 9)", "sendTaskBoardAction 4 0 0", "" },
        { "bountyTaskAction(6, 9)", "", "Unknown bounty task action type 6" },
        { "weeklyTaskAction(0, 3)", "sendTaskBoardAction 9 2 0", "" },
        { "weeklyTaskAction(1, 4)", "sendTaskBoardAction 8 4 0", "" },
        { "weeklyTaskAction(2, 4)", "sendTaskBoardAction 1 0 0", "" },
        { "weeklyTaskAction(3, 4)", "", "Unknown weekly task action type 3" },
        { "bountyTalismanUpgrade(3)", "sendTaskBoardAction 7 3 0", "" },
        { "bountyTalismanUpgrade(4)", "", "BountyTalismanUpgrade: invalid pathIndex 4" },
        { "taskHuntingShopRequest()", "sendTaskBoardAction 10 0 0", "" },
        { "taskHuntingShopPurchase(5)", "sendTaskBoardAction 11 5 0", "" },
        { "bountyPreferredAction(0, 4, 5)", "sendTaskBoardAction 0 0 0", "" },
        { "bountyPreferredAction(1, 4, 5)", "sendTaskBoardAction 12 4 0", "" },
        { "bountyPreferredAction(1, 0, 5)", "", "" },
        { "bountyPreferredAction(2, 4, 5)", "sendTaskBoardAction 15 4 5", "" },
        { "bountyPreferredAction(2, 4, 0)", "", "" },
        { "bountyPreferredAction(3, 4, 5)", "sendTaskBoardAction 16 4 5", "" },
        { "bountyPreferredAction(4, 4, 5)", "sendTaskBoardAction 13 4 0", "" },
        { "bountyPreferredAction(5, 4, 5)", "sendTaskBoardAction 14 4 0", "" },
        { "bountyPreferredAction(6, 4, 5)", "", "Unknown bounty preferred action type 6" },
    };
    for (const auto& c : cases) {
        std::string logged;
        {
            LogCapture log;
            run(std::string("g_game.") + c.call);
            logged = log.text();
        }
        EXPECT_EQ(sent(), c.sends) << c.call;
        if (*c.warns)
            EXPECT_THAT(logged, testing::HasSubstr(c.warns)) << c.call;
        else
            EXPECT_EQ(logged, "") << c.call;
    }
}

TEST_F(GameSingletonCallTest, AttackAndFollowNumberTheirRequestsByTheProtocolVersion)
{
    expose("rat", creature(70));
    expose("wolf", creature(80));
    for (const uint16_t version : { 962, 963 }) {
        g_gameFeatures.storeProtocolVersion(version);
        run("g_game.attack(rat) g_game.attack(wolf) g_game.follow(rat) g_game.cancelAttackAndFollow()");
        EXPECT_EQ(sent(), version >= 963 ? "sendAttack 70 70;sendAttack 80 80;sendAttack 0 80;sendFollow 70 70;sendCancelAttackAndFollow"
                                         : "sendAttack 70 1;sendAttack 80 2;sendAttack 0 3;sendFollow 70 4;sendCancelAttackAndFollow")
            << version;
        events();
        g_game.disconnect();
        startSession();
    }
}

TEST_F(GameSingletonCallTest, VipsAreSixValueListsThatEditAndRemoveChange)
{
    g_game.processVipAdd(7, "Bo", 1, "friend", 3, true, { 1, 2 });
    g_game.processVipAdd(9, "Al", 0, "", 0, false, {});
    EXPECT_EQ(eval("return ser(g_game.getVips())"), "{7={1=\"Bo\",2=1,3=\"friend\",4=3,5=true,6={1=1,2=2}},9={1=\"Al\",2=0,3=\"\",4=0,5=false,6={}}}");
    g_game.processVipStateChange(9, 2);
    run("g_game.editVip(7, 'rival', 5, false, { 4 }) g_game.removeVip(9) g_game.removeVip(11)");
    EXPECT_EQ(eval("return ser(g_game.getVips())"), "{7={1=\"Bo\",2=1,3=\"rival\",4=5,5=false,6={1=4}}}");
    // Without the VIP-info feature the edit stays local; the removal goes out.
    EXPECT_EQ(sent(), "sendRemoveVip 9");
}

// The names in the code are the numbers scripts use: a feature a script
// switches on by number is the named one, and the other way round.
TEST_F(GameSingletonCallTest, ScriptsSwitchFeaturesByTheNumbersTheNamesStandFor)
{
    const std::pair<int, Bsq::GameFeature> features[] = {
        { 12, Bsq::GamePlayerMounts }, { 42, Bsq::GameLooktypeU16 }, { 44, Bsq::GamePlayerAddons }, { 45, Bsq::GameMessageStatements },
        { 46, Bsq::GameMessageLevel }, { 54, Bsq::GameCreatureIcons }, { 100, Bsq::GameDatWithAppearances }, { 101, Bsq::GameItemShader },
    };
    for (const auto& [number, name] : features) {
        g_gameFeatures.disableFeature(name);
        run("g_game.enableFeature(" + std::to_string(number) + ")");
        EXPECT_TRUE(g_gameFeatures.getFeature(name)) << number;
        g_gameFeatures.disableFeature(name);
        EXPECT_EQ(eval("return tostring(g_game.getFeature(" + std::to_string(number) + "))"), "false") << number;
    }
}

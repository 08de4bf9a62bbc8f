#include <gtest/gtest.h>

#include <client/game/animatedtext.h>
#include <client/game/creature.h>

#include "framework/qvml/qvmltestsupport.h"
#include "worldtestsupport.h"

using namespace protocoltest;
using Bsq::ServerOpcode;

namespace
{
    // A message's bytes, the game it is read in and what the scripts hear of it.
    struct Case
    {
        uint16_t version;
        std::vector<size_t> features;
        std::string bytes;
        std::string expected;
    };

    // Every event of these messages is written into `events` as
    // "<event> <count>|<arguments>"; things show as "Item#<id>/<count>" and
    // creatures as "Creature#<look type>/<direction>".
    class SocialMessagesTest : public WorldTest
    {
    protected:
        void SetUp() override
        {
            WorldTest::SetUp();
            g_map.setCentralPosition(Position(100, 100, 7));
            g_lua.bindGlobalFunction("describe", [](LuaInterface* lua) {
                const auto object = lua->popObject();
                if (const auto item = std::dynamic_pointer_cast<Item>(object))
                    lua->pushString(fmt::format("Item#{}/{}", item->getId(), item->getCountOrSubType()));
                else if (const auto creature = std::dynamic_pointer_cast<Creature>(object))
                    lua->pushString(fmt::format("Creature#{}/{}", creature->getOutfit().getId(), static_cast<int>(creature->getDirection())));
                else
                    lua->pushString(object ? object->getClassName() : "nil");
                return 1;
            });
            run(R"(
                local plain = ser
                function ser(v) if type(v) == 'userdata' then return describe(v) end return plain(v) end
                for _, name in ipairs({ 'onTalk', 'onChannelList', 'onOpenChannel', 'onOpenPrivateChannel', 'onOpenOwnPrivateChannel',
                    'onCloseChannel', 'onRuleViolationChannel', 'onRuleViolationRemove', 'onRuleViolationCancel', 'onRuleViolationLock',
                    'onTextMessage', 'onChannelEvent', 'onNpcChatWindow', 'onNpcChatWindowClose', 'onQuestTracker', 'onUpdateQuestTracker',
                    'onKillTracker', 'onTutorialHint', 'onAddAutomapFlag', 'onRemoveAutomapFlag', 'onQuestLog', 'onQuestLine', 'onItemInfo',
                    'updateInventoryItems', 'onOpenOutfitWindow', 'onReceiveExivaOptions', 'onAddVip', 'onVipStateChange',
                    'onVipGroupChange', 'onModalDialog' }) do
                    g_game[name] = function(...) record(name .. ' ' .. serArgs(...)) end
                end
            )");
        }

        void at(uint16_t version, const std::vector<size_t>& features)
        {
            world(version);
            for (const size_t number : features)
                g_game.enableFeature(number);
            ProtocolGame::buildMessageModesMap(version);
        }

        // A tutorial hint after the message shows that it was read to its end, no further.
        void check(const std::vector<Case>& cases)
        {
            for (const Case& c : cases) {
                at(c.version, c.features);
                parse(Wire().raw(c.bytes).op(ServerOpcode::TutorialHint).u8(77));
                const std::string tail = "onTutorialHint 1|77";
                EXPECT_EQ(events(), c.expected.empty() ? tail : c.expected + ";" + tail) << "version " << c.version;
            }
        }

        // The server's byte of a message mode at the version set by at().
        static uint8_t wireMode(uint8_t mode) { return ProtocolGame::translateMessageModeToServer(mode); }

        // The animated texts on the map as "text@position", then none.
        std::string floating()
        {
            g_drawDispatcher.poll();
            std::string out;
            for (const AnimatedTextPtr& text : g_map.getAnimatedTexts())
                out += text->getText() + "@" + text->getPosition().toString() + ";";
            m_clock.advance(100000);
            g_drawDispatcher.poll();
            return out;
        }

        static std::string position(int x, int y, int z) { return fmt::format("{{x={},y={},z={}}}", x, y, z); }
        // The position a talk without one keeps (65535, 65535, 255) reaches the scripts as nil.
        static inline const std::string Nowhere = "nil";
    };

    enum Mode : uint8_t
    {
        Say = 1,
        PrivateFrom = 4,
        ChannelManagement = 6,
        Channel = 7,
        NpcTo = 11,
        Unlisted = 15,
        Look = 20,
        DamageDealt = 21,
        Heal = 23,
        Exp = 24,
        Attention = 56,
    };
}

TEST_F(SocialMessagesTest, TalkReadsTheFieldsOfItsMode)
{
    at(1100, {});
    const uint8_t say = wireMode(Say), channel = wireMode(Channel), privateFrom = wireMode(PrivateFrom), npcTo = wireMode(NpcTo),
                  attention = wireMode(Attention);
    at(1405, {});
    ASSERT_EQ(wireMode(Say), say) << "the modes used here have one number in both versions";
    ASSERT_EQ(wireMode(Attention), attention);
    const auto talk = [](const std::string& name, int level, int mode, const std::string& text, int channelId, const std::string& where) {
        return fmt::format("onTalk 6|\"{}\",{},{},\"{}\",{},{}", name, level, mode, text, channelId, where);
    };
    check({
        { 1100, {}, Wire().op(ServerOpcode::Talk).text("rat").u8(say).pos(100, 101, 7).text("hi").str(), talk("rat", 0, Say, "hi", 0, position(100, 101, 7)) },
        { 1100, { Bsq::GameFormatCreatureName, Bsq::GameMessageStatements, Bsq::GameMessageLevel }, Wire().op(ServerOpcode::Talk).u32(5).text("old knight").u16(40).u8(channel).u16(9).text("all").str(),
          talk("Old Knight", 40, Channel, "all", 9, Nowhere) },
        // From 1281 a statement with an id carries one more byte after the name.
        { 1405, { Bsq::GameMessageStatements }, Wire().op(ServerOpcode::Talk).u32(5).text("Bob").u8(0xEE).u8(privateFrom).text("psst").str(), talk("Bob", 0, PrivateFrom, "psst", 0, Nowhere) },
        { 1405, { Bsq::GameMessageStatements }, Wire().op(ServerOpcode::Talk).u32(0).text("Bob").u8(privateFrom).text("psst").str(), talk("Bob", 0, PrivateFrom, "psst", 0, Nowhere) },
        { 1405, {}, Wire().op(ServerOpcode::Talk).text("Guide").u8(npcTo).pos(1, 2, 3).text("hello").str(), talk("Guide", 0, NpcTo, "hello", 0, position(1, 2, 3)) },
        { 1405, {}, Wire().op(ServerOpcode::Talk).text("").u8(attention).pos(4, 5, 6).text("!").str(), talk("", 0, Attention, "!", 0, position(4, 5, 6)) },
    });

    // A mode talk does not carry ends the frame, naming the server's byte.
    at(1100, {});
    const uint8_t unlisted = wireMode(Unlisted);
    LogCapture log;
    parse(Wire().op(ServerOpcode::Talk).text("rat").u8(unlisted).text("hi").op(ServerOpcode::TutorialHint).u8(77));
    EXPECT_EQ(events(), "");
    EXPECT_NE(log.text().find(fmt::format("ProtocolGame::parseTalk: unknown message mode {}", unlisted)), std::string::npos) << log.text();
}

TEST_F(SocialMessagesTest, ChannelMessagesRaiseTheirEvents)
{
    const std::string players = Wire().u16(2).text("ann").text("bo").u16(1).text("cy").str();
    check({
        { 1100, {}, Wire().op(ServerOpcode::ChannelList).u8(2).u16(1).text("Help").u16(0xFFFF).text("Trade").str(), "onChannelList 1|{1={1=1,2=\"Help\"},2={1=65535,2=\"Trade\"}}" },
        { 1100, {}, Wire().op(ServerOpcode::ChannelList).u8(0).str(), "onChannelList 1|{}" },
        { 1100, {}, Wire().op(ServerOpcode::OpenChannel).u16(3).text("Party").str(), "onOpenChannel 2|3,\"Party\"" },
        { 1100, { Bsq::GameChannelPlayerList }, Wire().op(ServerOpcode::OpenChannel).u16(3).text("Party").raw(players).str(), "onOpenChannel 2|3,\"Party\"" },
        { 1100, { Bsq::GameChannelPlayerList }, Wire().op(ServerOpcode::OpenOwnPrivateChannel).u16(4).text("Own").raw(players).str(), "onOpenOwnPrivateChannel 2|4,\"Own\"" },
        { 1100, { Bsq::GameFormatCreatureName }, Wire().op(ServerOpcode::OpenPrivateChannel).text("ann lee").str(), "onOpenPrivateChannel 1|\"Ann Lee\"" },
        { 1100, {}, Wire().op(ServerOpcode::RuleViolationChannel).u16(8).str(), "onRuleViolationChannel 1|8" },
        { 1100, {}, Wire().op(ServerOpcode::RuleViolationRemove).text("ann").str(), "onRuleViolationRemove 1|\"ann\"" },
        { 1405, {}, Wire().op(ServerOpcode::Skipped175).u32(1).u32(2).u32(3).u32(4).str(), "" },
        { 1100, {}, Wire().op(ServerOpcode::RuleViolationCancel).text("bo").str(), "onRuleViolationCancel 1|\"bo\"" },
        { 1100, {}, Wire().op(ServerOpcode::RuleViolationLock).str(), "onRuleViolationLock 0|" },
        { 1100, {}, Wire().op(ServerOpcode::CloseChannel).u16(3).str(), "onCloseChannel 1|3" },
        { 1405, { Bsq::GameFormatCreatureName }, Wire().op(ServerOpcode::ChannelEvent).u16(7).text("ann lee").u8(2).str(), "onChannelEvent 3|7,\"ann lee\",2" },
        { 1100, {}, Wire().op(ServerOpcode::NpcChatWindow).u8(0).u8(2).u32(70000).u32(5).u8(1).u8(9).text("trade").str(),
          "onNpcChatWindow 1|{buttons={1={id=9,text=\"trade\"}},npcIds={1=70000,2=5}}" },
        { 1100, {}, Wire().op(ServerOpcode::NpcChatWindow).u8(0).u8(0).u8(0).str(), "onNpcChatWindow 1|{buttons={},npcIds={}}" },
        { 1405, {}, Wire().op(ServerOpcode::NpcChatWindow).u8(2).str(), "onNpcChatWindowClose 0|" },
    });
}

TEST_F(SocialMessagesTest, NamesWithNulBytesReachTheScriptsWhole)
{
    run("g_game.onOpenPrivateChannel = function(name) record('private ' .. #name .. ' ' .. name:byte(2) .. ' ' .. name:sub(3)) end");
    at(1100, {});
    parse(Wire().op(ServerOpcode::OpenPrivateChannel).text(std::string("a\0bc", 4)));
    EXPECT_EQ(events(), "private 4 0 bc");
}

TEST_F(SocialMessagesTest, TextMessagesFloatTheirValuesOverTheMap)
{
    struct TextCase
    {
        uint16_t version;
        uint8_t mode;
        std::string fields; // after the mode byte
        std::string event;
        std::string floating;
    };
    const std::string at101 = Wire().pos(100, 101, 7).str();
    const TextCase cases[] = {
        // A zero of the two-value form is no damage: only the other floats.
        { 1100, DamageDealt, Wire().raw(at101).u32(0).u8(180).u32(15).u8(5).text("hit").str(), "hit", "15@100,101,7;" },
        { 1405, DamageDealt, Wire().raw(at101).u32(3).u8(180).u32(4).u8(5).text("hit").str(), "hit", "3@100,101,7;4@100,101,7;" },
        { 1100, Heal, Wire().raw(at101).u32(0).u8(30).text("healed").str(), "healed", "0@100,101,7;" },
        // A message with values whose text is empty carries its text as one more string.
        { 1100, Heal, Wire().raw(at101).u32(6).u8(30).text("").text("healed").str(), "healed", "6@100,101,7;" },
        { 1100, DamageDealt, Wire().raw(at101).u32(2).u8(180).u32(0).u8(5).text("").text("").str(), "", "2@100,101,7;" },
        { 1100, Exp, Wire().raw(at101).u32(70000).u8(215).text("xp").str(), "xp", "70000@100,101,7;" },
        { 1405, Exp, Wire().raw(at101).u32(1).u32(1).u8(215).text("xp").str(), "xp", "4294967297@100,101,7;" },
        { 1100, ChannelManagement, Wire().u16(3).text("joined").str(), "joined", "" },
        { 1405, Look, Wire().text("You see a stone.").str(), "You see a stone.", "" },
    };
    for (const TextCase& c : cases) {
        at(c.version, {});
        parse(Wire().op(ServerOpcode::TextMessage).u8(wireMode(c.mode)).raw(c.fields).op(ServerOpcode::TutorialHint).u8(77));
        EXPECT_EQ(events(), fmt::format("onTextMessage 2|{},\"{}\";onTutorialHint 1|77", c.mode, c.event)) << c.version << " mode " << int(c.mode);
        EXPECT_EQ(floating(), c.floating) << c.version << " mode " << int(c.mode);
    }

    LogCapture log;
    parse(Wire().op(ServerOpcode::TextMessage).u8(254).text("?").op(ServerOpcode::TutorialHint).u8(77));
    EXPECT_EQ(events(), "");
    EXPECT_NE(log.text().find("ProtocolGame::parseTextMessage: unknown message mode 254"), std::string::npos) << log.text();
}

TEST_F(SocialMessagesTest, QuestsTrackersHintsAndAutomapMarks)
{
    const std::string entry = Wire().text("a").text("b").text("c").str();
    check({
        { 1100, {}, Wire().op(ServerOpcode::QuestLog).u16(2).u16(1).text("Rats").u8(1).u16(2).text("Orcs").u8(0).str(),
          "onQuestLog 1|{1={1=1,2=\"Rats\",3=true},2={1=2,2=\"Orcs\",3=false}}" },
        { 1100, {}, Wire().op(ServerOpcode::QuestLine).u16(4).u8(1).text("Find").text("it").str(), "onQuestLine 2|4,{1={1=\"Find\",2=\"it\",3=0}}" },
        { 1405, {}, Wire().op(ServerOpcode::QuestLine).u16(4).u8(1).u16(12).text("Find").text("it").str(), "onQuestLine 2|4,{1={1=\"Find\",2=\"it\",3=12}}" },
        { 1405, {}, Wire().op(ServerOpcode::QuestTracker).u8(1).u8(3).u8(1).u16(7).raw(entry).str(), "onQuestTracker 2|3,{1={1=0,2=7,3=\"a\",4=\"b\",5=\"c\"}}" },
        { 1410, {}, Wire().op(ServerOpcode::QuestTracker).u8(1).u8(3).u8(1).u16(7).u16(9).raw(entry).str(), "onQuestTracker 2|3,{1={1=9,2=7,3=\"a\",4=\"b\",5=\"c\"}}" },
        { 1405, {}, Wire().op(ServerOpcode::QuestTracker).u8(0).u16(7).text("b").text("c").str(), "onUpdateQuestTracker 5|0,7,\"\",\"b\",\"c\"" },
        { 1410, {}, Wire().op(ServerOpcode::QuestTracker).u8(0).u16(9).u16(7).raw(entry).str(), "onUpdateQuestTracker 5|9,7,\"a\",\"b\",\"c\"" },
        { 1405, {}, Wire().op(ServerOpcode::QuestTracker).u8(2).str(), "" },
        { 1100, {}, Wire().op(ServerOpcode::AutomapFlag).pos(10, 11, 7).u8(3).text("cave").str(), "onAddAutomapFlag 3|" + position(10, 11, 7) + ",3,\"cave\"" },
        { 1100, { Bsq::GameMinimapRemove }, Wire().op(ServerOpcode::AutomapFlag).pos(10, 11, 7).u8(3).text("cave").u8(1).str(), "onRemoveAutomapFlag 3|" + position(10, 11, 7) + ",3,\"cave\"" },
        { 1405, { Bsq::GameMinimapRemove }, Wire().op(ServerOpcode::AutomapFlag).u8(0).pos(10, 11, 7).u8(3).text("cave").u8(0).str(), "onAddAutomapFlag 3|" + position(10, 11, 7) + ",3,\"cave\"" },
    });

    at(1405, {});
    LogCapture log;
    parse(Wire().op(ServerOpcode::AutomapFlag).u8(1).pos(10, 11, 7).u8(3).text("cave").op(ServerOpcode::TutorialHint).u8(77));
    EXPECT_EQ(events(), "");
    EXPECT_NE(log.text().find("unhandled cyclopedia map data subtype 1"), std::string::npos) << log.text();
}

TEST_F(SocialMessagesTest, KillTrackerAndItemInformationCarryItems)
{
    // The kill tracker's outfit has no mount, even with mounts on.
    check({
        { 1100, { Bsq::GamePlayerMounts }, Wire().op(ServerOpcode::KillTracker).text("Rat").u8(2).u8(1).u8(2).u8(3).u8(4).u8(1).item(Coin).u8(7).str(),
          "onKillTracker 3|\"Rat\",{auxType=0,body=2,feet=4,head=1,legs=3,mount=0,type=2},{1=Item#101/7}" },
        { 1405, { Bsq::GameLooktypeU16 }, Wire().op(ServerOpcode::KillTracker).text("Rat").u16(2).u8(1).u8(2).u8(3).u8(4).u8(0).str(),
          "onKillTracker 3|\"Rat\",{auxType=0,body=2,feet=4,head=1,legs=3,type=2},{}" },
        // An id the thing data lacks gives an item of id 0.
        { 1100, {}, Wire().op(ServerOpcode::ItemInfo).u8(2).u16(Coin).u8(5).text("coins").u16(999).u8(1).text("odd").str(),
          "onItemInfo 1|{1={1=Item#101/5,2=\"coins\"},2={1=Item#0/1,2=\"odd\"}}" },
        { 1405, { Bsq::GameCountU16 }, Wire().op(ServerOpcode::ItemInfo).u8(1).u16(Coin).u16(300).text("coins").str(), "onItemInfo 1|{1={1=Item#101/300,2=\"coins\"}}" },
    });
}

TEST_F(SocialMessagesTest, TheInventoryCountsReplaceThePlayersAndSaturate)
{
    const LocalPlayerPtr player = g_game.getLocalPlayer();
    ASSERT_TRUE(player);
    at(1405, {});
    // Same item and tier add up; without upgrade classes the tier is 0.
    parse(Wire().op(ServerOpcode::PlayerInventory).u16(4).u16(Coin).u8(0).u16(40).u16(Coin).u8(3).u16(2).u16(Stone).u8(0).u16(0xFFFF).u16(Stone).u8(0).u16(1).op(ServerOpcode::TutorialHint).u8(77));
    EXPECT_EQ(events(), "updateInventoryItems 0|;onTutorialHint 1|77");
    EXPECT_EQ(player->getInventoryCount(Coin, 0), 42u);
    EXPECT_EQ(player->getInventoryCount(Coin, 3), 0u);
    EXPECT_EQ(player->getInventoryCount(Stone, 0), 65536u);

    // From protocol 1500 the counts are compact; a sum stops at the largest count.
    g_gameFeatures.storeProtocolVersion(1500);
    Wire compact;
    compact.op(ServerOpcode::PlayerInventory).u16(4);
    compact.u16(Coin).u8(0).u8(0x45).u8(0x10);                 // 1296
    compact.u16(Stone).u8(0).u8(0x80).u8(0x01).u8(0x02).u8(0x03); // 66051
    compact.u16(Bag).u8(0).u8(0xFF).u8(0xFF).u8(0xFF).u8(0xFF);   // 16777215
    compact.u16(Bag).u8(0).u8(0x3F);                            // 63
    parse(compact.op(ServerOpcode::TutorialHint).u8(77));
    EXPECT_EQ(events(), "updateInventoryItems 0|;onTutorialHint 1|77");
    EXPECT_EQ(player->getInventoryCount(Coin, 0), 1296u);
    EXPECT_EQ(player->getInventoryCount(Stone, 0), 66051u);
    EXPECT_EQ(player->getInventoryCount(Bag, 0), 16777278u);

    Wire saturating;
    saturating.op(ServerOpcode::PlayerInventory).u16(257);
    for (int i = 0; i < 257; ++i)
        saturating.u16(Coin).u8(0).u8(0xFF).u8(0xFF).u8(0xFF).u8(0xFF);
    parse(saturating);
    EXPECT_EQ(player->getInventoryCount(Coin, 0), 4294967295u);
    EXPECT_EQ(events(), "updateInventoryItems 0|");

    // 10000 entries are read; one more is refused whole with a warning, and
    // the rest of the frame, which cannot be found after it, goes with it.
    g_gameFeatures.storeProtocolVersion(1405);
    Wire largest;
    largest.op(ServerOpcode::PlayerInventory).u16(10000);
    for (int i = 0; i < 10000; ++i)
        largest.u16(Coin).u8(0).u16(1);
    parse(largest.op(ServerOpcode::TutorialHint).u8(77));
    EXPECT_EQ(events(), "updateInventoryItems 0|;onTutorialHint 1|77");
    EXPECT_EQ(player->getInventoryCount(Coin, 0), 10000u);
    LogCapture log;
    parse(Wire().op(ServerOpcode::PlayerInventory).u16(10001).u16(Coin).u8(0).u16(1).op(ServerOpcode::TutorialHint).u8(77));
    EXPECT_EQ(events(), "");
    EXPECT_EQ(player->getInventoryCount(Coin, 0), 10000u);
    EXPECT_NE(log.text().find("[game_actionBar][parsePlayerInventory]: inventory size 10001 exceeds maximum allowed 10000"), std::string::npos) << log.text();
}

TEST_F(SocialMessagesTest, TheOutfitWindowListsWhatThePlayerMayWear)
{
    const std::string current1100 = Wire().u8(1).u8(1).u8(2).u8(3).u8(4).str();
    Wire modern;
    modern.op(ServerOpcode::OpenOutfitWindow).u16(2).u8(1).u8(2).u8(3).u8(4).u8(0).u16(0); // look type 2 with addons, no mount
    modern.u8(9).u8(9).u8(9).u8(9).u16(0);                       // dropped
    modern.u16(2).u16(130).text("Citizen").u8(3).u8(0).u16(131).text("Hunter").u8(0).u8(1).u32(0xDEAD);
    modern.u16(1).u16(7).text("Horse").u8(1).u32(0xBEEF);
    modern.u16(1).u16(40).text("Cat").u8(0);
    modern.u8(1).u8(1).u8(1); // dropped
    check({
        // Without named outfits one choice per look type, first to last.
        { 1100, {}, Wire().op(ServerOpcode::OpenOutfitWindow).raw(current1100).u8(128).u8(131).str(),
          "onOpenOutfitWindow 9|Creature#1/2,{1={1=128,2=\"\",3=0,4=0},2={1=129,2=\"\",3=0,4=0},3={1=130,2=\"\",3=0,4=0},4={1=131,2=\"\",3=0,4=0}},nil,{},{},{},{},{},{}" },
        { 1100, {}, Wire().op(ServerOpcode::OpenOutfitWindow).raw(current1100).u8(5).u8(4).str(), "onOpenOutfitWindow 9|Creature#1/2,{},nil,{},{},{},{},{},{}" },
        { 1100, { Bsq::GamePlayerMounts, Bsq::GameNewOutfitProtocol }, Wire().op(ServerOpcode::OpenOutfitWindow).raw(current1100).u16(3).u8(1).u16(130).text("Citizen").u8(1).u8(1).u16(7).text("Horse").str(),
          "onOpenOutfitWindow 9|Creature#1/2,{1={1=130,2=\"Citizen\",3=1,4=0}},Creature#3/2,{1={1=7,2=\"Horse\",3=0}},{},{},{},{},{}" },
        { 1405, { Bsq::GamePlayerMounts, Bsq::GameLooktypeU16, Bsq::GamePlayerAddons, Bsq::GameNewOutfitProtocol, Bsq::GamePlayerFamiliars }, modern.str(),
          "onOpenOutfitWindow 9|Creature#2/2,{1={1=130,2=\"Citizen\",3=3,4=0},2={1=131,2=\"Hunter\",3=0,4=1}},Creature#0/2,"
          "{1={1=7,2=\"Horse\",3=1}},{1={1=40,2=\"Cat\"}},{},{},{},{}" },
        { 1405, { Bsq::GameLooktypeU16, Bsq::GameNewOutfitProtocol, Bsq::GameWingsAurasEffectsShaders }, Wire().op(ServerOpcode::OpenOutfitWindow).u16(1).u8(1).u8(2).u8(3).u8(4).u16(5).u16(6).u16(7).text("glow").u8(0).u8(0).u8(0).u8(0).u16(0)
                                     .u16(0).u8(0).u8(0).u8(0)
                                     .u8(1).u16(11).text("Wing").u8(1).u16(12).text("Aura").u8(0).u8(1).u16(14).text("Shade").str(),
          "onOpenOutfitWindow 9|Creature#1/2,{},nil,{},{},{1={1=11,2=\"Wing\"}},{1={1=12,2=\"Aura\"}},{},{1={1=14,2=\"Shade\"}}" },
    });
}

TEST_F(SocialMessagesTest, ContactsDialogsAndExivaOptions)
{
    check({
        { 1100, {}, Wire().op(ServerOpcode::VipAdd).u32(70000).text("ann").u8(1).str(), "onAddVip 7|70000,\"ann\",1,\"\",0,false,{}" },
        { 1405, { Bsq::GameFormatCreatureName, Bsq::GameAdditionalVipInfo, Bsq::GameVipGroups }, Wire().op(ServerOpcode::VipAdd).u32(5).text("ann lee").text("friend").u32(3).u8(1).u8(0).u8(2).u8(1).u8(4).str(),
          "onAddVip 7|5,\"Ann Lee\",0,\"friend\",3,true,{1=1,2=4}" },
        // The state keeps the entry's groups; without feature 35 a state is "online".
        { 1405, { Bsq::GameEnterGameOnRequest }, Wire().op(ServerOpcode::VipState).u32(5).u8(2).str(), "onVipStateChange 3|5,2,{1=1,2=4}" },
        { 1100, {}, Wire().op(ServerOpcode::VipState).u32(5).str(), "onVipStateChange 3|5,1,{1=1,2=4}" },
        { 1100, {}, Wire().op(ServerOpcode::VipGroups).u32(5).str(), "onVipStateChange 3|5,0,{1=1,2=4}" },
        { 1405, { Bsq::GameVipGroups }, Wire().op(ServerOpcode::VipGroups).u8(2).u8(1).text("Friends").u8(0).u8(2).text("Foes").u8(1).u8(3).str(),
          "onVipGroupChange 2|{1={1=1,2=\"Friends\",3=false},2={1=2,2=\"Foes\",3=true}},3" },
        // Above 970 the escape button comes before the enter button.
        { 1100, {}, Wire().op(ServerOpcode::ModalDialog).u32(8).text("Title").text("Pick").u8(1).text("Ok").u8(4).u8(1).text("Red").u8(2).u8(5).u8(9).u8(1).str(),
          "onModalDialog 8|8,\"Title\",\"Pick\",{1={1=4,2=\"Ok\"}},9,5,{1={1=2,2=\"Red\"}},true" },
        { 970, {}, Wire().op(ServerOpcode::ModalDialog).u32(8).text("T").text("P").u8(0).u8(0).u8(5).u8(9).u8(0).str(), "onModalDialog 8|8,\"T\",\"P\",{},5,9,{},false" },
        { 1405, {}, Wire().op(ServerOpcode::ExivaOptions).u8(1).u8(0).u8(2).u8(0).u8(0).u8(1).u16(2).text("ann").text("bo").u16(0).u16(0).u16(1).text("cy").str(),
          "onReceiveExivaOptions 10|true,false,true,false,false,true,{1=\"ann\",2=\"bo\"},{},{},{1=\"cy\"}" },
    });
    const auto& vips = g_game.getVips();
    ASSERT_TRUE(vips.contains(5));
    EXPECT_EQ(vips.at(5).name, "Ann Lee");
    EXPECT_EQ(vips.at(5).status, 0u);
    EXPECT_EQ(vips.at(5).description, "friend");
}

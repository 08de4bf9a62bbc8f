#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <string>
#include <vector>

#include <client/base/gamefeatures.h>
#include <client/game/creature.h>
#include <client/game/item.h>
#include <client/things/thingtypemanager.h>
#include <framework/core/filestream.h>
#include <protobuf/appearances.pb.h>

#include "client/things/datfixture.h"
#include "framework/luaengine/luacalltestsupport.h"
#include "protocoltestsupport.h"

using namespace protocoltest;

namespace
{
    std::string le(uint64_t value, int width)
    {
        std::string out;
        for (int i = 0; i < width; ++i)
            out += static_cast<char>((value >> (8 * i)) & 0xFF);
        return out;
    }
    std::string u8(uint64_t v) { return le(v, 1); }
    std::string u16(uint64_t v) { return le(v, 2); }
    std::string u32(uint64_t v) { return le(v, 4); }
    std::string u64(uint64_t v) { return le(v, 8); }
    std::string str(const std::string& text) { return u16(text.size()) + text; }
    std::string pos(uint16_t x, uint16_t y, uint8_t z) { return u16(x) + u16(y) + u8(z); }

    const Position Here(0x1234, 0x0567, 7);
    const std::string HereBytes = pos(0x1234, 0x0567, 7);
    constexpr uint16_t ClassifiedItem = 100;
    constexpr uint16_t PlainItem = 101;

    struct Case
    {
        const char* name;
        uint16_t version; // 0: at 1100 and at 1405
        std::vector<size_t> features;
        std::function<void(ProtocolGame&)> send;
        std::string expected; // empty: nothing is sent
        // The g_game action that makes the message, where there is one: it sends the same bytes.
        std::function<void()> game = {};
    };

    ItemPtr placed(uint16_t id, const Position& position, uint8_t stackPosition, uint16_t count = 0)
    {
        auto made = Item::create(id);
        made->setCount(count);
        made->setPosition(position);
        made->setStackPos(static_cast<int8_t>(stackPosition));
        return made;
    }

    CreaturePtr creature(uint32_t id)
    {
        auto made = std::make_shared<Creature>();
        made->setId(id);
        made->onAppear();
        return made;
    }

    // Item 100 is classified for upgrades, item 101 is not.
    void loadItems()
    {
        g_things.init();
        datfixture::Format format;
        g_gameFeatures.setFeature(Bsq::GameSpritesU32, format.spritesU32);
        datfixture::Bytes file;
        file.header(0x4A10, PlainItem, 0, 0, 0);
        file.record({}, format).record({}, format);
        FileStream stream("items.dat", file.str());
        g_things.readDat(stream);
        brisquel::protobuf::appearances::AppearanceFlags flags;
        flags.mutable_upgradeclassification()->set_upgrade_classification(2);
        g_things.getThingType(ClassifiedItem, ThingCategoryItem)->applyAppearanceFlags(flags);
    }
}

class ClientMessageGoldenTest : public ProtocolGameTest
{
protected:
    void SetUp() override
    {
        ProtocolGameTest::SetUp();
        g_gameConfig.setLastSupportedVersion(1510);
        // The tables' expected bytes read the mode map when they are made,
        // before the first session builds it; 1100 and 1405 share those modes.
        ProtocolGame::buildMessageModesMap(1100);
    }
    void TearDown() override
    {
        g_things.terminate();
        ProtocolGameTest::TearDown();
    }

    // g_game online at the version over `protocol`, with no features.
    void enter(uint16_t version)
    {
        if (!g_game.isOnline() || g_game.getClientVersion() != version) {
            useVersion(version);
            if (g_things.getThingTypes(ThingCategoryItem).empty())
                loadItems();
            joinSession("1");
            g_game.processGameStart();
            ProtocolGame::buildMessageModesMap(version);
        }
        for (size_t number = 0; number < Bsq::LastGameFeature; ++number)
            g_game.setFeature(number, false);
    }

    // The bytes of the one message a call sent, or "" for none.
    std::string sentBy(const std::function<void()>& call)
    {
        protocol->sent.clear();
        call();
        EXPECT_LE(protocol->sent.size(), 1u);
        return protocol->sent.empty() ? "" : protocol->sent.back();
    }

    // Each case on a fresh feature set: the send function's bytes, and the
    // same bytes from the g_game action that makes it.
    void check(const std::vector<Case>& cases)
    {
        for (const auto& c : cases) {
            const std::vector<uint16_t> versions = c.version == 0 ? std::vector<uint16_t>{ 1100, 1405 } : std::vector<uint16_t>{ c.version };
            for (const uint16_t version : versions) {
                enter(version);
                for (const size_t number : c.features)
                    g_game.enableFeature(number);
                EXPECT_EQ(sentBy([&] { c.send(*protocol); }), c.expected) << c.name << " at " << version;
                if (c.game) {
                    EXPECT_EQ(sentBy(c.game), c.expected) << c.name << " at " << version << " through g_game";
                }
            }
        }
    }
};

TEST_F(ClientMessageGoldenTest, ItemsContainersStashQuickLootAndInspection)
{
    check({
        { "equip short form", 0, {}, [](ProtocolGame& p) { p.sendEquipItemId(300, 2); }, u8(119) + u16(300) + u8(2) },
        { "equip long form, 8-bit count", 0, {}, [](ProtocolGame& p) { p.sendEquipItem(300, 0x155); }, u8(119) + u16(300) + u8(0x55) },
        { "equip long form, 16-bit count", 0, { 104 }, [](ProtocolGame& p) { p.sendEquipItem(300, 0x155); }, u8(119) + u16(300) + u16(0x155) },
        // An id without a classified type goes in the long form, its tier in the amount field.
        { "equip by id, unclassified", 0, { 104, 86 }, [](ProtocolGame& p) { p.sendEquipItem(PlainItem, 2); }, u8(119) + u16(PlainItem) + u16(2),
          [] { g_game.equipItemId(PlainItem, 2); } },
        { "equip by id, classified", 0, { 104, 86 }, [](ProtocolGame& p) { p.sendEquipItemId(ClassifiedItem, 2); }, u8(119) + u16(ClassifiedItem) + u8(2),
          [] { g_game.equipItemId(ClassifiedItem, 2); } },
        { "move 100 pieces, 8-bit count", 0, {}, [](ProtocolGame& p) { p.sendMove(Here, 3031, 1, Position(1, 2, 3), 100); },
          u8(120) + HereBytes + u16(3031) + u8(1) + pos(1, 2, 3) + u8(100) },
        { "move 100 pieces, 16-bit count", 0, { 104 }, [](ProtocolGame& p) { p.sendMove(Here, 101, 1, Position(1, 2, 3), 100); },
          u8(120) + HereBytes + u16(101) + u8(1) + pos(1, 2, 3) + u16(100), [] { g_game.move(placed(101, Here, 1, 100), Position(1, 2, 3), 100); } },
        { "use", 0, {}, [](ProtocolGame& p) { p.sendUseItem(Position(65535, 0, 0), 2000, 0, 3); }, u8(130) + pos(65535, 0, 0) + u16(2000) + u8(0) + u8(3) },
        { "use with", 0, {}, [](ProtocolGame& p) { p.sendUseItemWith(Here, 100, 2, Position(9, 8, 7), 101, 1); },
          u8(131) + HereBytes + u16(100) + u8(2) + pos(9, 8, 7) + u16(101) + u8(1), [] { g_game.useWith(placed(100, Here, 2), placed(101, Position(9, 8, 7), 1)); } },
        { "use on creature", 0, {}, [](ProtocolGame& p) { p.sendUseOnCreature(Here, 100, 2, 0x10000001); }, u8(132) + HereBytes + u16(100) + u8(2) + u32(0x10000001),
          [] { g_game.useWith(placed(100, Here, 2), creature(0x10000001)); } },
        { "rotate", 0, {}, [](ProtocolGame& p) { p.sendRotateItem(Here, 101, 4); }, u8(133) + HereBytes + u16(101) + u8(4), [] { g_game.rotate(placed(101, Here, 4)); } },
        { "close container", 0, {}, [](ProtocolGame& p) { p.sendCloseContainer(5); }, u8(135) + u8(5) },
        { "use an inventory item", 0, {}, [](ProtocolGame& p) { p.sendUseItem(Position(65535, 0, 0), 101, 0, 0); }, u8(130) + pos(65535, 0, 0) + u16(101) + u8(0) + u8(0),
          [] { g_game.useInventoryItem(101); } },
        { "open parent", 0, {}, [](ProtocolGame& p) { p.sendOpenParentContainer(6); }, u8(136) + u8(6) },
        { "edit text", 0, {}, [](ProtocolGame& p) { p.sendEditText(77, "hello"); }, u8(137) + u32(77) + str("hello"), [] { g_game.editText(77, "hello"); } },
        { "edit list: the value first", 0, {}, [](ProtocolGame& p) { p.sendEditList(1000, 2, "abc"); }, u8(138) + u8(2) + u32(1000) + str("abc"), [] { g_game.editList(1000, 2, "abc"); } },
        { "wrap", 0, {}, [](ProtocolGame& p) { p.sendWrapItem(Here, 101, 1); }, u8(139) + HereBytes + u16(101) + u8(1), [] { g_game.wrap(placed(101, Here, 1)); } },
        { "look", 0, {}, [](ProtocolGame& p) { p.sendLook(Here, 101, 3); }, u8(140) + HereBytes + u16(101) + u8(3), [] { g_game.look(placed(101, Here, 3), false); } },
        { "look at a creature at 960", 960, {}, [](ProtocolGame& p) { p.sendLook(Here, 99, 3); }, u8(140) + HereBytes + u16(99) + u8(3),
          [] {
              const auto rat = creature(0x40000002);
              rat->setPosition(Here);
              rat->setStackPos(3);
              g_game.look(rat, true);
          } },
        { "look at a creature", 0, {}, [](ProtocolGame& p) { p.sendLookCreature(0x40000002); }, u8(141) + u32(0x40000002), [] { g_game.look(creature(0x40000002), true); } },
        { "refresh container", 0, {}, [](ProtocolGame& p) { p.sendRefreshContainer(2); }, u8(202) + u8(2) },
        { "browse field without feature 58", 0, {}, [](ProtocolGame& p) { p.sendBrowseField(Here); }, "" },
        { "browse field", 0, { 58 }, [](ProtocolGame& p) { p.sendBrowseField(Here); }, u8(203) + HereBytes, [] { g_game.browseField(Here); } },
        { "seek without feature 40", 0, { 113 }, [](ProtocolGame& p) { p.sendSeekInContainer(1, 20); }, "" },
        { "seek", 0, { 40 }, [](ProtocolGame& p) { p.sendSeekInContainer(1, 20); }, u8(204) + u8(1) + u16(20) },
        { "seek with the filter byte", 0, { 40, 113 }, [](ProtocolGame& p) { p.sendSeekInContainer(1, 20); }, u8(204) + u8(1) + u16(20) + u8(0), [] { g_game.seekInContainer(1, 20); } },
        { "inspect a position", 0, {}, [](ProtocolGame& p) { p.sendInspectionNormalObject(Here); }, u8(205) + u8(0) + HereBytes, [] { g_game.inspectionNormalObject(Here); } },
        { "inspect type 3", 0, {}, [](ProtocolGame& p) { p.sendInspectionObject(3, 700, 1); }, u8(205) + u8(3) + u16(700) + u8(1), [] { g_game.inspectionObject(3, 700, 1); } },
        { "inspect type 2", 0, {}, [](ProtocolGame& p) { p.sendInspectionObject(2, 700, 1); }, "", [] { g_game.inspectionObject(2, 700, 1); } },
        { "item info: subtype first", 0, {}, [](ProtocolGame& p) { p.sendRequestItemInfo(3031, 5, 1); }, u8(243) + u8(5) + u16(3031) + u8(1) },
        { "stash withdraw", 0, {}, [](ProtocolGame& p) { p.sendStashWithdraw(3031, 70000, 2); }, u8(40) + u8(3) + u16(3031) + u32(70000) + u8(2), [] { g_game.stashWithdraw(3031, 70000, 2); } },
        { "stash stow all", 0, {}, [](ProtocolGame& p) { p.sendStashStowItem(Here, 3031, 40, 2, 0); }, u8(40) + u8(0) + HereBytes + u16(3031) + u8(2) + u32(40), [] { g_game.stashStowItem(Here, 3031, 40, 2, 0); } },
        { "stash stow, action 1", 0, {}, [](ProtocolGame& p) { p.sendStashStowItem(Here, 3031, 40, 2, 1); }, u8(40) + u8(1) + HereBytes + u16(3031) + u8(2), [] { g_game.stashStowItem(Here, 3031, 40, 2, 1); } },
        { "quick loot below 1332", 1331, {}, [](ProtocolGame& p) { p.sendQuickLoot(1, Here, 3031, 2); }, u8(143) + HereBytes + u16(3031) + u8(2) },
        { "quick loot variant 2 below 1332", 1331, {}, [](ProtocolGame& p) { p.sendQuickLoot(2, Here, 3031, 2); }, u8(143) + HereBytes },
        { "quick loot from 1332", 1332, {}, [](ProtocolGame& p) { p.sendQuickLoot(1, Here, 100, 2); }, u8(143) + u8(1) + HereBytes + u16(100) + u8(2), [] { g_game.sendQuickLoot(1, placed(100, Here, 2)); } },
        { "quick loot variant 2", 1405, {}, [](ProtocolGame& p) { p.sendQuickLoot(2, Here, 3031, 2); }, u8(143) + u8(2) + HereBytes },
        { "quick loot container 0", 0, {}, [](ProtocolGame& p) { p.sendOpenContainerQuickLoot(0, 9, Here, 3031, 2, true); },
          u8(144) + u8(0) + u8(9) + HereBytes + u16(3031) + u8(2), [] { g_game.openContainerQuickLoot(0, 9, Here, 3031, 2, true); } },
        { "quick loot container 4", 0, {}, [](ProtocolGame& p) { p.sendOpenContainerQuickLoot(4, 9, Here, 3031, 2, true); },
          u8(144) + u8(4) + u8(9) + HereBytes + u16(3031) + u8(2) },
        { "quick loot container 6", 0, {}, [](ProtocolGame& p) { p.sendOpenContainerQuickLoot(6, 9, Here, 3031, 2, true); }, u8(144) + u8(6) + u8(9) },
        { "quick loot container 3", 0, {}, [](ProtocolGame& p) { p.sendOpenContainerQuickLoot(3, 9, Here, 3031, 2, true); }, u8(144) + u8(3) + u8(1), [] { g_game.openContainerQuickLoot(3, 9, Here, 3031, 2, true); } },
        { "quick loot container 7", 0, {}, [](ProtocolGame& p) { p.sendOpenContainerQuickLoot(7, 9, Here, 3031, 2, true); }, u8(144) + u8(7) },
        { "loot list: the count is the list's", 0, {}, [](ProtocolGame& p) { p.sendRequestQuickLootBlackWhiteList(1, 5, { 3031, 3035 }); },
          u8(145) + u8(1) + u16(2) + u16(3031) + u16(3035), [] { g_game.requestQuickLootBlackWhiteList(1, 5, { 3031, 3035 }); } },
    });
}

TEST_F(ClientMessageGoldenTest, TradeFightPartyAndAppearance)
{
    Outfit outfit;
    outfit.setId(0x0182);
    outfit.setHead(1), outfit.setBody(2), outfit.setLegs(3), outfit.setFeet(4), outfit.setAddons(3);
    outfit.setMount(0x0170), outfit.setFamiliar(0x0200), outfit.setWing(5), outfit.setAura(6), outfit.setEffect(7), outfit.setShader("glow");
    Outfit unmounted;
    unmounted.setId(0x0080);
    const std::vector<std::tuple<uint16_t, uint64_t>> entries{ { 7, 0x0102030405060708 } };
    check({
        { "inspect npc trade, 8-bit count", 0, {}, [](ProtocolGame& p) { p.sendInspectNpcTrade(3031, 300); }, u8(121) + u16(3031) + u8(44) },
        { "inspect npc trade, 16-bit count", 0, { 104 }, [](ProtocolGame& p) { p.sendInspectNpcTrade(3031, 300); }, u8(121) + u16(3031) + u16(300) },
        { "buy 300, low byte", 0, {}, [](ProtocolGame& p) { p.sendBuyItem(3031, 1, 300, true, false); }, u8(122) + u16(3031) + u8(1) + u8(44) + u8(1) + u8(0) },
        { "buy 300 with feature 39", 0, { 39 }, [](ProtocolGame& p) { p.sendBuyItem(3031, 1, 300, false, true); }, u8(122) + u16(3031) + u8(1) + u16(300) + u8(0) + u8(1) },
        { "sell", 0, { 39 }, [](ProtocolGame& p) { p.sendSellItem(101, 0, 2, true); }, u8(123) + u16(101) + u8(0) + u16(2) + u8(1), [] { g_game.sellItem(Item::create(101), 2, true); } },
        { "close npc trade", 0, {}, [](ProtocolGame& p) { p.sendCloseNpcTrade(); }, u8(124), [] { g_game.closeNpcTrade(); } },
        { "request trade", 0, {}, [](ProtocolGame& p) { p.sendRequestTrade(Here, 100, 1, 0x10000005); }, u8(125) + HereBytes + u16(100) + u8(1) + u32(0x10000005),
          [] { g_game.requestTrade(placed(100, Here, 1), creature(0x10000005)); } },
        { "inspect trade", 0, {}, [](ProtocolGame& p) { p.sendInspectTrade(true, 4); }, u8(126) + u8(1) + u8(4), [] { g_game.inspectTrade(true, 4); } },
        { "accept trade", 0, {}, [](ProtocolGame& p) { p.sendAcceptTrade(); }, u8(127), [] { g_game.acceptTrade(); } },
        { "reject trade", 0, {}, [](ProtocolGame& p) { p.sendRejectTrade(); }, u8(128), [] { g_game.rejectTrade(); } },
        { "fight modes, three bytes", 0, {}, [](ProtocolGame& p) { p.sendChangeFightModes(Bsq::FightOffensive, Bsq::ChaseOpponent, false, Bsq::WhiteHand); },
          u8(160) + u8(1) + u8(1) + u8(0) },
        { "fight modes with pvp", 0, { 50 }, [](ProtocolGame& p) { p.sendChangeFightModes(Bsq::FightOffensive, Bsq::DontChase, true, Bsq::WhiteDove); },
          u8(160) + u8(1) + u8(0) + u8(1) + u8(0), [] { g_game.setFightMode(Bsq::FightOffensive); } },
        { "fight modes without the fight mode", 0, { 136, 50 }, [](ProtocolGame& p) { p.sendChangeFightModes(Bsq::FightOffensive, Bsq::ChaseOpponent, true, Bsq::WhiteHand); },
          u8(160) + u8(1) + u8(1) + u8(1) },
        { "attack", 0, {}, [](ProtocolGame& p) { p.sendAttack(0x10000001, 9); }, u8(161) + u32(0x10000001) },
        { "attack with the sequence", 0, { 32 }, [](ProtocolGame& p) { p.sendAttack(0x10000001, 9); }, u8(161) + u32(0x10000001) + u32(9) },
        { "follow nobody with the sequence", 0, { 32 }, [](ProtocolGame& p) { p.sendFollow(0, 4); }, u8(162) + u32(0) + u32(4) },
        { "cancel attack and follow", 0, {}, [](ProtocolGame& p) { p.sendCancelAttackAndFollow(); }, u8(190) },
        { "invite", 0, {}, [](ProtocolGame& p) { p.sendInviteToParty(11); }, u8(163) + u32(11), [] { g_game.partyInvite(11); } },
        { "join", 0, {}, [](ProtocolGame& p) { p.sendJoinParty(12); }, u8(164) + u32(12), [] { g_game.partyJoin(12); } },
        { "revoke", 0, {}, [](ProtocolGame& p) { p.sendRevokeInvitation(13); }, u8(165) + u32(13), [] { g_game.partyRevokeInvitation(13); } },
        { "pass leadership", 0, {}, [](ProtocolGame& p) { p.sendPassLeadership(14); }, u8(166) + u32(14), [] { g_game.partyPassLeadership(14); } },
        { "leave party", 0, {}, [](ProtocolGame& p) { p.sendLeaveParty(); }, u8(167), [] { g_game.partyLeave(); } },
        { "share experience at 909", 909, {}, [](ProtocolGame& p) { p.sendShareExperience(true); }, u8(168) + u8(1) + u8(0), [] { g_game.partyShareExperience(true); } },
        { "share experience at 910", 910, {}, [](ProtocolGame& p) { p.sendShareExperience(true); }, u8(168) + u8(1), [] { g_game.partyShareExperience(true); } },
        { "party analyzer reset", 0, {}, [&](ProtocolGame& p) { p.sendPartyAnalyzerAction(0, entries); }, u8(43) + u8(0), [] { g_game.sendPartyAnalyzerReset(); } },
        { "party analyzer entries", 0, {}, [&](ProtocolGame& p) { p.sendPartyAnalyzerAction(3, entries); }, u8(43) + u8(3) + u16(1) + u16(7) + u64(0x0102030405060708) },
        { "request outfit", 0, {}, [](ProtocolGame& p) { p.sendRequestOutfit(); }, u8(210), [] { g_game.requestOutfit(); } },
        { "outfit, plain", 1100, {}, [&](ProtocolGame& p) { p.sendChangeOutfit(outfit); }, u8(211) + u8(0x82) + u8(1) + u8(2) + u8(3) + u8(4) },
        { "outfit, every feature before 1281", 1100, { Bsq::GameLooktypeU16, Bsq::GamePlayerAddons, Bsq::GamePlayerMounts, Bsq::GamePlayerFamiliars, Bsq::GameWingsAurasEffectsShaders }, [&](ProtocolGame& p) { p.sendChangeOutfit(outfit); },
          u8(211) + u16(0x0182) + u8(1) + u8(2) + u8(3) + u8(4) + u8(3) + u16(0x0170) + u16(0x0200) + u16(5) + u16(6) + u16(7) + str("glow") },
        { "outfit, every feature at 1405", 1405, { Bsq::GameLooktypeU16, Bsq::GamePlayerAddons, Bsq::GamePlayerMounts, Bsq::GamePlayerFamiliars, Bsq::GameWingsAurasEffectsShaders }, [&](ProtocolGame& p) { p.sendChangeOutfit(outfit); },
          u8(211) + u8(0) + u16(0x0182) + u8(1) + u8(2) + u8(3) + u8(4) + u8(3) + u16(0x0170) + u32(0) + u8(1) + u16(0x0200) + u8(0) + u16(5) + u16(6) + u16(7) +
              str("glow"),
          [&] { g_game.changeOutfit(outfit); } },
        { "outfit without mount at 1334", 1334, { Bsq::GameLooktypeU16 }, [&](ProtocolGame& p) { p.sendChangeOutfit(unmounted); },
          u8(211) + u8(0) + u16(0x0080) + u32(0) + u8(0) + u8(0) },
        { "mount without feature 12", 0, {}, [](ProtocolGame& p) { p.sendMountStatus(true); }, "", [] { g_game.mount(true); } },
        { "mount", 0, { 12 }, [](ProtocolGame& p) { p.sendMountStatus(true); }, u8(212) + u8(1), [] { g_game.mount(true); } },
        { "typing", 0, {}, [](ProtocolGame& p) { p.sendTyping(true); }, u8(56) + u8(1), [] { g_game.sendTyping(true); } },
        { "soulseal 0", 0, {}, [](ProtocolGame& p) { p.sendSoulsealFightAction(0); }, "", [] { g_game.soulsealFightAction(0); } },
        { "soulseal", 0, {}, [](ProtocolGame& p) { p.sendSoulsealFightAction(0x1234); }, u8(186) + u16(0x1234), [] { g_game.soulsealFightAction(0x1234); } },
    });
}

TEST_F(ClientMessageGoldenTest, TalkChannelsContactsQuestsAndReports)
{
    const std::string longest(255, 'a');
    check({
        { "say", 0, {}, [](ProtocolGame& p) { p.sendTalk(1, 0, "", "hi"); }, u8(150) + u8(ProtocolGame::translateMessageModeToServer(1)) + str("hi"), [] { g_game.talk("hi"); } },
        { "private: the receiver first", 0, {}, [](ProtocolGame& p) { p.sendTalk(5, 9, "Bob", "hi"); },
          u8(150) + u8(ProtocolGame::translateMessageModeToServer(5)) + str("Bob") + str("hi"), [] { g_game.talkPrivate(5, "Bob", "hi"); } },
        { "channel: the channel id first", 0, {}, [](ProtocolGame& p) { p.sendTalk(7, 9, "Bob", "hi"); },
          u8(150) + u8(ProtocolGame::translateMessageModeToServer(7)) + u16(9) + str("hi"), [] { g_game.talkChannel(7, 9, "hi"); } },
        { "255 bytes", 0, {}, [&](ProtocolGame& p) { p.sendTalk(1, 0, "", longest); }, u8(150) + u8(ProtocolGame::translateMessageModeToServer(1)) + str(longest) },
        { "256 bytes", 0, {}, [&](ProtocolGame& p) { p.sendTalk(1, 0, "", longest + "a"); }, "", [&] { g_game.talk(longest + "a"); } },
        { "empty text", 0, {}, [](ProtocolGame& p) { p.sendTalk(1, 0, "", ""); }, "" },
        { "request channels", 0, {}, [](ProtocolGame& p) { p.sendRequestChannels(); }, u8(151), [] { g_game.requestChannels(); } },
        { "join channel", 0, {}, [](ProtocolGame& p) { p.sendJoinChannel(0x0203); }, u8(152) + u16(0x0203), [] { g_game.joinChannel(0x0203); } },
        { "leave channel", 0, {}, [](ProtocolGame& p) { p.sendLeaveChannel(0x0203); }, u8(153) + u16(0x0203), [] { g_game.leaveChannel(0x0203); } },
        { "private channel", 0, {}, [](ProtocolGame& p) { p.sendOpenPrivateChannel("Bob"); }, u8(154) + str("Bob"), [] { g_game.openPrivateChannel("Bob"); } },
        { "private channel, no name", 0, {}, [](ProtocolGame& p) { p.sendOpenPrivateChannel(""); }, "", [] { g_game.openPrivateChannel(""); } },
        { "open violation", 0, {}, [](ProtocolGame& p) { p.sendOpenRuleViolation("Eve"); }, u8(155) + str("Eve"), [] { g_game.openRuleViolation("Eve"); } },
        { "close violation", 0, {}, [](ProtocolGame& p) { p.sendCloseRuleViolation("Eve"); }, u8(156) + str("Eve"), [] { g_game.closeRuleViolation("Eve"); } },
        { "cancel violation", 0, {}, [](ProtocolGame& p) { p.sendCancelRuleViolation(); }, u8(157), [] { g_game.cancelRuleViolation(); } },
        { "close npc channel", 0, {}, [](ProtocolGame& p) { p.sendCloseNpcChannel(); }, u8(158), [] { g_game.closeNpcChannel(); } },
        { "own channel", 0, {}, [](ProtocolGame& p) { p.sendOpenOwnChannel(); }, u8(170), [] { g_game.openOwnChannel(); } },
        { "invite to own channel", 0, {}, [](ProtocolGame& p) { p.sendInviteToOwnChannel("Al"); }, u8(171) + str("Al"), [] { g_game.inviteToOwnChannel("Al"); } },
        { "exclude from own channel", 0, {}, [](ProtocolGame& p) { p.sendExcludeFromOwnChannel("Al"); }, u8(172) + str("Al"), [] { g_game.excludeFromOwnChannel("Al"); } },
        { "add contact", 0, {}, [](ProtocolGame& p) { p.sendAddVip("Al"); }, u8(220) + str("Al"), [] { g_game.addVip("Al"); } },
        { "add contact, no name", 0, {}, [](ProtocolGame& p) { p.sendAddVip(""); }, "", [] { g_game.addVip(""); } },
        { "remove contact", 0, {}, [](ProtocolGame& p) { p.sendRemoveVip(0x01020304); }, u8(221) + u32(0x01020304) },
        { "edit contact without groups", 0, {}, [](ProtocolGame& p) { p.sendEditVip(5, "note", 2, true, { 1, 2 }); }, u8(222) + u32(5) + str("note") + u32(2) + u8(1) },
        { "edit contact with groups", 0, { 96 }, [](ProtocolGame& p) { p.sendEditVip(5, "note", 2, false, { 1, 2 }); },
          u8(222) + u32(5) + str("note") + u32(2) + u8(0) + u8(2) + u8(1) + u8(2) },
        { "contact groups 1", 0, {}, [](ProtocolGame& p) { p.sendEditVipGroups(1, 7, "Friends"); }, u8(223) + u8(1) + str("Friends") },
        { "contact groups 2", 0, {}, [](ProtocolGame& p) { p.sendEditVipGroups(2, 7, "Friends"); }, u8(223) + u8(2) + u8(7) + str("Friends"), [] { g_game.editVipGroups(2, 7, "Friends"); } },
        { "contact groups 3", 0, {}, [](ProtocolGame& p) { p.sendEditVipGroups(3, 7, "Friends"); }, u8(223) + u8(3) + u8(7) },
        { "contact groups 4", 0, {}, [](ProtocolGame& p) { p.sendEditVipGroups(4, 7, "Friends"); }, "", [] { g_game.editVipGroups(4, 7, "Friends"); } },
        { "quest log", 0, {}, [](ProtocolGame& p) { p.sendRequestQuestLog(); }, u8(240), [] { g_game.requestQuestLog(); } },
        { "quest line", 0, {}, [](ProtocolGame& p) { p.sendRequestQuestLine(0x0304); }, u8(241) + u16(0x0304), [] { g_game.requestQuestLine(0x0304); } },
        { "tracker below 1410", 1409, {}, [](ProtocolGame& p) { p.sendRequestTrackerQuestLog({ 1, 2 }, true, false, 9); }, u8(208) + u8(2) + u16(1) + u16(2) },
        { "tracker from 1410", 1410, {}, [](ProtocolGame& p) { p.sendRequestTrackerQuestLog({ 1, 2 }, true, false, 9); },
          u8(208) + u8(2) + u16(1) + u16(2) + u8(1) + u8(0) + u8(9), [] { g_game.sendRequestTrackerQuestLog({ 1, 2 }, true, false, 9); } },
        { "bless", 0, {}, [](ProtocolGame& p) { p.sendRequestBless(); }, u8(207), [] { g_game.requestBless(); } },
        { "bug report at 1000", 1000, {}, [](ProtocolGame& p) { p.sendBugReport("bug"); }, u8(230) + str("bug"), [] { g_game.reportBug("bug"); } },
        { "bug report at 1001", 1001, {}, [](ProtocolGame& p) { p.sendBugReport("bug"); }, u8(230) + u8(3) + str("bug"), [] { g_game.reportBug("bug"); } },
        { "rule violation", 0, {}, [](ProtocolGame& p) { p.sendRuleViolation("Eve", 1, 2, "c", "s", 0x0506, true); },
          u8(231) + str("Eve") + u8(1) + u8(2) + str("c") + str("s") + u16(0x0506) + u8(1), [] { g_game.reportRuleViolation("Eve", 1, 2, "c", "s", 0x0506, true); } },
        { "debug report", 0, {}, [](ProtocolGame& p) { p.sendDebugReport("a", "b", "c", "d"); }, u8(232) + str("a") + str("b") + str("c") + str("d"), [] { g_game.debugReport("a", "b", "c", "d"); } },
        { "opcode 242", 0, {}, [](ProtocolGame& p) { p.sendOpcode242(1, 2, "x", "y", "z"); }, u8(242) + u8(1) + u8(2) + str("x") + str("y") + str("z") },
        { "modal dialog", 0, {}, [](ProtocolGame& p) { p.sendAnswerModalDialog(0x0A0B0C0D, 1, 2); }, u8(249) + u32(0x0A0B0C0D) + u8(1) + u8(2), [] { g_game.answerModalDialog(0x0A0B0C0D, 1, 2); } },
    });
}

TEST_F(ClientMessageGoldenTest, StoreCoinsTransactionsAndMarket)
{
    check({
        { "store without feature 75", 0, {}, [](ProtocolGame& p) { p.sendOpenStore(1, "Home"); }, u8(250), [] { g_game.openStore(1, "Home"); } },
        { "store", 0, { 75 }, [](ProtocolGame& p) { p.sendOpenStore(1, "Home"); }, u8(250) + u8(1) + str("Home"), [] { g_game.openStore(1, "Home"); } },
        { "store home", 0, {}, [](ProtocolGame& p) { p.sendRequestStoreHome(); }, u8(251) + u8(0), [] { g_game.sendRequestStoreHome(); } },
        { "premium boost", 0, {}, [](ProtocolGame& p) { p.sendRequestStorePremiumBoost(); }, u8(251) + u8(1) + u8(1), [] { g_game.sendRequestStorePremiumBoost(); } },
        { "offers", 0, {}, [](ProtocolGame& p) { p.sendRequestStoreOffers("A", "B", 3, 4); }, u8(251) + u8(2) + str("A") + str("B") + u8(3) + u8(4), [] { g_game.requestStoreOffers("A", "B", 3, 4); } },
        { "useful things", 0, {}, [](ProtocolGame& p) { p.sendRequestUsefulThings(6); }, u8(251) + u8(3) + u8(6), [] { g_game.sendRequestUsefulThings(6); } },
        { "offer by id", 0, {}, [](ProtocolGame& p) { p.sendRequestStoreOfferById(0x01020304, 3, 4); }, u8(251) + u8(4) + u32(0x01020304) + u8(3) + u8(4), [] { g_game.sendRequestStoreOfferById(0x01020304, 3, 4); } },
        { "search", 0, {}, [](ProtocolGame& p) { p.sendRequestStoreSearch("rune", 3, 4); }, u8(251) + u8(5) + str("rune") + u8(3) + u8(4), [] { g_game.sendRequestStoreSearch("rune", 3, 4); } },
        { "buy offer type 0", 0, {}, [](ProtocolGame& p) { p.sendBuyStoreOffer(9, 0, "t", 1, "u"); }, u8(252) + u32(9) + u8(0), [] { g_game.buyStoreOffer(9, 0, "t", 1, "u"); } },
        { "buy offer type 4", 0, {}, [](ProtocolGame& p) { p.sendBuyStoreOffer(9, 4, "t", 1, "u"); }, u8(252) + u32(9) + u8(4) + str("t") },
        { "buy offer type 3", 0, {}, [](ProtocolGame& p) { p.sendBuyStoreOffer(9, 3, "t", 1, "u"); }, u8(252) + u32(9) + u8(3) + str("t") + u8(1) },
        { "buy offer type 5", 0, {}, [](ProtocolGame& p) { p.sendBuyStoreOffer(9, 5, "t", 1, "u"); }, u8(252) + u32(9) + u8(5) + str("t") + u8(1) + str("u"), [] { g_game.buyStoreOffer(9, 5, "t", 1, "u"); } },
        { "buy offer type 6", 0, {}, [](ProtocolGame& p) { p.sendBuyStoreOffer(9, 6, "t", 1, "u"); }, u8(252) + u32(9) + u8(6) },
        { "transaction history", 0, {}, [](ProtocolGame& p) { p.sendOpenTransactionHistory(20); }, u8(253) + u8(20), [] { g_game.openTransactionHistory(20); } },
        { "transaction page at 1096", 1096, {}, [](ProtocolGame& p) { p.sendRequestTransactionHistory(2, 20); }, u8(254) + u16(2) + u32(20), [] { g_game.requestTransactionHistory(2, 20); } },
        { "transaction page at 1097", 1097, {}, [](ProtocolGame& p) { p.sendRequestTransactionHistory(2, 20); }, u8(254) + u32(2) + u8(20), [] { g_game.requestTransactionHistory(2, 20); } },
        { "transfer coins", 0, {}, [](ProtocolGame& p) { p.sendTransferCoins("Bob", 500); }, u8(239) + str("Bob") + u32(500), [] { g_game.transferCoins("Bob", 500); } },
        { "leave market", 0, {}, [](ProtocolGame& p) { p.sendMarketLeave(); }, u8(244), [] { g_game.leaveMarket(); } },
        { "browse below 1251", 1250, {}, [](ProtocolGame& p) { p.sendMarketBrowse(3, 0, 0); }, u8(245) + u16(0), [] { g_game.browseMarket(3, 0, 0); } },
        { "browse kind only", 1251, {}, [](ProtocolGame& p) { p.sendMarketBrowse(3, 0, 2); }, u8(245) + u8(3), [] { g_game.browseMarket(3, 0, 2); } },
        { "browse classified item", 1251, {}, [](ProtocolGame& p) { p.sendMarketBrowse(3, ClassifiedItem, 2); }, u8(245) + u8(3) + u16(ClassifiedItem) + u8(2),
          [] { g_game.browseMarket(3, ClassifiedItem, 2); } },
        { "browse kind 1 leaves the tier out", 1251, {}, [](ProtocolGame& p) { p.sendMarketBrowse(1, ClassifiedItem, 2); }, u8(245) + u8(1) + u16(ClassifiedItem) },
        { "browse plain item", 1405, {}, [](ProtocolGame& p) { p.sendMarketBrowse(3, PlainItem, 2); }, u8(245) + u8(3) + u16(PlainItem) },
        { "offer of a classified item", 0, {}, [](ProtocolGame& p) { p.sendMarketCreateOffer(1, ClassifiedItem, 2, 3, 1000, 1); },
          u8(246) + u8(1) + u16(ClassifiedItem) + u8(2) + u16(3) + u64(1000) + u8(1), [] { g_game.createMarketOffer(1, ClassifiedItem, 2, 3, 1000, 1); } },
        { "offer of a plain item", 0, {}, [](ProtocolGame& p) { p.sendMarketCreateOffer(1, PlainItem, 2, 3, 1000, 0); },
          u8(246) + u8(1) + u16(PlainItem) + u16(3) + u64(1000) + u8(0), [] { g_game.createMarketOffer(1, PlainItem, 2, 3, 1000, 0); } },
        { "cancel offer", 0, {}, [](ProtocolGame& p) { p.sendMarketCancelOffer(0x01020304, 7); }, u8(247) + u32(0x01020304) + u16(7), [] { g_game.cancelMarketOffer(0x01020304, 7); } },
        { "accept offer", 0, {}, [](ProtocolGame& p) { p.sendMarketAcceptOffer(0x01020304, 7, 2); }, u8(248) + u32(0x01020304) + u16(7) + u16(2), [] { g_game.acceptMarketOffer(0x01020304, 7, 2); } },
    });
}

TEST_F(ClientMessageGoldenTest, CyclopediaBestiaryBosstiaryCharactersHousesAndHighscores)
{
    check({
        { "bestiary", 0, {}, [](ProtocolGame& p) { p.sendRequestBestiary(); }, u8(225), [] { g_game.requestBestiary(); } },
        { "overview by search", 0, {}, [](ProtocolGame& p) { p.sendRequestBestiaryOverview("Amphibic", true, { 1, 2 }); }, u8(226) + u8(1) + u16(2) + u16(1) + u16(2),
          [] { g_game.requestBestiaryOverview("Amphibic", true, { 1, 2 }); } },
        { "overview by class", 0, {}, [](ProtocolGame& p) { p.sendRequestBestiaryOverview("Amphibic", false, { 1, 2 }); }, u8(226) + u8(0) + str("Amphibic"), [] { g_game.requestBestiaryOverview("Amphibic", false, { 1, 2 }); } },
        { "bestiary search", 0, {}, [](ProtocolGame& p) { p.sendRequestBestiarySearch(0x0102); }, u8(227) + u16(0x0102), [] { g_game.requestBestiarySearch(0x0102); } },
        { "charm rune", 0, {}, [](ProtocolGame& p) { p.sendBuyCharmRune(1, 2, 0x0304); }, u8(228) + u8(1) + u8(2) + u16(0x0304), [] { g_game.BuyCharmRune(1, 2, 0x0304); } },
        { "character info type 2", 0, {}, [](ProtocolGame& p) { p.sendRequestCharacterInfo(5, 2, 7, 8); }, u8(229) + u32(5) + u8(2), [] { g_game.requestCharacterInfo(5, 2, 7, 8); } },
        { "character info type 4", 0, {}, [](ProtocolGame& p) { p.sendRequestCharacterInfo(5, 4, 7, 8); }, u8(229) + u32(5) + u8(4) + u16(7) + u16(8), [] { g_game.requestCharacterInfo(5, 4, 7, 8); } },
        { "inspect nobody", 0, {}, [](ProtocolGame& p) { p.sendInspectCharacter(0, 1); }, "", [] { g_game.inspectCharacter(0, 1); } },
        { "inspect character", 0, {}, [](ProtocolGame& p) { p.sendInspectCharacter(5, 1); }, u8(206) + u8(1) + u32(5), [] { g_game.inspectCharacter(5, 1); } },
        { "house auction 0", 0, {}, [](ProtocolGame& p) { p.sendCyclopediaHouseAuction(0, 1, 2, 3, "T"); }, u8(173) + u8(0) + str("T") },
        { "house auction 1", 0, {}, [](ProtocolGame& p) { p.sendCyclopediaHouseAuction(1, 1, 2, 3, "T"); }, u8(173) + u8(1) + u32(1) + u64(3) },
        { "house auction 2", 0, {}, [](ProtocolGame& p) { p.sendCyclopediaHouseAuction(2, 1, 2, 3, "T"); }, u8(173) + u8(2) + u32(1) + u32(2) },
        { "house auction 3: the text before the value", 0, {}, [](ProtocolGame& p) { p.sendCyclopediaHouseAuction(3, 1, 2, 3, "T"); },
          u8(173) + u8(3) + u32(1) + u32(2) + str("T") + u64(3), [] { g_game.sendCyclopediaHouseAuction(3, 1, 2, 3, "T"); } },
        { "house auction 7", 0, {}, [](ProtocolGame& p) { p.sendCyclopediaHouseAuction(7, 1, 2, 3, "T"); }, u8(173) + u8(7) + u32(1) },
        { "house auction 9", 0, {}, [](ProtocolGame& p) { p.sendCyclopediaHouseAuction(9, 1, 2, 3, "T"); }, u8(173) + u8(9), [] { g_game.sendCyclopediaHouseAuction(9, 1, 2, 3, "T"); } },
        { "bosstiary", 0, {}, [](ProtocolGame& p) { p.sendRequestBosstiaryInfo(); }, u8(174), [] { g_game.requestBosstiaryInfo(); } },
        { "boss slots", 0, {}, [](ProtocolGame& p) { p.sendRequestBossSlootInfo(); }, u8(175), [] { g_game.requestBossSlootInfo(); } },
        { "boss slot action", 0, {}, [](ProtocolGame& p) { p.sendRequestBossSlotAction(2, 0x01020304); }, u8(176) + u8(2) + u32(0x01020304), [] { g_game.requestBossSlotAction(2, 0x01020304); } },
        { "bestiary tracker", 0, {}, [](ProtocolGame& p) { p.sendStatusTrackerBestiary(0x0102, true); }, u8(42) + u16(0x0102) + u8(1), [] { g_game.sendStatusTrackerBestiary(0x0102, true); } },
        { "highscore", 0, {}, [](ProtocolGame& p) { p.sendRequestHighscore(1, 2, 3, "W", 4, 5, 6, 7); },
          u8(177) + u8(1) + u8(2) + u32(3) + str("W") + u8(4) + u8(5) + u16(6) + u8(7), [] { g_game.requestHighscore(1, 2, 3, "W", 4, 5, 6, 7); } },
        { "exiva options while not allowed", 0, {}, [](ProtocolGame& p) { p.sendExivaOptions(true, true, true, true, true, true, { "a" }, {}, {}, {}); }, "",
          [] { g_game.sendExivaOptions(true, true, true, true, true, true, { "a" }, {}, {}, {}); } },
    });
}

TEST_F(ClientMessageGoldenTest, PreyImbuementForgeRewardsTaskBoardWheelAndProficiency)
{
    std::string wheel = u8(98);
    for (int i = 0; i < 36; ++i)
        wheel += u16(0);
    wheel += u8(0) + u8(0) + u8(0) + u8(0) + u8(0);
    std::vector<uint16_t> points(40, 0);
    points[0] = 0x0101, points[35] = 0x0235, points[36] = 0x0999;
    std::string wheelWithGems = u8(98) + u16(0x0101);
    for (int i = 1; i < 35; ++i)
        wheelWithGems += u16(0);
    wheelWithGems += u16(0x0235) + u8(1) + u16(10) + u8(0) + u8(1) + u16(0) + u8(0) + u8(0);
    check({
        { "prey action 2", 0, {}, [](ProtocolGame& p) { p.sendPreyAction(1, 2, 0x0155); }, u8(235) + u8(1) + u8(2) + u8(0x55), [] { g_game.preyAction(1, 2, 0x0155); } },
        { "prey action 4", 0, {}, [](ProtocolGame& p) { p.sendPreyAction(1, 4, 0x0155); }, u8(235) + u8(1) + u8(4) + u16(0x0155), [] { g_game.preyAction(1, 4, 0x0155); } },
        { "prey action 3", 0, {}, [](ProtocolGame& p) { p.sendPreyAction(1, 3, 0x0155); }, u8(235) + u8(1) + u8(3) },
        { "prey request", 0, {}, [](ProtocolGame& p) { p.sendPreyRequest(); }, u8(237), [] { g_game.preyRequest(); } },
        { "portable forge", 0, {}, [](ProtocolGame& p) { p.sendOpenPortableForgeRequest(); }, u8(237), [] { g_game.openPortableForgeRequest(); } },
        { "forge action 1", 0, {}, [](ProtocolGame& p) { p.sendForgeRequest(1, true, 0x0102, 3, 0x0405, false, true); },
          u8(191) + u8(1) + u8(1) + u16(0x0102) + u8(3) + u16(0x0405) + u8(0) + u8(1), [] { g_game.forgeRequest(1, true, 0x0102, 3, 0x0405, false, true); } },
        { "forge action 2", 0, {}, [](ProtocolGame& p) { p.sendForgeRequest(2, true, 0x0102, 3, 0x0405, false, true); }, u8(191) + u8(2) },
        { "forge history", 0, {}, [](ProtocolGame& p) { p.sendForgeBrowseHistoryRequest(0x0203); }, u8(192) + u8(3), [] { g_game.sendForgeBrowseHistoryRequest(0x0203); } },
        { "imbue below 1510", 1405, {}, [](ProtocolGame& p) { p.sendApplyImbuement(1, 0x01020304, true); }, u8(213) + u8(1) + u32(0x01020304) + u8(1), [] { g_game.applyImbuement(1, 0x01020304, true); } },
        { "imbue at 1510", 1510, {}, [](ProtocolGame& p) { p.sendApplyImbuement(1, 0x01020304, true); }, u8(213) + u8(1) + u32(0x01020304), [] { g_game.applyImbuement(1, 0x01020304, true); } },
        { "clear imbuement", 0, {}, [](ProtocolGame& p) { p.sendClearImbuement(2); }, u8(214) + u8(2), [] { g_game.clearImbuement(2); } },
        { "close imbuing", 0, {}, [](ProtocolGame& p) { p.sendCloseImbuingWindow(); }, u8(215), [] { g_game.closeImbuingWindow(); } },
        { "select imbuement item", 0, {}, [](ProtocolGame& p) { p.sendSelectImbuementItem(1, 3031, Here, 2); }, u8(178) + u8(1) + HereBytes + u16(3031) + u8(2),
          [] { g_game.selectImbuementItem(3031, Here, 2); } },
        { "select imbuement scroll", 0, {}, [](ProtocolGame& p) { p.sendSelectImbuementItem(2, 3031, Here, 2); }, u8(178) + u8(2), [] { g_game.selectImbuementScroll(); } },
        { "imbuement durations", 0, {}, [](ProtocolGame& p) { p.sendImbuementDurations(true); }, u8(96) + u8(1), [] { g_game.imbuementDurations(true); } },
        { "reward wall", 0, {}, [](ProtocolGame& p) { p.sendOpenRewardWall(); }, u8(216), [] { g_game.sendOpenRewardWall(); } },
        { "reward history", 0, {}, [](ProtocolGame& p) { p.sendOpenRewardHistory(); }, u8(217), [] { g_game.requestOpenRewardHistory(); } },
        { "daily reward in id order", 0, {}, [](ProtocolGame& p) { p.sendGetRewardDaily(1, { { 9, 2 }, { 3, 1 } }); },
          u8(218) + u8(1) + u8(2) + u16(3) + u8(1) + u16(9) + u8(2), [] { g_game.requestGetRewardDaily(1, { { 9, 2 }, { 3, 1 } }); } },
        { "task board 0", 0, {}, [](ProtocolGame& p) { p.sendTaskBoardAction(0, 9, 9); }, u8(95) + u8(0), [] { g_game.bountyTaskAction(4, 9); } },
        { "task board 1", 0, {}, [](ProtocolGame& p) { p.sendTaskBoardAction(1, 9, 9); }, u8(95) + u8(1), [] { g_game.weeklyTaskAction(2, 9); } },
        { "task board 2", 0, {}, [](ProtocolGame& p) { p.sendTaskBoardAction(2, 1, 9); }, u8(95) + u8(2) + u8(1), [] { g_game.bountyTaskAction(3, 2); } },
        { "task board 3", 0, {}, [](ProtocolGame& p) { p.sendTaskBoardAction(3, 9, 9); }, u8(95) + u8(3), [] { g_game.bountyTaskAction(0, 9); } },
        { "task board 4", 0, {}, [](ProtocolGame& p) { p.sendTaskBoardAction(4, 9, 9); }, u8(95) + u8(4), [] { g_game.bountyTaskAction(5, 9); } },
        { "task board 5 clamps", 0, {}, [](ProtocolGame& p) { p.sendTaskBoardAction(5, 300, 9); }, u8(95) + u8(5) + u8(255), [] { g_game.bountyTaskAction(1, 300); } },
        { "task board 6", 0, {}, [](ProtocolGame& p) { p.sendTaskBoardAction(6, 9, 9); }, u8(95) + u8(6), [] { g_game.bountyTaskAction(2, 9); } },
        { "task board 7", 0, {}, [](ProtocolGame& p) { p.sendTaskBoardAction(7, 3, 9); }, u8(95) + u8(7) + u8(3), [] { g_game.bountyTalismanUpgrade(3); } },
        { "task board 8", 0, {}, [](ProtocolGame& p) { p.sendTaskBoardAction(8, 4, 9); }, u8(95) + u8(8) + u8(4), [] { g_game.weeklyTaskAction(1, 4); } },
        { "task board 9", 0, {}, [](ProtocolGame& p) { p.sendTaskBoardAction(9, 2, 9); }, u8(95) + u8(9) + u8(2), [] { g_game.weeklyTaskAction(0, 3); } },
        { "task board 10", 0, {}, [](ProtocolGame& p) { p.sendTaskBoardAction(10, 9, 9); }, u8(95) + u8(10), [] { g_game.taskHuntingShopRequest(); } },
        { "task board 11 clamps both", 0, {}, [](ProtocolGame& p) { p.sendTaskBoardAction(11, 7, 256); }, u8(95) + u8(11) + u8(7) + u8(255) },
        { "task board 11", 0, {}, [](ProtocolGame& p) { p.sendTaskBoardAction(11, 7, 0); }, u8(95) + u8(11) + u8(7) + u8(0), [] { g_game.taskHuntingShopPurchase(7); } },
        { "bounty preferred 2 without its second value", 0, {}, [](ProtocolGame&) {}, "", [] { g_game.bountyPreferredAction(2, 5, 0); } },
        { "task board 12", 0, {}, [](ProtocolGame& p) { p.sendTaskBoardAction(12, 300, 9); }, u8(95) + u8(12) + u16(300), [] { g_game.bountyPreferredAction(1, 300, 9); } },
        { "task board 13", 0, {}, [](ProtocolGame& p) { p.sendTaskBoardAction(13, 301, 9); }, u8(95) + u8(13) + u16(301), [] { g_game.bountyPreferredAction(4, 301, 9); } },
        { "task board 14", 0, {}, [](ProtocolGame& p) { p.sendTaskBoardAction(14, 302, 9); }, u8(95) + u8(14) + u16(302), [] { g_game.bountyPreferredAction(5, 302, 9); } },
        { "task board 15", 0, {}, [](ProtocolGame& p) { p.sendTaskBoardAction(15, 5, 6); }, u8(95) + u8(15) + u16(5) + u16(6), [] { g_game.bountyPreferredAction(2, 5, 6); } },
        { "task board 16", 0, {}, [](ProtocolGame& p) { p.sendTaskBoardAction(16, 5, 600); }, u8(95) + u8(16) + u16(5) + u16(600), [] { g_game.bountyPreferredAction(3, 5, 600); } },
        { "task board 17", 0, {}, [](ProtocolGame& p) { p.sendTaskBoardAction(17, 5, 6); }, "" },
        { "open wheel", 0, {}, [](ProtocolGame& p) { p.sendOpenWheel(0x01020304); }, u8(97) + u32(0x01020304), [] { g_game.openWheel(0x01020304); } },
        { "wheel: 77 bytes after the opcode", 0, {}, [](ProtocolGame& p) { p.sendApplyWheelPoints({}, 65535, 65535, 65535, 65535); }, wheel,
          [] { g_game.sendApplyWheelPoints({}, 65535, 65535, 65535, 65535); } },
        { "wheel: 36 slots and the gems set", 0, {}, [&](ProtocolGame& p) { p.sendApplyWheelPoints(points, 10, 65535, 0, 65535); }, wheelWithGems },
        { "gem action 1", 0, {}, [](ProtocolGame& p) { p.sendWheelGemAction(1, 300, 9); }, u8(231) + u8(1) + u8(44), [] { g_game.gemAction(1, 300, 9); } },
        { "gem action 4", 0, {}, [](ProtocolGame& p) { p.sendWheelGemAction(4, 300, 9); }, u8(231) + u8(4) + u8(44) + u8(9), [] { g_game.gemAction(4, 300, 9); } },
        { "gem action 2", 0, {}, [](ProtocolGame& p) { p.sendWheelGemAction(2, 300, 9); }, u8(231) + u8(2) + u16(300), [] { g_game.gemAction(2, 300, 9); } },
        { "proficiency action 2", 0, {}, [](ProtocolGame& p) { p.sendWeaponProficiencyAction(2, 0x0102); }, u8(179) + u8(2) + u16(0x0102), [] { g_game.sendWeaponProficiencyAction(2, 0x0102); } },
        { "proficiency action 1", 0, {}, [](ProtocolGame& p) { p.sendWeaponProficiencyAction(1, 0x0102); }, u8(179) + u8(1), [] { g_game.sendWeaponProficiencyAction(1, 0x0102); } },
        { "proficiency apply: the shorter list's pairs", 0, {}, [](ProtocolGame& p) { p.sendWeaponProficiencyApply(0x0102, { 1, 2, 3 }, { 4, 5, 6, 7, 8 }); },
          u8(179) + u8(3) + u16(0x0102) + u8(3) + u8(1) + u8(4) + u8(2) + u8(5) + u8(3) + u8(6), [] { g_game.sendWeaponProficiencyApply(0x0102, { 1, 2, 3 }, { 4, 5, 6, 7, 8 }); } },
    });
    EXPECT_EQ(wheel.size(), 78u);
}

// Lists and texts that their fields cannot carry are refused with a line
// naming the message, never sent with a count or length that wrapped.
TEST_F(ClientMessageGoldenTest, ListsAndTextsBeyondTheirFieldsAreRefusedWithALogLine)
{
    const std::vector<uint8_t> bytes256(256, 1);
    const std::vector<uint16_t> words65536(65536, 1);
    std::map<uint16_t, uint8_t> rewards;
    for (uint16_t id = 0; id < 256; ++id)
        rewards[id] = 1;
    const std::string tooLong(65536, 'x');
    struct Refusal
    {
        std::vector<size_t> features;
        std::function<void(ProtocolGame&)> send;
        const char* logged;
    };
    const Refusal refusals[] = {
        { { 96 }, [&](ProtocolGame& p) { p.sendEditVip(1, "", 0, false, bytes256); }, "sendEditVip: a list of 256 entries" },
        { {}, [&](ProtocolGame& p) { p.sendGetRewardDaily(0, rewards); }, "sendGetRewardDaily: a list of 256 entries" },
        { {}, [&](ProtocolGame& p) { p.sendWeaponProficiencyApply(1, bytes256, bytes256); }, "sendWeaponProficiencyApply: a list of 256 entries" },
        { {}, [&](ProtocolGame& p) { p.sendRequestQuickLootBlackWhiteList(0, 1, words65536); }, "sendRequestQuickLootBlackWhiteList: a list of 65536" },
        { {}, [&](ProtocolGame& p) { p.sendRequestBestiaryOverview("", true, words65536); }, "sendRequestBestiaryOverview: a list of 65536" },
        { {}, [&](ProtocolGame& p) { p.sendEditText(1, tooLong); }, "sendEditText: a text of 65536 bytes" },
        { {}, [&](ProtocolGame& p) { p.sendTransferCoins(tooLong, 1); }, "sendTransferCoins: a text of 65536 bytes" },
        { {}, [&](ProtocolGame& p) { p.sendTalk(5, 0, tooLong, "hi"); }, "sendTalk: a text of 65536 bytes" },
        { {}, [&](ProtocolGame& p) { p.sendTalk(1, 0, "", std::string(256, 'a')); }, "message too large" },
        { {}, [&](ProtocolGame& p) { p.sendTaskBoardAction(17, 0, 0); }, "Unknown task board action option 17" },
        { {}, [&](ProtocolGame& p) { p.sendMountStatus(true); }, "ProtocolGame::sendMountStatus does not support the current protocol." },
    };
    for (const auto& refusal : refusals) {
        g_game.setClientVersion(0);
        useVersion(1405);
        for (const size_t number : refusal.features)
            g_game.enableFeature(number);
        protocol->sent.clear();
        LogCapture log;
        refusal.send(*protocol);
        EXPECT_TRUE(protocol->sent.empty()) << refusal.logged;
        EXPECT_NE(log.text().find(refusal.logged), std::string::npos) << log.text();
    }
    // The largest lists that fit go out whole.
    protocol->sent.clear();
    protocol->sendWeaponProficiencyApply(1, std::vector<uint8_t>(255, 1), std::vector<uint8_t>(255, 2));
    protocol->sendRequestTrackerQuestLog(std::vector<uint16_t>(300, 4), false, false, 0); // cut to 255 ids, as its count says
    ASSERT_EQ(protocol->sent.size(), 2u);
    EXPECT_EQ(protocol->sent[0].size(), 5u + 510u);
    EXPECT_EQ(protocol->sent[1].substr(0, 2), u8(208) + u8(255));
    EXPECT_EQ(protocol->sent[1].size(), 2u + 255u * 2u);
}

// The attack and follow messages carry the session's sequence: counted up
// before each message below protocol version 963, the creature's id from it
// (the last one stored when there is none).
TEST_F(ClientMessageGoldenTest, AttackAndFollowCarryTheSequenceOfTheProtocolVersion)
{
    prepareSession();
    const CreaturePtr rat = creature(0x40000001);
    const CreaturePtr wolf = creature(0x40000002);
    struct Step
    {
        std::function<void()> act;
        std::vector<std::string> sent;
    };
    const auto attack = [](uint32_t id, uint32_t sequence) { return u8(161) + u32(id) + u32(sequence); };
    const auto follow = [](uint32_t id, uint32_t sequence) { return u8(162) + u32(id) + u32(sequence); };
    const std::pair<uint16_t, std::vector<Step>> runs[] = {
        { 962,
          { { [&] { g_game.attack(rat); }, { attack(0x40000001, 1) } },
            { [&] { g_game.attack(wolf); }, { attack(0x40000002, 2) } },
            // Following drops the attack first.
            { [&] { g_game.follow(rat); }, { attack(0, 3), follow(0x40000001, 4) } },
            { [&] { g_game.attack(nullptr); }, { attack(0, 5) } } } },
        { 963,
          { { [&] { g_game.attack(rat); }, { attack(0x40000001, 0x40000001) } },
            { [&] { g_game.attack(wolf); }, { attack(0x40000002, 0x40000002) } },
            { [&] { g_game.attack(nullptr); }, { attack(0, 0x40000002) } },
            { [&] { g_game.follow(rat); }, { follow(0x40000001, 0x40000001) } },
            { [&] { g_game.attack(wolf); }, { follow(0, 0x40000001), attack(0x40000002, 0x40000002) } } } },
    };
    for (const auto& [version, steps] : runs) {
        enter(version);
        g_game.enableFeature(Bsq::GameAttackSequence);
        for (const auto& step : steps) {
            protocol->sent.clear();
            step.act();
            EXPECT_EQ(protocol->sent, step.sent) << version;
        }
        // Without feature 32 no sequence goes out.
        g_game.disableFeature(Bsq::GameAttackSequence);
        protocol->sent.clear();
        g_game.follow(wolf);
        EXPECT_EQ(protocol->sent.back(), u8(162) + u32(0x40000002)) << version;
    }
}

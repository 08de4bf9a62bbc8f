#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <vector>

#include <client/game/item.h>
#include <client/protocol/storecategorytree.h>
#include <protobuf/appearances.pb.h>

#include "worldtestsupport.h"

using namespace protocoltest;
using Bsq::ServerOpcode;

namespace
{
    // Every g_game event is heard as "<event> <count>|<arguments>", items as
    // "Item#<id>/<count>".
    class CommerceMessagesTest : public WorldTest
    {
    protected:
        // The stone has upgrade classes: a tier follows its id where tiers are sent.
        static constexpr uint16_t Classified = Stone;
        // An id the thing data does not hold.
        static constexpr uint16_t Unknown = 900;

        void SetUp() override
        {
            WorldTest::SetUp();
            brisquel::protobuf::appearances::AppearanceFlags flags;
            flags.mutable_upgradeclassification()->set_upgrade_classification(2);
            g_things.getThingType(Classified, ThingCategoryItem)->applyAppearanceFlags(flags);
            g_lua.bindGlobalFunction("describe", [](LuaInterface* lua) {
                const auto item = std::dynamic_pointer_cast<Item>(lua->popObject());
                lua->pushString(item ? fmt::format("Item#{}/{}", item->getId(), item->getCountOrSubType()) : "nil");
                return 1;
            });
            run(R"(
                local plain = ser
                function ser(v) if type(v) == 'userdata' then return describe(v) end return plain(v) end
                setmetatable(g_game, { __index = function(_, name) return function(...) record(name .. ' ' .. serArgs(...)) end end })
            )");
        }

        // A new session's player of vocation 4.
        void freshVocation4Player()
        {
            freshPlayer();
            g_game.getLocalPlayer()->setVocation(4);
        }

        void runCases(const std::vector<MessageCase>& cases)
        {
            for (const MessageCase& c : cases) {
                freshVocation4Player();
                useFeatures(c.version, c.features);
                events();
                LogCapture log;
                const std::string heard = parseCase(c.wire);
                EXPECT_EQ(heard, c.events.empty() ? std::string(WorldTimeHeard) : c.events + ";" + WorldTimeHeard) << c.what << "\n" << log.text();
                if (c.logged.empty()) {
                    EXPECT_EQ(log.text().find("parse message exception"), std::string::npos) << c.what << "\n" << log.text();
                } else {
                    EXPECT_NE(log.text().find(c.logged), std::string::npos) << c.what << "\n" << log.text();
                }
            }
        }

        // A message that ends in a parse error: the events raised before the
        // failing field stay heard, the rest of the frame (the world time) is dropped.
        void runFailures(const std::vector<MessageCase>& cases)
        {
            for (const MessageCase& c : cases) {
                freshVocation4Player();
                useFeatures(c.version, c.features);
                events();
                LogCapture log;
                const auto message = messageOf(c.wire + bytes({ 239, 1, 2 }));
                protocol->parseMessage(message);
                EXPECT_EQ(events(), c.events) << c.what;
                EXPECT_NE(log.text().find("parse message exception"), std::string::npos) << c.what << "\n" << log.text();
                EXPECT_NE(log.text().find(c.logged), std::string::npos) << c.what << "\n" << log.text();
            }
        }
    };

    std::string wire64(uint64_t v) { return Wire().u32(static_cast<uint32_t>(v)).u32(static_cast<uint32_t>(v >> 32)).str(); }

    // A store category as the message lists it at the version.
    std::string category(uint16_t version, const std::string& name, const std::string& parent, const std::vector<std::string>& icons = {}, int state = -1)
    {
        Wire wire;
        wire.text(name);
        if (version < 1291)
            wire.text("old");
        if (state >= 0)
            wire.u8(static_cast<uint8_t>(state));
        wire.u8(static_cast<uint8_t>(icons.size()));
        for (const auto& icon : icons)
            wire.text(icon);
        return wire.text(parent).str();
    }

    // The Lua form of a category without icons and state.
    std::string categoryForm(const std::string& name, const std::string& parent, const std::string& subCategories = "")
    {
        if (parent.empty())
            return fmt::format("{{icons={{}},name=\"{}\",state=0,subCategories={{{}}}}}", name, subCategories);
        return fmt::format("{{icons={{}},name=\"{}\",parent=\"{}\",state=0,subCategories={{}}}}", name, parent);
    }
}

TEST_F(CommerceMessagesTest, StoreCategoriesArriveAsATreeOfTwoLevels)
{
    const std::string a = categoryForm("A", ""), b = categoryForm("B", "A");
    const std::vector<MessageCase> cases = {
        { "a child under its parent and again on its own; an unknown parent's child is left out; two bytes end the list from 1332", 1405, {},
          Wire().op(ServerOpcode::StoreCategories).u16(3).raw(category(1405, "A", "")).raw(category(1405, "B", "A")).raw(category(1405, "C", "X")).u8(0).u8(0).str(),
          fmt::format("onParseStoreGetCategories 1|{{1={},2={}}}", categoryForm("A", "", "1=" + b), b) },
        { "the children follow their parent whatever the wire order", 1331, {},
          Wire().op(ServerOpcode::StoreCategories).u16(4).raw(category(1331, "B", "A")).raw(category(1331, "Z", "")).raw(category(1331, "A", "")).raw(category(1331, "D", "A")).str(),
          fmt::format("onParseStoreGetCategories 1|{{1={},2={},3={},4={}}}", categoryForm("Z", ""), categoryForm("A", "", "1=" + b + ",2=" + categoryForm("D", "A")),
                      b, categoryForm("D", "A")) },
        { "up to 1100 the coin balance comes first; below 1291 a text follows each name; feature 74 sends the states", 1100, { Bsq::GameStoreCategoryStates },
          Wire().op(ServerOpcode::StoreCategories).u8(1).u32(50).u32(20).u16(2).raw(category(1100, "Gems", "", { "g.png" }, 3)).raw(category(1100, "Gold", "", {}, 1)).str(),
          "onResourcesBalanceChange 3|50,0,90;onResourcesBalanceChange 3|20,0,91;"
          "onParseStoreGetCategories 1|{1={icons={1=\"g.png\"},name=\"Gems\",state=3,subCategories={}},2={icons={},name=\"Gold\",state=1,subCategories={}}}" },
        { "a coin block without balances is its flag alone", 1100, {},
          Wire().op(ServerOpcode::StoreCategories).u8(0).u16(1).raw(category(1100, "A", "")).str(), fmt::format("onParseStoreGetCategories 1|{{1={}}}", a) },
        { "from 1101 the list starts at once", 1101, {}, Wire().op(ServerOpcode::StoreCategories).u16(1).raw(category(1101, "A", "")).str(),
          fmt::format("onParseStoreGetCategories 1|{{1={}}}", a) },
        { "an empty list", 1291, {}, Wire().op(ServerOpcode::StoreCategories).u16(0).str(), "onParseStoreGetCategories 1|{}" },
    };
    runCases(cases);
}

TEST_F(CommerceMessagesTest, StoreCategoryListsThatWouldMultiplyAreDropped)
{
    // Top-level categories that share a name each list every child of that
    // name: 400 of them over 200 children would make 160,400 entries.
    Wire wire;
    wire.op(ServerOpcode::StoreCategories).u16(600);
    for (int i = 0; i < 400; ++i)
        wire.raw(category(1405, "A", ""));
    for (int i = 0; i < 200; ++i)
        wire.raw(category(1405, "b", "A"));
    wire.u8(0).u8(0);
    runCases({ { "refused with a log line, the message read to its end", 1405, {}, wire.str(), "",
                 "ProtocolGame::parseStoreCategories: 600 categories repeat their top-level names past 131070 entries" } });

    // Shared names below the limit list their children each time.
    std::vector<StoreCategory> list(3);
    list[0].name = list[1].name = "A";
    list[2].name = "b";
    list[2].parent = "A";
    const auto arranged = arrangeStoreCategories(list);
    ASSERT_TRUE(arranged);
    std::string names;
    for (const StoreCategory& entry : *arranged)
        names += entry.name + "(" + std::to_string(entry.subCategories.size()) + ")";
    EXPECT_EQ(names, "A(1)b(0)A(1)b(0)");

    // A top-level category named "" is every top-level one's parent: each listing keeps its icons.
    std::vector<StoreCategory> unnamed(2);
    unnamed[0].icons = { "e" };
    unnamed[1].name = "A";
    unnamed[1].icons = { "a" };
    const auto listed = arrangeStoreCategories(unnamed);
    ASSERT_TRUE(listed);
    std::string icons;
    for (const StoreCategory& entry : *listed) {
        icons += entry.name + ":" + (entry.icons.empty() ? "-" : entry.icons[0]) + "(";
        for (const StoreCategory& sub : entry.subCategories)
            icons += sub.name + ":" + (sub.icons.empty() ? "-" : sub.icons[0]) + " ";
        icons += ")";
    }
    EXPECT_EQ(icons, ":e(:e A:a ):e()A:a()A:a()");
}

TEST_F(CommerceMessagesTest, StorePagesListTheirOffersAsTheVersionSendsThem)
{
    // Offers from 1291: a name and sub-offers, then the kind of product.
    const auto pageHead = [](uint16_t version, const std::string& name) {
        Wire wire;
        wire.op(ServerOpcode::StoreOffers).text(name).u32(9).u8(0).u8(1).text("all").u16(2).u8(0xAA).u8(0xBB);
        if (version >= 1310)
            wire.u16(1).text("r1");
        return wire;
    };
    const std::string product = Wire().text("Cap").u8(1).u32(5).u16(2).u32(40).u8(1).u8(0).u8(0).u8(3).u16(3031).u8(1).str();
    const std::string productTail = Wire().u16(7).u32(11).u8(1).u16(1).text("p").u8(1).u16(2).str();
    const std::string oldCollection = Wire().text("col").str();
    const std::string homeOffer = Wire().text("Box").u8(1).u32(77).u16(5).u32(120).u8(1).u8(1).u16(4).u8(2).u8(2).u16(1).u8(10).u8(20).u8(30).u8(40)
                                      .u8(0).u16(6).u16(8).u32(99).u8(1).u16(3).str();
    const std::string banners = Wire().u8(1).text("b.png").u8(4).u32(77).u8(5).u8(6).u8(15).str();
    const std::string capForm = "{basePrice=0,collection=0,description=\"\",disabled=false,id=0,itemId=3031,name=\"Cap\",popularityScore=7,price=0,"
                                "productsCapacity=1,state=0,stateNewUntil=11,subOffers={1={coinType=1,count=2,description=\"\",disabled=false,icons={},id=5,"
                                "name=\"\",parent=\"\",price=40,state=0}},tryOnType=1,type=3}";
    const std::vector<MessageCase> cases = {
        { "before 1291: feature 74 sends the new-until time, the base price and the reason; the last icon is the offer's", 1100, { Bsq::GameStoreCategoryStates },
          Wire().op(ServerOpcode::StoreOffers).text("Gems").u16(1).u32(7).text("Ruby").text("red").u32(250).u8(2).u32(1000).u32(300).u8(1).text("sold out").u8(3).text("a")
              .text("b").text("c").u16(1).text("Ruby x5").text("five").u8(1).text("s.png").text("Gems").str(),
          "onParseStoreCreateProducts 1|{categoryName=\"Gems\",disableReasons={},menuFilter={},offers={1={basePrice=300,collection=0,description=\"red\","
          "disabled=true,icon=\"c\",id=7,name=\"Ruby\",popularityScore=0,price=250,productsCapacity=0,reasonIdDisable=\"sold out\",state=2,"
          "stateNewUntil=1000,subOffers={1={coinType=0,count=0,description=\"five\",disabled=false,icons={1=\"s.png\"},id=0,name=\"Ruby x5\","
          "parent=\"Gems\",price=0,state=0}},tryOnType=0,type=0}},redirectId=0}" },
        { "before 1097 a timed offer sends no times; without feature 74 a disabled one no reason; a page named Home lists products", 1096, {},
          Wire().op(ServerOpcode::StoreOffers).text("Home").u16(1).u32(1).text("n").text("d").u32(5).u8(2).u8(1).u8(0).u16(0).str(),
          "onParseStoreCreateProducts 1|{categoryName=\"Home\",disableReasons={},menuFilter={},offers={1={basePrice=0,collection=0,description=\"d\","
          "disabled=true,icon=\"\",id=1,name=\"n\",popularityScore=0,price=5,productsCapacity=0,reasonIdDisable=\"\",state=2,stateNewUntil=0,subOffers={},"
          "tryOnType=0,type=0}},redirectId=0}" },
        { "from 1291 the page Home lists home offers and banners; at 1300 a reason is an index", 1300, {},
          pageHead(1300, "Home").u16(1).raw(homeOffer).raw(banners).str(),
          "onParseStoreCreateHome 1|{bannerDelay=15,banners={1={bannerType=4,image=\"b.png\",offerId=77,unknownByte1=5,unknownByte2=6}},"
          "categoryName=\"Home\",disableReasons={},menuFilter={1=\"all\"},offers={1={coinType=1,collection=6,disabledReasonIndex=4,id=77,name=\"Box\","
          "outfit={lookBody=20,lookFeet=40,lookHead=10,lookLegs=30},popularityScore=8,price=120,productsCapacity=3,sexId=1,stateNewUntil=99,"
          "tryOnType=0,type=2,unknownByte=1,unknownByte2=2,unknownU16=5,userConfiguration=1}},redirectId=9}" },
        { "below 1300 a home offer's reason is a text, dropped", 1299, {},
          pageHead(1299, "Home").u16(1).text("Key").u8(0).u32(1).u16(0).u32(2).u8(0).u8(1).text("no").u8(0).u8(1).u16(44).u8(0).u16(0).u16(0).u32(0)
              .u8(0).u16(0).u8(0).u8(0).str(),
          "onParseStoreCreateHome 1|{bannerDelay=0,banners={},categoryName=\"Home\",disableReasons={},menuFilter={1=\"all\"},offers={1={coinType=0,"
          "collection=0,disabledReasonIndex=0,id=1,mountClientId=44,name=\"Key\",popularityScore=0,price=2,productsCapacity=0,stateNewUntil=0,"
          "tryOnType=0,type=1,unknownByte=0,unknownByte2=0,unknownU16=0,userConfiguration=0}},redirectId=9}" },
        { "only the exact name Home is the home page; a collection is a text up to 1310; the products are dropped", 1291, {},
          pageHead(1291, "home").u16(1).raw(product).raw(oldCollection).raw(productTail).str(),
          "onParseStoreCreateProducts 1|{categoryName=\"home\",disableReasons={},menuFilter={1=\"all\"},offers={1=" + capForm + "},redirectId=9}" },
        { "at 1300 a disabled sub-offer's reasons are numbers, the last one kept; a timed one sends its end and base price", 1300, {},
          pageHead(1300, "Hats").u16(1).text("Hat").u8(1).u32(5).u16(1).u32(40).u8(0).u8(1).u8(2).u16(3).u16(9).u8(2).u32(500).u32(60).u8(9).u8(0)
              .text("").u16(0).u32(0).u8(0).u16(0).str(),
          "onParseStoreCreateProducts 1|{categoryName=\"Hats\",disableReasons={},menuFilter={1=\"all\"},offers={1={basePrice=0,collection=0,"
          "description=\"\",disabled=false,id=0,name=\"Hat\",popularityScore=0,price=0,productsCapacity=0,state=0,stateNewUntil=0,subOffers={1={"
          "basePrice=60,coinType=0,count=1,description=\"\",disabled=true,disabledReason=0,icons={},id=5,name=\"\",parent=\"\",price=40,"
          "reasonIdDisable=9,state=2,validUntil=500}},tryOnType=0,type=9}},redirectId=9}" },
        { "below 1300 the reasons are texts", 1299, {},
          pageHead(1299, "Hats").u16(1).text("Hat").u8(1).u32(5).u16(1).u32(40).u8(0).u8(1).u8(1).text("why").u8(0).u8(9).u8(0).text("").u16(0)
              .u32(0).u8(0).u16(0).str(),
          "onParseStoreCreateProducts 1|{categoryName=\"Hats\",disableReasons={},menuFilter={1=\"all\"},offers={1={basePrice=0,collection=0,"
          "description=\"\",disabled=false,id=0,name=\"Hat\",popularityScore=0,price=0,productsCapacity=0,state=0,stateNewUntil=0,subOffers={1={"
          "coinType=0,count=1,description=\"\",disabled=true,disabledReason=0,icons={},id=5,name=\"\",parent=\"\",price=40,reasonIdDisable=0,"
          "state=0}},tryOnType=0,type=9}},redirectId=9}" },
        { "from 1310 the disable reasons are listed; the search page says whether it found too many", 1310, {},
          pageHead(1310, "Search").u16(1).text("Cape").u8(0).u8(4).u8(1).u16(10).u16(11).u8(1).u8(2).u8(3).u8(4).u8(0).text("").u16(0).u32(0).u8(1)
              .u16(0).u8(1).str(),
          "onParseStoreCreateProducts 1|{categoryName=\"Search\",disableReasons={1=\"r1\"},menuFilter={1=\"all\"},offers={1={collection=0,"
          "configurable=true,femaleOutfitId=11,maleOutfitId=10,name=\"Cape\",outfitBody=2,outfitFeet=4,outfitHead=1,outfitLegs=3,popularityScore=0,"
          "productsCapacity=0,sex=1,stateNewUntil=0,subOffers={},tryOnType=0,type=4}},redirectId=9,tooManyResults=true}" },
        { "above 1310 the collection is a number", 1311, {},
          pageHead(1311, "Mounts").u16(1).text("Horse").u8(0).u8(1).u16(368).u8(0).u16(12).u16(0).u32(0).u8(0).u16(0).str(),
          "onParseStoreCreateProducts 1|{categoryName=\"Mounts\",disableReasons={1=\"r1\"},menuFilter={1=\"all\"},offers={1={collection=12,"
          "configurable=false,mountId=368,name=\"Horse\",popularityScore=0,productsCapacity=0,stateNewUntil=0,subOffers={},tryOnType=0,type=1}},"
          "redirectId=9}" },
    };
    runCases(cases);

    runFailures({ { "the block after the menu filter is checked against the bytes left", 1405, {},
                    Wire().op(ServerOpcode::StoreOffers).text("Hats").u32(0).u8(0).u8(0).u16(200).u8(1).u8(2).str(), "",
                    "ProtocolGame::parseStoreOffers: a block of 200 bytes with" } });
}

TEST_F(CommerceMessagesTest, CoinsHistoryPurchasesAndErrorsReachTheScripts)
{
    const std::vector<MessageCase> cases = {
        { "the login answer opens the store with feature 73", 1100, { Bsq::GameStoreInitOnLogin }, Wire().op(ServerOpcode::Login).u32(6).u16(50).u8(0).u8(0).u8(0).text("shop").u16(30).str(),
          "onStoreInit 2|\"shop\",30;onLogin 0|" },
        { "without it the login answer has no store fields", 1100, {}, Wire().op(ServerOpcode::Login).u32(6).u16(50).u8(0).u8(0).u8(0).str(), "onLogin 0|" },
        { "coin balances: two below 1281", 1100, {}, Wire().op(ServerOpcode::CoinBalance).u8(1).u32(10).u32(11).str(),
          "onResourcesBalanceChange 3|10,0,90;onResourcesBalanceChange 3|11,0,91" },
        { "a third from 1281 and a fourth with feature 92", 1281, { Bsq::GameExtraFields }, Wire().op(ServerOpcode::CoinBalance).u8(1).u32(10).u32(11).u32(12).u32(13).str(),
          "onResourcesBalanceChange 3|10,0,90;onResourcesBalanceChange 3|11,0,91;onResourcesBalanceChange 3|12,0,92;onResourcesBalanceChange 3|13,0,93" },
        { "feature 92 below 1281 sends the fourth after two", 1100, { Bsq::GameExtraFields }, Wire().op(ServerOpcode::CoinBalance).u8(1).u32(10).u32(11).u32(13).str(),
          "onResourcesBalanceChange 3|10,0,90;onResourcesBalanceChange 3|11,0,91;onResourcesBalanceChange 3|13,0,93" },
        { "a balance message without balances", 1405, { Bsq::GameExtraFields }, Wire().op(ServerOpcode::CoinBalance).u8(0).str(), "" },
        { "an update below 1291 is one byte", 1290, {}, Wire().op(ServerOpcode::CoinBalanceUpdating).u8(1).str(), "" },
        { "an update from 1291 without coins", 1291, {}, Wire().op(ServerOpcode::CoinBalanceUpdating).u8(0).str(), "" },
        { "an update from 1291 with coins; feature 92 adds a word", 1405, { Bsq::GameExtraFields },
          Wire().op(ServerOpcode::CoinBalanceUpdating).u8(1).u8(0).u8(0).u32(4294967295u).u32(7).u32(8).u32(9).str(), "onParseStoreGetCoin 2|4294967295,7" },
        { "a purchase below 1291 tells the coins first", 1290, {}, Wire().op(ServerOpcode::StoreCompletePurchase).u8(0).text("done").u32(30).u32(4).str(),
          "onParseStoreGetCoin 2|30,4;onParseStoreGetPurchaseStatus 1|\"done\"" },
        { "a purchase from 1291 tells only its message", 1291, {}, Wire().op(ServerOpcode::StoreCompletePurchase).u8(0).text("done").str(), "onParseStoreGetPurchaseStatus 1|\"done\"" },
        { "history before 1097: the pages are not sent and read 0; the coin kind is 1", 1096, {},
          Wire().op(ServerOpcode::StoreTransactionHistory).u16(3).u8(4).u8(1).u32(1600000000).u8(2).u32(4294967295u).text("gift").str(),
          "onParseStoreGetHistory 3|0,0,{1={1=1600000000,2=2,3=-1,4=1,5=\"gift\"}}" },
        { "history from 1097 sends the pages", 1100, {}, Wire().op(ServerOpcode::StoreTransactionHistory).u32(2).u32(5).u8(0).str(), "onParseStoreGetHistory 3|2,5,{}" },
        { "history from 1291 sends the coin kind between a dropped word and a dropped byte", 1405, {},
          Wire().op(ServerOpcode::StoreTransactionHistory).u32(1).u32(1).u8(2).u32(99).u32(10).u8(0).u32(250).u8(3).text("a").u8(7).u32(98).u32(11).u8(1).u32(5).u8(0).text("b").u8(7).str(),
          "onParseStoreGetHistory 3|1,1,{1={1=10,2=0,3=250,4=3,5=\"a\"},2={1=11,2=1,3=5,4=0,5=\"b\"}}" },
        { "an error passes its message first", 1405, {}, Wire().op(ServerOpcode::StoreError).u8(3).text("x").str(), "onParseStoreError 2|\"x\",3" },
        { "an offer's description", 1100, {}, Wire().op(ServerOpcode::StoreOfferDescription).u32(4000000000u).text("A fine hat.").str(),
          "onParseStoreOfferDescriptions 2|4000000000,\"A fine hat.\"" },
    };
    runCases(cases);
}

namespace
{
    // The start of the previous UTC day, as the statistics carry it.
    uint64_t previousDayStart()
    {
        const auto now = std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch()).count();
        return static_cast<uint64_t>(now) / 86400 * 86400 - 86400;
    }

    // An item's details: the attributes 1 to `count` (texts by number, the
    // others sent empty), then one purchase entry and no sale entries.
    std::string detail(uint16_t version, int count, const std::map<int, std::string>& texts, bool skipSixteen)
    {
        Wire wire;
        for (int i = 1; i <= count; ++i) {
            if (i == 16 && skipSixteen)
                continue;
            const auto found = texts.find(i);
            wire.text(found == texts.end() ? "" : found->second);
        }
        wire.u8(1).u32(3);
        for (const uint64_t price : { 10, 20, 30 })
            wire.raw(version >= 1281 ? wire64(price) : Wire().u32(static_cast<uint32_t>(price)).str());
        return wire.u8(0).str();
    }
}

TEST_F(CommerceMessagesTest, TheMarketOpensDescribesItemsAndListsOffers)
{
    const std::string day = std::to_string(previousDayStart());
    const auto detailEvent = [&](uint16_t itemId, const std::string& descriptions, int tier) {
        return fmt::format("onMarketDetail 5|{},{{{}}},{{1={{1={},2=0,3=3,4=10,5=20,6=30}}}},{{}},{}", itemId, descriptions, day, tier);
    };
    const std::vector<MessageCase> cases = {
        { "entering from 1281: tiers for classified items, -1 for the balance and vocation", 1405, {},
          Wire().op(ServerOpcode::MarketEnter).u8(2).u16(2).u16(Classified).u8(3).u16(5).u16(Coin).u16(7).str(), "onMarketEnter 4|{1={1=102,2=3,3=5},2={1=101,2=0,3=7}},2,-1,-1" },
        { "entering below 1281: a 64-bit balance from 981, the player's vocation from 950, no tiers", 1280, {},
          Wire().op(ServerOpcode::MarketEnter).raw(wire64(5000000000)).u8(1).u16(1).u16(Classified).u16(9).str(), "onMarketEnter 4|{1={1=102,2=9}},1,5000000000,4" },
        { "a 32-bit balance below 981", 980, {}, Wire().op(ServerOpcode::MarketEnter).u32(70000).u8(0).u16(0).str(), "onMarketEnter 4|{},0,70000,4" },
        { "a vocation byte below 950", 940, {}, Wire().op(ServerOpcode::MarketEnter).u32(1).u8(6).u8(0).u16(0).str(), "onMarketEnter 4|{},0,1,6" },
        { "details at 1200: 17 attributes, 16 not sent without feature 110, empty ones absent", 1200, {},
          Wire().op(ServerOpcode::MarketDetail).u16(Classified).raw(detail(1200, 17, { { 1, "heavy" }, { 17, "x" } }, true)).str(), detailEvent(Classified, "1=\"heavy\",17=\"x\"", 0) },
        { "feature 110 sends attribute 16", 1200, { Bsq::GameMarketAttribute16 }, Wire().op(ServerOpcode::MarketDetail).u16(Coin).raw(detail(1200, 17, { { 16, "q" } }, false)).str(),
          detailEvent(Coin, "16=\"q\"", 0) },
        { "15 attributes below 1100", 1099, {}, Wire().op(ServerOpcode::MarketDetail).u16(Coin).raw(detail(1099, 15, { { 15, "last" } }, true)).str(), detailEvent(Coin, "15=\"last\"", 0) },
        { "22 from 1270", 1270, {}, Wire().op(ServerOpcode::MarketDetail).u16(Coin).raw(detail(1270, 22, { { 22, "z" } }, true)).str(), detailEvent(Coin, "22=\"z\"", 0) },
        { "23 from 1282, with the tier of a classified item and 64-bit prices", 1282, {},
          Wire().op(ServerOpcode::MarketDetail).u16(Classified).u8(2).raw(detail(1282, 23, { { 23, "y" } }, true)).str(), detailEvent(Classified, "23=\"y\"", 2) },
        { "25 from 1500", 1500, {}, Wire().op(ServerOpcode::MarketDetail).u16(Coin).raw(detail(1500, 25, { { 25, "w" } }, true)).str(), detailEvent(Coin, "25=\"w\"", 0) },
        { "26 from 1510", 1510, {}, Wire().op(ServerOpcode::MarketDetail).u16(Coin).raw(detail(1510, 26, { { 26, "v" } }, true)).str(), detailEvent(Coin, "26=\"v\"", 0) },
        { "a browse of own offers (65535) reads each item and a state byte, buy offers first", 1280, {},
          Wire().op(ServerOpcode::MarketBrowse).u16(65535).u32(1).u32(100).u16(1).u16(Classified).u16(2).u32(50).u8(1).u32(1).u32(101).u16(2).u16(Coin).u16(3).u32(60).u8(0).str(),
          "onMarketReadOffer 10|0,2,1,102,\"\",50,1,100,65535,0;onMarketReadOffer 10|1,3,2,101,\"\",60,0,101,65535,0;"
          "onMarketBrowse 2|{1={1=0,2=2,3=1,4=102,5=50,6=1,7=100,8=65535,9=0},2={1=1,2=3,3=2,4=101,5=60,6=0,7=101,8=65535,9=0}},{1=\"\",2=\"\"}" },
        { "65534 reads the item and nothing after the price", 1280, {},
          Wire().op(ServerOpcode::MarketBrowse).u16(65534).u32(0).u32(1).u32(7).u16(8).u16(Coin).u16(1).u32(9).str(),
          "onMarketReadOffer 10|1,1,8,101,\"\",9,0,7,65534,0;onMarketBrowse 2|{1={1=1,2=1,3=8,4=101,5=9,6=0,7=7,8=65534,9=0}},{1=\"\"}" },
        { "an item request names the item of every offer, each with its holder", 1280, {},
          Wire().op(ServerOpcode::MarketBrowse).u16(Coin).u32(1).u32(7).u16(8).u16(1).u32(9).text("ann").u32(0).str(),
          "onMarketReadOffer 10|0,1,8,101,\"ann\",9,0,7,101,0;onMarketBrowse 2|{1={1=0,2=1,3=8,4=101,5=9,6=0,7=7,8=101,9=0}},{1=\"ann\"}" },
        { "from 1281 an item request drops a classified item's tier; prices are 64-bit", 1405, {},
          Wire().op(ServerOpcode::MarketBrowse).u8(3).u16(Classified).u8(5).u32(1).u32(7).u16(8).u16(1).raw(wire64(6000000000)).text("bo").u32(0).str(),
          "onMarketReadOffer 10|0,1,8,102,\"bo\",6000000000,0,7,102,0;onMarketBrowse 2|{1={1=0,2=1,3=8,4=102,5=6000000000,6=0,7=7,8=102,9=0}},{1=\"bo\"}" },
        { "an unclassified item sends no tier", 1405, {}, Wire().op(ServerOpcode::MarketBrowse).u8(3).u16(Coin).u32(0).u32(0).str(), "onMarketBrowse 2|{},{}" },
        { "kind 1 from 1281: the item with its tier, and a state", 1405, {},
          Wire().op(ServerOpcode::MarketBrowse).u8(1).u32(0).u32(1).u32(7).u16(8).u16(Classified).u8(4).u16(1).raw(wire64(9)).u8(2).str(),
          "onMarketReadOffer 10|1,1,8,102,\"\",9,2,7,1,4;onMarketBrowse 2|{1={1=1,2=1,3=8,4=102,5=9,6=2,7=7,8=1,9=4}},{1=\"\"}" },
        { "kind 2 from 1281: the item with its tier and nothing more", 1405, {},
          Wire().op(ServerOpcode::MarketBrowse).u8(2).u32(1).u32(7).u16(8).u16(Coin).u16(1).raw(wire64(9)).u32(0).str(),
          "onMarketReadOffer 10|0,1,8,101,\"\",9,0,7,2,0;onMarketBrowse 2|{1={1=0,2=1,3=8,4=101,5=9,6=0,7=7,8=2,9=0}},{1=\"\"}" },
    };
    runCases(cases);

    runFailures({
        { "a peeked length longer than the bytes left", 1100, {}, Wire().op(ServerOpcode::MarketDetail).u16(Coin).u16(500).text("ab").str(), "",
          "ProtocolGame::parseMarketDetail: attribute 1 claims 500 bytes with 7 left" },
        { "a browse that claims 4294967295 offers ends where its data does, its read offers told", 1280, {},
          Wire().op(ServerOpcode::MarketBrowse).u16(Coin).u32(4294967295u).u32(7).u16(8).u16(1).u32(9).text("ann").str(),
          "onMarketReadOffer 10|0,1,8,101,\"ann\",9,0,7,101,0", "InputMessage eof reached" },
    });
}

namespace
{
    // An imbuement record at the version: one source, the coin.
    std::string imbuement(uint16_t version, uint32_t id, uint8_t group)
    {
        Wire wire;
        wire.u32(id).text("Vampirism").text("leech");
        if (version >= 1510)
            wire.u8(group);
        else
            wire.text("Powerful");
        wire.u16(12).u32(72000);
        if (version < 1510)
            wire.u8(1);
        wire.u8(1).u16(101).text("fangs").u16(25).u32(5000);
        if (version < 1510)
            wire.u8(90).u32(300);
        return wire.str();
    }

    std::string imbuementForm(uint32_t id, const std::string& group, bool premium, int rate, int protection)
    {
        return fmt::format("{{cost=5000,description=\"leech\",duration=72000,group=\"{}\",id={},imageId=12,name=\"Vampirism\",premiumOnly={},"
                           "protectionCost={},sources={{1={{description=\"fangs\",item=Item#101/25}}}},successRate={}}}",
                           group, id, premium, protection, rate);
    }
}

TEST_F(CommerceMessagesTest, ImbuementWindowsListSlotsImbuementsAndNeededItems)
{
    const std::string old1 = imbuementForm(1, "Powerful", true, 90, 300), old2 = imbuementForm(2, "Powerful", true, 90, 300);
    const std::vector<MessageCase> cases = {
        { "slots 0 and 2 of three are set; an item without classes sends no tier", 1100, {},
          Wire().op(ServerOpcode::ImbuementWindow).u16(Coin).u8(3).u8(1).raw(imbuement(1100, 1, 0)).u32(60).u32(70).u8(0).u8(1).raw(imbuement(1100, 2, 0)).u32(0).u32(4294967295u)
              .u16(1).raw(imbuement(1100, 1, 0)).u32(2).u16(Coin).u16(25).u16(Stone).u16(1).str(),
          fmt::format("onImbuementItem 6|101,0,3,{{0={{1={},2=60,3=70}},2={{1={},2=0,3=4294967295}}}},{{1={}}},{{1=Item#101/25,2=Item#102/1}}", old1, old2,
                      old1) },
        { "a classified item sends its tier at any version; no needed items give an empty list", 1100, {},
          Wire().op(ServerOpcode::ImbuementWindow).u16(Classified).u8(4).u8(0).u16(0).u32(0).str(), "onImbuementItem 6|102,4,0,{},{},{}" },
        { "below 1510 an item the thing data does not hold sends no tier", 1100, {}, Wire().op(ServerOpcode::ImbuementWindow).u16(Unknown).u8(0).u16(0).u32(0).str(),
          "onImbuementItem 6|900,0,0,{},{},{}" },
        { "from 1510: a window type and a byte first; groups by number, no premium, rate or protection", 1510, {},
          Wire().op(ServerOpcode::ImbuementWindow).u8(1).u8(0).u16(Coin).u8(1).u8(1).raw(imbuement(1510, 3, 3)).u32(1).u32(2).u16(1).raw(imbuement(1510, 4, 1)).u32(0).str(),
          fmt::format("onImbuementItem 6|101,0,1,{{0={{1={},2=1,3=2}}}},{{1={}}},{{}}", imbuementForm(3, "Unknown", false, 100, 0),
                      imbuementForm(4, "Intricate", false, 100, 0)) },
        { "the opening form", 1510, {}, Wire().op(ServerOpcode::ImbuementWindow).u8(0).u8(9).u16(Coin).u32(123456).str(), "onOpenImbuementWindow 2|101,123456" },
        { "the scroll form", 1510, {}, Wire().op(ServerOpcode::ImbuementWindow).u8(2).u8(0).u8(0).u8(0).u16(1).raw(imbuement(1510, 5, 0)).u32(1).u16(Stone).u16(3).str(),
          fmt::format("onImbuementScroll 2|{{1={}}},{{1=Item#102/3}}", imbuementForm(5, "Basic", false, 100, 0)) },
        { "an unknown window type is told and the next byte is the next message", 1510, {}, Wire().op(ServerOpcode::ImbuementWindow).u8(7).str(), "",
          "ProtocolGame::parseImbuementWindow: unexpected windowType 7" },
        { "closing", 1405, {}, Wire().op(ServerOpcode::CloseImbuementWindow).str(), "onCloseImbuementWindow 0|" },
    };
    runCases(cases);

    runFailures({
        { "from 1510 an item the thing data does not hold ends the message", 1510, {}, Wire().op(ServerOpcode::ImbuementWindow).u8(1).u8(0).u16(Unknown).u8(0).str(), "",
          "ProtocolGame::parseImbuementWindow: unable to resolve thing type for item id 900" },
        { "a needed-item count of 4294967295 with no items behind it", 1100, {}, Wire().op(ServerOpcode::ImbuementWindow).u16(Coin).u8(0).u16(0).u32(4294967295u).str(), "",
          "InputMessage eof reached" },
    });
}

TEST_F(CommerceMessagesTest, TheForgeSendsItsRulesWindowResultsAndHistory)
{
    const std::string prices = Wire().u8(1).u8(1).u8(1).u8(1).raw(wire64(500)).str();
    const std::string classPrices = "classPrices={1={classId=1,tiers={1={price=500,tier=1}}}}";
    const auto config = [&](const std::string& convergence, const std::string& rest) {
        return "forgeData 1|{" + classPrices + "," + convergence + rest + "}";
    };
    const std::string emptyRules = "dustPercent=0,dustPercentUpgrade=0,dustToSliver=0,fusionChanceBase=0,fusionChanceImproved=0,fusionGrades={},"
                                   "fusionReduceTierLoss=0";
    const std::vector<MessageCase> cases = {
        { "without feature 93 the rules are dropped: 15 bytes at 1316 with convergence", 1316, { Bsq::GameForgeConvergence }, Wire().op(ServerOpcode::ForgeData).raw(prices).raw(std::string(15, '\7')).str(),
          config("convergenceDustFusion=0,convergenceDustTransfer=0,convergenceFusionPrices={},convergenceTransferPrices={},",
                 emptyRules + ",hasConvergence=true,maxDustCap=0,maxDustLevel=0,normalDustFusion=0,normalDustTransfer=0,sliverToCore=0") },
        { "11 bytes below 1316 without it", 1315, {}, Wire().op(ServerOpcode::ForgeData).raw(prices).raw(std::string(11, '\7')).str(),
          config("convergenceFusionPrices={},convergenceTransferPrices={},",
                 emptyRules + ",hasConvergence=false,maxDustCap=0,maxDustLevel=0,normalDustFusion=0,normalDustTransfer=0,sliverToCore=0") },
        { "feature 93 at 1316: 16-bit dust limits", 1316, { Bsq::GameForgeDetails },
          Wire().op(ServerOpcode::ForgeData).raw(prices).u8(1).u8(1).u8(2).u8(3).u8(4).u8(5).u8(6).u16(300).u16(400).u8(7).u8(8).u8(9).u8(10).u8(11).str(),
          config("convergenceFusionPrices={},convergenceTransferPrices={},",
                 "dustPercent=3,dustPercentUpgrade=6,dustToSliver=4,fusionChanceBase=9,fusionChanceImproved=10,fusionGrades={1={exaltedCores=2,tier=1}},"
                 "fusionReduceTierLoss=11,hasConvergence=false,maxDustCap=400,maxDustLevel=300,normalDustFusion=7,normalDustTransfer=8,sliverToCore=5") },
        { "features 93 and 119 below 1316: convergence prices and dust, byte dust limits", 1300, { Bsq::GameForgeDetails, Bsq::GameForgeConvergence },
          Wire().op(ServerOpcode::ForgeData).raw(prices).u8(0).u8(1).u8(2).raw(wire64(70)).u8(0).u8(3).u8(4).u8(5).u8(6).u8(200).u8(201).u8(7).u8(17).u8(8).u8(18).u8(9).u8(10).u8(11)
              .str(),
          config("convergenceDustFusion=17,convergenceDustTransfer=18,convergenceFusionPrices={1={price=70,tier=2}},convergenceTransferPrices={},",
                 "dustPercent=3,dustPercentUpgrade=6,dustToSliver=4,fusionChanceBase=9,fusionChanceImproved=10,fusionGrades={},fusionReduceTierLoss=11,"
                 "hasConvergence=true,maxDustCap=201,maxDustLevel=200,normalDustFusion=7,normalDustTransfer=8,sliverToCore=5") },
        { "the window with the player's items", 1405, {},
          Wire().op(ServerOpcode::OpenForge).u16(1).u8(9).u16(Stone).u8(1).u16(2).u16(1).u8(1).u16(Coin).u8(0).u16(3).u8(1).u16(1).u16(Stone).u8(2).u16(1).u16(1).u16(Coin).u16(4)
              .u8(0).u16(50).str(),
          "onOpenForge 1|{convergenceFusion={1={1={count=3,id=101,tier=0}}},convergenceTransfers={},dustLevel=50,fusionItems={1={count=2,id=102,tier=1}},"
          "transfers={1={donors={1={count=1,id=102,tier=2}},receivers={1={count=4,id=101,tier=0}}}}}" },
        { "a history page", 1405, {}, Wire().op(ServerOpcode::ForgeHistory).u16(1).u16(3).u8(1).u32(1700000000).u8(2).text("fused").u8(4).str(),
          "onBrowseForgeHistory 4|1,3,1,{1={actionType=2,bonus=4,createdAt=1700000000,description=\"fused\"}}" },
        { "an empty history page", 1405, {}, Wire().op(ServerOpcode::ForgeHistory).u16(0).u16(0).u8(0).str(), "onBrowseForgeHistory 4|0,0,0,{}" },
        { "closing", 1405, {}, Wire().op(ServerOpcode::CloseForge).str(), "onCloseForgeCloseWindows 0|" },
        { "a result with bonus 5 names the item it became", 1405, {}, Wire().op(ServerOpcode::ForgeResult).u8(0).u8(1).u8(1).u16(Stone).u8(1).u16(Coin).u8(0).u8(5).u16(3031).u8(2).str(),
          "forgeResultData 1|{actionType=0,bonus=5,convergence=true,coreCount=0,leftItemId=3031,leftTier=2,rightItemId=101,rightTier=0,success=true}" },
        { "a transfer (action 1) reads one byte and no bonus", 1405, {}, Wire().op(ServerOpcode::ForgeResult).u8(1).u8(0).u8(0).u16(Stone).u8(1).u16(Coin).u8(0).u8(2).str(),
          "forgeResultData 1|{actionType=1,bonus=0,convergence=false,coreCount=0,leftItemId=102,leftTier=1,rightItemId=101,rightTier=0,success=false}" },
        { "bonus 2 sends the cores", 1405, {}, Wire().op(ServerOpcode::ForgeResult).u8(0).u8(0).u8(1).u16(Stone).u8(1).u16(Coin).u8(0).u8(2).u8(3).str(),
          "forgeResultData 1|{actionType=0,bonus=2,convergence=false,coreCount=3,leftItemId=102,leftTier=1,rightItemId=101,rightTier=0,success=true}" },
        { "bonus 3 sends nothing more", 1405, {}, Wire().op(ServerOpcode::ForgeResult).u8(0).u8(0).u8(1).u16(Stone).u8(1).u16(Coin).u8(0).u8(3).str(),
          "forgeResultData 1|{actionType=0,bonus=3,convergence=false,coreCount=0,leftItemId=102,leftTier=1,rightItemId=101,rightTier=0,success=true}" },
        { "below 1281 a result carries nothing", 1280, {}, Wire().op(ServerOpcode::ForgeResult).str(), "" },
    };
    runCases(cases);
}

class CommerceSessionTest : public SessionTest
{
};

TEST_F(CommerceSessionTest, StoreAndMarketMessagesArriveOverTheGameServersConnection)
{
    for (const uint16_t version : { 1100, 1405 }) {
        useTableVersion(version);
        run(R"(
            heard = {}
            for _, name in ipairs({ 'onParseStoreGetCategories', 'onParseStoreError', 'onMarketEnter', 'onCloseForgeCloseWindows' }) do
                g_game[name] = function(...) heard[#heard + 1] = name .. ' ' .. serArgs(...) end
            end
        )");
        ASSERT_TRUE(connect());
        if (g_game.getFeature(Bsq::GameChallengeOnLogin))
            server->sendChallenge(0x12345678, 9);
        ASSERT_TRUE(server->readLogin()) << version;
        server->play({ bytes({ 15 }) }); // the server's enter-game message starts the game
        ASSERT_TRUE(nettest::pollUntil([] { return g_game.isOnline(); })) << version;

        Wire categories;
        categories.op(ServerOpcode::StoreCategories);
        if (version <= 1100)
            categories.u8(0);
        categories.u16(1).raw(category(version, "A", "", {}, g_game.getFeature(Bsq::GameStoreCategoryStates) ? 0 : -1));
        if (version >= 1332)
            categories.u8(0).u8(0);
        const std::string enter = version >= 1281 ? Wire().op(ServerOpcode::MarketEnter).u8(1).u16(0).str() : Wire().op(ServerOpcode::MarketEnter).raw(wire64(9)).u8(1).u16(0).str();
        server->play({ categories.str() + Wire().op(ServerOpcode::StoreError).u8(1).text("busy").str(), enter + Wire().op(ServerOpcode::CloseForge).str() });
        ASSERT_TRUE(nettest::pollUntil([this] { return eval("return #heard") == "4"; })) << version << " " << eval("return table.concat(heard, ';')");
        const std::string balance = version >= 1281 ? "-1,-1" : "9,0";
        EXPECT_EQ(eval("return table.concat(heard, ';')"),
                  "onParseStoreGetCategories 1|{1={icons={},name=\"A\",state=0,subCategories={}}};onParseStoreError 2|\"busy\",1;onMarketEnter 4|{},1," + balance +
                      ";onCloseForgeCloseWindows 0|")
            << version;
        EXPECT_EQ(server->frameError(), "");
        server->close();
        ASSERT_TRUE(nettest::pollUntil([] { return !g_game.getProtocolGame(); })) << version;
    }
}

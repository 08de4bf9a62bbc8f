#include <gtest/gtest.h>

#include <algorithm>

#include <client/game/animatedtext.h>
#include <client/game/container.h>

#include "worldtestsupport.h"

using namespace protocoltest;
using Bsq::ServerOpcode;

// A message the client cannot read whole is refused whole: every proper
// prefix of a well-formed message, and a few corrupted forms, leave the map,
// its creatures, the player, the containers and the scripts as they were,
// with one line logged; the whole message then applies.

namespace wholemessage
{
    constexpr uint32_t Rat = 0x40000010;
    constexpr uint32_t Wolf = 0x40000011;
    constexpr uint32_t Bear = 0x40000012;

    struct WholeCase
    {
        const char* what;
        uint16_t version;
        std::vector<size_t> features;
        std::string wire;
        std::string heard = {};                  // the events of g_game the whole message raises
        std::vector<std::string> corrupted = {}; // forms that fail at a field, not at the end
    };

    class WholeMessageTest : public WorldTest
    {
    protected:
        void SetUp() override
        {
            WorldTest::SetUp();
            world(1100);
            // A 3 × 3 block around the centre keeps the descriptions short.
            parse(Wire().op(ServerOpcode::MapChangeAwareRange).u8(3).u8(3));
            // Every event of g_game is heard, with its arguments' count.
            run(R"(
                setmetatable(g_game, { __index = function(_, name)
                    if type(name) == 'string' and name:sub(1, 2) == 'on' then
                        return function(...) record(name .. ' ' .. select('#', ...)) end
                    end
                end })
            )");
            events();
        }

        static std::string creatureState(const CreaturePtr& c)
        {
            const Outfit& o = c->getOutfit();
            const Light light = c->getLight();
            return fmt::format("{} '{}' at {} hp {} dir {} look {}/{}/{}{}{}{} speed {} skull {} shield {} light {}/{} pass {} type {} master {} voc {} "
                               "emblem {} paperdolls {} effects {} icons {}",
                               c->getId(), c->getName(), c->getPosition().toString(), c->getHealthPercent(), static_cast<int>(c->getDirection()),
                               o.getId(), o.getAuxId(), o.getHead(), o.getBody(), o.getLegs(), o.getFeet(), c->getSpeed(), c->getSkull(), c->getShield(),
                               light.intensity, light.color, c->isPassable(), c->getType(), c->getMasterId(), c->getVocation(), c->getEmblem(),
                               c->getPaperdolls().size(), c->getAttachedEffects().size(), c->getIcons().size());
        }

        // What a player or a script could see of the game.
        std::string snapshot()
        {
            std::vector<std::string> lines;
            for (const TilePtr& tile : g_map.getTiles(-1)) {
                std::string line = "tile " + tile->getPosition().toString() + ":";
                for (const ThingPtr& thing : tile->getThings())
                    line += thing->isCreature() ? " c" + std::to_string(thing->getId())
                                                : " " + std::to_string(thing->getId()) + "x" + std::to_string(std::static_pointer_cast<Item>(thing)->getCountOrSubType());
                for (const EffectPtr& effect : tile->getEffects())
                    line += " e" + std::to_string(effect->getId());
                lines.push_back(line);
            }
            for (uint8_t z = 0; z <= 15; ++z)
                for (const MissilePtr& missile : g_map.getFloorMissiles(z))
                    lines.push_back("missile " + std::to_string(missile->getId()) + " on " + std::to_string(z));
            for (const auto& [id, creature] : g_map.getCreatures())
                lines.push_back("creature " + creatureState(creature));
            for (const auto& [id, container] : g_game.getContainers()) {
                std::string line = fmt::format("container {} '{}' of {}:", id, container->getName(), container->getCapacity());
                for (const ItemPtr& item : container->getItems())
                    line += " " + std::to_string(item->getId()) + "x" + std::to_string(item->getCount());
                lines.push_back(line);
            }
            for (const AnimatedTextPtr& text : g_map.getAnimatedTexts())
                lines.push_back("text " + text->getText() + " at " + text->getPosition().toString());
            std::sort(lines.begin(), lines.end());
            const LocalPlayerPtr& player = g_game.getLocalPlayer();
            lines.push_back(fmt::format("centre {} light {}/{} player {} at {} hp {} mana {} level {} known {}", g_map.getCentralPosition().toString(),
                                        g_map.getLight().intensity, g_map.getLight().color, player->getId(), player->getPosition().toString(),
                                        player->getHealth(), player->getMana(), player->getLevel(), player->isKnown()));
            lines.push_back(fmt::format("coins {} {}", player->getResourceBalance(90), player->getResourceBalance(91)));
            std::string features = "features";
            for (size_t number = 0; number < Bsq::LastGameFeature; ++number)
                if (g_game.getFeature(number))
                    features += " " + std::to_string(number);
            lines.push_back(features);
            std::string inventory = "inventory";
            for (uint8_t slot = 1; slot <= 10; ++slot)
                if (const ItemPtr item = player->getInventoryItem(slot))
                    inventory += fmt::format(" {}:{}x{}", slot, item->getId(), item->getCountOrSubType());
            lines.push_back(inventory);
            lines.push_back(fmt::format("session beat {} speed formula {} login flag {} exiva {} bugs {}", g_game.getServerBeat(), g_game.getSpeedFormulaA(),
                                        g_game.getLoginFlag(), g_game.canExivaOptions(), g_game.canReportBugs()));
            std::string out;
            for (const auto& line : lines)
                out += line + "\n";
            return out;
        }

        // Parses a message that must be refused: nothing may change, nothing
        // may be heard, and one line says so.
        void expectRefused(const WholeCase& c, const std::string& wire, const std::string& form)
        {
            const std::string before = snapshot();
            LogCapture log;
            parse(Wire().raw(wire));
            g_dispatcher.poll();
            g_drawDispatcher.poll();
            const std::string text = log.text();
            const std::string heard = events();
            EXPECT_EQ(snapshot(), before) << c.what << ", " << form;
            EXPECT_EQ(heard, "") << c.what << ", " << form;
            EXPECT_EQ(log.count("\n"), 1) << c.what << ", " << form << ":\n" << text;
            EXPECT_NE(text.find("the rest of the message is refused"), std::string::npos) << c.what << ", " << form << ":\n" << text;
        }

        void runCases(const std::vector<WholeCase>& cases)
        {
            for (const WholeCase& c : cases) {
                useFeatures(c.version, c.features);
                ProtocolGame::buildMessageModesMap(c.version);
                // One failing form of a case is enough to show its fault; the rest would repeat it.
                const auto failures = [] { return ::testing::UnitTest::GetInstance()->current_test_info()->result()->total_part_count(); };
                const int before = failures();
                for (size_t cut = 1; cut < c.wire.size() && failures() == before; ++cut)
                    expectRefused(c, c.wire.substr(0, cut), "cut at byte " + std::to_string(cut) + " of " + std::to_string(c.wire.size()));
                for (size_t i = 0; i < c.corrupted.size() && failures() == before; ++i)
                    expectRefused(c, c.corrupted[i], "corrupted form " + std::to_string(i + 1));

                const std::string state = snapshot();
                LogCapture log;
                parse(Wire().raw(c.wire));
                g_dispatcher.poll();
                g_drawDispatcher.poll();
                EXPECT_EQ(log.text(), "") << c.what;
                EXPECT_EQ(events(), c.heard) << c.what;
                EXPECT_TRUE(snapshot() != state || !c.heard.empty()) << c.what << ": the whole message applies";
            }
        }

        static Wire rat(Wire wire, uint32_t removeId = 0) { return wire.unknownCreature(removeId, Rat, Bsq::CreatureTypeMonster, "Rat"); }
        // The rest of a description at floor 7 of the 3 × 3 block: the floors above, each one tile and eight skipped.
        static Wire floorsAbove(Wire wire)
        {
            for (int floor = 6; floor >= 0; --floor)
                wire.end(8);
            return wire;
        }
    };
}

using namespace wholemessage;

TEST_F(WholeMessageTest, AMessageCutShortOrCorruptedChangesNothingAndTheWholeOneApplies)
{
    // The player and a rat stand described on the map before the cases.
    parse(floorsAbove(rat(Wire().op(ServerOpcode::MapDescription).pos(100, 100, 7).item(Ground)).item(Stone).end(8)));
    g_dispatcher.poll();
    events();
    ASSERT_TRUE(g_map.getCreatureById(Rat));

    const Wire description = Wire().op(ServerOpcode::MapDescription).pos(101, 100, 7).item(Ground).knownCreature(Rat, 30).item(Coin).u8(7);
    const Wire newTile = Wire().op(ServerOpcode::UpdateTile).pos(100, 101, 7).item(Ground).item(Coin).u8(3).item(Stone);
    const std::vector<WholeCase> cases = {
        { "a map description: its floors, a tile with a creature and items", 1100, {},
          floorsAbove(Wire(description).item(Stone).end(8)).str(), "teleport LocalPlayer 101,100,7 from 100,100,7;description",
          // an item id without a thing type on the last floor, and a thing id 0
          { [&] {
               Wire wire = Wire(description).item(Stone).end(8);
               for (int floor = 6; floor >= 1; --floor)
                   wire.end(8);
               return wire.item(999).end(8).str();
           }(),
            Wire(description).u16(0).str() } },
        { "a tile update", 1100, {}, Wire(newTile).end().str(), "", { Wire(newTile).item(999).end().str() } },
        { "a step north: the row coming into view", 1100, {},
          [] {
              Wire wire = Wire().op(ServerOpcode::MapMoveNorth).item(Stone).item(Stone).end(2);
              for (int floor = 6; floor >= 0; --floor)
                  wire.end(2);
              return wire.str();
          }() },
        { "a creature appears in the place of another", 1100, {},
          Wire().op(ServerOpcode::TileAddThing).pos(101, 101, 7).unknownCreature(Rat, Wolf, Bsq::CreatureTypeMonster, "Wolf", 80, 2, 3).str() },
        { "a creature turns through a tile change", 1100, {},
          Wire().op(ServerOpcode::TileTransformThing).u16(0xFFFF).u32(Wolf).u16(99).u32(Wolf).u8(1).u8(1).str() },
        { "a creature's full record", 1100, {},
          Wire().op(ServerOpcode::CreatureData).u32(Bear).u8(0).unknownCreature(Wolf, Bear, Bsq::CreatureTypeMonster, "Bear", 60, 3, 0).str() },
        { "a creature's health", 1100, {}, Wire().op(ServerOpcode::CreatureHealth).u32(Bear).u8(40).str() },
        { "a creature's outfit", 1100, {}, Wire().op(ServerOpcode::CreatureOutfit).u32(Bear).outfit(2).str() },
        { "a creature's speeds", 1100, {}, Wire().op(ServerOpcode::CreatureSpeed).u32(Bear).u16(110).u16(250).str() },
        { "a creature's light", 1100, {}, Wire().op(ServerOpcode::CreatureLight).u32(Bear).u8(5).u8(9).str() },
        { "the effects of a place and a missile", 1203, {},
          Wire().op(ServerOpcode::MagicEffect).pos(100, 100, 7).u8(3).u8(2).u8(3).u8(5).u8(4).u8(1).u8(2).u8(0xFF).u8(0).str() },
        { "a container opens with its items", 1100, {},
          Wire().op(ServerOpcode::OpenContainer).u8(3).u16(Bag).text("bag").u8(8).u8(0).u8(2).u16(Coin).u8(5).u16(Stone).str(), "",
          { Wire().op(ServerOpcode::OpenContainer).u8(3).u16(Bag).text("bag").u8(8).u8(0).u8(2).u16(Coin).u8(5).u16(999).str() } },
        { "an item comes to the container", 1100, {}, Wire().op(ServerOpcode::ContainerAddItem).u8(3).u16(Coin).u8(9).str() },
        { "an item in an inventory slot", 1100, {}, Wire().op(ServerOpcode::AddInventoryItem).u8(3).u16(Coin).u8(4).str() },
        { "the own side of a trade", 1100, {}, Wire().op(ServerOpcode::OwnTrade).text("Knight").u8(2).u16(Coin).u8(3).u16(Stone).str(), "onOwnTrade 2" },
        { "someone says something", 1100, {}, Wire().op(ServerOpcode::Talk).text("Rat").u8(1).pos(100, 100, 7).text("squeak").str(), "onTalk 6" },
        { "a damage number whose text follows as one more string", 1100, {},
          Wire().op(ServerOpcode::TextMessage).u8(23).pos(100, 100, 7).u32(12).u8(180).u32(0).u8(0).text("").text("You hit a rat.").str(), "onTextMessage 2" },
        { "the store's categories led by the coin balance", 1100, {},
          Wire().op(ServerOpcode::StoreCategories).u8(1).u32(500).u32(20).u16(1).text("Mounts").text("rides").u8(0).text("").str(),
          "onResourcesBalanceChange 3;onResourcesBalanceChange 3;onParseStoreGetCategories 1" },
        { "the login with the speed formula and the store", 1100, { Bsq::GameNewSpeedLaw, Bsq::GameStoreInitOnLogin },
          Wire().op(ServerOpcode::Login).u32(0x10000001).u16(40).u8(3).u32(2147483647u + 857360).u8(3).u32(2147483647u + 261290)
              .u8(3).u32(2147483647u - 4795009).u8(1).u8(0).u8(1).text("url").u16(25).str(), "onStoreInit 2;onLogin 0" },
        { "a floor change down: the deepest floor coming into view", 1100, {},
          Wire().op(ServerOpcode::FloorChangeDown).item(Stone).item(Coin).u8(2).end(8).str(), "teleport LocalPlayer 100,98,8 from 101,99,8" },
        { "the server switches features", 1100, {},
          Wire().op(ServerOpcode::Features).u16(2).u8(Bsq::GameNameOnNpcTrade).u8(1).u8(Bsq::GameSkillsBase).u8(1).str() },
    };
    runCases(cases);
}

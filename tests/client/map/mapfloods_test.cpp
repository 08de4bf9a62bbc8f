#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <client/game/animatedtext.h>
#include <client/game/localplayer.h>
#include <client/game/statictext.h>

#include "maptestsupport.h"

// What a server or a script flooding the map with texts and creatures leaves
// in it: bounded lists that keep the newest, and nothing else held.
namespace
{
    class MapFloodTest : public MapTest
    {
    protected:
        // One text of each kind per call, each looking unlike the others so that none merges.
        struct Kind
        {
            const char* name;
            std::function<std::shared_ptr<LuaObject>(int, const Position&)> add;
            std::function<size_t()> count;
            std::function<std::shared_ptr<LuaObject>(size_t)> at;
            std::function<Position(size_t)> positionAt;
        };
        static std::vector<Kind> kinds()
        {
            return {
                { "animated",
                  [](int i, const Position& p) {
                      auto text = std::make_shared<AnimatedText>("text " + std::to_string(i), static_cast<uint8_t>(i % 200));
                      g_map.addAnimatedText(text, p);
                      return std::static_pointer_cast<LuaObject>(text);
                  },
                  [] { return g_map.getAnimatedTexts().size(); },
                  [](size_t i) { return std::static_pointer_cast<LuaObject>(g_map.getAnimatedTexts()[i]); },
                  [](size_t i) { return g_map.getAnimatedTexts()[i]->getPosition(); } },
                { "static",
                  [](int i, const Position& p) {
                      auto text = std::make_shared<StaticText>();
                      text->addMessage("speaker " + std::to_string(i), 1, "words");
                      g_map.addStaticText(text, p);
                      return std::static_pointer_cast<LuaObject>(text);
                  },
                  [] { return g_map.getStaticTexts().size(); },
                  [](size_t i) { return std::static_pointer_cast<LuaObject>(g_map.getStaticTexts()[i]); },
                  [](size_t i) { return g_map.getStaticTexts()[i]->getPosition(); } },
            };
        }
    };
}

TEST_F(MapFloodTest, TextListsKeepTheNewestPerPositionAndInAll)
{
    constexpr size_t PerPosition = Map::MaxTextsPerPosition;
    constexpr size_t All = Map::MaxTexts;
    for (const Kind& kind : kinds()) {
        // One at a time at one position: the oldest there go first.
        g_map.cleanTexts();
        std::vector<std::weak_ptr<LuaObject>> added;
        for (int i = 0; i < 3 * static_cast<int>(PerPosition); ++i) {
            added.push_back(kind.add(i, Center));
            g_drawDispatcher.poll();
        }
        ASSERT_EQ(kind.count(), PerPosition) << kind.name;
        for (size_t i = 0; i < PerPosition; ++i)
            EXPECT_EQ(kind.at(i), added[added.size() - PerPosition + i].lock()) << kind.name << " " << i;
        EXPECT_TRUE(added.front().expired()) << kind.name << ": a dropped text is let go while its timer still runs";

        // Spread over the view: the oldest of all go, however many positions.
        g_map.cleanTexts();
        added.clear();
        const int spread = static_cast<int>(All + All / 2);
        for (int i = 0; i < spread; ++i) {
            added.push_back(kind.add(i, Center.translated(i % 15 - 7, (i / 15) % 11 - 5)));
            g_drawDispatcher.poll();
        }
        ASSERT_EQ(kind.count(), All) << kind.name;
        EXPECT_EQ(kind.at(0), added[spread - All].lock()) << kind.name;
        EXPECT_EQ(kind.at(All - 1), added.back().lock()) << kind.name;

        // A flood between two polls waits bounded: the newest additions are placed.
        g_map.cleanTexts();
        added.clear();
        for (int i = 0; i < 4 * static_cast<int>(All); ++i)
            added.push_back(kind.add(i, Center.translated(i % 15 - 7, (i / 15) % 11 - 5)));
        EXPECT_TRUE(added.front().expired()) << kind.name << ": an addition dropped while waiting is let go";
        g_drawDispatcher.poll();
        ASSERT_EQ(kind.count(), All) << kind.name;
        EXPECT_EQ(kind.at(0), added[added.size() - All].lock()) << kind.name;
        EXPECT_EQ(kind.at(All - 1), added.back().lock()) << kind.name;
    }
}

TEST_F(MapFloodTest, TextsMergedIntoOthersAreLetGoAndTheListsStillExpire)
{
    setConfig("game/render", "animated-text-duration", uint16_t{ 1000 });
    std::weak_ptr<AnimatedText> merged;
    std::weak_ptr<StaticText> joined;
    {
        g_map.addAnimatedText(std::make_shared<AnimatedText>("10", 5), Center);
        auto more = std::make_shared<AnimatedText>("5", 5);
        merged = more;
        g_map.addAnimatedText(more, Center);
        for (int i = 0; i < 2; ++i) {
            auto words = std::make_shared<StaticText>();
            words->addMessage("Ann", 1, "hello");
            joined = words;
            g_map.addStaticText(words, Center);
        }
    }
    g_drawDispatcher.poll();
    ASSERT_EQ(g_map.getAnimatedTexts().size(), 1u);
    EXPECT_EQ(g_map.getAnimatedTexts()[0]->getText(), "15");
    ASSERT_EQ(g_map.getStaticTexts().size(), 1u);
    EXPECT_EQ(g_map.getStaticTexts()[0]->getMessageCount(), 2u);
    EXPECT_TRUE(merged.expired());
    EXPECT_TRUE(joined.expired());

    // The texts kept still leave when their time is up.
    for (int i = 0; i < 3; ++i) {
        m_clock.advance(100000);
        g_dispatcher.poll();
        g_drawDispatcher.poll();
    }
    EXPECT_TRUE(g_map.getAnimatedTexts().empty());
    EXPECT_TRUE(g_map.getStaticTexts().empty());
}

TEST_F(MapFloodTest, KnownCreaturesOnNoTileAreForgottenPastTheSweep)
{
    g_lua.registerClass("LocalPlayer", "Player");
    const auto player = std::make_shared<LocalPlayer>();
    player->setId(1);
    g_map.addCreature(player); // on no tile, and kept
    const auto standing = place(2, Center);
    const auto left = place(3, Center.translated(1, 0));
    ASSERT_TRUE(g_map.removeThing(left)); // known, on no tile

    // Up to the sweep nothing goes: a creature that walked away stays known.
    uint32_t id = 100;
    while (g_map.getCreatures().size() < Map::KnownCreatureSweep)
        g_map.addCreature(creature(id++));
    EXPECT_NE(g_map.getCreatureById(3), nullptr);

    // One past it: those on no tile go, but the player, those standing and the one just added.
    const auto last = creature(id);
    g_map.addCreature(last);
    EXPECT_EQ(g_map.getCreatures().size(), 3u);
    EXPECT_EQ(g_map.getCreatureById(1), player);
    EXPECT_EQ(g_map.getCreatureById(2), standing);
    EXPECT_EQ(g_map.getCreatureById(id), last);
    EXPECT_EQ(g_map.getCreatureById(3), nullptr);

    // A flood of new creatures on one tile keeps the table bounded.
    for (uint32_t i = 0; i < 3 * Map::KnownCreatureSweep; ++i)
        place(10000 + i, Center.translated(0, 1));
    EXPECT_LE(g_map.getCreatures().size(), Map::KnownCreatureSweep + 1);
    EXPECT_EQ(g_map.getCreatureById(1), player);
    EXPECT_EQ(g_map.getCreatureById(2), standing);
}

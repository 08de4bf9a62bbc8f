#include <gtest/gtest.h>

#include <string>

#include <client/game/creature.h>
#include <client/game/item.h>
#include <client/game/missile.h>
#include <client/things/spritemanager.h>
#include <client/widgets/uicreature.h>
#include <client/widgets/uieffect.h>
#include <client/widgets/uiitem.h>
#include <client/widgets/uimissile.h>
#include <client/widgets/uisprite.h>
#include <framework/qvml/qvmlnode.h>

#include "client/game/attachmenttestsupport.h"
#include "client/things/spritefixtures.h"

// The item, effect, missile, sprite and creature widgets over the model's
// small thing-data file.
class GameWidgetsTest : public AttachmentTest
{
protected:
    void SetUp() override
    {
        AttachmentTest::SetUp();
        g_lua.registerClass<UIItem, UIWidget>();
        g_lua.registerClass<UIEffect, UIWidget>();
        g_lua.registerClass<UIMissile, UIWidget>();
        g_lua.registerClass<UISprite, UIWidget>();
        g_lua.registerClass<UICreature, UIWidget>();
        g_lua.registerClass<Creature, Thing>();
        item = std::make_shared<UIItem>();
        g_lua.pushObject(item);
        g_lua.setGlobal("slot");
        run("changes = 0 function slot:onItemChange() changes = changes + 1 end");
    }

    int changes()
    {
        const int seen = std::stoi(eval("return changes"));
        run("changes = 0");
        return seen;
    }

    static QVMLNodePtr style(std::initializer_list<std::pair<const char*, const char*>> properties)
    {
        auto node = QVMLNode::create("Widget", true);
        for (const auto& [tag, value] : properties)
            node->addChild(QVMLNode::create(tag, value));
        return node;
    }

    std::shared_ptr<UIItem> item;
};

TEST_F(GameWidgetsTest, SettingTheItemRaisesItsChangeAndClearingLeavesNone)
{
    EXPECT_TRUE(item->isDraggable());
    item->setShader("Outline");
    EXPECT_FALSE(item->hasShader()) << "a shader name without an item";

    item->setItemId(CountedCoins);
    ASSERT_TRUE(item->getItem());
    EXPECT_EQ(item->getItemId(), CountedCoins);
    item->setItemCount(70000);
    EXPECT_EQ(item->getItemCountOrSubType(), 70000 & 0xFFFF) << "cut to 16 bits";
    EXPECT_EQ(changes(), 2);

    item->clearItem();
    EXPECT_FALSE(item->getItem());
    EXPECT_EQ(item->getItemId(), 0);
    item->setItemCount(3);
    EXPECT_EQ(changes(), 2) << "the clear and a count without an item both tell";

    const ItemPtr given = Item::create(Chest);
    item->setItem(given);
    EXPECT_EQ(item->getItem(), given);
    item->setItem(nullptr);
    EXPECT_FALSE(item->getItem());
    EXPECT_EQ(changes(), 2);
}

TEST_F(GameWidgetsTest, AnItemCountInAStyleCountsOnlyAfterTheItemId)
{
    item->applyStyle(style({ { "item-count", "5" }, { "item-id", "100" } }));
    ASSERT_TRUE(item->getItem());
    EXPECT_NE(item->getItemCountOrSubType(), 5) << "no item yet when the count came";

    const auto other = std::make_shared<UIItem>();
    other->applyStyle(style({ { "item-id", "100" }, { "item-count", "5" }, { "flip-direction", "2" } }));
    ASSERT_TRUE(other->getItem());
    EXPECT_EQ(other->getItemCountOrSubType(), 5);
    EXPECT_EQ(other->getFlipDirection(), 2);
}

TEST_F(GameWidgetsTest, EffectsAndMissilesFromIdsAndTheMissilesDirection)
{
    const auto effect = std::make_shared<UIEffect>();
    effect->setThingId(1);
    ASSERT_TRUE(effect->getThing());
    EXPECT_EQ(effect->getThingId(), 1);
    effect->clearThing();
    EXPECT_FALSE(effect->getThing());

    const auto missile = std::make_shared<UIMissile>();
    EXPECT_EQ(missile->getDirection(), Bsq::InvalidDirection);
    missile->setDirection(Bsq::North);
    EXPECT_EQ(missile->getDirection(), Bsq::InvalidDirection) << "nothing kept without a missile";
    missile->applyStyle(style({ { "missile-id", "1" } }));
    ASSERT_TRUE(missile->getThing());
    EXPECT_EQ(missile->getDirection(), Bsq::South);
    missile->setDirection(Bsq::West);
    EXPECT_EQ(missile->getThing()->getDirection(), Bsq::West);
    missile->setThingId(0);
    EXPECT_FALSE(missile->getThing());
}

TEST_F(GameWidgetsTest, TheCreatureWidgetsDirectionReachesTheCreatureWithTheNextOutfit)
{
    const auto before = std::make_shared<UICreature>();
    EXPECT_EQ(before->getDirection(), Bsq::InvalidDirection) << "South is stored but there is no creature";
    before->applyStyle(style({ { "outfit-direction", "1" }, { "outfit-id", "1" } }));
    ASSERT_TRUE(before->getCreature());
    EXPECT_EQ(before->getDirection(), Bsq::East);
    EXPECT_EQ(before->getCreature()->getOutfit().getId(), 1);

    const auto after = std::make_shared<UICreature>();
    after->applyStyle(style({ { "outfit-id", "1" }, { "outfit-direction", "1" }, { "outfit-head", "7" } }));
    ASSERT_TRUE(after->getCreature());
    EXPECT_EQ(after->getDirection(), Bsq::East) << "the head colour's outfit turned it";
    EXPECT_EQ(after->getCreature()->getOutfit().getHead(), 7);

    const auto turned = std::make_shared<UICreature>();
    turned->applyStyle(style({ { "outfit-id", "1" }, { "outfit-direction", "1" } }));
    EXPECT_EQ(turned->getDirection(), Bsq::South) << "the direction waits for the next outfit";

    // Handed back nothing, the widget starts again from the default outfit.
    turned->setCreature(nullptr);
    EXPECT_EQ(turned->getOutfit().getId(), 0);
    EXPECT_TRUE(turned->getOutfit().isInvalid());

    turned->setRect(Rect(10, 20, 5, 5));
    turned->setCreatureSize(64);
    EXPECT_EQ(turned->getRect(), Rect(10, 20, 64, 64));
}

TEST_F(GameWidgetsTest, ASpriteIdWaitsForTheSpriteFiles)
{
    // A load that fails leaves the store not loaded, whatever an earlier test loaded.
    EXPECT_FALSE(g_sprites.loadSpr("/no-such-sprites"));
    ASSERT_FALSE(g_sprites.isLoaded());
    const auto sprite = std::make_shared<UISprite>();
    sprite->setSpriteId(12);
    EXPECT_EQ(sprite->getSpriteId(), 0);
    EXPECT_FALSE(sprite->hasSprite());

    // Loaded, the widget takes its id; once the files are released it waits again.
    writeFile("/one.spr", spritefixtures::writeSpriteFile(7, { spritefixtures::encodeRuns({ { 0, 1, std::string("\x01\x02\x03", 3) } }) }, false));
    ASSERT_TRUE(g_sprites.loadSpr("/one"));
    sprite->setSpriteId(1);
    EXPECT_EQ(sprite->getSpriteId(), 1);
    g_sprites.unload();
    sprite->setSpriteId(2);
    EXPECT_EQ(sprite->getSpriteId(), 1);
}

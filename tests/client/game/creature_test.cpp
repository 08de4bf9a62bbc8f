#include <gtest/gtest.h>

#include <client/game/attachedeffect.h>
#include <client/game/monster.h>
#include <client/game/npc.h>
#include <client/game/paperdoll.h>
#include <client/game/player.h>
#include <client/game/session/game.h>
#include <client/game/statictext.h>

#include "creaturetestsupport.h"

TEST_F(CreatureTest, ANewCreatureIsRemovedAndKnowsNothingYet)
{
    const auto creature = make();
    EXPECT_EQ(creature->getHealthPercent(), 101);
    EXPECT_EQ(creature->getManaPercent(), 101);
    EXPECT_EQ(creature->getType(), 255);
    EXPECT_EQ(creature->getDirection(), Bsq::South);
    EXPECT_TRUE(creature->isRemoved());
    EXPECT_FALSE(creature->isWalking());
    EXPECT_TRUE(creature->isCreature());
    EXPECT_FALSE(creature->isPlayer());
    EXPECT_TRUE(make<Player>("p")->isPlayer());
    EXPECT_TRUE(make<Monster>("m")->isMonster());
    EXPECT_TRUE(make<Npc>("n")->isNpc());
}

TEST_F(CreatureTest, EachSetterRaisesItsEventOncePerChangeNewValueFirst)
{
    const auto creature = make();
    run("listen(creature, 'onHealthPercentChange', 'onDeath', 'onSpeedChange', 'onBaseSpeedChange', 'onTypeChange', 'onIconChange',"
        " 'onSkullChange', 'onShieldChange', 'onEmblemChange', 'onChangeName', 'onIconsChange')");
    struct Case
    {
        std::function<void()> set;
        const char* heard;
    };
    const Case cases[] = {
        { [&] { creature->setHealthPercent(50); }, "onHealthPercentChange 2|50,101" },
        { [&] { creature->setHealthPercent(50); }, "" },
        { [&] { creature->setHealthPercent(0); }, "onHealthPercentChange 2|0,50;onDeath 0|" },
        { [&] { creature->setSpeed(220); }, "onSpeedChange 2|220,0" },
        { [&] { creature->setSpeed(220); }, "" },
        { [&] { creature->setBaseSpeed(110); }, "onBaseSpeedChange 2|110,0" },
        { [&] { creature->setType(Bsq::CreatureTypeOwnSummon); }, "onTypeChange 1|3" },
        { [&] { creature->setType(Bsq::CreatureTypeOwnSummon); }, "" },
        { [&] { creature->setIcon(4); }, "onIconChange 1|4" },
        { [&] { creature->setSkull(5); }, "onSkullChange 1|5" },
        { [&] { creature->setShield(6); }, "onShieldChange 1|6" },
        { [&] { creature->setEmblem(7); }, "onEmblemChange 1|7" },
        { [&] { creature->setEmblem(7); }, "" },
        { [&] { creature->setName("Rat"); }, "onChangeName 2|\"Rat\",\"\"" },
        { [&] { creature->setName("Rat"); }, "" },
        { [&] { creature->setIcons({ { 1, 2, 3 }, { 4, 5, 0 } }); }, "onIconsChange 3|1,2,3;onIconsChange 3|4,5,0" },
        // Without an event.
        { [&] { creature->setManaPercent(40); }, "" },
    };
    for (const Case& c : cases) {
        c.set();
        EXPECT_EQ(events(), c.heard);
    }
    EXPECT_EQ(creature->getName(), "Rat");
    EXPECT_EQ(creature->getManaPercent(), 40);
    ASSERT_EQ(creature->getIcons().size(), 2u);
    EXPECT_EQ(creature->getIcons()[1].second, 5);
}

TEST_F(CreatureTest, TheInformationColourFollowsTheHealth)
{
    const auto creature = make();
    const std::pair<uint8_t, Color> cases[] = {
        { 100, Color(0, 188, 0) }, { 93, Color(0, 188, 0) },  { 92, Color(80, 161, 80) }, { 61, Color(80, 161, 80) },
        { 60, Color(161, 161, 0) }, { 31, Color(161, 161, 0) }, { 30, Color(191, 10, 10) }, { 9, Color(191, 10, 10) },
        { 8, Color(145, 15, 15) }, { 4, Color(145, 15, 15) }, { 3, Color(133, 12, 12) }, { 1, Color(133, 12, 12) },
        { 0, Color(133, 12, 12) }, { 101, Color(0, 188, 0) }, { 255, Color(0, 188, 0) },
    };
    for (const auto& [percent, color] : cases) {
        creature->setHealthPercent(percent);
        EXPECT_EQ(creature->getInformationColor(), color) << int(percent);
    }
}

TEST_F(CreatureTest, OutfitRules)
{
    const auto creature = make();
    run("creature.onOutfitChange = function(self, new, old) events[#events + 1] = new.type .. '/' .. new.auxType .. ' from ' .. old.type end");

    // A look without a category is a creature's without an auxiliary type, else an item's.
    Outfit outfit;
    outfit.setId(1);
    creature->setOutfit(outfit);
    EXPECT_EQ(creature->getOutfit().getCategory(), ThingCategoryCreature);
    EXPECT_EQ(events(), "1/0 from 0");
    outfit.setId(0);
    outfit.setAuxId(100);
    creature->setOutfit(outfit);
    EXPECT_EQ(creature->getOutfit().getCategory(), ThingCategoryItem);
    EXPECT_EQ(creature->getId(), 0u);
    EXPECT_EQ(events(), "0/100 from 1");
    creature->setOutfit(creature->getOutfit());
    EXPECT_EQ(events(), "");
    // The same look given again without its category shows the same: no change.
    outfit.setCategory(Outfit().getCategory());
    creature->setOutfit(outfit);
    EXPECT_EQ(events(), "");

    // A look without a thing type is refused and the old one stays.
    {
        LogCapture log;
        creature->setId(77);
        creature->setOutfit(creatureOutfit(9));
        EXPECT_EQ(log.count("Creature::setOutfit - Invalid thing type for creature 77."), 1);
    }
    EXPECT_EQ(creature->getOutfit().getAuxId(), 100);
    EXPECT_EQ(events(), "");

    // A mount selects the mounted pattern where the look has one.
    Outfit mounted = creatureOutfit(1);
    mounted.setMount(2);
    creature->setOutfit(mounted);
    EXPECT_EQ(creature->getPatternZ(), 1);
    mounted.setId(2);
    creature->setOutfit(mounted);
    EXPECT_EQ(creature->getPatternZ(), 0);
    events();

    // The wings, auras and effects feature clears them and sets the default shader.
    g_game.enableFeature(Bsq::GameWingsAurasEffectsShaders);
    Outfit dressed = creatureOutfit(1);
    dressed.setWing(3);
    dressed.setAura(4);
    dressed.setEffect(5);
    dressed.setShader("glow");
    creature->setOutfit(dressed);
    EXPECT_EQ(creature->getOutfit().getWing(), 0);
    EXPECT_EQ(creature->getOutfit().getAura(), 0);
    EXPECT_EQ(creature->getOutfit().getEffect(), 0);
    EXPECT_EQ(creature->getOutfit().getShader(), "Outfit - Default");
    events();
    creature->setOutfit(dressed);
    EXPECT_EQ(events(), "") << "the feature's look given again shows the same";

    // The invisible look: only players can be seen in it.
    Outfit invisible;
    invisible.setCategory(ThingCategoryEffect);
    invisible.setAuxId(13);
    creature->setOutfit(invisible);
    EXPECT_TRUE(creature->isInvisible());
    EXPECT_FALSE(creature->canBeSeen());
    const auto player = make<Player>("player");
    player->setOutfit(invisible);
    EXPECT_TRUE(player->canBeSeen());
}

TEST_F(CreatureTest, DirectionsFromTheServer)
{
    const auto creature = make();
    auto doll = std::make_shared<Paperdoll>();
    doll->setThingId(1);
    doll->resolveThingType();
    creature->attachPaperdoll(doll);
    const std::tuple<uint8_t, Bsq::Direction, uint8_t> cases[] = {
        { Bsq::North, Bsq::North, Bsq::North },     { Bsq::NorthWest, Bsq::NorthWest, Bsq::West },
        { Bsq::SouthEast, Bsq::SouthEast, Bsq::East }, { 8, Bsq::SouthEast, Bsq::East },
        { 9, Bsq::SouthEast, Bsq::East },          { 255, Bsq::SouthEast, Bsq::East },
    };
    for (const auto& [given, stored, drawn] : cases) {
        creature->setDirection(static_cast<Bsq::Direction>(given));
        EXPECT_EQ(creature->getDirection(), stored) << int(given);
        EXPECT_EQ(creature->getPatternX(), drawn) << int(given);
        EXPECT_EQ(doll->getDirection(), drawn) << int(given);
    }
}

TEST_F(CreatureTest, AppearingAndDisappearing)
{
    const auto creature = make();
    run("listen(creature, 'onAppear', 'onDisappear', 'onWalk', 'onPositionChange')");
    const Position here(100, 100, 7), next(101, 100, 7), far(105, 100, 7);
    m_map.addTile(here);
    m_map.addTile(next);
    creature->setSpeed(220);
    creature->setPosition(here);
    events();

    creature->onAppear();
    EXPECT_FALSE(creature->isRemoved());
    EXPECT_EQ(events(), "onAppear 0|");

    // A move between tiles: the disappearance is cancelled by the reappearance.
    creature->allowAppearWalk();
    creature->onDisappear();
    creature->setPosition(next);
    creature->onAppear();
    g_dispatcher.poll();
    EXPECT_EQ(events(), "onPositionChange 2|{x=101,y=100,z=7},{x=100,y=100,z=7};onWalk 2|{x=100,y=100,z=7},{x=101,y=100,z=7}");
    EXPECT_TRUE(creature->isWalking());

    // Without the walk flag, or too far for a step: out and in again.
    for (const Position& to : { here, far }) {
        creature->onDisappear();
        creature->setPosition(to);
        creature->onAppear();
        g_dispatcher.poll();
        EXPECT_EQ(events(), "onPositionChange 2|" + std::string(to == here ? "{x=100,y=100,z=7},{x=101,y=100,z=7}" : "{x=105,y=100,z=7},{x=100,y=100,z=7}")
                                + ";onDisappear 0|;onAppear 0|");
        EXPECT_FALSE(creature->isWalking());
    }

    // The same place again: nothing.
    creature->onDisappear();
    creature->onAppear();
    g_dispatcher.poll();
    EXPECT_EQ(events(), "");

    // Really gone: the event runs at the next poll and lets go of the targets.
    g_game.setAttackingCreature(creature);
    creature->onDisappear();
    EXPECT_FALSE(creature->isRemoved());
    g_dispatcher.poll();
    EXPECT_TRUE(creature->isRemoved());
    EXPECT_FALSE(creature->getPosition().isDefined());
    EXPECT_EQ(g_game.getAttackingCreature(), nullptr);
    EXPECT_EQ(events(), "onDisappear 0|;onPositionChange 2|nil,{x=105,y=100,z=7}");
}

TEST_F(CreatureTest, PaperdollsKeepTheirPriorityOrder)
{
    const auto creature = make();
    const auto doll = [](uint16_t id, uint8_t priority) {
        auto p = std::make_shared<Paperdoll>();
        p->setId(id);
        p->setPriority(priority);
        g_lua.pushObject(p);
        g_lua.setGlobal("doll" + std::to_string(id));
        return p;
    };
    const auto a = doll(1, 2), b = doll(2, 1), c = doll(3, 2);
    for (int id = 1; id <= 3; ++id)
        run("listen(doll" + std::to_string(id) + ", 'onAttach', 'onDetach')");
    creature->setDirection(Bsq::NorthEast);
    creature->attachPaperdoll(nullptr);
    for (const auto& p : { a, b, c })
        creature->attachPaperdoll(p);
    EXPECT_EQ(creature->getPaperdolls(), (std::vector<PaperdollPtr>{ b, a, c }));
    EXPECT_EQ(a->getDirection(), Bsq::East);
    // "onAttach" comes with the next poll.
    EXPECT_EQ(events(), "");
    g_dispatcher.poll();
    EXPECT_EQ(events(), "onAttach 1|Creature;onAttach 1|Creature;onAttach 1|Creature");

    EXPECT_EQ(creature->getPaperdollById(3), c);
    EXPECT_FALSE(creature->getPaperdollById(9));
    EXPECT_FALSE(creature->detachPaperdollById(9));
    EXPECT_TRUE(creature->detachPaperdollById(2));
    EXPECT_EQ(events(), "onDetach 1|Creature");
    EXPECT_FALSE(creature->detachPaperdollBySlot(7));
    EXPECT_TRUE(creature->detachPaperdollBySlot(2));
    EXPECT_EQ(events(), "onDetach 1|Creature;onDetach 1|Creature");
    EXPECT_TRUE(creature->getPaperdolls().empty());

    creature->attachPaperdoll(a);
    creature->clearPaperdolls();
    EXPECT_TRUE(creature->getPaperdolls().empty());
    // The attach event of a creature gone by the poll is dropped.
    std::make_shared<Creature>()->attachPaperdoll(c);
    g_dispatcher.poll();
    EXPECT_EQ(events(), "onDetach 1|Creature;onAttach 1|Creature");
}

TEST_F(CreatureTest, CoveredIsPostedAndSquaresExpire)
{
    const auto creature = make();
    run("listen(creature, 'onCovered')");
    creature->setCovered(true);
    creature->setCovered(true);
    EXPECT_EQ(events(), "");
    g_dispatcher.poll();
    EXPECT_EQ(events(), "onCovered 2|true,false");
    EXPECT_TRUE(creature->isCovered());

    creature->addTimedSquare(0);
    EXPECT_TRUE(creature->isTimedSquareVisible());
    EXPECT_EQ(creature->getTimedSquareColor(), Color::fromEightBit(1, 1.0f));
    m_clock.advance(g_gameConfig.getVolatileSquareDuration());
    g_dispatcher.poll();
    EXPECT_FALSE(creature->isTimedSquareVisible());
}

TEST_F(CreatureTest, TheTextUnderTheCreature)
{
    const auto creature = make();
    EXPECT_EQ(creature->getText(), "");
    EXPECT_FALSE(creature->getStaticText());
    creature->setText("hello", Color::red);
    EXPECT_EQ(creature->getText(), "hello");
    EXPECT_EQ(creature->getStaticText()->getColor(), Color::red);
    creature->clearText();
    EXPECT_EQ(creature->getText(), "");
    EXPECT_EQ(creature->getStaticText()->getColor(), Color::white);
}

TEST_F(CreatureTest, AShieldBlinksWhileItLasts)
{
    const auto creature = make();
    creature->setShield(3);
    creature->setShieldTexture("", true);
    EXPECT_TRUE(creature->isShieldTextureShown());
    const int ticks = g_gameConfig.getShieldBlinkTicks();
    std::string seen;
    for (int i = 0; i < 4; ++i) {
        m_clock.advance(ticks);
        g_dispatcher.poll();
        seen += creature->isShieldTextureShown() ? '1' : '0';
    }
    EXPECT_EQ(seen, "0101");
    // Without blinking the shield shows steadily from the next flip on.
    creature->setShieldTexture("", false);
    m_clock.advance(ticks);
    g_dispatcher.poll();
    EXPECT_TRUE(creature->isShieldTextureShown());
    m_clock.advance(ticks);
    g_dispatcher.poll();
    EXPECT_TRUE(creature->isShieldTextureShown());
}

TEST_F(CreatureTest, AttachedEffectsTransformAndStillTheCreature)
{
    g_lua.registerClass("AttachedEffect");
    const auto creature = make();
    creature->setOutfit(creatureOutfit(1));
    creature->setDirection(Bsq::SouthWest);

    // A transform takes the effect's look after the dispatch and gives it back at the detach.
    const auto transform = AttachedEffect::create(2, ThingCategoryCreature);
    transform->setTransform(true);
    transform->setDisableWalkAnimation(true);
    creature->attachEffect(transform);
    EXPECT_EQ(transform->getDirection(), Bsq::West);
    EXPECT_TRUE(creature->isDisabledWalkAnimation());
    EXPECT_EQ(creature->getOutfit().getId(), 1);
    g_dispatcher.poll();
    EXPECT_EQ(creature->getOutfit().getId(), 2);
    EXPECT_TRUE(creature->getOutfit().isTemp());

    // A second transform while the look is borrowed changes nothing.
    const auto second = AttachedEffect::create(3, ThingCategoryCreature);
    second->setTransform(true);
    creature->attachEffect(second);
    g_dispatcher.poll();
    EXPECT_EQ(creature->getOutfit().getId(), 2);
    creature->detachEffect(second);

    creature->detachEffect(transform);
    EXPECT_EQ(creature->getOutfit().getId(), 1);
    EXPECT_FALSE(creature->getOutfit().isTemp());
    EXPECT_FALSE(creature->isDisabledWalkAnimation());
}

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include <client/game/attachableobject.h>
#include <client/game/attachedeffect.h>
#include <client/game/item.h>
#include <client/game/refusallog.h>
#include <framework/ui/uiwidget.h>

#include "attachmenttestsupport.h"
#include "framework/core/fakeclock.h"

// Attaching and detaching effects, particles and widgets on a thing, with
// the events scripts see on the effects and widgets.
class AttachableObjectTest : public AttachmentTest
{
protected:
    void SetUp() override
    {
        AttachmentTest::SetUp();
        m_owner = expose("owner", item(Chest));
    }

    // An effect whose events are noted with its name.
    AttachedEffectPtr watched(const std::string& name, uint16_t id = 1)
    {
        auto effect = AttachedEffect::create(1, ThingCategoryEffect);
        effect->setId(id);
        expose(name, effect);
        run(name + ".onAttach = function(self, owner) note('attach:" + name + ":' .. tostring(owner == _G.owner)) end " + name +
            ".onDetach = function(self, owner) note('detach:" + name + ":' .. tostring(owner == _G.owner)) end");
        return effect;
    }

    UIWidgetPtr watchedWidget(const std::string& name)
    {
        auto widget = std::make_shared<UIWidget>();
        widget->setId(name);
        expose(name, widget);
        run(name + ".onAttached = function(self, owner) note('attached:" + name + "') end " + name +
            ".onDetached = function(self, owner) note('detached:" + name + ":' .. tostring(owner == _G.owner)) end");
        return widget;
    }

    ItemPtr m_owner;
};

TEST_F(AttachableObjectTest, OnAttachComesWithTheNextPollAndOnDetachAtOnce)
{
    EXPECT_TRUE(m_owner->getAttachedEffects().empty());
    EXPECT_FALSE(m_owner->detachEffectById(1));
    const auto glow = watched("glow");
    m_owner->attachEffect(glow);
    EXPECT_EQ(events(), "");
    EXPECT_EQ(m_owner->getAttachedEffects().size(), 1u);
    poll();
    EXPECT_EQ(events(), "attach:glow:true");
    EXPECT_EQ(m_owner->getAttachedEffectById(1), glow);

    EXPECT_TRUE(m_owner->detachEffect(glow));
    EXPECT_EQ(events(), "detach:glow:true");
    EXPECT_FALSE(m_owner->detachEffect(glow));
    m_owner->attachEffect(nullptr);
    EXPECT_TRUE(m_owner->getAttachedEffects().empty());
}

TEST_F(AttachableObjectTest, ATimedEffectLeavesAfterItsDurationUnlessDetachedBefore)
{
    const auto spark = watched("spark");
    spark->setDuration(2000);
    m_owner->attachEffect(spark);
    poll();
    advance(1999);
    poll();
    EXPECT_EQ(events(), "attach:spark:true");
    advance(1);
    poll();
    EXPECT_EQ(events(), "detach:spark:true");
    EXPECT_TRUE(m_owner->getAttachedEffects().empty());

    // Detached by hand, the scheduled detach finds nothing.
    m_owner->attachEffect(spark);
    poll();
    m_owner->detachEffect(spark);
    advance(2000);
    poll();
    EXPECT_EQ(events(), "attach:spark:true detach:spark:true");
}

TEST_F(AttachableObjectTest, DetachByIdTakesTheFirstAndClearsCountTheHiddenOwner)
{
    const auto first = watched("first", 7);
    const auto second = watched("second", 7);
    const auto keeper = watched("keeper", 8);
    keeper->setPermanent(true);
    for (const auto& effect : { first, second, keeper })
        effect->setHideOwner(true);
    m_owner->attachEffect(first);
    m_owner->attachEffect(second);
    m_owner->attachEffect(keeper);
    poll();
    events();
    EXPECT_TRUE(m_owner->isOwnerHidden());

    EXPECT_TRUE(m_owner->detachEffectById(7));
    EXPECT_EQ(events(), "detach:first:true");
    EXPECT_EQ(m_owner->getAttachedEffects().front(), second);

    m_owner->clearTemporaryAttachedEffects();
    EXPECT_EQ(events(), "detach:second:true");
    ASSERT_EQ(m_owner->getAttachedEffects().size(), 1u);
    EXPECT_TRUE(m_owner->isOwnerHidden());

    m_owner->clearAttachedEffects(true);
    EXPECT_EQ(events(), "");
    EXPECT_FALSE(m_owner->isOwnerHidden());
    EXPECT_TRUE(m_owner->getAttachedEffects().empty());
}

TEST_F(AttachableObjectTest, AnEffectWhoseLoopsRunOutIsDetachedAfterTheFrame)
{
    setConfig("game/render", "effect-ticks-per-frame", uint16_t{ 100 });
    const auto once = watched("once");
    once->setLoop(1);
    m_owner->attachEffect(once);
    poll();
    events();
    // Phases 0 to 3 at 100 ms each; the last restarts the clock, and the
    // wrap back to 0 ends the one loop.
    for (int phase = 0; phase < EffectPhases; ++phase) {
        record([&] { m_owner->drawAttachedEffect(Point(), Point(), nullptr, false); });
        if (phase + 1 < EffectPhases)
            advance(100);
    }
    poll();
    EXPECT_EQ(once->getLoop(), 1);
    EXPECT_EQ(events(), "");
    record([&] { m_owner->drawAttachedEffect(Point(), Point(), nullptr, false); });
    EXPECT_EQ(once->getLoop(), 0);
    EXPECT_EQ(m_owner->getAttachedEffects().size(), 1u) << "the list is not changed while it is drawn";
    poll();
    EXPECT_EQ(events(), "detach:once:true");
    EXPECT_TRUE(m_owner->getAttachedEffects().empty());
}

TEST_F(AttachableObjectTest, OnlyCreatureAndMissileEffectsTurnWithTheirOwner)
{
    const auto creature = AttachedEffect::create(1, ThingCategoryCreature);
    const auto missile = AttachedEffect::create(1, ThingCategoryMissile);
    const auto effect = AttachedEffect::create(1, ThingCategoryEffect);
    const auto image = imageEffect(40);
    for (const auto& e : { creature, missile, effect, image })
        m_owner->attachEffect(e);
    m_owner->setAttachedEffectDirection(Bsq::West);
    EXPECT_EQ(creature->getDirection(), Bsq::West);
    EXPECT_EQ(missile->getDirection(), Bsq::West);
    EXPECT_EQ(effect->getDirection(), Bsq::North);
    EXPECT_EQ(image->getDirection(), Bsq::North);
}

TEST_F(AttachableObjectTest, AThingHoldsABoundedNumberOfEffects)
{
    LogCapture log;
    for (size_t i = 0; i <= AttachableObject::MaxAttachedEffects; ++i) {
        auto effect = AttachedEffect::create(1, ThingCategoryEffect);
        effect->setId(static_cast<uint16_t>(i + 1));
        m_owner->attachEffect(effect);
    }
    EXPECT_EQ(m_owner->getAttachedEffects().size(), AttachableObject::MaxAttachedEffects);
    EXPECT_FALSE(m_owner->getAttachedEffectById(AttachableObject::MaxAttachedEffects + 1));
    EXPECT_NE(log.text().find("Failed to attach effect 256"), std::string::npos) << log.text();
    // Room again once one leaves.
    EXPECT_TRUE(m_owner->detachEffectById(1));
    m_owner->attachEffect(AttachedEffect::create(1, ThingCategoryEffect));
    EXPECT_EQ(m_owner->getAttachedEffects().size(), AttachableObject::MaxAttachedEffects);
    poll();
}

TEST_F(AttachableObjectTest, AFloodPastTheBoundLogsAFewLinesAndItsCountWhenItsSecondIsOver)
{
    FakeClock clock;
    clock.set(50'000);
    for (size_t i = 0; i < AttachableObject::MaxAttachedEffects; ++i)
        m_owner->attachEffect(AttachedEffect::create(1, ThingCategoryEffect));
    poll();
    const auto extra = AttachedEffect::create(1, ThingCategoryEffect);
    extra->setId(7);
    constexpr int Flood = 100'000;
    {
        LogCapture log;
        for (int i = 0; i < Flood; ++i)
            m_owner->attachEffect(extra);
        poll();
        clock.advance(999);
        poll();
        EXPECT_EQ(log.count("Failed to attach effect 7"), RefusalLog::LinesPerSecond) << log.text();
        EXPECT_EQ(log.count("left out"), 0) << "the second is not over";
    }
    // No more attachments come: the second's end says how many went unlogged.
    LogCapture log;
    clock.advance(1);
    poll();
    EXPECT_EQ(log.count(fmt::format("{} more like \"Failed to attach effect 7: the thing already holds 255 attached effects.\" left out",
                                    Flood - RefusalLog::LinesPerSecond)),
              1)
        << log.text();
    EXPECT_EQ(log.count("\n"), 1) << log.text();
    EXPECT_EQ(m_owner->getAttachedEffects().size(), AttachableObject::MaxAttachedEffects);
}

TEST_F(AttachableObjectTest, WidgetsAttachOnceAndLeaveWithTheirEvents)
{
    const auto label = watchedWidget("label");
    m_owner->attachWidget(label);
    m_owner->attachWidget(label);
    EXPECT_EQ(events(), "attached:label");
    EXPECT_EQ(m_owner->getAttachedWidgets().size(), 1u);
    EXPECT_TRUE(m_map.isWidgetAttached(label));
    EXPECT_FALSE(label->isDraggable());
    EXPECT_EQ(m_owner->getAttachedWidgetById("label"), label);

    // Another object cannot take it.
    const auto other = item(Floor);
    LogCapture log;
    other->attachWidget(label);
    EXPECT_EQ(log.count("Failed to attach widget label, this widget is already attached to map."), 1);
    EXPECT_FALSE(other->hasAttachedWidgets());
    EXPECT_TRUE(m_owner->hasAttachedWidget(label));

    EXPECT_TRUE(m_owner->detachWidget(label));
    EXPECT_EQ(events(), "detached:label:true");
    EXPECT_TRUE(label->isDestroyed()) << "the map destroys what it forgets";
    EXPECT_FALSE(m_map.isWidgetAttached(label));
    EXPECT_FALSE(m_owner->detachWidget(label));

    const auto tag = watchedWidget("tag");
    m_owner->attachWidget(tag);
    EXPECT_FALSE(m_owner->detachWidgetById("nothing"));
    EXPECT_TRUE(m_owner->detachWidgetById("tag"));
    EXPECT_EQ(events(), "attached:tag detached:tag:true");
    EXPECT_TRUE(tag->isDestroyed());
}

TEST_F(AttachableObjectTest, ADestroyedWidgetDetachesItselfAndClearsRaiseEventsWhenAsked)
{
    const auto label = watchedWidget("label");
    m_owner->attachWidget(label);
    events();
    label->destroy();
    EXPECT_EQ(events(), "detached:label:true");
    EXPECT_FALSE(m_owner->hasAttachedWidgets());
    EXPECT_FALSE(m_map.isWidgetAttached(label));

    const auto a = watchedWidget("a");
    const auto b = watchedWidget("b");
    m_owner->attachWidget(a);
    m_owner->attachWidget(b);
    events();
    m_owner->clearAttachedWidgets(true);
    EXPECT_EQ(events(), "detached:a:true detached:b:true");
    EXPECT_TRUE(a->isDestroyed() && b->isDestroyed());

    const auto quiet = watchedWidget("quiet");
    m_owner->attachWidget(quiet);
    events();
    m_owner->clearAttachedWidgets(false);
    EXPECT_EQ(events(), "");
    EXPECT_TRUE(quiet->isDestroyed());
    EXPECT_TRUE(m_map.widgets.empty());
}

TEST_F(AttachableObjectTest, AClonedItemSharesTheEffectsButNotTheWidgets)
{
    const auto glow = watched("glow");
    glow->setHideOwner(true);
    const auto label = watchedWidget("label");
    m_owner->attachEffect(glow);
    m_owner->attachWidget(label);
    poll();

    const auto copy = m_owner->clone();
    ASSERT_EQ(copy->getAttachedEffects().size(), 1u);
    EXPECT_EQ(copy->getAttachedEffects()[0], glow);
    EXPECT_TRUE(copy->isOwnerHidden());
    EXPECT_FALSE(copy->hasAttachedWidgets());
    // The lists are the copy's own.
    copy->clearAttachedEffects(true);
    EXPECT_EQ(m_owner->getAttachedEffects().size(), 1u);
    EXPECT_TRUE(m_owner->hasAttachedWidget(label));
    EXPECT_EQ(m_map.widgets.at(label), m_owner);
}

TEST_F(AttachableObjectTest, AnOwnerThatDiesRaisesNoDetachAndUnknownParticlesAreIgnored)
{
    const auto glow = watched("glow");
    auto owner = item(Floor);
    owner->attachEffect(glow);
    poll();
    events();
    const std::weak_ptr<Item> gone = owner;
    owner.reset();
    run("collectgarbage() collectgarbage()"); // the handler's owner argument
    EXPECT_TRUE(gone.expired());
    EXPECT_EQ(events(), "");

    LogCapture log;
    m_owner->attachParticleEffect("no such effect");
    EXPECT_TRUE(m_owner->getAttachedParticles().empty());
    EXPECT_FALSE(m_owner->detachParticleEffectByName("no such effect"));
}

#pragma once

#include <string_view>

#include <cstdint>
#include <string>

#include <client/base/direction.h>
#include <client/base/outfit.h>
#include <client/game/declarations.h>
#include <client/widgets/uithingwidget.h>

// A creature's outfit in a chosen direction: of a creature handed in, or of
// one the widget makes for itself from an outfit. The widget's outfit is
// put back on the creature at every frame.
class UICreature : public UIThingWidget
{
public:
    void drawSelf(DrawPoolType type) override;
    void onStyleApply(const std::string& styleName, const QVMLNodePtr& styleNode) override;
    bool isStyleProperty(std::string_view tag) const override;

    void setCreature(const CreaturePtr& creature);
    void setOutfit(const Outfit& outfit);
    // Also makes the widget size × size at its top-left corner.
    void setCreatureSize(uint8_t size);
    const CreaturePtr& getCreature() const { return m_creature; }
    uint8_t getCreatureSize() const { return m_creatureSize; }
    // Invalid without a creature.
    Bsq::Direction getDirection() const;
    void setDirection(Bsq::Direction direction);
    void setCenter(bool centered) { m_centered = centered; }
    bool isCentered() const { return m_centered; }
    const Outfit& getOutfit() const { return m_outfit; }

protected:
    Thing* shownThing() const override;

private:
    // The held creature's outfit, making the creature first when there is none.
    Outfit currentOutfit();

    CreaturePtr m_creature;
    uint8_t m_creatureSize{ 0 };
    Bsq::Direction m_direction{ Bsq::South };
    Outfit m_outfit;
    bool m_centered{ true };
};

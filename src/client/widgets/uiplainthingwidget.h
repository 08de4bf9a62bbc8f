#pragma once

#include <string_view>

#include <cstdint>
#include <memory>
#include <string>

#include <client/base/direction.h>
#include <client/game/declarations.h>
#include <client/widgets/uithingwidget.h>

// The two kinds, side by side: the thing shown and its style's names.
struct EffectWidgetKind
{
    using Shown = Effect;
    static constexpr std::string_view idTag = "effect-id";
    static constexpr std::string_view visibleTag = "effect-visible";
    static constexpr bool facesDirection = false;
};

struct MissileWidgetKind
{
    using Shown = Missile;
    static constexpr std::string_view idTag = "missile-id";
    static constexpr std::string_view visibleTag = "missile-visible";
    static constexpr bool facesDirection = true;
};

// One effect or missile in the interface (UIEffect, UIMissile), made from its
// id or handed in, and drawn as it is, scaled into the padding rectangle. A
// kind whose things face a direction also has the "direction" style, and a
// thing made from an id faces South.
template<typename Kind>
class UIPlainThingWidget : public UIThingWidget
{
public:
    using Shown = typename Kind::Shown;
    using ShownPtr = std::shared_ptr<Shown>;

    UIPlainThingWidget();

    void drawSelf(DrawPoolType type) override;
    void onStyleApply(const std::string& styleName, const QVMLNodePtr& styleNode) override;
    bool isStyleProperty(std::string_view tag) const override;

    void setThingId(int32_t id);
    void setThingVisible(bool visible) { m_thingVisible = visible; }
    void setThing(const ShownPtr& thing) { m_thing = thing; }
    void setVirtual(bool isVirtual) { m_virtual = isVirtual; }
    void clearThing() { setThingId(0); }
    int32_t getThingId() const;
    const ShownPtr& getThing() const { return m_thing; }
    bool isVirtual() const { return m_virtual; }
    bool isThingVisible() const { return m_thingVisible; }

    // Without a thing nothing is kept.
    void setDirection(Bsq::Direction direction)
        requires Kind::facesDirection;
    // Invalid without a thing.
    Bsq::Direction getDirection() const
        requires Kind::facesDirection;

protected:
    Thing* shownThing() const override;

private:
    ShownPtr m_thing;
    bool m_virtual{ false };
    bool m_thingVisible{ true };
};

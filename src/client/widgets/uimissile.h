#pragma once

#include <string_view>

#include <client/game/declarations.h>
#include <client/widgets/uiplainthingwidget.h>

// The missile widget's thing and its style's names.
struct MissileWidgetKind
{
    using Shown = Missile;
    static constexpr std::string_view idTag = "missile-id";
    static constexpr std::string_view visibleTag = "missile-visible";
    static constexpr bool facesDirection = true;
};

// One missile in the interface, drawn scaled into the padding rectangle;
// made from an id it faces South.
class UIMissile : public UIPlainThingWidget<MissileWidgetKind>
{
};

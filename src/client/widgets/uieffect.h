#pragma once

#include <string_view>

#include <client/game/declarations.h>
#include <client/widgets/uiplainthingwidget.h>

// The effect widget's thing and its style's names.
struct EffectWidgetKind
{
    using Shown = Effect;
    static constexpr std::string_view idTag = "effect-id";
    static constexpr std::string_view visibleTag = "effect-visible";
    static constexpr bool facesDirection = false;
};

// One magic effect in the interface, drawn scaled into the padding rectangle.
class UIEffect : public UIPlainThingWidget<EffectWidgetKind>
{
};

#pragma once

#include <client/widgets/uiplainthingwidget.h>

// One magic effect in the interface, drawn scaled into the padding rectangle.
class UIEffect : public UIPlainThingWidget<EffectWidgetKind>
{
};

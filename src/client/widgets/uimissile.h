#pragma once

#include <client/widgets/uiplainthingwidget.h>

// One missile in the interface, drawn scaled into the padding rectangle;
// made from an id it faces South.
class UIMissile : public UIPlainThingWidget<MissileWidgetKind>
{
};

#pragma once

#include <cstdint>

#include "uideclarations.h"

// What the preceding siblings of a widget leave for it in the normal flow:
// the floats on each side, the last block, and the inline line in progress.
struct FloatContext
{
    UIWidgetPtr lastNonFloat;
    UIWidgetPtr lastLeftFloat;
    UIWidgetPtr lastRightFloat;
    UIWidgetPtr lastFloatOnSide;
    int32_t lastNonFloatIndex{ -1 };
    int32_t lastLeftFloatIndex{ -1 };
    int32_t lastRightFloatIndex{ -1 };
    bool hasLeftFloat{ false };
    bool hasRightFloat{ false };
    int32_t lineWidth{ 0 };
    UIWidgetPtr tallestOnLine;
};

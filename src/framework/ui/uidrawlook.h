#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include <framework/core/color.h>
#include <framework/core/point.h>
#include <framework/core/rect.h>
#include <framework/core/size.h>

#include "uitexttypes.h"

// Everything of one widget itself that its drawing reads, taken when it was
// recorded: a widget whose look compares equal draws the same. Pointers
// stand for the objects whose content the widget rebuilds itself whenever
// they change (it resets the cached rectangles then, which are compared too).
struct UIDrawLook
{
    Rect rect;
    int padding[4]{};
    uint64_t props{ 0 };
    bool clipping{ false };
    float rotation{ 0.0f };
    uint8_t overflow{ 0 };
    const void* shader{ nullptr };
    uint8_t drawOrders[5]{};

    Color backgroundColor;
    Rect backgroundRect;
    int borderWidth[4]{};
    Color borderColors[4];

    const void* imageTexture{ nullptr };
    const void* imageCoords{ nullptr };
    Rect imageCachedRect;
    Rect imageClip;
    Rect imageRect;
    int imageBorder[4]{};
    Color imageColor;

    const void* iconTexture{ nullptr };
    Rect iconRect;
    Rect iconClip;
    Point iconOffset;
    int iconAlign{ 0 };
    Color iconColor;

    std::string drawText;
    const void* font{ nullptr };
    const void* fontTexture{ nullptr };
    Color color;
    Rect textCachedRect;
    Point textOffset;
    Size textSize;
    int textAlign{ 0 };
    float fontScale{ 1.0f };
    std::vector<TextColorSpan> drawnColorSpans;
    size_t coloredTextBuffers{ 0 };
    const void* textCoords{ nullptr };
    const void* underline{ nullptr };
    int underlineVertices{ 0 };
};

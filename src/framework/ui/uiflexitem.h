#pragma once

#include <cstdint>
#include <limits>
#include <vector>

#include "uicsstypes.h"
#include "uideclarations.h"

// One child of a flex container as the flex placement sees it; every size is
// a border-box size in pixels along the container's axes.
struct FlexItem
{
    static constexpr double None = std::numeric_limits<double>::max();

    UIWidgetPtr widget;
    uint64_t index{ 0 };
    int32_t order{ 0 };
    float grow{ 0.0f };
    float shrink{ 1.0f };
    Css::FlexBasis basis;
    uint8_t alignSelf{ 0 };
    double baseSize{ 0 };
    double mainSize{ 0 };
    double minMain{ 0 };
    double maxMain{ None };
    double crossSize{ 0 };
    double minCross{ 0 };
    double maxCross{ None };
    double mainMarginStart{ 0 };
    double mainMarginEnd{ 0 };
    double crossMarginStart{ 0 };
    double crossMarginEnd{ 0 };
    bool mainStartAuto{ false };
    bool mainEndAuto{ false };
    double contentMainSize{ 0 };
    double mainPosition{ 0 };
    double crossPosition{ 0 };
    double finalCrossSize{ 0 };
    bool crossAutomatic{ true };
    bool changed{ false };

    double outerMain() const { return mainMarginStart + mainSize + mainMarginEnd; }
    double outerCross() const { return crossMarginStart + finalCrossSize + crossMarginEnd; }
};

// A run of items along the main axis; items are indices into the sorted list.
struct FlexLine
{
    std::vector<size_t> items;
    double crossSize{ 0 };
    double usedMain{ 0 };
    double position{ 0 };
};

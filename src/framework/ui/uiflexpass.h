#pragma once

#include <vector>

#include "uicsstypes.h"
#include "uideclarations.h"
#include "uiflexitem.h"

// One flex placement of one container, step by step; the container's guard
// is held by the caller for the whole run.
class FlexPass
{
public:
    explicit FlexPass(UIWidgetPtr container);
    void run();

private:
    void setUp();
    void collectItems();
    void measureItem(FlexItem& item);
    void breakLines();
    void estimateCrossSize();
    void resolveLine(FlexLine& line);
    void remeasureRowItems();
    double placeLines();
    void alignItems();
    void writeRects();
    void sizeContainer(double crossTotal);
    void layOutNested();
    void layOutAbsoluteChildren();

    uint8_t resolvedAlignment(const FlexItem& item) const;
    int availableFromAncestors();

    UIWidgetPtr m_container;
    Css::FlexStyle m_style;
    bool m_row{ true };
    bool m_reverse{ false };
    bool m_wrap{ false };
    bool m_flexParent{ false };
    double m_available{ 0 };
    double m_innerCross{ 0 };
    double m_minMain{ 0 };
    double m_maxMain{ FlexItem::None };
    double m_minCross{ 0 };
    double m_maxCross{ FlexItem::None };
    bool m_mainAutomatic{ false };
    bool m_crossAutomatic{ false };
    double m_mainGap{ 0 };
    double m_crossGap{ 0 };
    double m_usedMain{ 0 };
    int m_ancestorWidth{ -1 };
    std::vector<FlexItem> m_items;
    std::vector<FlexLine> m_lines;
};

// The CSS inputs of the HTML and flex placement: storage, change tests and the
// layout work each change asks for.

#include "uiwidget.h"

#include "uihtmlbridge.h"
#include "uistylevalues.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include <framework/stdext/numbers.h>
#include <framework/stdext/string.h>

namespace
{
    // Flex factors closer than this count as unchanged.
    constexpr float FactorEpsilon = 0.000001f;

    Css::Length readLength(std::string& text) { return uistylevalues::cssLength(text); }

    float nonNegative(float factor) { return factor > 0.0f ? factor : 0.0f; }
}

void UIWidget::setDisplay(Css::DisplayType display)
{
    lookChanged();
    if (display == m_display)
        return;
    const bool wasNone = m_display == Css::DisplayNone;
    m_display = display;
    flowInputChanged(true);
    if (display == Css::DisplayNone)
        setVisible(false);
    else if (wasNone)
        setVisible(true);
    scheduleHtmlTask(PropHtmlPlacementPending);
}

void UIWidget::setOverflow(std::string text)
{
    stdext::tolower(text);
    const Css::OverflowMode mode = Css::translateOverflow(text);
    applyHtmlOverflow(mode);
    setClipping(mode == Css::OverflowHidden || mode == Css::OverflowScroll || mode == Css::OverflowClip);
}

void UIWidget::setCssDimension(bool width, std::string text)
{
    const Css::Length length = readLength(text);
    setCssDimension(width, length, text);
}

void UIWidget::setCssDimension(bool width, const Css::Length& length, const std::string& text)
{
    // Lengths in pixels place the widget at once; the others wait for the
    // document's layout pass, which knows what they are relative to.
    applyHtmlSize(width, length.unit, length.amount);
    if (UIHtmlBridge* bridge = UIHtmlBridge::get(); bridge && isOnHtml())
        bridge->recordStyle(*this, width ? "width" : "height", text);
}

void UIWidget::setCssLineHeight(std::string text)
{
    m_cssLineHeight = readLength(text);
    m_cssLineHeight.resolved = m_cssLineHeight.amount;
    m_cssLineHeight.pending = true;
}

void UIWidget::setCssOffset(Css::Edge edge, std::string text) { m_cssOffsets[edge] = readLength(text); }

void UIWidget::setPositionType(Css::PositionType type)
{
    m_positionType = type;
    flowInputChanged(true);
    if (type == Css::PositionAbsolute) {
        // An absolute box measures its lengths against another block: apply them again.
        const Css::Length width = m_cssWidth;
        const Css::Length height = m_cssHeight;
        applyHtmlSize(true, width.unit, width.resolved >= 0 && width.unit != Css::UnitPercent ? width.resolved : width.amount);
        applyHtmlSize(false, height.unit, height.resolved >= 0 && height.unit != Css::UnitPercent ? height.resolved : height.amount);
    }
    refreshHtmlAncestors(false);
}

void UIWidget::setFloat(uint8_t value)
{
    m_css.floatKind = value;
    flowInputChanged(true);
    scheduleHtmlTask(PropHtmlPlacementPending);
}

void UIWidget::setClear(uint8_t value)
{
    m_css.clear = value;
    scheduleHtmlTask(PropHtmlPlacementPending);
}

void UIWidget::setJustifyItems(uint8_t value)
{
    m_css.justifyItems = value;
    scheduleHtmlTask(PropHtmlPlacementPending);
}

void UIWidget::setFlexDirection(uint8_t value)
{
    if (std::exchange(m_css.direction, value) != value)
        updateLayout();
}

void UIWidget::setFlexWrap(uint8_t value)
{
    if (std::exchange(m_css.wrap, value) != value)
        updateLayout();
}

void UIWidget::setJustifyContent(uint8_t value)
{
    if (std::exchange(m_css.justifyContent, value) != value)
        updateLayout();
}

void UIWidget::setAlignItems(uint8_t value)
{
    if (std::exchange(m_css.alignItems, value) != value)
        updateLayout();
}

void UIWidget::setAlignContent(uint8_t value)
{
    if (std::exchange(m_css.alignContent, value) != value)
        updateLayout();
}

void UIWidget::setRowGap(int gap)
{
    gap = std::max(gap, 0);
    if (std::exchange(m_css.rowGap, gap) != gap)
        updateLayout();
}

void UIWidget::setColumnGap(int gap)
{
    gap = std::max(gap, 0);
    if (std::exchange(m_css.columnGap, gap) != gap)
        updateLayout();
}

void UIWidget::setGap(int rowGap, int columnGap)
{
    rowGap = std::max(rowGap, 0);
    columnGap = std::max(columnGap, 0);
    const bool changed = std::exchange(m_css.rowGap, rowGap) != rowGap;
    if ((std::exchange(m_css.columnGap, columnGap) != columnGap) || changed)
        updateLayout();
}

void UIWidget::setOrder(int order)
{
    if (std::exchange(m_css.order, order) != order)
        updateParentLayout();
}

void UIWidget::setFlexGrow(float grow)
{
    grow = nonNegative(grow);
    if (std::fabs(grow - m_css.grow) < FactorEpsilon)
        return;
    m_css.grow = grow;
    updateParentLayout();
}

void UIWidget::setFlexShrink(float shrink)
{
    shrink = nonNegative(shrink);
    if (std::fabs(shrink - m_css.shrink) < FactorEpsilon)
        return;
    m_css.shrink = shrink;
    updateParentLayout();
}

void UIWidget::setFlexBasis(Css::FlexBasisKind kind, float value)
{
    if (kind == m_css.basis.kind && std::fabs(value - m_css.basis.value) < FactorEpsilon)
        return;
    m_css.basis = { kind, value };
    updateParentLayout();
}

void UIWidget::setAlignSelf(uint8_t value)
{
    if (std::exchange(m_css.alignSelf, value) != value)
        updateParentLayout();
}

const Css::FlexStyle& UIWidget::captureFlexStyle()
{
    Css::FlexStyle& style = m_flexStyle;
    style.display = m_display;
    style.position = m_positionType;
    style.direction = m_css.direction;
    style.wrap = m_css.wrap;
    style.justifyContent = m_css.justifyContent;
    style.alignItems = m_css.alignItems;
    style.alignContent = m_css.alignContent;
    style.rowGap = m_css.rowGap;
    style.columnGap = m_css.columnGap;
    style.order = m_css.order;
    style.grow = m_css.grow;
    style.shrink = m_css.shrink;
    style.basis = m_css.basis;
    style.alignSelf = m_css.alignSelf;
    style.width = m_cssWidth;
    style.height = m_cssHeight;
    style.minWidth = m_minSize.width();
    style.minHeight = m_minSize.height();
    style.maxWidth = m_maxSize.width();
    style.maxHeight = m_maxSize.height();
    style.autoMargins = { m_autoMargin.top, m_autoMargin.bottom, m_autoMargin.left, m_autoMargin.right };
    return style;
}

void UIWidget::markCssLengthDirty(bool width)
{
    Css::Length& length = width ? m_cssWidth : m_cssHeight;
    length.pending = true;
    length.generation = 0;
}

// The steps of one flex placement. Sizes are doubles in pixels until the
// rectangles are written, rounded half away from zero.

#include "uiflexpass.h"

#include <algorithm>
#include <cmath>

#include "uiflexlayout.h"
#include "uiflexremeasure.h"
#include "uiwidget.h"

namespace
{
    enum SelfAlignment : uint8_t
    {
        SelfAuto = 0,
        SelfStretch = 1,
        SelfStart = 2,
        SelfEnd = 3,
        SelfCenter = 4,
        SelfBaseline = 5
    };

    enum JustifyValue : uint8_t
    {
        JustifyEnd = 1,
        JustifyCenter = 2,
        JustifyBetween = 3,
        JustifyAround = 4,
        JustifyEvenly = 5
    };

    enum ContentValue : uint8_t
    {
        ContentStart = 1,
        ContentEnd = 2,
        ContentCenter = 3,
        ContentBetween = 4,
        ContentAround = 5,
        ContentEvenly = 6
    };

    constexpr uint8_t WrapReverse = 2;

    bool isFlex(Css::DisplayType display) { return display == Css::DisplayFlex || display == Css::DisplayInlineFlex; }
    bool isAutomatic(Css::Unit unit) { return unit == Css::UnitAuto || unit == Css::UnitFitContent; }
    bool isRow(uint8_t direction) { return direction < 2; }

    // Documents can ask for any size: keep the rounded value well inside int.
    int toPixels(double value)
    {
        constexpr double Limit = 1 << 30;
        if (std::isnan(value))
            return 0;
        return static_cast<int>(std::round(std::clamp(value, -Limit, Limit)));
    }

    int extentAlong(const UIWidget& widget, bool horizontal) { return horizontal ? widget.getWidth() : widget.getHeight(); }
    int paddingStart(const UIWidget& widget, bool horizontal) { return horizontal ? widget.getPaddingLeft() : widget.getPaddingTop(); }
    int paddingEnd(const UIWidget& widget, bool horizontal) { return horizontal ? widget.getPaddingRight() : widget.getPaddingBottom(); }
    // Edges are summed in 64 bits: styles may give any int.
    int64_t borders(const UIWidget& widget, bool horizontal)
    {
        return horizontal ? int64_t{ widget.getBorderLeftWidth() } + widget.getBorderRightWidth()
                          : int64_t{ widget.getBorderTopWidth() } + widget.getBorderBottomWidth();
    }
    int64_t marginSum(const UIWidget& widget, bool horizontal)
    {
        return horizontal ? int64_t{ widget.getMarginLeft() } + widget.getMarginRight() : int64_t{ widget.getMarginTop() } + widget.getMarginBottom();
    }
    // A size less its borders, as a rectangle can take it.
    int lessBorders(double size, const UIWidget& widget, bool horizontal)
    {
        return toPixels(std::max(0.0, static_cast<double>(toPixels(size)) - static_cast<double>(borders(widget, horizontal))));
    }
    const Css::Length& lengthOf(const UIWidget& widget, bool horizontal) { return horizontal ? widget.getCssWidth() : widget.getCssHeight(); }
    int minimumOf(const UIWidget& widget, bool horizontal) { return horizontal ? widget.getMinWidth() : widget.getMinHeight(); }
    int maximumOf(const UIWidget& widget, bool horizontal) { return horizontal ? widget.getMaxWidth() : widget.getMaxHeight(); }
    double minimumSize(int value) { return value < 0 ? 0.0 : value; }
    double maximumSize(int value) { return value < 1 ? FlexItem::None : value; }
    double clampSize(double value, double minimum, double maximum) { return std::min(maximum, std::max(value, minimum)); }

    void setExtent(const UIWidgetPtr& widget, bool horizontal, int size)
    {
        const Rect& rect = widget->getRect();
        widget->setRect(horizontal ? Rect(rect.left(), rect.top(), size, rect.height()) : Rect(rect.left(), rect.top(), rect.width(), size));
    }

    // A length record replaced for the time of one measurement.
    class LengthOverride
    {
    public:
        LengthOverride(UIWidgetPtr widget, bool horizontal, const Css::Length& replacement) :
            m_widget(std::move(widget)), m_horizontal(horizontal), m_saved(lengthOf(*m_widget, horizontal))
        {
            m_widget->setCssLength(horizontal, replacement);
        }
        ~LengthOverride() { m_widget->setCssLength(m_horizontal, m_saved); }
        LengthOverride(const LengthOverride&) = delete;
        LengthOverride& operator=(const LengthOverride&) = delete;

    private:
        UIWidgetPtr m_widget;
        bool m_horizontal;
        Css::Length m_saved;
    };

    Css::Length fitContent(const Css::Length& length)
    {
        Css::Length copy = length;
        copy.unit = Css::UnitFitContent;
        copy.pending = true;
        copy.generation = 0;
        return copy;
    }

    Css::Length pixelLength(const Css::Length& length, int value)
    {
        Css::Length copy = length;
        copy.unit = Css::UnitPx;
        copy.amount = value;
        copy.resolved = value;
        copy.pending = false;
        return copy;
    }

    bool declaredAuto(const UIWidgetPtr& widget, std::string_view name)
    {
        const auto value = UIFlexLayout::declaredStyle(widget, name);
        return value && (value->empty() || *value == "auto");
    }
}

FlexPass::FlexPass(UIWidgetPtr container) : m_container(std::move(container)) {}

void FlexPass::run()
{
    setUp();
    collectItems();
    if (!m_items.empty()) {
        std::stable_sort(m_items.begin(), m_items.end(), [](const FlexItem& a, const FlexItem& b) { return a.order < b.order; });
        breakLines();
        estimateCrossSize();
        for (auto& line : m_lines)
            resolveLine(line);
        if (m_mainAutomatic) {
            m_usedMain = 0;
            for (const auto& line : m_lines)
                m_usedMain = std::max(m_usedMain, line.usedMain);
        }
        if (m_row)
            remeasureRowItems();
        const double crossTotal = placeLines();
        alignItems();
        writeRects();
        sizeContainer(crossTotal);
        layOutNested();
    }
    layOutAbsoluteChildren();
}

int FlexPass::availableFromAncestors()
{
    if (m_ancestorWidth < 0)
        m_ancestorWidth = UIFlexLayout::availableWidthFromAncestors(m_container);
    return m_ancestorWidth;
}

void FlexPass::setUp()
{
    const UIWidget& c = *m_container;
    m_style = m_container->captureFlexStyle();
    m_row = isRow(m_style.direction);
    m_reverse = m_style.direction == 1 || m_style.direction == 3;
    m_wrap = m_style.wrap != 0;
    const UIWidgetPtr parent = c.getParent();
    m_flexParent = parent && m_style.position != Css::PositionAbsolute && isFlex(parent->getDisplay());

    const bool h = m_row;
    const double mainPaddings = static_cast<double>(paddingStart(c, h)) + paddingEnd(c, h);
    const double crossPaddings = static_cast<double>(paddingStart(c, !h)) + paddingEnd(c, !h);
    m_available = std::max(0.0, extentAlong(c, h) - mainPaddings);
    m_innerCross = std::max(0.0, extentAlong(c, !h) - crossPaddings);

    const int minMain = minimumOf(c, h);
    m_minMain = minMain < 0 ? 0.0 : std::max(0.0, minMain - mainPaddings);
    const int maxMain = maximumOf(c, h);
    m_maxMain = maxMain < 1 ? FlexItem::None : std::max(0.0, maxMain - mainPaddings);
    const int minCross = minimumOf(c, !h);
    m_minCross = minCross < 0 ? 0.0 : std::max(0.0, minCross - crossPaddings);
    const int maxCross = maximumOf(c, !h);
    m_maxCross = maxCross < 1 ? FlexItem::None : std::max(0.0, maxCross - crossPaddings);

    const Css::Unit mainUnit = lengthOf(c, h).unit;
    m_mainAutomatic = mainUnit == Css::UnitFitContent || (mainUnit == Css::UnitAuto && (!m_row || m_style.display == Css::DisplayInlineFlex));
    if (m_flexParent && extentAlong(c, h) > 0 && isRow(parent->getFlexDirection()) == m_row)
        m_mainAutomatic = false;

    const auto fromAncestors = [&] {
        const double margins = static_cast<double>(std::max(0, c.getMarginLeft())) + std::max(0, c.getMarginRight());
        return std::max(0.0, availableFromAncestors() - margins) - mainPaddings;
    };
    if (m_row && m_style.display == Css::DisplayFlex && !m_flexParent) {
        const auto declared = UIFlexLayout::declaredStyle(m_container, "width");
        if (!declared || declared->empty() || *declared == "auto") {
            if (const double width = fromAncestors(); width > 0) {
                m_available = width;
                m_mainAutomatic = false;
            }
        }
    }
    if (m_row && m_wrap && m_available <= 0)
        if (const double width = fromAncestors(); width > 0)
            m_available = width;

    m_mainGap = m_row ? m_style.columnGap : m_style.rowGap;
    m_crossGap = m_row ? m_style.rowGap : m_style.columnGap;
}

uint8_t FlexPass::resolvedAlignment(const FlexItem& item) const
{
    if (item.alignSelf != SelfAuto)
        return item.alignSelf;
    // The container's values start at stretch, one below the item's.
    return static_cast<uint8_t>(std::min<int>(m_style.alignItems, 4) + 1);
}

void FlexPass::collectItems()
{
    const auto& children = m_container->getChildren();
    m_items.reserve(children.size());
    // The pass may reorder or remove children: walk a copy.
    const UIWidgetList snapshot = children;
    for (const auto& child : snapshot) {
        if (child->isDestroyed() || child->getDisplay() == Css::DisplayNone || child->getPositionType() == Css::PositionAbsolute)
            continue;
        FlexItem& item = m_items.emplace_back();
        item.widget = child;
        item.index = m_items.size() - 1;
        measureItem(item);
    }
}

void FlexPass::measureItem(FlexItem& item)
{
    const UIWidgetPtr& w = item.widget;
    const bool h = m_row;
    UIFlexLayout::runWidgetPass(w);

    const Css::FlexStyle style = w->captureFlexStyle();
    item.order = style.order;
    item.grow = style.grow > 0 ? style.grow : 0.0f;
    item.shrink = style.shrink > 0 ? style.shrink : 0.0f;
    item.basis = style.basis;
    item.alignSelf = style.alignSelf <= SelfBaseline ? style.alignSelf : uint8_t{ SelfAuto };

    if (!m_row) {
        const Css::Unit crossUnit = w->getCssWidth().unit;
        if (m_wrap && isAutomatic(crossUnit)) {
            const LengthOverride fit(w, true, fitContent(w->getCssWidth()));
            UIFlexLayout::runWidgetPass(w);
        } else if (!m_wrap && m_innerCross > 0 && isAutomatic(crossUnit) && resolvedAlignment(item) == SelfStretch) {
            const int width = lessBorders(std::max(0.0, m_innerCross - static_cast<double>(marginSum(*w, true))), *w, true);
            setExtent(w, true, width);
            const LengthOverride fixed(w, true, pixelLength(w->getCssWidth(), width));
            if (isAutomatic(w->getCssHeight().unit))
                w->markCssLengthDirty(false);
            FlexRemeasure::mark(w);
            FlexRemeasure::flush();
            UIFlexLayout::runWidgetPass(w);
        }
    }

    const Css::Length& mainLength = lengthOf(*w, h);
    if ((item.basis.kind == Css::BasisAuto || item.basis.kind == Css::BasisContent) && isAutomatic(mainLength.unit)) {
        const LengthOverride fit(w, h, fitContent(mainLength));
        UIFlexLayout::runWidgetPass(w);
    }

    const auto measured = [&](bool horizontal, double reference) {
        const Css::Length& length = lengthOf(*w, horizontal);
        double size = -1;
        if (length.unit == Css::UnitPx)
            size = length.amount;
        else if (length.unit == Css::UnitPercent)
            size = reference > 0 ? reference * length.amount / 100.0 : 0.0;
        if (size < 0 || (length.unit != Css::UnitPx && length.unit != Css::UnitPercent))
            size = static_cast<double>(extentAlong(*w, horizontal)) + static_cast<double>(borders(*w, horizontal));
        return size;
    };
    item.contentMainSize = measured(h, m_available);
    item.crossSize = measured(!h, m_innerCross);

    switch (item.basis.kind) {
        case Css::BasisPixels: item.baseSize = item.basis.value; break;
        case Css::BasisPercent: item.baseSize = m_available > 0 ? m_available * item.basis.value / 100.0 : 0.0; break;
        default: item.baseSize = item.contentMainSize; break;
    }
    if (std::isnan(item.baseSize))
        item.baseSize = 0;

    item.minMain = minimumSize(minimumOf(*w, h));
    item.maxMain = maximumSize(maximumOf(*w, h));
    item.minCross = minimumSize(minimumOf(*w, !h));
    item.maxCross = maximumSize(maximumOf(*w, !h));
    item.mainSize = clampSize(item.baseSize, item.minMain, item.maxMain);
    item.finalCrossSize = clampSize(item.crossSize, item.minCross, item.maxCross);

    // Margins in placement order: the reverse directions start at the far side.
    if (m_row) {
        item.mainMarginStart = m_reverse ? w->getMarginRight() : w->getMarginLeft();
        item.mainMarginEnd = m_reverse ? w->getMarginLeft() : w->getMarginRight();
        item.mainStartAuto = m_reverse ? w->isMarginRightAuto() : w->isMarginLeftAuto();
        item.mainEndAuto = m_reverse ? w->isMarginLeftAuto() : w->isMarginRightAuto();
        item.crossMarginStart = w->getMarginTop();
        item.crossMarginEnd = w->getMarginBottom();
    } else {
        item.mainMarginStart = m_reverse ? w->getMarginBottom() : w->getMarginTop();
        item.mainMarginEnd = m_reverse ? w->getMarginTop() : w->getMarginBottom();
        item.mainStartAuto = m_reverse ? w->isMarginBottomAuto() : w->isMarginTopAuto();
        item.mainEndAuto = m_reverse ? w->isMarginTopAuto() : w->isMarginBottomAuto();
        item.crossMarginStart = w->getMarginLeft();
        item.crossMarginEnd = w->getMarginRight();
    }
    item.crossAutomatic = isAutomatic(lengthOf(*w, !h).unit) || declaredAuto(w, m_row ? "height" : "width");
}

void FlexPass::breakLines()
{
    m_lines.clear();
    if (!m_wrap || m_available <= 0) {
        FlexLine& line = m_lines.emplace_back();
        line.items.reserve(m_items.size());
        for (size_t i = 0; i < m_items.size(); ++i)
            line.items.push_back(i);
    } else {
        double sum = 0;
        m_lines.emplace_back();
        for (size_t i = 0; i < m_items.size(); ++i) {
            const double outer = m_items[i].outerMain();
            FlexLine* line = &m_lines.back();
            if (!line->items.empty()) {
                sum += m_mainGap;
                // Half a pixel of overflow is rounding, not a reason to wrap.
                if (sum + outer - 0.5 > m_available) {
                    line = &m_lines.emplace_back();
                    sum = 0;
                }
            }
            line->items.push_back(i);
            sum += outer;
        }
    }
    for (auto& line : m_lines) {
        line.crossSize = 0;
        for (const size_t i : line.items)
            line.crossSize = std::max(line.crossSize, m_items[i].outerCross());
    }
}

void FlexPass::estimateCrossSize()
{
    const Css::Unit crossUnit = lengthOf(*m_container, !m_row).unit;
    m_crossAutomatic = crossUnit == Css::UnitFitContent || (crossUnit == Css::UnitAuto && (m_row || m_style.display == Css::DisplayInlineFlex));
    if (m_flexParent && extentAlong(*m_container, !m_row) > 0)
        m_crossAutomatic = false;
    if (m_crossAutomatic) {
        double total = 0;
        for (size_t i = 0; i < m_lines.size(); ++i)
            total += m_lines[i].crossSize + (i > 0 ? m_crossGap : 0);
        m_innerCross = std::max(0.0, clampSize(total, m_minCross, m_maxCross));
    } else if (m_lines.size() == 1)
        m_lines.front().crossSize = std::max(0.0, m_innerCross);
}

void FlexPass::resolveLine(FlexLine& line)
{
    const auto usedOf = [&] {
        double used = 0;
        for (size_t i = 0; i < line.items.size(); ++i)
            used += m_items[line.items[i]].outerMain() + (i > 0 ? m_mainGap : 0);
        return used;
    };
    int autoMargins = 0;
    for (const size_t i : line.items)
        autoMargins += int{ m_items[i].mainStartAuto } + int{ m_items[i].mainEndAuto };

    double lineMain = m_available;
    if (m_mainAutomatic) {
        for (const size_t i : line.items) {
            FlexItem& item = m_items[i];
            if (item.contentMainSize > item.mainSize)
                item.mainSize = clampSize(item.contentMainSize, item.minMain, item.maxMain);
        }
        lineMain = clampSize(usedOf(), m_minMain, m_maxMain);
    }
    double free = lineMain - usedOf();
    UIFlexLayout::resolveFlexibleLengths(m_items, line.items, autoMargins, free);

    line.usedMain = usedOf();
    const double remaining = lineMain - line.usedMain;
    const double n = static_cast<double>(line.items.size());
    double offset = 0;
    double spacing = m_mainGap;
    switch (m_style.justifyContent) {
        case JustifyEnd: offset = remaining; break;
        case JustifyCenter: offset = remaining / 2; break;
        case JustifyBetween:
            if (n >= 2)
                spacing = m_mainGap + std::max(0.0, remaining) / (n - 1);
            break;
        case JustifyAround:
            spacing = m_mainGap + std::max(0.0, remaining) / n;
            offset = spacing / 2;
            break;
        case JustifyEvenly:
            spacing = m_mainGap + std::max(0.0, remaining) / (n + 1);
            offset = spacing;
            break;
        default: break;
    }
    if (!m_reverse) {
        for (const size_t i : line.items) {
            FlexItem& item = m_items[i];
            item.mainPosition = offset + item.mainMarginStart;
            offset += item.mainMarginStart + item.mainSize + item.mainMarginEnd + spacing;
        }
    } else {
        double cursor = lineMain - offset;
        for (const size_t i : line.items) {
            FlexItem& item = m_items[i];
            item.mainPosition = cursor - item.mainMarginStart - item.mainSize;
            cursor = item.mainPosition - item.mainMarginEnd - spacing;
        }
    }
}

void FlexPass::remeasureRowItems()
{
    std::vector<bool> widthChanged(m_items.size(), false);
    for (size_t i = 0; i < m_items.size(); ++i) {
        FlexItem& item = m_items[i];
        if (!item.crossAutomatic)
            continue;
        const int width = lessBorders(item.mainSize, *item.widget, true);
        if (width != item.widget->getWidth()) {
            setExtent(item.widget, true, width);
            FlexRemeasure::mark(item.widget);
            widthChanged[i] = true;
        }
    }
    FlexRemeasure::flush();
    for (size_t i = 0; i < m_items.size(); ++i) {
        FlexItem& item = m_items[i];
        const UIWidgetPtr& w = item.widget;
        if (!item.crossAutomatic || w->isDestroyed() || (!widthChanged[i] && w->getHeight() > 0))
            continue;
        if (isFlex(w->getDisplay())) {
            Css::Length width = w->getCssWidth();
            width.pending = false;
            const LengthOverride clean(w, true, width);
            UIFlexLayout::layoutFlex(w);
        } else {
            w->updateText();
            const UIWidgetList children = w->getChildren();
            for (const auto& child : children)
                UIFlexLayout::runWidgetPass(child);
        }
        item.crossSize = static_cast<double>(w->getHeight()) + static_cast<double>(borders(*w, false));
        item.finalCrossSize = clampSize(item.crossSize, item.minCross, item.maxCross);
    }
    for (auto& line : m_lines) {
        line.crossSize = 0;
        for (const size_t i : line.items)
            line.crossSize = std::max(line.crossSize, m_items[i].outerCross());
    }
    estimateCrossSize();
}

double FlexPass::placeLines()
{
    const double count = static_cast<double>(m_lines.size());
    double total = 0;
    for (size_t i = 0; i < m_lines.size(); ++i)
        total += m_lines[i].crossSize + (i > 0 ? m_crossGap : 0);
    const double remaining = m_innerCross - total;
    double offset = 0;
    double gap = m_crossGap;
    switch (m_style.alignContent) {
        case ContentStart: break;
        case ContentEnd: offset = remaining; break;
        case ContentCenter: offset = remaining / 2; break;
        case ContentBetween:
            if (count >= 2)
                gap = m_crossGap + std::max(0.0, remaining) / (count - 1);
            break;
        case ContentAround:
            gap = m_crossGap + std::max(0.0, remaining) / count;
            offset = gap / 2;
            break;
        case ContentEvenly: gap = offset = m_crossGap + std::max(0.0, remaining) / (count + 1); break;
        default:
            if (remaining > 0)
                for (auto& line : m_lines)
                    line.crossSize += remaining / count;
            break;
    }
    const auto place = [&](FlexLine& line) {
        line.position = offset;
        offset += line.crossSize + gap;
    };
    if (m_style.wrap == WrapReverse)
        std::for_each(m_lines.rbegin(), m_lines.rend(), place);
    else
        std::for_each(m_lines.begin(), m_lines.end(), place);
    return total;
}

void FlexPass::alignItems()
{
    for (const auto& line : m_lines) {
        const double lineCross = line.crossSize;
        for (const size_t i : line.items) {
            FlexItem& item = m_items[i];
            const uint8_t alignment = resolvedAlignment(item);
            const double room = std::max(0.0, lineCross - item.crossMarginStart - item.crossMarginEnd);
            if (alignment == SelfStretch && item.crossAutomatic)
                item.finalCrossSize = clampSize(room, item.minCross, item.maxCross);
            else
                item.finalCrossSize = std::min(room, clampSize(item.finalCrossSize, item.minCross, item.maxCross));
            const double size = item.finalCrossSize;
            if (alignment == SelfEnd)
                item.crossPosition = line.position + lineCross - item.crossMarginEnd - size;
            else if (alignment == SelfCenter)
                item.crossPosition = line.position + (lineCross - size - item.crossMarginStart - item.crossMarginEnd) / 2 + item.crossMarginStart;
            else
                item.crossPosition = line.position + item.crossMarginStart;
        }
    }
}

void FlexPass::writeRects()
{
    const Rect& frame = m_container->getRect();
    const int64_t originX = int64_t{ frame.left() } + m_container->getPaddingLeft();
    const int64_t originY = int64_t{ frame.top() } + m_container->getPaddingTop();
    for (auto& item : m_items) {
        const UIWidget& w = *item.widget;
        const double x = m_row ? item.mainPosition : item.crossPosition;
        const double y = m_row ? item.crossPosition : item.mainPosition;
        const double width = m_row ? item.mainSize : item.finalCrossSize;
        const double height = m_row ? item.finalCrossSize : item.mainSize;
        const int left = toPixels(static_cast<double>(toPixels(x) + originX));
        const int top = toPixels(static_cast<double>(toPixels(y) + originY));
        const int w1 = lessBorders(width, w, true);
        const int h1 = lessBorders(height, w, false);
        item.changed = item.widget->setRect(Rect(left, top, w1, h1));
    }
}

void FlexPass::sizeContainer(double crossTotal)
{
    const UIWidget& c = *m_container;
    const bool h = m_row;
    const auto limit = [&](double size, bool horizontal) {
        const int minimum = minimumOf(c, horizontal);
        const int maximum = maximumOf(c, horizontal);
        int value = std::max(0, toPixels(size));
        if (minimum >= 0)
            value = std::max(value, minimum);
        if (maximum >= 1)
            value = std::min(value, maximum);
        return value;
    };
    Size size = c.getSize();
    if (m_mainAutomatic) {
        const int main = limit(m_usedMain + paddingStart(c, h) + paddingEnd(c, h), h);
        h ? size.setWidth(main) : size.setHeight(main);
    }
    if (m_crossAutomatic) {
        const int cross = limit(crossTotal + paddingStart(c, !h) + paddingEnd(c, !h), !h);
        h ? size.setHeight(cross) : size.setWidth(cross);
    }
    if (size == c.getSize())
        return;
    m_container->setRect(Rect(c.getRect().topLeft(), size));
    const UIWidgetPtr parent = c.getParent();
    if (!parent || c.getPositionType() == Css::PositionAbsolute)
        return;
    if (isAutomatic(parent->getCssWidth().unit))
        parent->markCssLengthDirty(true);
    if (isAutomatic(parent->getCssHeight().unit))
        parent->markCssLengthDirty(false);
    parent->scheduleHtmlTask(UIWidget::PropHtmlChildrenPending);
}

void FlexPass::layOutNested()
{
    std::vector<size_t> nested;
    for (size_t i = 0; i < m_items.size(); ++i) {
        if (m_items[i].changed && m_items[i].widget->getChildCount() > 0) {
            FlexRemeasure::mark(m_items[i].widget);
            nested.push_back(i);
        }
    }
    FlexRemeasure::flush();
    for (const size_t i : nested) {
        const UIWidgetPtr& w = m_items[i].widget;
        if (w->isDestroyed())
            continue;
        if (isFlex(w->getDisplay())) {
            const LengthOverride width(w, true, pixelLength(w->getCssWidth(), w->getWidth()));
            const LengthOverride height(w, false, pixelLength(w->getCssHeight(), w->getHeight()));
            UIFlexLayout::layoutFlex(w);
        } else {
            const UIWidgetList children = w->getChildren();
            for (const auto& child : children)
                UIFlexLayout::runWidgetPass(child);
        }
    }
}

void FlexPass::layOutAbsoluteChildren()
{
    const UIWidgetList children = m_container->getChildren();
    for (const auto& child : children)
        if (!child->isDestroyed() && child->getPositionType() == Css::PositionAbsolute)
            UIFlexLayout::runWidgetPass(child);
}

#include "htmllayoutsize.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <array>
#include <memory>

#include <absl/container/flat_hash_map.h>

#include <framework/ui/uianchormarkup.h>
#include <framework/ui/uihtmlflow.h>
#include <framework/ui/uihtmllayout.h>
#include <framework/ui/uiflexlayout.h>
#include <framework/ui/uilayout.h>
#include <framework/ui/uiwidget.h>

#include "htmltable.h"

namespace htmllayout
{
namespace
{
    // Size tasks, measurements and flex passes call each other down the tree:
    // past this nesting a widget keeps the size it has.
    constexpr int MaxNesting = 64;
    thread_local int t_nesting = 0;

    class NestingGuard
    {
    public:
        NestingGuard() { ++t_nesting; }
        ~NestingGuard() { --t_nesting; }
        NestingGuard(const NestingGuard&) = delete;
        NestingGuard& operator=(const NestingGuard&) = delete;
        bool tooDeep() const { return t_nesting > MaxNesting; }
    };

    int clampPixels(int64_t value) { return static_cast<int>(std::clamp<int64_t>(value, 0, HtmlTable::MaxPixels)); }

    bool isFlex(const UIWidget& widget) { return HtmlFlow::isFlexContainer(widget.getDisplay()); }
    bool isRowFlex(const UIWidget& widget) { return isFlex(widget) && widget.getFlexDirection() < 2; }
    bool isColumnFlex(const UIWidget& widget) { return isFlex(widget) && widget.getFlexDirection() >= 2; }
    bool isAbsolute(const UIWidget& widget) { return widget.getPositionType() == Css::PositionAbsolute; }
    bool isAutomatic(Css::Unit unit) { return unit == Css::UnitAuto || unit == Css::UnitFitContent; }

    bool isBlockLevel(Css::DisplayType display)
    {
        return display == Css::DisplayBlock || display == Css::DisplayFlex || display == Css::DisplayGrid || display == Css::DisplayListItem;
    }

    // Displays whose boxes stack: block, flex, grid, table, row groups, rows, captions, list items.
    bool stacks(Css::DisplayType display)
    {
        return display == Css::DisplayBlock || display == Css::DisplayFlex || display == Css::DisplayGrid || display == Css::DisplayTable ||
               (display >= Css::DisplayTableRowGroup && display <= Css::DisplayTableRow) || display == Css::DisplayTableCaption ||
               display == Css::DisplayListItem;
    }

    int32_t generation() { return g_htmlLayout.getGeneration(); }
    bool resolvedThisPass(const Css::Length& length) { return length.generation == generation(); }

    bool isOpen(const Css::Length& length)
    {
        return length.pending && (length.unit == Css::UnitAuto || length.unit == Css::UnitPercent || length.unit == Css::UnitFitContent) &&
               !resolvedThisPass(length);
    }

    const Css::Length& lengthOf(const UIWidget& widget, bool width) { return width ? widget.getCssWidth() : widget.getCssHeight(); }

    // Settles a size: the rectangle keeps its left and top edge.
    void record(UIWidget& widget, bool width, int64_t size)
    {
        const int pixels = clampPixels(size);
        const Rect& rect = widget.getRect();
        if (width ? rect.width() != pixels : rect.height() != pixels)
            widget.setRect(width ? Rect(rect.left(), rect.top(), pixels, rect.height()) : Rect(rect.left(), rect.top(), rect.width(), pixels));
        Css::Length length = lengthOf(widget, width);
        length.resolved = pixels;
        length.generation = generation();
        length.pending = false;
        widget.setCssLength(width, length);
    }

    void resizeAxis(UIWidget& widget, bool width, int64_t size)
    {
        const int pixels = clampPixels(size);
        const Rect& rect = widget.getRect();
        widget.setRect(width ? Rect(rect.left(), rect.top(), pixels, rect.height()) : Rect(rect.left(), rect.top(), rect.width(), pixels));
    }

    int paddings(const UIWidget& widget, bool width)
    {
        return width ? widget.getPaddingLeft() + widget.getPaddingRight() : widget.getPaddingTop() + widget.getPaddingBottom();
    }

    int contentSize(const UIWidget& widget, bool width)
    {
        return clampPixels(int64_t{ width ? widget.getWidth() : widget.getHeight() } - paddings(widget, width));
    }

    bool hasText(const UIWidget& widget) { return !widget.getText().empty(); }

    bool isTextWidget(const UIWidget& widget) { return widget.isHtmlTextNode() || widget.getHtmlStyle("inherit-text") == "true"; }

    // Sets a length record for the time of one measurement and puts it back.
    class LengthOverride
    {
    public:
        LengthOverride(UIWidget& widget, bool width, Css::Unit unit) : m_widget(widget), m_width(width), m_saved(lengthOf(widget, width))
        {
            Css::Length length = m_saved;
            length.unit = unit;
            length.pending = true;
            length.generation = 0;
            widget.setCssLength(width, length);
        }
        ~LengthOverride()
        {
            Css::Length length = lengthOf(m_widget, m_width);
            length.unit = m_saved.unit;
            m_widget.setCssLength(m_width, length);
        }
        LengthOverride(const LengthOverride&) = delete;
        LengthOverride& operator=(const LengthOverride&) = delete;

    private:
        UIWidget& m_widget;
        bool m_width;
        Css::Length m_saved;
    };

    // The room a line of text inside inline elements has: the content width
    // of the block around them less the elements' own paddings and margins;
    // -1 outside inline elements, or when that block follows its content.
    int inlineLineRoom(const UIWidget& parent)
    {
        int64_t inset = 0;
        const UIWidget* box = &parent;
        for (int depth = 0; box && box->getDisplay() == Css::DisplayInline; ++depth) {
            if (depth >= MaxNesting)
                return -1;
            inset += paddings(*box, true) + int64_t{ box->getMarginLeft() } + box->getMarginRight();
            box = box->getParent().get();
        }
        if (!box || box == &parent || box->getCssWidth().unit == Css::UnitFitContent || box->getWidth() < 1)
            return -1;
        return clampPixels(std::max<int64_t>(1, contentSize(*box, true) - inset));
    }

    void updateTextSize(UIWidget& widget, UIWidget& parent)
    {
        widget.setProp(UIWidget::PropTextVerticalAutoResize, true);
        int64_t target = 0;
        bool wrappedInLine = false;
        const int heightBefore = widget.getHeight();
        const Size& textSize = widget.getHtmlTextSize();
        if (parent.getCssWidth().unit == Css::UnitFitContent) {
            widget.setProp(UIWidget::PropTextHorizontalAutoResize, true);
            target = textSize.width();
            const int content = contentSize(parent, true);
            const int room = inlineLineRoom(parent);
            if (parent.getDisplay() == Css::DisplayTableCell && parent.getWidth() >= 1 && content > 0 && content < target) {
                widget.setProp(UIWidget::PropTextHorizontalAutoResize, false);
                target = content;
            } else if (room >= 1 && room < target) {
                // Wider than its line: wrapped in the block's width.
                widget.setProp(UIWidget::PropTextHorizontalAutoResize, false);
                target = room;
                wrappedInLine = true;
            }
        } else {
            widget.setProp(UIWidget::PropTextHorizontalAutoResize, false);
            // The parent's content box: its paddings are no room for text.
            target = contentSize(parent, true);
            if (textSize.width() > 0 && widget.hasInlineSiblings() && textSize.width() < target)
                target = textSize.width();
        }
        if (clampPixels(target) != widget.getWidth()) {
            resizeAxis(widget, true, target);
            if (widget.hasInlineSiblings()) {
                const UIWidgetList siblings = parent.getChildren();
                for (const UIWidgetPtr& sibling : siblings)
                    sibling->scheduleHtmlTask(UIWidget::PropHtmlFlowPending);
                if (parent.getCssWidth().unit != Css::UnitFitContent)
                    widget.invalidateHtmlHeights();
            }
        }
        widget.updateText();
        // The inline elements around it measured it before it wrapped: the
        // heights that follow theirs take its new height.
        if (wrappedInLine && widget.getHeight() != heightBefore)
            widget.invalidateHtmlHeights();
    }

    // The content height of a column flex item that is itself a flex container.
    int64_t flexContentHeight(UIWidget& widget)
    {
        int64_t sum = 0;
        int64_t tallest = 0;
        int count = 0;
        for (const UIWidgetPtr& child : widget.getChildren()) {
            if (child->getDisplay() == Css::DisplayNone || isAbsolute(*child))
                continue;
            const int64_t outer = std::max<int64_t>(0, std::max(child->getHeight(), 0) + int64_t{ child->getMarginTop() } + child->getMarginBottom());
            sum += outer;
            tallest = std::max(tallest, outer);
            ++count;
        }
        int64_t h = 0;
        if (isRowFlex(widget)) {
            if (widget.getFlexWrap() == 0 || widget.getWidth() < 1)
                h = tallest + paddings(widget, false);
            else {
                UIFlexLayout::layoutFlex(widget.selfPtr());
                h = widget.getHeight();
            }
        } else {
            if (count >= 2)
                sum += int64_t{ std::max(widget.getRowGap(), 0) } * (count - 1);
            h = sum + paddings(widget, false);
        }
        return std::max<int64_t>(h, 0);
    }

    void resolveFlexItemWidth(UIWidget& widget)
    {
        {
            const LengthOverride fit(widget, true, Css::UnitFitContent);
            int measuredWidth = 0;
            int measuredHeight = 0;
            htmllayout::measureHtmlContent(widget, measuredWidth, measuredHeight, -1);
            int64_t w = std::max<int64_t>(0, int64_t{ measuredWidth } + paddings(widget, true));
            if (w < 1 && hasText(widget))
                w = std::max<int64_t>(0, int64_t{ widget.getHtmlTextSize().width() } + paddings(widget, true));
            if (std::abs(clampPixels(w) - widget.getWidth()) > 1)
                resizeAxis(widget, true, w);
        }
        record(widget, true, widget.getWidth());
    }

    void resolveColumnItemHeight(UIWidget& widget)
    {
        {
            const LengthOverride fit(widget, false, Css::UnitFitContent);
            int64_t h = 0;
            if (isFlex(widget)) {
                h = flexContentHeight(widget);
                if (h < 1 && widget.getHeight() >= 1)
                    h = widget.getHeight();
            } else {
                int measuredWidth = 0;
                int measuredHeight = 0;
                htmllayout::measureHtmlContent(widget, measuredWidth, measuredHeight, -1);
                h = std::max<int64_t>(0, int64_t{ measuredHeight } + paddings(widget, false));
            }
            if (h < 1 && hasText(widget))
                h = std::max<int64_t>(0, int64_t{ widget.getHtmlTextSize().height() } + paddings(widget, false));
            if (std::abs(clampPixels(h) - widget.getHeight()) > 1)
                resizeAxis(widget, false, h);
        }
        record(widget, false, widget.getHeight());
    }

    struct AxisOffsets
    {
        int64_t start;
        int64_t end;
    };

    // One axis of an absolute box: the offsets, and the size when it is automatic.
    AxisOffsets placeAbsoluteAxis(UIWidget& widget, bool horizontal, const UIWidget& block)
    {
        const Css::Edge startEdge = horizontal ? Css::EdgeLeft : Css::EdgeTop;
        const Css::Edge endEdge = horizontal ? Css::EdgeRight : Css::EdgeBottom;
        const Css::Length& startOffset = widget.getCssOffset(startEdge);
        const Css::Length& endOffset = widget.getCssOffset(endEdge);
        const bool startGiven = startOffset.unit != Css::UnitAuto;
        const bool endGiven = endOffset.unit != Css::UnitAuto;

        const int padStart = horizontal ? block.getPaddingLeft() : block.getPaddingTop();
        const int padEnd = horizontal ? block.getPaddingRight() : block.getPaddingBottom();
        const int64_t inner = std::max(horizontal ? block.getWidth() : block.getHeight(), 0);
        const int64_t outer = std::max<int64_t>(0, inner + padStart + padEnd);
        const int base = clampPixels(startGiven || endGiven ? inner : outer);

        int64_t start = startGiven ? htmllayout::resolveHtmlLength(startOffset, base) : padStart;
        int64_t end = endGiven ? htmllayout::resolveHtmlLength(endOffset, base) : padEnd;
        const int64_t marginStart = horizontal ? widget.getMarginLeft() : widget.getMarginTop();
        const int64_t marginEnd = horizontal ? widget.getMarginRight() : widget.getMarginBottom();
        const bool automatic = isAutomatic(lengthOf(widget, horizontal).unit);
        const auto size = [&] { return int64_t{ std::max(horizontal ? widget.getWidth() : widget.getHeight(), 0) }; };
        const auto measure = [&] {
            int measuredWidth = 0;
            int measuredHeight = 0;
            htmllayout::measureHtmlContent(widget, measuredWidth, measuredHeight, -1);
            // The box holds its paddings around the content, as every other
            // box that follows its content does.
            record(widget, horizontal, int64_t{ horizontal ? measuredWidth : measuredHeight } + paddings(widget, horizontal));
        };

        if (!startGiven && !endGiven) {
            if (automatic)
                measure();
            start = padStart;
            end = outer - padStart - marginEnd - marginStart - size();
        } else if (startGiven != endGiven) {
            const int64_t given = startGiven ? start : end;
            int64_t missing = 0;
            if (automatic) {
                measure();
                missing = inner - marginStart - marginEnd - size() - given;
            } else if (const int64_t blockSize = horizontal ? block.getWidth() : block.getHeight(); blockSize > 0)
                missing = blockSize - given - marginStart - marginEnd - size();
            else
                missing = -(given + marginStart + marginEnd + size());
            (startGiven ? end : start) = missing;
        } else if (automatic)
            record(widget, horizontal, inner - marginEnd - marginStart - start - end);
        else
            end = int64_t{ horizontal ? block.getWidth() : block.getHeight() } - start - marginStart - marginEnd - size();

        const int minimum = horizontal ? widget.getMinWidth() : widget.getMinHeight();
        const int maximum = horizontal ? widget.getMaxWidth() : widget.getMaxHeight();
        int64_t limited = size();
        if (minimum >= 1)
            limited = std::max<int64_t>(limited, minimum);
        if (maximum >= 1)
            limited = std::min<int64_t>(limited, maximum);
        if (limited != size()) {
            record(widget, horizontal, limited);
            const int64_t reference = startGiven || endGiven ? inner : outer;
            if (!startGiven)
                start = (reference - limited) - (marginStart + marginEnd) - end;
            else
                end = (reference - limited) - (marginStart + marginEnd) - start;
        }
        return { startGiven ? start : -1, endGiven ? end : -1 };
    }

    int marginFrom(int64_t offset) { return static_cast<int>(std::clamp<int64_t>(offset, 0, HtmlTable::MaxPixels)); }

    // The offsets of an absolute box are written into its margins. A later run
    // must start from the margins the styles gave, not from those offsets, or
    // every run would take the offsets off once more.
    struct WrittenMargins
    {
        std::weak_ptr<UIWidget> widget;
        std::array<int, 4> css{};
        std::array<int, 4> written{};
    };
    thread_local absl::flat_hash_map<const UIWidget*, WrittenMargins> t_writtenMargins;

    std::array<int, 4> currentMargins(const UIWidget& widget)
    {
        return { widget.getMarginTop(), widget.getMarginRight(), widget.getMarginBottom(), widget.getMarginLeft() };
    }

    std::array<int, 4> styleMargins(UIWidget& widget)
    {
        const std::array<int, 4> current = currentMargins(widget);
        const auto found = t_writtenMargins.find(&widget);
        if (found == t_writtenMargins.end())
            return current;
        if (found->second.widget.lock().get() != &widget || found->second.written != current) {
            t_writtenMargins.erase(found);
            return current;
        }
        return found->second.css;
    }
}

    void placeAbsoluteBox(UIWidget& widget)
    {
        const UIWidgetPtr block = getHtmlContainingBlock(widget);
        if (!block)
            return;
        if (!block->isFlexLayoutRunning() && block.get() != &widget)
            updateHtmlSize(*block);
        // Worked out from the margins of the styles, then replaced by the offsets.
        const std::array<int, 4> css = styleMargins(widget);
        widget.setMarginTop(css[0]);
        widget.setMarginRight(css[1]);
        widget.setMarginBottom(css[2]);
        widget.setMarginLeft(css[3]);
        const AxisOffsets horizontal = placeAbsoluteAxis(widget, true, *block);
        const AxisOffsets vertical = placeAbsoluteAxis(widget, false, *block);
        widget.setMarginLeft(horizontal.start >= 0 ? marginFrom(horizontal.start) : 0);
        widget.setMarginRight(horizontal.end >= 0 ? marginFrom(horizontal.end) : 0);
        widget.setMarginTop(vertical.start >= 0 ? marginFrom(vertical.start) : 0);
        widget.setMarginBottom(vertical.end >= 0 ? marginFrom(vertical.end) : 0);
        // Entries of destroyed widgets go when their address is met again.
        t_writtenMargins[&widget] = { widget.selfPtr(), css, currentMargins(widget) };
    }

namespace
{
    UIWidgetPtr enclosingTable(const UIWidget& widget)
    {
        for (UIWidgetPtr ancestor = widget.getParent(); ancestor; ancestor = ancestor->getParent())
            if (ancestor->getDisplay() == Css::DisplayTable)
                return ancestor;
        return nullptr;
    }

    // The width a measurement gives a box is most often replaced by the box's
    // own size task soon after: its children are not placed at it. The pass
    // it asks for is owed, and paid by the next update of its layout (the
    // size task's, a child's flow task) or else at the end of the events.
    class HeldLayout
    {
    public:
        HeldLayout(UIWidget& widget, bool hold) : m_layout(hold ? widget.getLayout() : nullptr)
        {
            if (m_layout)
                m_layout->holdUpdates();
        }
        ~HeldLayout()
        {
            if (m_layout)
                m_layout->releaseUpdates();
        }
        HeldLayout(const HeldLayout&) = delete;
        HeldLayout& operator=(const HeldLayout&) = delete;

    private:
        UILayoutPtr m_layout;
    };

    // A block whose own width is final: not tried by a measurement (fit
    // content), not still waiting for its flex container, and neither
    // floated nor absolute (those shrink to their content).
    bool widthSettled(const UIWidget& widget)
    {
        const auto display = widget.getDisplay();
        const UIWidgetPtr parent = widget.getParent();
        const Css::Length& width = widget.getCssWidth();
        return (display == Css::DisplayBlock || display == Css::DisplayListItem) && !isAbsolute(widget) && widget.getFloat() == 0 && parent &&
               !isFlex(*parent) && width.unit != Css::UnitFitContent && !isOpen(width);
    }

    // An in-flow block of automatic width: it fills the width of its parent.
    bool fillsWidth(const UIWidget& child)
    {
        return child.isOnHtml() && !child.isHtmlTextNode() && isBlockLevel(child.getDisplay()) && child.getCssWidth().unit == Css::UnitAuto;
    }

    // The size of one child as the measurement of its parent counts it.
    Size measuredChildSize(UIWidget& parent, UIWidget& child, bool parentSettled)
    {
        // In a parent of final width a filling child's width is known: its
        // size task, still to come in this pass, runs now and settles it
        // once, where a measurement at a width tried for it would be redone.
        if (parentSettled && fillsWidth(child) && t_nesting < MaxNesting && g_htmlLayout.takeSizeTask(child)) {
            htmllayout::updateHtmlSize(child);
            return { clampPixels(child.getWidth()), clampPixels(child.getHeight()) };
        }
        int64_t w = child.getWidth();
        int64_t h = child.getHeight();
        if (child.isHtmlTextNode()) {
            const int textWidth = child.getHtmlTextSize().width();
            const int room = parent.getCssWidth().unit == Css::UnitFitContent ? inlineLineRoom(parent) : -1;
            if (parent.getCssWidth().unit == Css::UnitFitContent && textWidth >= 1 && (room < 1 || textWidth <= room)) {
                w = child.getHtmlTextSize().width();
                h = std::max(child.getHtmlTextSize().height(), child.getHeight());
            } else {
                htmllayout::updateHtmlSize(child);
                w = child.getWidth();
                h = child.getHeight();
            }
        }
        const Css::Length& width = child.getCssWidth();
        const Css::Length& height = child.getCssHeight();
        const auto display = child.getDisplay();
        const bool needsMeasuring = (w < 1 && width.resolved < 0) || isOpen(width) || (display >= Css::DisplayInline && display <= Css::DisplayTableCaption) ||
                                    (h < 1 && height.resolved < 0) || isOpen(height);
        if (needsMeasuring) {
            int64_t mw = 0;
            int64_t mh = 0;
            if (child.getChildren().empty()) {
                if (hasText(child)) {
                    mw = child.getHtmlTextSize().width();
                    mh = child.getHtmlTextSize().height();
                }
            } else {
                const int limit = width.unit == Css::UnitAuto && stacks(display) && child.getWidth() >= 1
                                      ? contentSize(child, true)
                                      : -1;
                const Css::Length saved = width;
                int innerWidth = 0;
                int innerHeight = 0;
                {
                    // A flex container's pass just below reads the width tried.
                    const HeldLayout held(child, !isFlex(child));
                    Css::Length fit = saved;
                    fit.unit = Css::UnitFitContent;
                    child.setCssLength(true, fit);
                    htmllayout::measureHtmlContent(child, innerWidth, innerHeight, limit);
                    child.setCssLength(true, saved);
                }
                if (isFlex(child) && !child.isFlexLayoutRunning())
                    UIFlexLayout::layoutFlex(child.selfPtr());
                mh = std::max<int64_t>(mh, child.getHeight());
                mw = std::max<int64_t>(mw, child.getWidth());
            }
            if (w < 1)
                w = width.resolved >= 0 ? width.resolved : mw;
            else if (mw > 0 && mw > w)
                w = mw;
            if (h < 1)
                h = height.resolved >= 0 ? height.resolved : mh;
            else if (mh > 0 && mh > h)
                h = mh;
        }
        return { clampPixels(w), clampPixels(h) };
    }
}
}

namespace htmllayout
{
    int resolveHtmlLength(const Css::Length& length, int base)
    {
        int64_t value = 0;
        if (length.unit == Css::UnitPx)
            value = length.amount;
        else if (length.unit == Css::UnitPercent) {
            const int64_t scaled = int64_t{ length.amount } * base;
            // Half away from zero.
            value = scaled >= 0 ? (scaled + 50) / 100 : -((-scaled + 50) / 100);
        }
        return static_cast<int>(std::clamp<int64_t>(value, -HtmlTable::MaxPixels, HtmlTable::MaxPixels));
    }

    UIWidgetPtr getHtmlContainingBlock(const UIWidget& widget)
    {
        return isAbsolute(widget) ? UIAnchorMarkup::containingBlock(widget) : widget.getParent();
    }

    void resolveHtmlPercentSizes(UIWidget& widget, int availableWidth, int availableHeight)
    {
        const NestingGuard nesting;
        if (nesting.tooDeep())
            return;
        const UIWidgetPtr parent = widget.getParent();
        const bool flexItem = parent && isFlex(*parent) && !isAbsolute(widget);
        const Css::Length& width = widget.getCssWidth();
        const Css::Length& height = widget.getCssHeight();
        const bool percentWidth = width.pending && width.unit == Css::UnitPercent && !resolvedThisPass(width);
        const bool fillWidth = !percentWidth && !flexItem && width.unit == Css::UnitAuto &&
                               ((width.pending && !resolvedThisPass(width)) || isBlockLevel(widget.getDisplay()));
        const Size before = widget.getSize();
        if (availableWidth >= 0) {
            if (percentWidth)
                record(widget, true, resolveHtmlLength(width, availableWidth));
            else if (fillWidth)
                record(widget, true, availableWidth);
        }
        if (availableHeight >= 0 && height.pending && height.unit == Css::UnitPercent && !resolvedThisPass(height))
            record(widget, false, resolveHtmlLength(height, availableHeight));
        if (widget.getSize() == before || isFlex(widget))
            return;
        const UIWidgetList children = widget.getChildren();
        for (const UIWidgetPtr& child : children) {
            const Css::Unit childWidth = child->getCssWidth().unit;
            if (childWidth == Css::UnitAuto || childWidth == Css::UnitPercent || child->getCssHeight().unit == Css::UnitPercent)
                resolveHtmlPercentSizes(*child, contentSize(widget, true), contentSize(widget, false));
        }
    }

    void measureHtmlContent(UIWidget& widget, int& maxWidth, int& totalHeight, int limit)
    {
        const NestingGuard nesting;
        if (nesting.tooDeep())
            return;
        const bool flexRow = isRowFlex(widget);
        const bool flexColumn = isColumnFlex(widget);
        const bool flex = isFlex(widget);
        const int64_t gap = flexRow ? std::max(widget.getColumnGap(), 0) : flexColumn ? std::max(widget.getRowGap(), 0) : 0;
        if (limit < 0)
            limit = widget.getCssWidth().unit == Css::UnitFitContent ? 0 : contentSize(widget, true);

        int64_t lineWidth = 0;
        int64_t lineHeight = 0;
        int64_t maxLine = 0;
        int64_t total = 0;
        int count = 0;
        const auto closeLine = [&] {
            maxLine = std::max(maxLine, lineWidth);
            total += lineHeight;
            lineWidth = lineHeight = 0;
        };
        const bool settled = widthSettled(widget);
        const UIWidgetList children = widget.getChildren();
        for (const UIWidgetPtr& child : children) {
            if (child->isDestroyed() || child->getFloat() != 0 || isAbsolute(*child))
                continue;
            const Size size = measuredChildSize(widget, *child, settled);
            const int64_t outerW = std::max<int64_t>(0, int64_t{ size.width() } + child->getMarginLeft() + child->getMarginRight());
            const int64_t outerH = std::max<int64_t>(0, int64_t{ size.height() } + child->getMarginTop() + child->getMarginBottom());
            const bool blockLike = flex ? flexColumn : stacks(child->getDisplay());
            if (!blockLike) {
                if (!flex && lineWidth > 0 && limit > 0 && limit < lineWidth + outerW)
                    closeLine();
                if (flexRow && count > 0)
                    lineWidth += gap;
                lineWidth += outerW;
                lineHeight = std::max(lineHeight, outerH);
            } else {
                if (lineWidth > 0 || lineHeight > 0)
                    closeLine();
                if (flexColumn && count > 0)
                    total += gap;
                total += outerH;
                maxLine = std::max(maxLine, outerW);
            }
            ++count;
        }
        if (lineWidth > 0 || lineHeight > 0)
            closeLine();
        maxWidth = clampPixels(std::max<int64_t>(maxWidth, maxLine));
        totalHeight = clampPixels(int64_t{ totalHeight } + total);
        if (isOpen(widget.getCssWidth()))
            record(widget, true, maxLine + paddings(widget, true));
        if (isOpen(widget.getCssHeight()))
            record(widget, false, total + paddings(widget, false));
    }

    void updateHtmlSize(UIWidget& widget)
    {
        const UIWidgetPtr parent = widget.getParent();
        if (!widget.isHtmlFlow() || !parent || widget.isDestroyed())
            return;
        const NestingGuard nesting;
        if (nesting.tooDeep())
            return;
        // Held: a script called from the text code may drop the widget.
        const UIWidgetPtr self = widget.selfPtr();

        if (isTextWidget(widget)) {
            updateTextSize(widget, *parent);
            return;
        }

        const bool flexItem = isFlex(*parent) && !isAbsolute(widget);
        const bool columnItem = flexItem && parent->getFlexDirection() >= 2;
        const bool busy = parent->isFlexLayoutRunning();
        const Css::Length& width = widget.getCssWidth();
        const Css::Length& height = widget.getCssHeight();
        const bool resolveWidth = (flexItem && busy && isAutomatic(width.unit) && (width.pending || width.resolved < 0 || widget.getWidth() < 1)) ||
                                  (width.pending && (width.unit == Css::UnitAuto || width.unit == Css::UnitPercent) && !resolvedThisPass(width));
        const bool resolveHeight =
            (columnItem && busy && isAutomatic(height.unit) && (height.pending || height.resolved < 0 || widget.getHeight() < 1)) ||
            (height.pending && height.unit == Css::UnitPercent && !resolvedThisPass(height));

        const Size sizeBefore = widget.getSize();
        if (resolveWidth || resolveHeight) {
            const UIWidgetPtr block = getHtmlContainingBlock(widget);
            int availableWidth = -1;
            int availableHeight = -1;
            if (block && resolveWidth) {
                if (isFlex(*block) && isAutomatic(widget.getCssWidth().unit))
                    resolveFlexItemWidth(widget);
                else {
                    availableWidth = std::max(block->getWidth(), 0);
                    if (!isAbsolute(widget))
                        availableWidth = contentSize(*block, true);
                }
            }
            if (block && resolveHeight) {
                if (isColumnFlex(*block) && isAutomatic(widget.getCssHeight().unit))
                    resolveColumnItemHeight(widget);
                else {
                    availableHeight = std::max(block->getHeight(), 0);
                    if (!isAbsolute(widget))
                        availableHeight = contentSize(*block, false);
                }
            }
            if (availableWidth >= 0 || availableHeight >= 0)
                resolveHtmlPercentSizes(widget, availableWidth, availableHeight);
        }

        // A parent that measured its children before this width was settled
        // wrapped this content at the old width: its lines are measured again,
        // and the ancestors that follow this height measure theirs again.
        const bool remeasureHeight = widget.getWidth() != sizeBefore.width() && !isFlex(widget) &&
                                     widget.getCssHeight().unit == Css::UnitFitContent && resolvedThisPass(widget.getCssHeight());
        if (remeasureHeight) {
            Css::Length reopened = widget.getCssHeight();
            reopened.pending = true;
            reopened.generation = 0;
            widget.setCssLength(false, reopened);
        }

        if (isAbsolute(widget))
            placeAbsoluteBox(widget);

        if (!widget.getChildren().empty() || hasText(widget)) {
            if (!isFlex(widget)) {
                if ((isOpen(widget.getCssWidth()) && widget.getCssWidth().unit == Css::UnitFitContent) ||
                    (isOpen(widget.getCssHeight()) && widget.getCssHeight().unit == Css::UnitFitContent)) {
                    int measuredWidth = 0;
                    int measuredHeight = 0;
                    measureHtmlContent(widget, measuredWidth, measuredHeight, -1);
                }
                if (remeasureHeight && widget.getHeight() != sizeBefore.height())
                    widget.invalidateHtmlHeights();
                const auto display = widget.getDisplay();
                if (display == Css::DisplayTable) {
                    HtmlTable::layoutHtmlTable(self);
                    HtmlTable::computeAndApplyTableColumns(self);
                } else if (display >= Css::DisplayTableRowGroup && display <= Css::DisplayTableCaption) {
                    if (const UIWidgetPtr table = enclosingTable(widget))
                        HtmlTable::layoutHtmlTable(table);
                }
                if (widget.isOnHtml() && hasText(widget))
                    widget.updateText();
                return;
            }
            UIFlexLayout::layoutFlex(self);
        }

        Css::Length w = widget.getCssWidth();
        Css::Length h = widget.getCssHeight();
        w.pending = h.pending = false;
        widget.setCssLength(true, w);
        widget.setCssLength(false, h);
    }
}

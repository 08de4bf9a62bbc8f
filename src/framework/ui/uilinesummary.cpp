#include "uilinesummary.h"

#include <algorithm>

#include "uianchormarkup.h"
#include "uiwidget.h"

// Helpers sit in a namespace of their own: the unity build joins this file
// with others that have helpers of the same names.
namespace linesummary
{
namespace
{
    bool isInlineBox(const UIWidget& widget) { return widget.getDisplay() == Css::DisplayInline || widget.getDisplay() == Css::DisplayInlineBlock; }
    // The boxes the line rules walk along: in the flow, not absolute, inline.
    bool isInRun(const UIWidget& widget) { return widget.isHtmlFlow() && widget.getPositionType() != Css::PositionAbsolute && isInlineBox(widget); }
    // The boxes a centred chain passes over without ending.
    bool isSteppedOver(const UIWidget& widget)
    {
        return widget.getPositionType() == Css::PositionAbsolute || widget.getFloat() != 0 || !widget.isVisible();
    }

    // Keeps the latest step of the run or chain of the last step kept.
    template<typename Step>
    void cutSteps(std::vector<Step>& steps, std::vector<int32_t>& ends, size_t position)
    {
        if (steps.size() <= position)
            return;
        steps.resize(position);
        ends.resize(position);
        if (!steps.empty() && steps.back().start >= 0)
            ends[static_cast<size_t>(steps.back().start)] = static_cast<int32_t>(steps.size() - 1);
    }

    template<typename Step>
    void pushStep(std::vector<Step>& steps, std::vector<int32_t>& ends, const Step& step)
    {
        const auto index = static_cast<int32_t>(steps.size());
        steps.push_back(step);
        ends.push_back(step.start == index ? index : -1);
        if (step.start >= 0)
            ends[static_cast<size_t>(step.start)] = index;
    }
}
}

size_t UILineSummary::positionOf(const UIWidgetList& children, const UIWidget& widget)
{
    // The child index finds it at once; a search is the fallback for an
    // index out of step.
    const int32_t index = widget.getChildIndex();
    if (index >= 1 && static_cast<size_t>(index) <= children.size() && children[static_cast<size_t>(index) - 1].get() == &widget)
        return static_cast<size_t>(index) - 1;
    const auto it = std::find_if(children.begin(), children.end(), [&](const UIWidgetPtr& child) { return child.get() == &widget; });
    return static_cast<size_t>(it - children.begin());
}

size_t UILineSummary::extendRuns(const UIWidget& parent, size_t end)
{
    const UIWidgetList& children = parent.getChildren();
    end = std::min(end, children.size());
    while (m_runs.size() < end) {
        const size_t index = m_runs.size();
        const UIWidget& child = *children[index];
        RunStep step;
        if (linesummary::isInRun(child)) {
            const int64_t back = int64_t{ child.getMarginLeft() } + child.getPaddingLeft() + child.getPaddingRight() + child.getWidth() + child.getMarginRight();
            const int64_t line = int64_t{ child.getPaddingLeft() } + child.getPaddingRight() + child.getMarginLeft() + child.getWidth();
            const int top = child.getDisplay() == Css::DisplayInlineBlock ? child.getMarginTop() : INT_MIN;
            if (index > 0 && m_runs.back().start >= 0) {
                const RunStep& before = m_runs.back();
                step = before;
                step.backLeast = std::min(before.backLeast, before.backSum);
                step.backSum = before.backSum + back;
                step.lineSum = before.lineSum + line;
                step.topMargin = std::max(before.topMargin, top);
                step.topMarginAfterStart = std::max(before.topMarginAfterStart, top);
                step.negativeLine = before.negativeLine || line < 0;
            } else {
                step.start = static_cast<int32_t>(index);
                step.backSum = back;
                step.lineSum = line;
                step.topMargin = top;
                step.negativeLine = line < 0;
            }
        }
        linesummary::pushStep(m_runs, m_runEnds, step);
    }
    return end;
}

size_t UILineSummary::extendChains(const UIWidget& parent, const UIAnchorLayout& layout, size_t end)
{
    if (m_chainLayout != &layout) {
        m_chains.clear();
        m_chainEnds.clear();
        m_chainLayout = &layout;
    }
    const UIWidgetList& children = parent.getChildren();
    end = std::min(end, children.size());
    while (m_chains.size() < end) {
        const size_t index = m_chains.size();
        const UIWidget& child = *children[index];
        ChainStep step = m_chains.empty() ? ChainStep{} : m_chains.back();
        if (step.last >= 0 && UIAnchorMarkup::hasVerticalCentreTo(child, *children[static_cast<size_t>(step.last)], layout)) {
            step.last = static_cast<int32_t>(index);
            step.height = std::max(step.height, child.getHeight());
            step.laterTop = step.laterTop || UIAnchorMarkup::hasTopAnchor(child, layout);
        } else if (!linesummary::isSteppedOver(child))
            step = ChainStep{ static_cast<int32_t>(index), static_cast<int32_t>(index), child.getHeight(), false };
        linesummary::pushStep(m_chains, m_chainEnds, step);
    }
    return end;
}

size_t UILineSummary::extendRunThrough(const UIWidget& parent, size_t position)
{
    const size_t count = parent.getChildren().size();
    if (extendRuns(parent, position + 1) <= position)
        return m_runs.size();
    const int32_t start = m_runs[position].start;
    while (start >= 0 && m_runs.size() < count && m_runs.back().start == start)
        extendRuns(parent, m_runs.size() + 1);
    return m_runs.size();
}

size_t UILineSummary::extendChainThrough(const UIWidget& parent, const UIAnchorLayout& layout, size_t position)
{
    const size_t count = parent.getChildren().size();
    if (extendChains(parent, layout, position + 1) <= position)
        return m_chains.size();
    const int32_t start = m_chains[position].start;
    while (start >= 0 && m_chains.size() < count && m_chains.back().start == start)
        extendChains(parent, layout, m_chains.size() + 1);
    return m_chains.size();
}

UIWidget* UILineSummary::runStartBefore(const UIWidget& parent, const UIWidget& widget, int64_t content)
{
    const UIWidgetList& children = parent.getChildren();
    const size_t position = positionOf(children, widget);
    if (position == 0 || position >= children.size())
        return nullptr;
    extendRuns(parent, position);
    // The walk back adds the boxes from the one before the widget down to
    // each box it meets; the largest of those sums decides whether it passes
    // the line's width before it reaches the run's first box.
    const RunStep& before = m_runs[position - 1];
    if (before.start < 0 || (content > 0 && before.backSum - before.backLeast > content))
        return nullptr;
    const auto start = static_cast<size_t>(before.start);
    if (start > 0 && linesummary::isInlineBox(*children[start - 1]))
        return nullptr;
    return children[start].get();
}

bool UILineSummary::runAfter(const UIWidget& parent, const UIWidget& widget, int64_t content, RunAfter& after)
{
    const UIWidgetList& children = parent.getChildren();
    const size_t position = positionOf(children, widget);
    if (position + 1 >= children.size())
        return true;
    extendRunThrough(parent, position + 1);
    const int32_t start = m_runs[position + 1].start;
    if (start < 0)
        return true;
    const auto first = static_cast<size_t>(start);
    if (first != position && first != position + 1)
        return false;
    const int64_t base = first == position ? m_runs[position].lineSum : 0;
    size_t last = static_cast<size_t>(m_runEnds[first]);
    if (content > 0) {
        // Widths of 0 or more make the sums grow: the first box that no longer
        // fits is found by bisection.
        if (m_runs[last].negativeLine)
            return false;
        const int64_t limit = content - after.lineWidth + base;
        const auto begin = m_runs.begin() + static_cast<std::ptrdiff_t>(position + 1);
        const auto stop = std::upper_bound(begin, m_runs.begin() + static_cast<std::ptrdiff_t>(last + 1), limit,
                                           [](int64_t value, const RunStep& step) { return value < step.lineSum; });
        if (stop == begin)
            return true;
        last = static_cast<size_t>(stop - m_runs.begin()) - 1;
    }
    const RunStep& step = m_runs[last];
    after.lineWidth += step.lineSum - base;
    after.centring += step.lineSum - base;
    after.topMargin = first == position ? step.topMarginAfterStart : step.topMargin;
    return true;
}

bool UILineSummary::chainHeight(const UIWidget& parent, const UIWidget& widget, const UIAnchorLayout& layout, int& height)
{
    const UIWidgetList& children = parent.getChildren();
    const size_t position = positionOf(children, widget);
    if (position >= children.size())
        return false;
    extendChainThrough(parent, layout, position);
    if (m_chains[position].start != static_cast<int32_t>(position))
        return false;
    height = m_chains[static_cast<size_t>(m_chainEnds[position])].height;
    return true;
}

bool UILineSummary::chainStartBefore(const UIWidget& parent, const UIWidget& widget, const UIAnchorLayout& layout, UIWidget*& start)
{
    start = nullptr;
    const UIWidgetList& children = parent.getChildren();
    const size_t position = positionOf(children, widget);
    if (position == 0 || position >= children.size())
        return true;
    extendChains(parent, layout, position);
    const ChainStep& before = m_chains[position - 1];
    if (before.laterTop)
        return false;
    if (before.start >= 0)
        start = children[static_cast<size_t>(before.start)].get();
    return true;
}

void UILineSummary::cutFrom(size_t position)
{
    linesummary::cutSteps(m_runs, m_runEnds, position);
    linesummary::cutSteps(m_chains, m_chainEnds, position);
}

#include "uiflowcache.h"

#include <algorithm>

#include "uihtmlflow.h"
#include "uiwidget.h"

template <typename Step, typename Advance>
int32_t UIFlowCache::extendTo(const UIWidget& parent, const UIWidget& widget, std::vector<Step>& steps, bool through, Advance advance)
{
    const UIWidgetList& children = parent.getChildren();
    const auto push = [&](size_t index) {
        const UIWidgetPtr& child = children[index];
        child->m_flowSlot = static_cast<int32_t>(index);
        steps.push_back(advance(steps.empty() ? Step{} : steps.back(), child, static_cast<int32_t>(index)));
    };

    // Every child a summary covers had its slot written since the summaries
    // were last cut, so a slot that names the widget is its position; any
    // other widget lies past the summaries and is met by extending them.
    size_t position = children.size();
    if (const int32_t slot = widget.m_flowSlot; slot >= 0 && static_cast<size_t>(slot) < children.size() && children[static_cast<size_t>(slot)].get() == &widget)
        position = static_cast<size_t>(slot);
    else {
        const size_t covered = steps.size();
        for (size_t index = covered; index < children.size(); ++index) {
            if (children[index].get() == &widget) {
                position = index;
                break;
            }
            push(index);
        }
        // Only a summary cut short of a reordering would hide it there.
        if (position == children.size()) {
            const auto found = std::find_if(children.begin(), children.begin() + static_cast<std::ptrdiff_t>(covered),
                                            [&widget](const UIWidgetPtr& child) { return child.get() == &widget; });
            if (found != children.begin() + static_cast<std::ptrdiff_t>(covered))
                position = static_cast<size_t>(found - children.begin());
        }
    }
    // Not a child: the whole list, as a walk that never meets it.
    const size_t end = position == children.size() || !through ? position : position + 1;
    while (steps.size() < end)
        push(steps.size());
    return static_cast<int32_t>(position);
}

UIFlowCache::FloatStep UIFlowCache::advanceFloat(const FloatStep& before, const UIWidgetPtr& child, int32_t index)
{
    if (HtmlFlow::isOutOfFlow(*child))
        return before;
    FloatStep step = before;
    const uint8_t side = HtmlFlow::physicalFloatSide(child->getFloat());
    if (side == 0)
        step.lastNonFloat = index;
    else if (side == 1)
        step.lastLeftFloat = index;
    else if (side == 2)
        step.lastRightFloat = index;
    if (side != 0)
        return step;

    if (!HtmlFlow::isInlineLevel(child->getDisplay())) {
        step.lineWidth = 0;
        step.tallest = -1;
        step.tallestHeight = 0;
        step.hasLineTop = false;
        return step;
    }
    const int top = child->getRect().top();
    if (step.hasLineTop && top > step.lineTop) {
        step.lineWidth = 0;
        step.tallest = -1;
        step.tallestHeight = 0;
        step.lineTop = top;
    } else if (!step.hasLineTop) {
        step.hasLineTop = true;
        step.lineTop = top;
    }
    step.lineWidth += HtmlFlow::outerWidth(*child);
    const int height = HtmlFlow::outerHeight(*child);
    if (step.tallest < 0 || height > step.tallestHeight) {
        step.tallest = index;
        step.tallestHeight = height;
    }
    return step;
}

UIFlowCache::LineStep UIFlowCache::advanceLine(const LineStep& before, const UIWidgetPtr& child, int32_t index, int available)
{
    LineStep step = before;
    step.started = false;
    if (!HtmlFlow::isInFlowNonFloat(*child))
        return step;
    if (!HtmlFlow::isInlineLevel(child->getDisplay()))
        return LineStep{};
    const int64_t outer = int64_t{ child->getMarginLeft() } + std::max(child->getWidth(), 0) + child->getMarginRight();
    const int64_t height = int64_t{ child->getHeight() } + child->getMarginTop() + child->getMarginBottom();
    if (step.lineWidth > 0 && step.lineWidth + outer > available) {
        // The first box of a line never wraps, however wide it is.
        step.lineBefore = step.tallest;
        step.lineWidth = outer;
        step.tallest = index;
        step.tallestHeight = height;
        step.started = true;
    } else {
        step.lineWidth += outer;
        if (step.tallest < 0 || height > step.tallestHeight) {
            step.tallest = index;
            step.tallestHeight = height;
        }
    }
    return step;
}

FloatContext UIFlowCache::floatContext(const UIWidget& parent, const UIWidget& widget, uint8_t side)
{
    const auto position = static_cast<size_t>(extendTo(parent, widget, m_floatSteps, false, &UIFlowCache::advanceFloat));
    FloatContext context;
    if (position == 0)
        return context;
    const FloatStep& step = m_floatSteps[position - 1];
    const UIWidgetList& children = parent.getChildren();
    const auto at = [&children](int32_t index) { return index < 0 ? nullptr : children[static_cast<size_t>(index)]; };
    context.lastNonFloat = at(step.lastNonFloat);
    context.lastLeftFloat = at(step.lastLeftFloat);
    context.lastRightFloat = at(step.lastRightFloat);
    context.lastNonFloatIndex = step.lastNonFloat;
    context.lastLeftFloatIndex = step.lastLeftFloat;
    context.lastRightFloatIndex = step.lastRightFloat;
    if (side == 0)
        context.lastFloatOnSide = context.lastNonFloat;
    else if (side == 1)
        context.lastFloatOnSide = context.lastLeftFloat;
    else if (side == 2)
        context.lastFloatOnSide = context.lastRightFloat;
    else {
        // A float kind outside the known ones is its own side: looked up
        // directly, as nothing of the flow asks for it.
        for (size_t index = position; index-- > 0;) {
            const UIWidgetPtr& child = children[index];
            if (!HtmlFlow::isOutOfFlow(*child) && HtmlFlow::physicalFloatSide(child->getFloat()) == side) {
                context.lastFloatOnSide = child;
                break;
            }
        }
    }
    context.lineWidth = static_cast<int32_t>(std::clamp<int64_t>(step.lineWidth, 0, INT32_MAX));
    context.tallestOnLine = at(step.tallest);
    context.hasLeftFloat = context.lastLeftFloat != nullptr;
    context.hasRightFloat = context.lastRightFloat != nullptr;
    return context;
}

bool UIFlowCache::startsNewLine(const UIWidget& parent, const UIWidget& widget, int available, UIWidgetPtr& previousLine)
{
    previousLine = nullptr;
    if (available != m_lineAvailable) {
        m_lineSteps.clear();
        m_lineAvailable = available;
    }
    const auto advance = [available](const LineStep& before, const UIWidgetPtr& child, int32_t index) { return advanceLine(before, child, index, available); };
    const auto position = static_cast<size_t>(extendTo(parent, widget, m_lineSteps, true, advance));
    // Only an in-flow inline box can open a line; the walk passes any other.
    if (position >= m_lineSteps.size() || !HtmlFlow::isInFlowNonFloat(widget) || !HtmlFlow::isInlineLevel(widget.getDisplay()))
        return false;
    const LineStep& step = m_lineSteps[position];
    if (!step.started || step.lineBefore < 0)
        return false;
    previousLine = parent.getChildren()[static_cast<size_t>(step.lineBefore)];
    return true;
}

int32_t UIFlowCache::inlineBoxCount(const UIWidget& parent)
{
    if (m_inlineBoxes < 0) {
        const auto& children = parent.getChildren();
        m_inlineBoxes = static_cast<int32_t>(std::ranges::count_if(children, [](const UIWidgetPtr& child) {
            return HtmlFlow::isInFlowNonFloat(*child) && HtmlFlow::isInlineLevel(child->getDisplay());
        }));
    }
    return m_inlineBoxes;
}

void UIFlowCache::childChanged(const UIWidget& parent, const UIWidget& child, bool kind)
{
    if (kind)
        m_inlineBoxes = -1;
    const int32_t slot = child.m_flowSlot;
    const UIWidgetList& children = parent.getChildren();
    if (slot < 0 || static_cast<size_t>(slot) >= children.size() || children[static_cast<size_t>(slot)].get() != &child)
        return;
    cutFrom(static_cast<size_t>(slot));
}

void UIFlowCache::cutFrom(size_t position)
{
    m_lines.cutFrom(position);
    if (m_floatSteps.size() > position)
        m_floatSteps.resize(position);
    if (m_lineSteps.size() > position)
        m_lineSteps.resize(position);
}

void UIFlowCache::childrenChangedFrom(size_t position)
{
    m_inlineBoxes = -1;
    m_flowPendingPrefix = std::min(m_flowPendingPrefix, position);
    cutFrom(position);
}

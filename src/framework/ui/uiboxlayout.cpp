#include "uiboxlayout.h"

#include <algorithm>
#include <limits>
#include <string_view>
#include <utility>

#include <framework/qvml/qvmlnode.h>

#include "uifitchildren.h"
#include "uiwidget.h"

namespace
{
    // A stretch of one axis: its first and last pixel and its length.
    struct AxisSpan
    {
        int start;
        int end;
        int extent;
    };

    // The space before and after something on one axis.
    struct AxisGap
    {
        int before;
        int after;
    };
}

UIBoxLayout::UIBoxLayout(UIWidgetPtr parentWidget, Axis axis) : UILayout(std::move(parentWidget)), m_axis(axis) {}

void UIBoxLayout::applyStyle(const QVMLNodePtr& styleNode)
{
    const std::string_view alignTag = m_axis == Axis::Horizontal ? "align-right" : "align-bottom";
    for (const QVMLNodePtr& node : styleNode->children()) {
        if (node->tag() == "spacing")
            setSpacing(node->value<int>());
        else if (node->tag() == "fit-children")
            setFitChildren(node->value<bool>());
        else if (node->tag() == alignTag)
            setAlignToEnd(node->value<bool>());
    }
}

void UIBoxLayout::setSpacing(int spacing)
{
    m_spacing = static_cast<int8_t>(std::clamp<int>(spacing, std::numeric_limits<int8_t>::min(), std::numeric_limits<int8_t>::max()));
    update();
}

void UIBoxLayout::setFitChildren(bool fitChildren)
{
    m_fitChildren = fitChildren;
    update();
}

void UIBoxLayout::setAlignToEnd(bool alignToEnd)
{
    m_alignToEnd = alignToEnd;
    update();
}

bool UIBoxLayout::internalUpdate()
{
    const UIWidgetPtr parent = m_parentWidget;
    if (!parent)
        return false;

    // "Along" is the axis the children stack on, "across" the other one.
    const bool horizontal = m_axis == Axis::Horizontal;
    const auto along = [horizontal](const Rect& r) {
        return horizontal ? AxisSpan{ r.left(), r.right(), r.width() } : AxisSpan{ r.top(), r.bottom(), r.height() };
    };
    const auto across = [horizontal](const Rect& r) {
        return horizontal ? AxisSpan{ r.top(), r.bottom(), r.height() } : AxisSpan{ r.left(), r.right(), r.width() };
    };
    // A row aligns fixed-size children to its top, bottom or middle; a column
    // only to its left or centre.
    const int alignStartFlag = horizontal ? Fw::AlignTop : Fw::AlignLeft;
    const int alignEndFlag = horizontal ? Fw::AlignBottom : Fw::AlignNone;

    const Rect paddingRect = parent->getPaddingRect();
    const AxisSpan area = along(paddingRect);
    const AxisSpan areaAcross = across(paddingRect);
    const Point& offset = parent->getVirtualOffset();
    int pen = m_alignToEnd ? area.end : area.start;
    int total = 0;
    int placed = 0;
    bool changed = false;

    UIWidgetList children = parent->getChildren();
    if (m_alignToEnd)
        std::reverse(children.begin(), children.end());
    for (const UIWidgetPtr& child : children) {
        if (!child->isExplicitlyVisible())
            continue;
        const AxisGap horizontalMargin{ child->getMarginLeft(), child->getMarginRight() };
        const AxisGap verticalMargin{ child->getMarginTop(), child->getMarginBottom() };
        const AxisGap margin = horizontal ? horizontalMargin : verticalMargin;
        const AxisGap marginAcross = horizontal ? verticalMargin : horizontalMargin;
        const int length = along(child->getRect()).extent;

        if (m_alignToEnd)
            pen -= margin.after + length;
        else
            pen += margin.before;

        int breadth = across(child->getRect()).extent;
        int position = 0;
        if (child->isFixedSize()) {
            const int align = child->getTextAlign();
            if (align & alignStartFlag)
                position = areaAcross.start + marginAcross.before;
            else if (align & alignEndFlag)
                position = std::max(areaAcross.start, areaAcross.end - marginAcross.after - breadth);
            else
                position = std::max(areaAcross.start, areaAcross.start + (areaAcross.extent - breadth - marginAcross.before - marginAcross.after) / 2);
        } else {
            breadth = areaAcross.extent - marginAcross.before - marginAcross.after;
            position = areaAcross.start + (marginAcross.before + marginAcross.after) / 2;
        }

        const Rect rect = horizontal ? Rect(pen - offset.x, position - offset.y, length, breadth) : Rect(position - offset.x, pen - offset.y, breadth, length);
        changed = child->setRect(rect) || changed;

        const int placedLength = along(child->getRect()).extent;
        if (m_alignToEnd)
            pen -= margin.before + m_spacing;
        else
            pen += margin.after + placedLength + m_spacing;
        total += margin.before + placedLength + margin.after + (placed > 0 ? m_spacing : 0);
        ++placed;
    }

    if (m_fitChildren) {
        total += horizontal ? parent->getPaddingLeft() + parent->getPaddingRight() : parent->getPaddingTop() + parent->getPaddingBottom();
        if (total != along(parent->getRect()).extent)
            uifitchildren::resizeLater(parent, horizontal ? total : parent->getWidth(), horizontal ? parent->getHeight() : total);
    }
    return changed;
}

#include "uihorizontallayout.h"

#include <algorithm>
#include <utility>

#include <framework/qvml/qvmlnode.h>

#include "uifitchildren.h"
#include "uiwidget.h"

UIHorizontalLayout::UIHorizontalLayout(UIWidgetPtr parentWidget) : UIBoxLayout(std::move(parentWidget)) {}

void UIHorizontalLayout::applyStyle(const QVMLNodePtr& styleNode)
{
    UIBoxLayout::applyStyle(styleNode);
    for (const QVMLNodePtr& node : styleNode->children())
        if (node->tag() == "align-right")
            setAlignRight(node->value<bool>());
}

void UIHorizontalLayout::setAlignRight(bool alignRight)
{
    m_alignRight = alignRight;
    update();
}

bool UIHorizontalLayout::internalUpdate()
{
    const UIWidgetPtr parent = m_parentWidget;
    if (!parent)
        return false;

    const Rect area = parent->getPaddingRect();
    const Point& offset = parent->getVirtualOffset();
    const int areaHeight = area.height();
    int pen = m_alignRight ? area.right() : area.left();
    int total = 0;
    int placed = 0;
    bool changed = false;

    UIWidgetList children = parent->getChildren();
    if (m_alignRight)
        std::reverse(children.begin(), children.end());
    for (const UIWidgetPtr& child : children) {
        if (!child->isExplicitlyVisible())
            continue;
        const int mt = child->getMarginTop();
        const int mr = child->getMarginRight();
        const int mb = child->getMarginBottom();
        const int ml = child->getMarginLeft();
        const int w = child->getWidth();

        if (m_alignRight)
            pen -= mr + w;
        else
            pen += ml;

        int height = child->getHeight();
        int y = 0;
        if (child->isFixedSize()) {
            const auto align = child->getTextAlign();
            if (align & Fw::AlignTop)
                y = area.top() + mt;
            else if (align & Fw::AlignBottom)
                y = std::max(area.top(), area.bottom() - mb - height);
            else
                y = std::max(area.top(), area.top() + (areaHeight - height - mt - mb) / 2);
        } else {
            height = areaHeight - mt - mb;
            y = area.top() + (mt + mb) / 2;
        }

        changed = child->setRect(Rect(pen - offset.x, y - offset.y, w, height)) || changed;

        if (m_alignRight)
            pen -= ml + m_spacing;
        else
            pen += mr + child->getWidth() + m_spacing;
        total += ml + child->getWidth() + mr + (placed > 0 ? m_spacing : 0);
        ++placed;
    }

    if (m_fitChildren) {
        total += parent->getPaddingLeft() + parent->getPaddingRight();
        if (total != parent->getWidth())
            uifitchildren::resizeLater(parent, total, parent->getHeight());
    }
    return changed;
}

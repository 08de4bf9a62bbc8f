#include "uiverticallayout.h"

#include <algorithm>
#include <utility>

#include <framework/qvml/qvmlnode.h>

#include "uifitchildren.h"
#include "uiwidget.h"

UIVerticalLayout::UIVerticalLayout(UIWidgetPtr parentWidget) : UIBoxLayout(std::move(parentWidget)) {}

void UIVerticalLayout::applyStyle(const QVMLNodePtr& styleNode)
{
    UIBoxLayout::applyStyle(styleNode);
    for (const QVMLNodePtr& node : styleNode->children())
        if (node->tag() == "align-bottom")
            setAlignBottom(node->value<bool>());
}

void UIVerticalLayout::setAlignBottom(bool alignBottom)
{
    m_alignBottom = alignBottom;
    update();
}

bool UIVerticalLayout::internalUpdate()
{
    const UIWidgetPtr parent = m_parentWidget;
    if (!parent)
        return false;

    const Rect area = parent->getPaddingRect();
    const Point& offset = parent->getVirtualOffset();
    const int areaWidth = area.width();
    int pen = m_alignBottom ? area.bottom() : area.top();
    int total = 0;
    int placed = 0;
    bool changed = false;

    UIWidgetList children = parent->getChildren();
    if (m_alignBottom)
        std::reverse(children.begin(), children.end());
    for (const UIWidgetPtr& child : children) {
        if (!child->isExplicitlyVisible())
            continue;
        const int mt = child->getMarginTop();
        const int mr = child->getMarginRight();
        const int mb = child->getMarginBottom();
        const int ml = child->getMarginLeft();
        const int h = child->getHeight();

        if (m_alignBottom)
            pen -= mb + h;
        else
            pen += mt;

        int width = child->getWidth();
        int x = 0;
        if (child->isFixedSize()) {
            x = (child->getTextAlign() & Fw::AlignLeft) ? area.left() + ml : std::max(area.left(), area.left() + (areaWidth - width - ml - mr) / 2);
        } else {
            width = areaWidth - ml - mr;
            x = area.left() + (ml + mr) / 2;
        }

        changed = child->setRect(Rect(x - offset.x, pen - offset.y, width, h)) || changed;

        if (m_alignBottom)
            pen -= mt + m_spacing;
        else
            pen += mb + child->getHeight() + m_spacing;
        total += mt + child->getHeight() + mb + (placed > 0 ? m_spacing : 0);
        ++placed;
    }

    if (m_fitChildren) {
        total += parent->getPaddingTop() + parent->getPaddingBottom();
        if (total != parent->getHeight())
            uifitchildren::resizeLater(parent, parent->getWidth(), total);
    }
    return changed;
}

#include "uigridlayout.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <utility>

#include <framework/qvml/qvmlnode.h>

#include "uifitchildren.h"
#include "uiwidget.h"

namespace
{
    template<typename T>
    T clamped(int value)
    {
        return static_cast<T>(std::clamp<int>(value, std::numeric_limits<T>::min(), std::numeric_limits<T>::max()));
    }
}

UIGridLayout::UIGridLayout(UIWidgetPtr parentWidget) : UILayout(std::move(parentWidget)) {}

void UIGridLayout::applyStyle(const QVMLNodePtr& styleNode)
{
    for (const QVMLNodePtr& node : styleNode->children()) {
        const std::string& tag = node->tag();
        if (tag == "cell-size")
            setCellSize(node->value<Size>());
        else if (tag == "cell-width")
            setCellWidth(node->value<int>());
        else if (tag == "cell-height")
            setCellHeight(node->value<int>());
        else if (tag == "cell-spacing")
            setCellSpacing(node->value<int>());
        else if (tag == "num-columns")
            setNumColumns(node->value<int>());
        else if (tag == "num-lines")
            setNumLines(node->value<int>());
        else if (tag == "auto-spacing")
            setAutoSpacing(node->value<bool>());
        else if (tag == "fit-children")
            setFitChildren(node->value<bool>());
        else if (tag == "flow")
            setFlow(node->value<bool>());
    }
}

void UIGridLayout::setCellSize(const Size& size)
{
    m_cellSize = size;
    update();
}

void UIGridLayout::setCellWidth(int width)
{
    m_cellSize.setWidth(width);
    update();
}

void UIGridLayout::setCellHeight(int height)
{
    m_cellSize.setHeight(height);
    update();
}

void UIGridLayout::setCellSpacing(int spacing)
{
    m_cellSpacing = clamped<uint8_t>(spacing);
    update();
}

void UIGridLayout::setNumColumns(int columns)
{
    m_numColumns = clamped<uint8_t>(columns);
    update();
}

void UIGridLayout::setNumLines(int lines)
{
    m_numLines = clamped<uint16_t>(lines);
    update();
}

void UIGridLayout::setAutoSpacing(bool autoSpacing)
{
    m_autoSpacing = autoSpacing;
    update();
}

void UIGridLayout::setFitChildren(bool fitChildren)
{
    m_fitChildren = fitChildren;
    update();
}

void UIGridLayout::setFlow(bool flow)
{
    m_flow = flow;
    update();
}

bool UIGridLayout::internalUpdate()
{
    const UIWidgetPtr parent = m_parentWidget;
    if (!parent)
        return false;

    const Rect area = parent->getPaddingRect();
    const Point& offset = parent->getVirtualOffset();
    const int areaWidth = area.width();
    const int cellWidth = m_cellSize.width();
    const int cellHeight = m_cellSize.height();
    const UIWidgetList children = parent->getChildren();

    if (m_flow && cellWidth > 0) {
        const int columns = (areaWidth + m_cellSpacing) / (m_cellSpacing + cellWidth);
        if (columns > 0) {
            m_numColumns = clamped<uint8_t>(columns);
            const float lines = std::ceil(static_cast<float>(children.size()) / static_cast<float>(m_numColumns));
            m_numLines = clamped<uint16_t>(static_cast<int>(lines));
        }
    }
    const int columns = m_numColumns > 0 ? m_numColumns : 1;

    int spacing = m_cellSpacing;
    if (m_autoSpacing && columns > 1)
        spacing = (areaWidth - columns * cellWidth) / (columns - 1);

    bool changed = false;
    int placed = 0;
    int lastRow = -1;
    const int limit = m_numColumns * m_numLines;
    for (const UIWidgetPtr& child : children) {
        if (!child->isExplicitlyVisible())
            continue;
        const int row = placed / columns;
        const int column = placed % columns;
        const int x = area.left() + column * (cellWidth + spacing) - offset.x;
        const int y = area.top() + row * (cellHeight + spacing) - offset.y;
        const Rect cell = Rect::fromEdges(x + child->getMarginLeft(), y + child->getMarginTop(), x + cellWidth - child->getMarginRight() - 1,
                                          y + cellHeight - child->getMarginBottom() - 1);
        changed = child->setRect(cell) || changed;
        lastRow = row;
        ++placed;
        if (m_numLines != 0 && placed >= limit)
            break;
    }

    if (m_fitChildren) {
        const int content = (lastRow < 0 ? 0 : cellHeight + lastRow * (cellHeight + spacing)) + parent->getPaddingTop() + parent->getPaddingBottom();
        if (content != parent->getHeight())
            uifitchildren::resizeLater(parent, parent->getWidth(), content);
    }
    return changed;
}

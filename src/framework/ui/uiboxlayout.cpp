#include "uiboxlayout.h"

#include <algorithm>
#include <limits>
#include <utility>

#include <framework/qvml/qvmlnode.h>

UIBoxLayout::UIBoxLayout(UIWidgetPtr parentWidget) : UILayout(std::move(parentWidget)) {}

void UIBoxLayout::applyStyle(const QVMLNodePtr& styleNode)
{
    for (const QVMLNodePtr& node : styleNode->children()) {
        if (node->tag() == "spacing")
            setSpacing(node->value<int>());
        else if (node->tag() == "fit-children")
            setFitChildren(node->value<bool>());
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

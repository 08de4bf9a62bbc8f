// Style application: the evaluated "!" properties, the style passes and the style node.

#include "uiwidget.h"

#include <algorithm>
#include <exception>

#include <fmt/format.h>

#include <framework/qvml/qvmlnode.h>
#include <framework/stdext/logger.h>

#include "uievents.h"
#include "uimanager.h"

void UIWidget::applyStyle(const QVMLNodePtr& styleNode)
{
    if (isDestroyed() || !styleNode || !styleNode->hasChildren())
        return;

    setProp(PropUpdatingStyle, true);
    try {
        // Most styles evaluate nothing: only those that do pay for a copy of
        // the children, which keeps the walk safe from what the scripts run.
        const QVMLNodeList& nodes = styleNode->childNodes();
        const bool evaluates = std::any_of(nodes.begin(), nodes.end(), [](const QVMLNodePtr& node) {
            return !node->isNull() && !node->tag().empty() && node->tag().front() == '!';
        });
        for (const QVMLNodePtr& node : evaluates ? styleNode->children() : QVMLNodeList{}) {
            const std::string& tag = node->tag();
            if (tag.empty() || tag.front() != '!' || !g_lua.isInitialized())
                continue;
            const std::string chunk = fmt::format("@{}: [{}]", node->source(), tag);
            g_lua.evaluateExpression(fmt::format("tostring({})", node->rawValue()), chunk);
            std::string result = g_lua.popString();
            node->setTag(tag.substr(1));
            node->setValue(std::move(result));
        }

        onStyleApply(styleNode->tag(), styleNode);
        uievents::notify(*this, "onStyleApply", styleNode->tag(), styleNode);

        if (hasProp(PropFirstOnStyle) && m_parent && isExplicitlyEnabled() && isExplicitlyVisible() && isFocusable()) {
            const Fw::AutoFocusPolicy policy = m_parent->getAutoFocusPolicy();
            if ((!m_parent->getFocusedChild() && policy == Fw::AutoFocusFirst) || policy == Fw::AutoFocusLast)
                focus();
        }
    } catch (const std::exception& e) {
        g_logger.traceError("failed to apply style to widget '{}': {}", m_id, e.what());
    }
    setProp(PropFirstOnStyle | PropUpdatingStyle, false);
}

void UIWidget::setStyle(std::string_view styleName)
{
    const QVMLNodePtr style = g_ui.getStyle(styleName);
    if (!style) {
        g_logger.traceError("unable to retrieve style '{}': not a defined style", styleName);
        return;
    }
    const QVMLNodePtr copy = style->clone();
    applyStyle(copy);
    m_style = copy;
    setProp(PropStyleShared, false);
    updateStyle();
}

void UIWidget::setStyleFromNode(const QVMLNodePtr& styleNode)
{
    applyStyle(styleNode);
    m_style = styleNode;
    setProp(PropStyleShared, false);
    updateStyle();
}

void UIWidget::setSharedStyleFromNode(const QVMLNodePtr& styleNode)
{
    applyStyle(styleNode);
    m_style = styleNode;
    setProp(PropStyleShared, true);
    updateStyle();
}

QVMLNodePtr UIWidget::getStyle()
{
    // A caller may change the node it is given: it gets the widget's own.
    if (hasProp(PropStyleShared)) {
        m_style = m_style->clone();
        setProp(PropStyleShared, false);
    }
    return m_style;
}

void UIWidget::mergeStyle(const QVMLNodePtr& styleNode)
{
    applyStyle(styleNode);
    // Merging changes the node: a shared one becomes the widget's own first.
    getStyle();
    if (!m_style) {
        // Nothing to merge into: the node becomes the style.
        m_style = styleNode;
    } else if (styleNode) {
        const std::string tag = m_style->tag();
        const std::string source = m_style->source();
        m_style->merge(styleNode);
        m_style->setTag(tag);
        m_style->setSource(source);
    }
    updateStyle();
}

std::string UIWidget::getStyleName() const { return m_style ? m_style->tag() : std::string(); }

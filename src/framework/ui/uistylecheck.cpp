#include "uistylecheck.h"

#include <optional>

#include <fmt/format.h>

#include <framework/qvml/qvmlnode.h>
#include <framework/stdext/logger.h>

#include "uiwidget.h"

namespace
{
    // Markup children that are no property: states, script fields, evaluated
    // values and the style registry's own entries.
    bool isProperty(const QVMLNode& child)
    {
        if (!child.isUnique() || !child.hasTag())
            return false;
        const std::string& tag = child.tag();
        const char first = tag.front();
        return first != '$' && first != '@' && first != '&' && first != '!' && !tag.starts_with("__");
    }

    // "other.bottom" names other; "parent" (fill, centerIn) names parent.
    std::string anchorTarget(const QVMLNode& anchor)
    {
        const std::string& value = anchor.rawValue();
        if (anchor.tag() == "anchors.fill" || anchor.tag() == "anchors.centerIn")
            return value;
        const size_t dot = value.rfind('.');
        return dot == std::string::npos ? std::string() : value.substr(0, dot);
    }

    bool targetExists(const UIWidgetPtr& widget, const std::string& target)
    {
        const UIWidgetPtr parent = widget->getParent();
        // A description without an edge is refused by the style pass itself.
        if (!parent || target.empty() || target == "parent")
            return true;
        if (target == "next")
            return parent->getChildAfter(widget) != nullptr;
        if (target == "prev")
            return parent->getChildBefore(widget) != nullptr;
        return parent->getChildById(target) != nullptr;
    }

    std::string widgetName(const UIWidget& widget, const QVMLNode& node)
    {
        return widget.getId().empty() ? fmt::format("a '{}'", node.tag()) : fmt::format("'{}'", widget.getId());
    }
}

void UIStyleCheck::fileLoaded(const std::string& path)
{
    const std::string prefix = path + ":";
    absl::erase_if(m_said, [&](const std::string& source) { return source.starts_with(prefix); });
}

void UIStyleCheck::checkWidget(UIWidget& widget, const QVMLNode& node, const QVMLNode& style, bool checkAnchors)
{
    // A widget whose script reads its own style knows properties of its own;
    // asked only when a property is unknown to the native passes.
    std::optional<bool> scriptReadsStyle;
    for (const QVMLNodePtr& child : style.childNodes()) {
        if (!isProperty(*child))
            continue;
        const std::string& tag = child->tag();
        if (tag.starts_with("anchors.")) {
            if (checkAnchors && child->rawValue() != "none")
                m_anchors.push_back({ widget.selfPtr(), anchorTarget(*child), child });
            continue;
        }
        if (widget.isStyleProperty(tag))
            continue;
        if (!scriptReadsStyle)
            scriptReadsStyle = widget.hasScriptField("onStyleApply");
        if (*scriptReadsStyle)
            continue;
        const std::string source = child->source();
        if (!firstTime(source))
            continue;
        const QVMLNodePtr own = node.get(tag);
        if (own && own->source() == source)
            g_logger.warning("{}: unknown property '{}' of widget {}", source, tag, widgetName(widget, node));
        else
            g_logger.warning("{}: unknown property '{}' in style '{}'", source, tag, node.tag());
    }
}

void UIStyleCheck::checkAnchors()
{
    std::vector<PendingAnchor> anchors;
    anchors.swap(m_anchors);
    for (const PendingAnchor& anchor : anchors) {
        const UIWidgetPtr widget = anchor.widget.lock();
        if (!widget || widget->isDestroyed() || targetExists(widget, anchor.target))
            continue;
        const std::string source = anchor.node->source();
        if (firstTime(source))
            g_logger.warning("{}: '{}' anchors to '{}', but no widget beside it has that id", source, widget->getId(), anchor.target);
    }
}

bool UIStyleCheck::firstTime(const std::string& source) { return m_said.insert(source).second; }

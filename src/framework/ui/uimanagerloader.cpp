// UI files: their style declarations, their one main widget node with its
// device and system variants, and the widgets built from markup nodes.

#include "uimanager.h"

#include <exception>

#include <fmt/format.h>

#include <framework/core/resourcemanager.h>
#include <framework/luaengine/luainterface.h>
#include <framework/platform/platform.h>
#include <framework/qvml/qvmldocument.h>
#include <framework/qvml/qvmlnode.h>
#include <framework/stdext/exception.h>
#include <framework/stdext/logger.h>

#include "uievents.h"
#include "uiluavalues.h"
#include "uiwidget.h"

namespace
{
    bool isMainWidgetNode(const QVMLNode& node)
    {
        const std::string& tag = node.tag();
        return tag.empty() || (tag.front() != '&' && tag.find('<') == std::string::npos);
    }

    const char* const MultipleMainWidgets = "cannot have multiple main widgets in qvui files";

    // "dir/main.qvui" gives "dir/main.<shortName>"; the extension is what
    // follows the last '.' of the last path element.
    std::string variantBase(const std::string& file, const std::string& shortName)
    {
        const size_t slash = file.rfind('/');
        const size_t dot = file.rfind('.');
        const bool hasExtension = dot != std::string::npos && (slash == std::string::npos || dot > slash);
        return (hasExtension ? file.substr(0, dot) : file) + "." + shortName;
    }
}

QVMLNodePtr UIManager::findMainWidgetNode(const QVMLDocumentPtr& document)
{
    QVMLNodePtr main;
    for (const QVMLNodePtr& node : document->children()) {
        if (!isMainWidgetNode(*node))
            continue;
        if (main)
            throw stdext::exception(MultipleMainWidgets);
        main = node;
    }
    return main;
}

QVMLNodePtr UIManager::readUIDocument(const QVMLDocumentPtr& document)
{
    QVMLNodePtr main;
    for (const QVMLNodePtr& node : document->children()) {
        const std::string& tag = node->tag();
        if (!tag.empty() && tag.front() == '&')
            continue;
        if (tag.find('<') != std::string::npos) {
            importStyleFromQVML(node);
            continue;
        }
        if (main)
            throw stdext::exception(MultipleMainWidgets);
        main = node;
    }
    copyVariables(document);
    return main;
}

QVMLNodePtr UIManager::loadVariantUI(const std::string& file, const std::string& shortName, std::string_view kind)
{
    const std::string path = ResourceManager::guessFilePath(variantBase(file, shortName), "qvui");
    // Most files have no variant: asking first spares every loadUI two
    // thrown exceptions (and a trace line, which the log never keeps).
    if (!g_resources.fileExists(path))
        return nullptr;
    const QVMLDocumentPtr document = QVMLDocument::parse(path, m_globalVariables);
    g_logger.info("Found {} style '{}' for '{}'", kind, shortName, file);
    importStylesFromDocument(document);
    return findMainWidgetNode(document);
}

QVMLNodePtr UIManager::loadDeviceUI(const std::string& file, int deviceType)
{
    return loadVariantUI(file, g_platform.getDeviceShortName(static_cast<Platform::DeviceType>(deviceType)), "device");
}

QVMLNodePtr UIManager::loadOsUI(const std::string& file, int operatingSystem)
{
    return loadVariantUI(file, g_platform.getOsShortName(static_cast<Platform::OperatingSystem>(operatingSystem)), "os");
}

UIWidgetPtr UIManager::loadUI(const std::string& file, const UIWidgetPtr& parent)
{
    try {
        const std::string path = ResourceManager::guessFilePath(file, "qvui");
        m_styleCheck.fileLoaded(path);
        QVMLNodePtr main = readUIDocument(QVMLDocument::parse(path, m_globalVariables));

        // The system's variant wins over the device's, which wins over the file's own.
        try {
            if (QVMLNodePtr node = loadDeviceUI(file, g_platform.getDevice().type))
                main = std::move(node);
        } catch (const std::exception& e) {
            g_logger.log(Fw::LogTrace, fmt::format("No device ui found for '{}', reason: '{}'", file, e.what()));
        }
        try {
            if (QVMLNodePtr node = loadOsUI(file, g_platform.getDevice().os))
                main = std::move(node);
        } catch (const std::exception& e) {
            g_logger.log(Fw::LogTrace, fmt::format("No os ui found for '{}', reason: '{}'", file, e.what()));
        }

        if (!main) {
            g_logger.debug("Failed to load a widget from '{}'", file);
            return nullptr;
        }
        m_buildingFileWidget = true;
        struct Reset
        {
            bool& flag;
            ~Reset() { flag = false; }
        } reset{ m_buildingFileWidget };
        return createWidgetFromQVML(main, parent);
    } catch (const std::exception& e) {
        g_logger.error("Failed to load UI from '{}': {}", file, e.what());
        return nullptr;
    }
}

UIWidgetPtr UIManager::loadUIFromString(const std::string& text, const UIWidgetPtr& parent)
{
    try {
        const QVMLNodePtr main = readUIDocument(QVMLDocument::parseText(text, "(string)", m_globalVariables));
        return main ? createWidgetFromQVML(main, parent) : nullptr;
    } catch (const std::exception& e) {
        g_logger.error("Failed to load UI from string: {}", e.what());
        return nullptr;
    }
}

UIWidgetPtr UIManager::createWidget(const std::string& styleName, const UIWidgetPtr& parent)
{
    try {
        return createWidgetFromQVML(QVMLNode::create(styleName), parent);
    } catch (const std::exception& e) {
        g_logger.error("Failed to create widget from style '{}': {}", styleName, e.what());
        return nullptr;
    }
}

QVMLNodePtr UIManager::sharedStyleOf(const QVMLNodePtr& base, const std::string& name)
{
    SharedStyle& known = m_sharedStyles[name];
    if (known.base == base)
        return known.style;
    QVMLNodePtr style = base->clone();
    style->merge(QVMLNode::create(name));
    // Evaluated properties are rewritten in the node when applied, and child
    // widget nodes are taken out of it.
    bool shareable = true;
    for (std::vector<const QVMLNode*> stack{ style.get() }; shareable && !stack.empty();) {
        const QVMLNode* current = stack.back();
        stack.pop_back();
        for (const QVMLNodePtr& child : current->childNodes()) {
            shareable = shareable && !(child->tag().starts_with('!')) && (current != style.get() || child->isUnique());
            stack.push_back(child.get());
        }
    }
    known = { base, shareable ? std::move(style) : nullptr };
    return known.style;
}

UIWidgetPtr UIManager::createWidgetFromQVML(const QVMLNodePtr& node, const UIWidgetPtr& parent)
{
    // A style that lists a widget of its own kind (directly or through others)
    // would build forever; no real window nests this deep.
    constexpr uint16_t MaxWidgetDepth = 256;
    if (m_creationDepth >= MaxWidgetDepth)
        throw stdext::exception(fmt::format("'{}' nests widgets deeper than {} levels; does a style hold a widget of its own kind?", node->tag(), MaxWidgetDepth));
    struct DepthScope
    {
        uint16_t& depth;
        explicit DepthScope(uint16_t& d) : depth(d) { ++depth; }
        ~DepthScope() { --depth; }
        DepthScope(const DepthScope&) = delete;
        DepthScope& operator=(const DepthScope&) = delete;
    } scope(m_creationDepth);
    const bool outermost = m_creationDepth == 1;
    if (outermost)
        m_styleCheck.discardAnchors();

    const QVMLNodePtr base = getStyle(node->tag());
    if (!base)
        throw stdext::exception(fmt::format("'{}' is not a defined style", node->tag()));
    // A node that only names its style (a widget made by name) adds nothing
    // to it: such widgets share one copy until one changes its own.
    const bool byNameAlone = !node->hasChildren() && node->source().empty();
    QVMLNodePtr style = byNameAlone ? sharedStyleOf(base, node->tag()) : nullptr;
    const bool shared = style != nullptr;
    if (!shared) {
        style = base->clone();
        style->merge(node);
    }

    const std::string className = style->valueAt("__class");
    const UIWidgetPtr widget = g_lua.callGlobalField<UIWidgetPtr>(className, "create");
    if (!widget)
        throw stdext::exception(fmt::format("unable to create widget of type '{}'", className));

    if (parent) {
        const int32_t index = parent->getInsertionIndex();
        if (index >= 0) {
            parent->insertChild(index, widget);
            parent->setInsertionIndex(-1);
        } else {
            parent->addChild(widget);
        }
    }

    uievents::notify(*widget, "onCreate");
    if (shared)
        widget->setSharedStyleFromNode(style);
    else
        widget->setStyleFromNode(style);
    m_styleCheck.checkWidget(*widget, *node, *style, !outermost || m_buildingFileWidget);

    // The style keeps its properties; its child widget nodes become widgets.
    for (const QVMLNodePtr& child : style->children()) {
        if (child->isUnique())
            continue;
        createWidgetFromQVML(child, widget);
        style->removeChild(child);
    }

    uievents::notify(*widget, "onSetup");
    if (outermost)
        m_styleCheck.checkAnchors();
    return widget;
}

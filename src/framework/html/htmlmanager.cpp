#include "htmlmanager.h"

#include <optional>

#include <framework/core/resourcemanager.h>
#include <framework/html/cssparser.h>
#include <framework/html/htmlcascade.h>
#include <framework/html/htmlcascadetargets.h>
#include <framework/html/htmlelementtext.h>
#include <framework/html/htmlinheritance.h>
#include <framework/html/htmllayouttasks.h>
#include <framework/html/htmlparser.h>
#include <framework/html/htmlserializer.h>
#include <framework/html/htmlstyle.h>
#include <framework/html/htmlstyleapplication.h>
#include <framework/html/htmlwidgetbridge.h>
#include <framework/html/htmlwidgetfactory.h>
#include <framework/html/initorder.h>
#include <framework/stdext/logger.h>
#include <framework/stdext/string.h>
#include <framework/ui/uihtmlbridge.h>
#include <framework/ui/uihtmllayout.h>
#include <framework/ui/uiluavalues.h>
#include <framework/ui/uimanager.h>
#include <framework/ui/uiwidget.h>

HtmlManager g_html BRISQUEL_INIT_ORDER(InitOrder::Html);

namespace
{
    HtmlWidgetBridge bridge;

    std::string modulePrefix(const std::string& moduleName) { return "/modules/" + moduleName + "/"; }

    // The file's text, or nothing with the reason logged.
    std::optional<std::string> readFile(const std::string& path, const std::string& what)
    {
        try {
            return g_resources.readFileContents(path);
        } catch (const std::exception& e) {
            g_logger.error("unable to read the {} '{}': {}", what, path, e.what());
            return std::nullopt;
        }
    }
}

void HtmlManager::init()
{
    UIHtmlBridge::install(&bridge);
    HtmlNode::setWidgetChildrenHook([](const UIWidgetPtr& widget) { widget->updateHtmlId(); });
    htmllayout::installTasks();
}

void HtmlManager::terminate()
{
    std::vector<uint32_t> ids;
    for (const auto& [id, document] : m_documents)
        ids.push_back(id);
    for (const uint32_t id : ids)
        destroy(id);
    m_globalStyleSheets.clear();
    g_htmlLayout.terminate();
    htmllayout::uninstallTasks();
    if (UIHtmlBridge::get() == &bridge)
        UIHtmlBridge::install(nullptr);
    HtmlNode::setWidgetChildrenHook(nullptr);
}

uint32_t HtmlManager::load(const std::string& moduleName, const std::string& path, UIWidgetPtr parent)
{
    const std::string fileName = modulePrefix(moduleName) + path;
    const std::optional<std::string> text = readFile(fileName, "HTML document");
    if (!text)
        return 0;
    return loadText(moduleName, *text, std::move(parent));
}

uint32_t HtmlManager::loadText(const std::string& moduleName, std::string_view text, UIWidgetPtr parent)
{
    HtmlNodePtr root = parseHtml(text);
    if (root->getChildren().empty())
        return 0;
    if (!parent)
        parent = g_ui.getRootWidget();

    if (!htmlwidgetfactory::canCreateGenericWidgets() && htmlwidgetfactory::hasHtmlContent(*root)) {
        // Said once here rather than once per element by the widget factory:
        // without its base style not one element of the page can be shown.
        g_logger.error("[{}] the HTML page gets no widgets: the widget style 'UIHTML' is not loaded (the work directory's "
                       "\"html\" module provides it; load that module before any page)",
                       moduleName);
        return 0;
    }

    const uint32_t id = ++m_lastDocumentId;
    HtmlDocument& document = m_documents[id];
    document.root = std::move(root);
    document.moduleName = moduleName;
    processDocument(document, parent, moduleName, id);
    return id;
}

UIWidgetPtr HtmlManager::processDocument(HtmlDocument& document, const UIWidgetPtr& parent, const std::string& moduleName, uint32_t documentId)
{
    const bool isFragment = document.fragment != nullptr;
    const HtmlNodePtr top = isFragment ? document.fragment : document.root;
    // Only a document loaded from its module runs scripts and reads linked
    // files: HTML added later by scripts may carry outside text.
    const bool trusted = !isFragment;
    const HtmlNodePtr parentNode = parent ? parent->getHtmlNode() : nullptr;
    const int32_t insertPosition = parent ? parent->getInsertionIndex() : -1;

    std::vector<UIWidgetPtr> created;
    // Every inherited value of this load is handed down in one pass at the end.
    HtmlInheritance inheritance;
    UIWidgetPtr documentWidget;
    std::string scriptText;
    std::string scriptHtml;
    const HtmlNodeList topNodes = top->getChildren();
    for (const HtmlNodePtr& node : topNodes) {
        const std::string& tag = node->getTag();
        if (!node->isElement())
            continue;
        if (tag == "style") {
            document.styleSheets.push_back(css::parse(node->getTextContent()));
        } else if (tag == "link") {
            if (!node->hasAttribute("href"))
                continue;
            if (!trusted) {
                g_logger.warning("[{}] a link element in HTML added by a script is ignored", moduleName);
                continue;
            }
            // An unreadable sheet is left out; the document is built without it.
            if (const auto css = readFile(modulePrefix(moduleName) + node->getAttribute("href"), "style sheet"))
                document.styleSheets.push_back(css::parse(*css));
        } else if (tag == "script") {
            if (!trusted) {
                g_logger.warning("[{}] a script element in HTML added by a script is ignored", moduleName);
                continue;
            }
            scriptText = node->getText();
            scriptHtml = serializeHtml(*node);
        } else if (tag == "html") {
            const HtmlNodeList children = node->getChildren();
            for (const HtmlNodePtr& child : children) {
                if (isFragment && parentNode) {
                    child->editInheritedStyles() = parentNode->getInheritedStyles();
                    for (const auto& [bucket, values] : parentNode->getInheritedStyles()) {
                        for (const auto& [property, value] : values) {
                            auto& entries = child->editStyles()[bucket];
                            const auto found = entries.find(property);
                            if (found != entries.end() && !htmlstyle::canInherit(found->second))
                                continue;
                            entries[property] = HtmlStyleEntry{ value, parent->getId(), false, false };
                            inheritance.handDown(*child, parent->getId(), bucket, property, value);
                        }
                    }
                }
                if (UIWidgetPtr widget = htmlwidgetfactory::createHtmlWidget(child, parent, documentId, moduleName, created))
                    documentWidget = std::move(widget);
            }
        }
    }
    if (!documentWidget)
        return nullptr;

    if (!scriptText.empty())
        documentWidget->callLuaField("__scriptHtml", moduleName, scriptText, scriptHtml);

    if (isFragment && parentNode) {
        const HtmlNodePtr& node = documentWidget->getHtmlNode();
        if (insertPosition < 0)
            parentNode->appendChild(node);
        else
            parentNode->insertChild(node, static_cast<size_t>(std::max(insertPosition - 1, 0)));
        // The ids were checked before the fragment joined the document: check them again in it.
        for (const UIWidgetPtr& widget : created)
            if (!widget->isDestroyed() && widget->getHtmlNode() && !widget->getHtmlNode()->getAttribute("id").empty())
                widget->updateHtmlId();
    }

    // Found once for every sheet: applying sheets changes neither widgets nor the tree.
    const HtmlCascadeTargets targets(document.root);
    for (const css::StyleSheet& sheet : m_globalStyleSheets)
        htmlcascade::applyStyleSheet(*document.root, sheet, inheritance, targets);
    for (const css::StyleSheet& sheet : document.styleSheets)
        htmlcascade::applyStyleSheet(*document.root, sheet, inheritance, targets);

    for (const UIWidgetPtr& widget : created) {
        if (widget->isDestroyed() || !widget->getHtmlNode())
            continue;
        const HtmlNodePtr element = widget->getHtmlNode();
        htmlstyleapplication::applyHtmlStyles(widget, *element, document.radioGroups, moduleName, inheritance);
        widget->scheduleHtmlTask(UIWidget::PropHtmlFlowPending);
        std::map<std::string, std::string> attributes;
        for (const auto& [name, value] : element->getAttributes())
            attributes[name] = value;
        widget->callLuaField("onCreateByHTML", element->getTag(), attributes, moduleName, HtmlElementText(*element));
    }
    // Nodes that took no turn above (no widget of this load) take their values now.
    inheritance.receiveBelow(*document.root);
    if (isFragment)
        inheritance.receiveBelow(*top);

    if (isFragment && !documentWidget->isDestroyed())
        documentWidget->refreshHtmlAncestors(insertPosition >= 0);
    return documentWidget;
}

UIWidgetPtr HtmlManager::createWidgetFromHTML(const std::string& html, const UIWidgetPtr& parent, uint32_t documentId)
{
    const HtmlDocument* stored = findDocument(documentId);
    if (!stored)
        return nullptr;
    std::string text = html;
    stdext::trim(text);
    if (!text.starts_with("<html>"))
        text = "<html>" + text + "</html>";

    HtmlDocument copy;
    copy.fragment = parseHtml(text);
    if (!htmlwidgetfactory::canCreateGenericWidgets() && htmlwidgetfactory::hasHtmlContent(*copy.fragment)) {
        g_logger.error("[{}] the HTML gets no widgets: the widget style 'UIHTML' is not loaded", stored->moduleName);
        return nullptr;
    }
    copy.root = stored->root;
    copy.moduleName = stored->moduleName;
    copy.styleSheets = stored->styleSheets;
    copy.radioGroups = stored->radioGroups;
    const std::string moduleName = copy.moduleName;
    return processDocument(copy, parent, moduleName, documentId);
}

void HtmlManager::destroy(uint32_t documentId)
{
    const auto found = m_documents.find(documentId);
    if (found == m_documents.end())
        return;
    // Taken out first: a widget's destroy hook may reach the manager again.
    HtmlDocument document = std::move(found->second);
    m_documents.erase(found);

    // Every top-level html element made widgets, not only the first.
    UIWidgetList widgets;
    for (const HtmlNodePtr& html : document.root->getChildren()) {
        if (!html->isElement() || html->getTag() != "html")
            continue;
        for (const HtmlNodePtr& child : html->getChildren())
            if (child->getWidget())
                widgets.push_back(child->getWidget());
    }
    for (const UIWidgetPtr& widget : widgets)
        if (!widget->isDestroyed())
            widget->destroy();
    for (const auto& [name, group] : document.radioGroups)
        if (group && !group->isDestroyed())
            group->destroy();
}

void HtmlManager::addGlobalStyle(const std::string& path)
{
    if (const auto text = readFile(path, "style sheet"))
        m_globalStyleSheets.push_back(css::parse(*text));
}

UIWidgetPtr HtmlManager::getRootWidget(uint32_t documentId)
{
    const HtmlDocument* document = findDocument(documentId);
    if (!document)
        return nullptr;
    const HtmlNodePtr node = document->root->querySelector("html > :first");
    return node ? node->getWidget() : nullptr;
}

HtmlDocument* HtmlManager::findDocument(uint32_t documentId)
{
    const auto found = m_documents.find(documentId);
    return found != m_documents.end() ? &found->second : nullptr;
}

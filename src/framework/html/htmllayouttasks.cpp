#include "htmllayouttasks.h"

#include <optional>
#include <string>

#include <framework/ui/uiflexlayout.h>
#include <framework/ui/uihtmlflow.h>
#include <framework/ui/uihtmllayout.h>
#include <framework/ui/uiwidget.h>

#include "htmllayoutflow.h"
#include "htmllayoutsize.h"
#include "htmlnode.h"
#include "htmltable.h"

void htmllayout::runSizeTask(UIWidget& widget) { updateHtmlSize(widget); }

void htmllayout::runFlowTask(UIWidget& widget) { updateHtmlFlow(widget); }

void htmllayout::installTasks()
{
    g_htmlLayout.setTasks({ &runSizeTask, &runFlowTask });
    UIFlexLayout::setWidgetPass([](const UIWidgetPtr& widget) {
        if (widget->isOnHtml()) {
            updateHtmlSize(*widget);
            return;
        }
        // Widgets outside documents only lay out their own flex content.
        if (HtmlFlow::isFlexContainer(widget->getDisplay()))
            UIFlexLayout::layoutFlex(widget);
    });
    UIFlexLayout::setDeclaredStyle([](const UIWidgetPtr& widget, std::string_view name) -> std::optional<std::string> {
        const HtmlNodePtr& node = widget->getHtmlNode();
        if (!node)
            return std::nullopt;
        return node->getStyle(name);
    });
    HtmlTable::setNodeLookup([](const UIWidget& widget) { return widget.getHtmlNode(); });
}

void htmllayout::uninstallTasks()
{
    g_htmlLayout.setTasks({});
    UIFlexLayout::setWidgetPass(nullptr);
    UIFlexLayout::setDeclaredStyle(nullptr);
    HtmlTable::setNodeLookup(nullptr);
}

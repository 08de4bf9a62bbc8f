#pragma once

#include <framework/ui/uihtmlbridge.h>

class HtmlNode;

// The HTML layer's side of the widget bridge: documents through `g_html`,
// queries and the node tree through the widgets' nodes.
class HtmlWidgetBridge : public UIHtmlBridge
{
public:
    UIWidgetPtr createWidgetFromHtml(const std::string& html, const UIWidgetPtr& parent, uint32_t documentId) override;
    UIWidgetList querySelectorAll(UIWidget& widget, std::string_view selector) override;
    UIWidgetPtr querySelector(UIWidget& widget, std::string_view selector) override;
    void updateHtmlId(UIWidget& widget) override;
    void attachChildNode(UIWidget& parent, UIWidget& child, int32_t index) override;
    void detachChildNode(UIWidget& parent, UIWidget& child) override;
    void recordStyle(UIWidget& widget, const std::string& property, const std::string& value) override;
    void releaseWidget(UIWidget& widget) override;
    std::string getNodeStyle(const UIWidget& widget, std::string_view property) override;
    bool isTextNode(const UIWidget& widget) override;
    std::pair<bool, bool> getBoundarySpaces(const UIWidget& widget, std::string_view text) override;
    std::optional<std::string> inheritText(UIWidget& widget) override;

    // A text node, or an element whose "display" is empty or inline-something.
    static bool isInlineHtmlNode(const HtmlNode& node);
};

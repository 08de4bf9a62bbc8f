#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "uideclarations.h"

class UIWidget;

// What widgets need of the HTML layer above them: documents, node queries
// and the node tree kept beside the widget tree. The HTML layer installs its
// implementation at start-up; without one every operation gives its empty result.
class UIHtmlBridge
{
public:
    virtual ~UIHtmlBridge() = default;

    static void install(UIHtmlBridge* bridge) { s_bridge = bridge; }
    static UIHtmlBridge* get() { return s_bridge; }

    virtual UIWidgetPtr createWidgetFromHtml(const std::string& html, const UIWidgetPtr& parent, uint32_t documentId) = 0;
    virtual UIWidgetList querySelectorAll(UIWidget& widget, std::string_view selector) = 0;
    virtual UIWidgetPtr querySelector(UIWidget& widget, std::string_view selector) = 0;
    // The widget's HTML id and, from its element's "id", its widget id.
    virtual void updateHtmlId(UIWidget& widget) = 0;
    // The node tree follows the widget tree: `index` is 0-based, -1 appends.
    virtual void attachChildNode(UIWidget& parent, UIWidget& child, int32_t index) = 0;
    virtual void detachChildNode(UIWidget& parent, UIWidget& child) = 0;
    // Records a CSS length set by a script on the element, so later style passes see it.
    virtual void recordStyle(UIWidget& widget, const std::string& property, const std::string& value) = 0;
    // Cuts the element's link back to a widget that is being destroyed.
    virtual void releaseWidget(UIWidget& widget) = 0;
    // What the text code asks of a widget's node: a style value ("" when
    // none), whether it is a text node, and whether the text's leading and
    // trailing white space meet inline neighbours (and so survive as a space).
    virtual std::string getNodeStyle(const UIWidget& widget, std::string_view property) = 0;
    virtual bool isTextNode(const UIWidget& widget) = 0;
    virtual std::pair<bool, bool> getBoundarySpaces(const UIWidget& widget, std::string_view text) = 0;
    // The text content of the widget's node for a style that asks to inherit
    // it; when the node's first child is bound text, the binding is handed to
    // the widget's script first, as bound attributes are. None without a node.
    virtual std::optional<std::string> inheritText(UIWidget& widget) = 0;

private:
    static inline UIHtmlBridge* s_bridge = nullptr;
};

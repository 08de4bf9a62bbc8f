// Style property values fuzz target. Each input line is one property: its first byte
// picks the tag, the rest is the value. Invariants: a bad value is a markup or cast
// error and nothing else; stored values keep their ranges whatever the text.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include <framework/core/eventdispatcher.h>
#include <framework/qvml/qvmlexception.h>
#include <framework/qvml/qvmlnode.h>
#include <framework/stdext/exception.h>
#include <framework/stdext/logger.h>
#include <framework/ui/uianchorlayout.h>
#include <framework/ui/uimanager.h>
#include <framework/ui/uiwidget.h>

namespace
{
    constexpr std::string_view Tags[] = {
        "background-draw-order", "color", "shader", "x", "y", "pos", "width", "height", "min-width", "max-height", "rect",
        "background", "background-offset", "background-size", "icon-offset", "icon-rect", "icon-align", "opacity", "rotation",
        "enabled", "visible", "click-sound", "visibility", "auto-focus", "pointer-events", "size", "min-size", "max-size",
        "border", "border-width", "border-width-top", "border-color", "top", "left", "display", "flex-direction", "flex-flow",
        "justify-content", "align-items", "gap", "row-gap", "flex", "flex-grow", "flex-shrink", "flex-basis", "order",
        "align-self", "overflow", "position", "float", "justify-items", "line-height", "margin-top", "margin", "padding",
        "padding-left", "layout", "anchors.left", "anchors.fill", "anchors.centerIn", "text-draw-order",
    };
    constexpr size_t TagCount = sizeof(Tags) / sizeof(Tags[0]);

    bool rangesHold(const UIWidget& w)
    {
        return w.getOpacity() >= 0 && w.getOpacity() <= 1 && w.getRowGap() >= 0 && w.getColumnGap() >= 0 && w.getFlexGrow() >= 0 &&
               w.getFlexShrink() >= 0 && w.getBackgroundDrawOrder() <= 4 && w.getTextDrawOrder() <= 4;
    }
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const bool ready = [] {
        g_logger.setLevel(Fw::LogFatal);
        g_dispatcher.init();
        g_ui.init();
        return true;
    }();
    (void)ready;

    const auto parent = std::make_shared<UIWidget>();
    parent->setLayout(std::make_shared<UIAnchorLayout>(parent));
    const auto widget = std::make_shared<UIWidget>();
    parent->addChild(widget);

    auto style = QVMLNode::create("Style", true);
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    size_t start = 0;
    while (start < text.size()) {
        const size_t end = std::min(text.find('\n', start), text.size());
        const std::string_view line = text.substr(start, end - start);
        start = end + 1;
        if (line.empty())
            continue;
        // Printable tag letters from 'A' keep the seeds readable.
        const auto pick = static_cast<unsigned char>(static_cast<unsigned char>(line.front()) - 'A');
        auto property = QVMLNode::create(std::string(Tags[pick % TagCount]));
        property->setValue(std::string(line.substr(1)));
        style->addChild(property);
    }

    for (int application = 0; application < 2; ++application) {
        try {
            widget->parseBaseStyle(style);
        } catch (const QVMLException&) {
        } catch (const stdext::exception&) {
        }
        if (!rangesHold(*widget))
            std::abort();
    }
    g_dispatcher.poll();
    parent->destroy();
    g_dispatcher.poll();
    return 0;
}

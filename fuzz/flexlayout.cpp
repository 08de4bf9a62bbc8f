// Flex and table layouts from bytes: any tree of containers, items, table
// parts and cells, with any sizes, factors, spans, margins, limits and
// alignments, is laid out without a crash, a hang or a widget left behind.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include <sanitizer/lsan_interface.h>

#include <absl/container/flat_hash_map.h>

#include <framework/core/eventdispatcher.h>
#include <framework/html/htmltable.h>
#include <framework/luaengine/luainterface.h>
#include <framework/luafunctions/frameworkbindings.h>
#include <framework/stdext/logger.h>
#include <framework/ui/uiflexlayout.h>
#include <framework/ui/uimanager.h>
#include <framework/ui/uiwidget.h>

namespace
{
    class ByteReader
    {
    public:
        ByteReader(const uint8_t* data, size_t size) : m_data(data), m_size(size) {}
        bool empty() const { return m_offset >= m_size; }
        uint8_t byte() { return empty() ? 0 : m_data[m_offset++]; }
        int32_t number()
        {
            // Mostly small values, now and then a huge one: sixteen million
            // pixels, a thousand of which overflow 32 bits when summed.
            const uint8_t kind = byte();
            if (kind < 200)
                return static_cast<int32_t>(byte()) - 20;
            int32_t value = 0;
            for (int i = 0; i < 3; ++i)
                value = (value << 8) | byte();
            return kind & 1 ? -value : value;
        }
        std::string length()
        {
            switch (byte() % 5) {
                case 0: return "auto";
                case 1: return "fit-content";
                case 2: return std::to_string(number()) + "%";
                case 3: return std::to_string(number()) + "em";
                default: return std::to_string(number()) + "px";
            }
        }

    private:
        const uint8_t* m_data;
        size_t m_size;
        size_t m_offset{ 0 };
    };

    constexpr size_t MaxWidgets = 400;

    // The span attributes of the cells of the current input.
    absl::flat_hash_map<const UIWidget*, HtmlNodePtr> s_nodes;

    void configure(UIWidget& widget, ByteReader& in)
    {
        widget.setCssDimension(true, in.length());
        widget.setCssDimension(false, in.length());
        const uint8_t flags = in.byte();
        if (flags & 1)
            widget.setDisplay(in.byte() & 1 ? Css::DisplayFlex : Css::DisplayInlineFlex);
        if (flags & 2)
            widget.setPositionType(static_cast<Css::PositionType>(in.byte() % 3));
        if (flags & 4)
            widget.setDisplay(Css::DisplayNone);
        widget.setFlexDirection(in.byte() % 4);
        widget.setFlexWrap(in.byte() % 3);
        widget.setJustifyContent(in.byte() % 7);
        widget.setAlignItems(in.byte() % 6);
        widget.setAlignContent(in.byte() % 8);
        widget.setAlignSelf(in.byte() % 7);
        widget.setGap(in.number(), in.number());
        widget.setOrder(in.number());
        widget.setFlexGrow(static_cast<float>(in.number()) / 4.0f);
        widget.setFlexShrink(static_cast<float>(in.number()) / 4.0f);
        widget.setFlexBasis(static_cast<Css::FlexBasisKind>(in.byte() % 4), static_cast<float>(in.number()));
        if (flags & 8) {
            widget.setMarginLeft(in.number());
            widget.setMarginRight(in.number());
            widget.setMarginTop(in.number());
            widget.setMarginBottom(in.number());
        }
        if (flags & 16) {
            widget.setMarginLeftAuto();
            widget.setMarginBottomAuto();
        }
        if (flags & 32) {
            widget.setPaddingLeft(in.number());
            widget.setPaddingTop(in.number());
            widget.setBorderWidth(in.byte() % 8);
        }
        if (flags & 64) {
            widget.setMinSize(Size(in.number(), in.number()));
            widget.setMaxSize(Size(in.number(), in.number()));
        }
        if (flags & 128) {
            widget.setDisplay(static_cast<Css::DisplayType>(Css::DisplayTable + in.byte() % 9));
            auto node = HtmlNode::create(HtmlNodeType::Element, "td");
            node->setAttribute("colspan", std::to_string(in.number()));
            node->setAttribute(in.byte() & 1 ? "rowspan" : "colrows", std::to_string(in.number()));
            s_nodes[&widget] = std::move(node);
        }
    }
}

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    g_logger.setLevel(Fw::LogFatal);
    __lsan_disable();
    g_lua.init();
    luafunctions::registerUi();
    g_dispatcher.init();
    g_ui.init();
    HtmlTable::setNodeLookup([](const UIWidget& widget) {
        const auto found = s_nodes.find(&widget);
        return found == s_nodes.end() ? nullptr : found->second;
    });
    __lsan_enable();
    std::atexit([] {
        g_ui.terminate();
        g_lua.terminate();
    });
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    ByteReader in(data, size);
    const UIWidgetPtr root = std::make_shared<UIWidget>();
    root->setDisplay(Css::DisplayFlex);
    configure(*root, in);
    UIWidgetList widgets{ root };
    // Each new widget goes under one of the widgets made so far: deep chains
    // and wide rows both come out of the bytes.
    while (!in.empty() && widgets.size() < MaxWidgets) {
        const size_t parent = in.byte() % widgets.size();
        auto widget = std::make_shared<UIWidget>();
        widgets[parent]->addChild(widget);
        configure(*widget, in);
        widgets.push_back(std::move(widget));
    }
    UIFlexLayout::layoutFlex(root);
    for (const auto& widget : widgets) {
        if (widget->getDisplay() == Css::DisplayTable) {
            HtmlTable::layoutHtmlTable(widget);
            HtmlTable::computeAndApplyTableColumns(widget);
        }
    }
    g_dispatcher.poll();
    root->destroy();
    g_dispatcher.poll();
    s_nodes.clear();
    return 0;
}

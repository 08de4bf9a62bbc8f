// The base style pass: Lua fields declared in styles, then the base properties.

#include "uiwidget.h"

#include <algorithm>
#include <cassert>
#include <string>
#include <string_view>
#include <vector>

#include <absl/container/flat_hash_map.h>
#include <absl/container/inlined_vector.h>
#include <fmt/format.h>

#include <framework/luaengine/luainterface.h>
#include <framework/qvml/qvmlexception.h>
#include <framework/qvml/qvmlnode.h>
#include <framework/stdext/cast.h>
#include <framework/stdext/numbers.h>
#include <framework/stdext/path.h>
#include <framework/stdext/string.h>

#include "texteventnames.h"
#include "uianchorlayout.h"
#include "uigridlayout.h"
#include "uihtmlbridge.h"
#include "uihorizontallayout.h"
#include "uistylememo.h"
#include "uistylevalues.h"
#include "uistyletagkey.h"
#include "uiverticallayout.h"

namespace
{
    using Handler = void (*)(UIWidget&, const QVMLNodePtr&);
    using WordTable = absl::flat_hash_map<std::string_view, uint8_t>;

    std::string text(const QVMLNodePtr& node) { return node->value<std::string>(); }

    std::string lowerText(const QVMLNodePtr& node)
    {
        std::string word = text(node);
        stdext::tolower(word);
        return word;
    }

    int lenient(std::string_view value) { return uistylevalues::lenientLength(value); }
    int lenient(const QVMLNodePtr& node)
    {
        return uistylememo::read<int>(*node, uistylememo::Lenient, [&] { return lenient(text(node)); });
    }

    int intValue(const QVMLNodePtr& node)
    {
        return uistylememo::read<int>(*node, uistylememo::Integer, [&] { return node->value<int>(); });
    }

    int lengthValue(const QVMLNodePtr& node) { return uistylevalues::clampLength(intValue(node)); }

    bool boolValue(const QVMLNodePtr& node)
    {
        return uistylememo::read<bool>(*node, uistylememo::Boolean, [&] { return node->value<bool>(); });
    }

    // The node's float reader, without the C library's locale-bound conversion.
    float readNumber(const QVMLNodePtr& node)
    {
        const std::string& raw = node->rawValue();
        if (stdext::detail::isDecimalText(raw))
            if (const auto value = uistylevalues::wholeFloat(raw))
                return *value;
        // Unreadable texts get the reader's own error; "" and "-" are 0 there.
        return node->value<float>();
    }

    float number(const QVMLNodePtr& node)
    {
        return uistylememo::read<float>(*node, uistylememo::Number, [&] { return readNumber(node); });
    }

    // A flex factor: a C-style number when it is the whole text, else the plain float reader.
    float factor(const QVMLNodePtr& node)
    {
        const auto value = uistylevalues::wholeFloat(text(node));
        return value ? *value : readNumber(node);
    }

    // The node reader's colour for the words most styles use, without its text
    // stream: a whole "#" word of 3, 4, 6 or 8 hex digits, or a single
    // alphabetic name (the program's colours and the CSS keywords) that names
    // a colour other than white. Both read exactly as the stream reads them;
    // every other text, white included, goes to the stream.
    bool readPlainColor(std::string_view text, Color& color)
    {
        if (text.empty() || text.size() > 64)
            return false;
        if (text.front() == '#') {
            const size_t digits = text.size() - 1;
            if (digits != 3 && digits != 4 && digits != 6 && digits != 8)
                return false;
            for (const char c : text.substr(1))
                if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F')))
                    return false;
            color = Color(text);
            return true;
        }
        for (const char c : text)
            if (!((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z')))
                return false;
        const Color named(text);
        if (named.rgba() == Color::white.rgba())
            return false;
        color = named;
        return true;
    }

    bool readColor(std::string_view text, Color& color) { return readPlainColor(text, color) || stdext::cast(text, color); }

    Color colorValue(const QVMLNodePtr& node)
    {
        return uistylememo::read<Color>(*node, uistylememo::Colour, [&] {
            Color color;
            if (readPlainColor(node->rawValue(), color))
                return color;
            return node->value<Color>();
        });
    }

    uint8_t drawOrder(const QVMLNodePtr& node) { return static_cast<uint8_t>(intValue(node) & 0xFF); }

    uint8_t wordValue(const WordTable& table, const std::string& word, uint8_t otherwise)
    {
        const auto it = table.find(word);
        return it == table.end() ? otherwise : it->second;
    }

    // The table's number for the node's word, lower-cased first unless told otherwise.
    uint8_t word(const QVMLNodePtr& node, const WordTable& table, uint8_t otherwise, bool lower = true)
    {
        return uistylememo::read<uint8_t>(*node, uistylememo::Word,
                                          [&] { return wordValue(table, lower ? lowerText(node) : text(node), otherwise); });
    }

    // Views into a value's text; a style value has a handful of words, kept
    // without an allocation.
    using Words = absl::InlinedVector<std::string_view, 8>;

    // The runs between spaces, as stdext::split(value, " ") cuts them.
    Words spaceSplit(std::string_view value)
    {
        Words parts;
        size_t pos = 0;
        while (pos < value.size()) {
            const size_t start = value.find_first_not_of(' ', pos);
            if (start == std::string_view::npos)
                break;
            const size_t end = std::min(value.find(' ', start), value.size());
            parts.push_back(value.substr(start, end - start));
            pos = end;
        }
        return parts;
    }

    // Pieces between spaces, each trimmed, none empty.
    Words pieces(std::string_view value)
    {
        Words parts;
        for (std::string_view part : spaceSplit(value)) {
            while (!part.empty() && stdext::isSpace(part.front()))
                part.remove_prefix(1);
            while (!part.empty() && stdext::isSpace(part.back()))
                part.remove_suffix(1);
            if (!part.empty())
                parts.push_back(part);
        }
        return parts;
    }

    std::string lowered(std::string_view text)
    {
        std::string word(text);
        stdext::tolower(word);
        return word;
    }

    const WordTable positionWords{ { "absolute", Css::PositionAbsolute }, { "relative", Css::PositionRelative } };
    const WordTable floatWords{ { "left", 1 }, { "right", 2 }, { "inline-start", 3 }, { "inline-end", 4 } };
    const WordTable clearWords{ { "left", 1 }, { "right", 2 }, { "both", 3 }, { "inline-start", 4 }, { "inline-end", 5 } };
    const WordTable justifyItemsWords{ { "center", 1 }, { "left", 2 },  { "flex-start", 2 }, { "start", 2 }, { "inline-start", 2 },
                                       { "right", 3 },  { "flex-end", 3 }, { "end", 3 },       { "inline-end", 3 } };
    const WordTable directionWords{ { "row", 0 }, { "row-reverse", 1 }, { "column", 2 }, { "column-reverse", 3 } };
    const WordTable wrapWords{ { "nowrap", 0 }, { "wrap", 1 }, { "wrap-reverse", 2 } };
    const WordTable justifyContentWords{ { "flex-end", 1 },      { "end", 1 },          { "right", 1 },
                                         { "center", 2 },        { "space-between", 3 }, { "space-around", 4 },
                                         { "space-evenly", 5 } };
    const WordTable alignItemsWords{ { "flex-start", 1 }, { "start", 1 },  { "top", 1 },    { "flex-end", 2 },
                                     { "end", 2 },        { "bottom", 2 }, { "center", 3 }, { "baseline", 4 } };
    const WordTable alignContentWords{ { "flex-start", 1 },    { "start", 1 },        { "top", 1 },          { "flex-end", 2 },
                                       { "end", 2 },           { "bottom", 2 },       { "center", 3 },       { "space-between", 4 },
                                       { "space-around", 5 },  { "space-evenly", 6 } };
    const WordTable alignSelfWords{ { "auto", 0 },     { "flex-start", 2 }, { "start", 2 },  { "top", 2 },    { "flex-end", 3 },
                                    { "end", 3 },      { "bottom", 3 },     { "center", 4 }, { "baseline", 5 } };

    bool isLineStyle(std::string_view word)
    {
        for (const std::string_view style : { "solid", "dashed", "dotted", "double", "groove", "ridge", "inset", "outset", "hidden", "none" })
            if (word == style)
                return true;
        return false;
    }

    struct BorderValue
    {
        int width{ 0 };
        Color color;
    };

    BorderValue readBorder(const QVMLNodePtr& node)
    {
        const std::string value = text(node);
        const Words parts = pieces(value);
        if (parts.size() == 1) {
            const std::string word = lowered(parts.front());
            if (word == "none" || word == "hidden")
                return { 0, Color::alpha };
        }
        int width = 0;
        Color color = Color::black;
        bool hasWidth = false;
        bool hasColor = false;
        for (const std::string_view part : parts) {
            const std::string word = lowered(part);
            if (isLineStyle(word))
                continue;
            // No colour word starts with a digit: widths skip the colour reader.
            if (!hasColor && (part.front() < '0' || part.front() > '9')) {
                Color read;
                if (readColor(part, read)) {
                    color = read;
                    hasColor = true;
                    continue;
                }
            }
            if (hasWidth)
                continue;
            if (word == "thin" || word == "medium" || word == "thick") {
                width = word == "thin" ? 1 : word == "medium" ? 2 : 3;
                hasWidth = true;
            } else if (word.find_first_of("0123456789") != std::string::npos) {
                width = lenient(word);
                hasWidth = true;
            }
        }
        if (!hasWidth || !hasColor)
            throw QVMLException(node, "border param must include width and color");
        return { width, color };
    }

    void applyBorder(UIWidget& widget, const QVMLNodePtr& node)
    {
        const BorderValue border = uistylememo::read<BorderValue>(*node, uistylememo::Border, [&] { return readBorder(node); });
        widget.setBorderWidth(border.width);
        widget.setBorderColor(border.color);
    }

    // One side's margin value: "auto", or a lenient number that also clears the automatic mark.
    struct MarginSide
    {
        bool automatic{ false };
        int margin{ 0 };
    };

    MarginSide readMarginSide(std::string_view text)
    {
        std::string value(text);
        stdext::trim(value);
        stdext::tolower(value);
        const bool automatic = value == "auto";
        return { automatic, automatic ? 0 : lenient(value) };
    }

    void applyMarginSide(UIWidget& widget, Css::Edge edge, MarginSide side)
    {
        const bool automatic = side.automatic;
        const int margin = side.margin;
        switch (edge) {
            case Css::EdgeTop:
                automatic ? widget.setMarginTopAuto() : widget.setMarginTop(margin);
                break;
            case Css::EdgeRight:
                automatic ? widget.setMarginRightAuto() : widget.setMarginRight(margin);
                break;
            case Css::EdgeBottom:
                automatic ? widget.setMarginBottomAuto() : widget.setMarginBottom(margin);
                break;
            case Css::EdgeLeft:
                automatic ? widget.setMarginLeftAuto() : widget.setMarginLeft(margin);
                break;
        }
    }

    // The shorthand's sides in the order they are applied: top, bottom, right, left.
    struct MarginValue
    {
        bool given{ false };
        MarginSide top, bottom, right, left;
    };

    MarginValue readMargin(const QVMLNodePtr& node)
    {
        const std::string value = text(node);
        const Words parts = pieces(value);
        if (parts.empty())
            return {};
        const size_t n = parts.size();
        const MarginSide top = readMarginSide(parts[0]);
        const MarginSide right = n >= 2 ? readMarginSide(parts[1]) : top;
        const MarginSide bottom = n >= 3 ? readMarginSide(parts[2]) : top;
        const MarginSide left = n >= 4 ? readMarginSide(parts[3]) : right;
        return { true, top, bottom, right, left };
    }

    void applyMargin(UIWidget& widget, const QVMLNodePtr& node)
    {
        const MarginValue margin = uistylememo::read<MarginValue>(*node, uistylememo::Margin, [&] { return readMargin(node); });
        if (!margin.given)
            return;
        applyMarginSide(widget, Css::EdgeTop, margin.top);
        applyMarginSide(widget, Css::EdgeBottom, margin.bottom);
        applyMarginSide(widget, Css::EdgeRight, margin.right);
        applyMarginSide(widget, Css::EdgeLeft, margin.left);
    }

    struct PaddingValue
    {
        bool given{ false };
        int top{ 0 }, right{ 0 }, bottom{ 0 }, left{ 0 };
    };

    PaddingValue readPadding(const QVMLNodePtr& node)
    {
        const std::string value = text(node);
        const Words parts = spaceSplit(value);
        const size_t n = parts.size();
        if (n == 0 || n > 4)
            return {};
        const int top = lenient(parts[0]);
        const int right = lenient(n >= 2 ? parts[1] : parts[0]);
        const int bottom = lenient(n >= 3 ? parts[2] : parts[0]);
        const int left = n == 4 ? lenient(parts[3]) : right;
        return { true, top, right, bottom, left };
    }

    void applyPadding(UIWidget& widget, const QVMLNodePtr& node)
    {
        const PaddingValue padding = uistylememo::read<PaddingValue>(*node, uistylememo::Padding, [&] { return readPadding(node); });
        if (!padding.given)
            return;
        widget.setPaddingTop(padding.top);
        widget.setPaddingRight(padding.right);
        widget.setPaddingBottom(padding.bottom);
        widget.setPaddingLeft(padding.left);
    }

    struct FlexValue
    {
        bool given{ false };
        float grow{ 0.0f };
        float shrink{ 1.0f };
        Css::FlexBasis basis{ Css::BasisPixels, 0.0f };
    };

    FlexValue readFlex(const QVMLNodePtr& node)
    {
        const std::string value = text(node);
        const Words parts = pieces(value);
        if (parts.empty())
            return {};
        float grow = 0.0f;
        float shrink = 1.0f;
        Css::FlexBasis basis{ Css::BasisPixels, 0.0f };
        const std::string single = lowered(parts.front());
        if (parts.size() == 1 && (single == "auto" || single == "none")) {
            grow = shrink = single == "auto" ? 1.0f : 0.0f;
            basis = { Css::BasisAuto, 0.0f };
        } else {
            size_t index = 0;
            // A factor is the number a piece starts with; only a whole number uses the piece up.
            const auto factor = [&]() {
                const auto number = uistylevalues::leadingFloat(parts[index]);
                if (number && number->length == parts[index].size())
                    ++index;
                return number ? number->value : 0.0f;
            };
            grow = factor();
            if (index < parts.size())
                shrink = factor();
            if (index < parts.size())
                basis = uistylevalues::flexBasis(parts[index]);
        }
        return { true, grow, shrink, basis };
    }

    void applyFlex(UIWidget& widget, const QVMLNodePtr& node)
    {
        const FlexValue flex = uistylememo::read<FlexValue>(*node, uistylememo::Flex, [&] { return readFlex(node); });
        if (!flex.given)
            return;
        widget.setFlexGrow(flex.grow);
        widget.setFlexShrink(flex.shrink);
        widget.setFlexBasis(flex.basis.kind, flex.basis.value);
    }

    void applyFlexFlow(UIWidget& widget, const QVMLNodePtr& node)
    {
        const std::string value = text(node);
        for (const std::string_view piece : pieces(value)) {
            const std::string part = lowered(piece);
            if (const auto it = directionWords.find(part); it != directionWords.end())
                widget.setFlexDirection(it->second);
            else if (const auto wrap = wrapWords.find(part); wrap != wrapWords.end())
                widget.setFlexWrap(wrap->second);
        }
    }

    void applyDisplay(UIWidget& widget, const QVMLNodePtr& node)
    {
        widget.setDisplay(uistylememo::read<Css::DisplayType>(*node, uistylememo::Display, [&] {
            const std::string word = lowerText(node);
            Css::DisplayType display = Css::DisplayBlock;
            if (!Css::translateDisplay(word, display))
                throw QVMLException(node, fmt::format("Invalid display value '{}'", word));
            return display;
        }));
    }

    // "width" and "height": the length, and the text it was read from for the document.
    struct DimensionValue
    {
        Css::Length length;
        std::string text;
    };

    void applyDimension(UIWidget& widget, const QVMLNodePtr& node, bool width)
    {
        const DimensionValue dimension = uistylememo::read<DimensionValue>(*node, uistylememo::Length, [&] {
            DimensionValue read{ {}, text(node) };
            read.length = uistylevalues::cssLength(read.text);
            return read;
        });
        widget.setCssDimension(width, dimension.length, dimension.text);
    }

    void applyLayout(UIWidget& widget, const QVMLNodePtr& node)
    {
        std::string type;
        if (node->hasValue())
            type = text(node);
        else if (const QVMLNodePtr typeNode = node->get("type"))
            type = text(typeNode);
        if (!type.empty()) {
            const UIWidgetPtr self = widget.selfPtr();
            UILayoutPtr layout;
            if (type == "horizontalBox")
                layout = std::make_shared<UIHorizontalLayout>(self);
            else if (type == "verticalBox")
                layout = std::make_shared<UIVerticalLayout>(self);
            else if (type == "grid")
                layout = std::make_shared<UIGridLayout>(self);
            else if (type == "anchor")
                layout = std::make_shared<UIAnchorLayout>(self);
            else
                throw QVMLException(node, "cannot determine layout type");
            widget.setLayout(layout);
        }
        if (node->hasChildren())
            if (const UILayoutPtr layout = widget.getLayout())
                layout->applyStyle(node);
    }

    void applyAnchor(UIWidget& widget, const QVMLNodePtr& node)
    {
        const UIWidgetPtr parent = widget.getParent();
        if (!parent) {
            // Later applications of a style may find the widget taken out of the tree.
            if (widget.hasProp(UIWidget::PropFirstOnStyle))
                throw QVMLException(node, "cannot create anchor, there is no parent widget!");
            return;
        }
        const UILayoutPtr layout = parent->getLayout();
        if (!layout || !layout->isUIAnchorLayout())
            throw QVMLException(node, "cannot create anchor, the parent widget doesn't use anchor layout!");

        const std::string what = node->tag().substr(std::string_view("anchors.").size());
        const std::string value = text(node);
        if (what == "fill") {
            widget.fill(value);
            return;
        }
        if (what == "centerIn") {
            widget.centerIn(value);
            return;
        }
        const Fw::AnchorEdge anchoredEdge = Fw::translateAnchorEdge(what);
        if (value == "none") {
            widget.removeAnchor(anchoredEdge);
            return;
        }
        const std::vector<std::string> target = stdext::split(value, ".");
        if (target.size() != 2)
            throw QVMLException(node, "invalid anchor description");
        if (anchoredEdge == Fw::AnchorNone)
            throw QVMLException(node, "invalid anchor edge");
        const Fw::AnchorEdge hookedEdge = Fw::translateAnchorEdge(target[1]);
        if (hookedEdge == Fw::AnchorNone)
            throw QVMLException(node, "invalid anchor target edge");
        widget.addAnchor(anchoredEdge, target[0], hookedEdge);
    }

    template<Css::Edge edge>
    void applyCssOffset(UIWidget& widget, const QVMLNodePtr& node)
    {
        widget.setCssOffset(edge, text(node));
    }

    template<Css::Edge edge>
    void applyMarginTag(UIWidget& widget, const QVMLNodePtr& node)
    {
        applyMarginSide(widget, edge, uistylememo::read<MarginSide>(*node, uistylememo::MarginSide, [&] { return readMarginSide(text(node)); }));
    }

    // The text of the widget's HTML node replaces the widgets built from the
    // node's children.
    void applyInheritText(UIWidget& widget, const QVMLNodePtr& node)
    {
        UIHtmlBridge* bridge = UIHtmlBridge::get();
        if (!boolValue(node) || !widget.isOnHtml() || !bridge)
            return;
        const std::optional<std::string> text = bridge->inheritText(widget);
        if (!text || widget.isDestroyed())
            return;
        widget.setText(*text);
        widget.destroyChildren();
    }

    const absl::flat_hash_map<std::string_view, Handler>& properties()
    {
        // clang-format off
        static const absl::flat_hash_map<std::string_view, Handler> table{
            { "background-draw-order", [](UIWidget& w, const QVMLNodePtr& n) { w.setBackgroundDrawOrder(drawOrder(n)); } },
            { "border-draw-order", [](UIWidget& w, const QVMLNodePtr& n) { w.setBorderDrawOrder(drawOrder(n)); } },
            { "icon-draw-order", [](UIWidget& w, const QVMLNodePtr& n) { w.setIconDrawOrder(drawOrder(n)); } },
            { "image-draw-order", [](UIWidget& w, const QVMLNodePtr& n) { w.setImageDrawOrder(drawOrder(n)); } },
            { "text-draw-order", [](UIWidget& w, const QVMLNodePtr& n) { w.setTextDrawOrder(drawOrder(n)); } },
            { "color", [](UIWidget& w, const QVMLNodePtr& n) { w.setColor(colorValue(n)); } },
            { "shader", [](UIWidget& w, const QVMLNodePtr& n) { w.setShader(text(n)); } },
            { "x", [](UIWidget& w, const QVMLNodePtr& n) { w.setX(lengthValue(n)); } },
            { "y", [](UIWidget& w, const QVMLNodePtr& n) { w.setY(lengthValue(n)); } },
            { "pos", [](UIWidget& w, const QVMLNodePtr& n) { w.setPosition(n->value<Point>()); } },
            { "width", [](UIWidget& w, const QVMLNodePtr& n) { applyDimension(w, n, true); } },
            { "height", [](UIWidget& w, const QVMLNodePtr& n) { applyDimension(w, n, false); } },
            { "min-width", [](UIWidget& w, const QVMLNodePtr& n) { w.setMinWidth(lenient(n)); } },
            { "max-width", [](UIWidget& w, const QVMLNodePtr& n) { w.setMaxWidth(lenient(n)); } },
            { "min-height", [](UIWidget& w, const QVMLNodePtr& n) { w.setMinHeight(lenient(n)); } },
            { "max-height", [](UIWidget& w, const QVMLNodePtr& n) { w.setMaxHeight(lenient(n)); } },
            { "rect", [](UIWidget& w, const QVMLNodePtr& n) { w.setRect(n->value<Rect>()); } },
            { "background", [](UIWidget& w, const QVMLNodePtr& n) { w.setBackgroundColor(colorValue(n)); } },
            { "background-color", [](UIWidget& w, const QVMLNodePtr& n) { w.setBackgroundColor(colorValue(n)); } },
            { "background-offset-x", [](UIWidget& w, const QVMLNodePtr& n) { w.setBackgroundOffsetX(lengthValue(n)); } },
            { "background-offset-y", [](UIWidget& w, const QVMLNodePtr& n) { w.setBackgroundOffsetY(lengthValue(n)); } },
            { "background-offset", [](UIWidget& w, const QVMLNodePtr& n) { w.setBackgroundOffset(n->value<Point>()); } },
            { "background-width", [](UIWidget& w, const QVMLNodePtr& n) { w.setBackgroundWidth(lengthValue(n)); } },
            { "background-height", [](UIWidget& w, const QVMLNodePtr& n) { w.setBackgroundHeight(lengthValue(n)); } },
            { "background-size", [](UIWidget& w, const QVMLNodePtr& n) { w.setBackgroundSize(n->value<Size>()); } },
            { "background-rect", [](UIWidget& w, const QVMLNodePtr& n) { w.setBackgroundRect(n->value<Rect>()); } },
            { "icon", [](UIWidget& w, const QVMLNodePtr& n) { w.setIcon(stdext::resolvePath(text(n), n->source())); } },
            { "icon-source", [](UIWidget& w, const QVMLNodePtr& n) { w.setIcon(stdext::resolvePath(text(n), n->source())); } },
            { "icon-color", [](UIWidget& w, const QVMLNodePtr& n) { w.setIconColor(colorValue(n)); } },
            { "icon-offset-x", [](UIWidget& w, const QVMLNodePtr& n) { w.setIconOffsetX(lengthValue(n)); } },
            { "icon-offset-y", [](UIWidget& w, const QVMLNodePtr& n) { w.setIconOffsetY(lengthValue(n)); } },
            { "icon-offset", [](UIWidget& w, const QVMLNodePtr& n) { w.setIconOffset(n->value<Point>()); } },
            { "icon-width", [](UIWidget& w, const QVMLNodePtr& n) { w.setIconWidth(lengthValue(n)); } },
            { "icon-height", [](UIWidget& w, const QVMLNodePtr& n) { w.setIconHeight(lengthValue(n)); } },
            { "icon-size", [](UIWidget& w, const QVMLNodePtr& n) { w.setIconSize(n->value<Size>()); } },
            { "icon-rect", [](UIWidget& w, const QVMLNodePtr& n) { w.setIconRect(n->value<Rect>()); } },
            { "icon-clip", [](UIWidget& w, const QVMLNodePtr& n) { w.setIconClip(n->value<Rect>()); } },
            { "icon-align", [](UIWidget& w, const QVMLNodePtr& n) { w.setIconAlign(Fw::translateAlignment(text(n))); } },
            { "opacity", [](UIWidget& w, const QVMLNodePtr& n) { w.setOpacity(number(n)); } },
            { "rotation", [](UIWidget& w, const QVMLNodePtr& n) { w.setRotation(number(n)); } },
            { "enabled", [](UIWidget& w, const QVMLNodePtr& n) { w.setEnabled(boolValue(n)); } },
            { "visible", [](UIWidget& w, const QVMLNodePtr& n) { w.setVisible(boolValue(n)); } },
            { "click-sound", [](UIWidget& w, const QVMLNodePtr& n) { w.setClickSound(intValue(n)); } },
            { "display-sound", [](UIWidget& w, const QVMLNodePtr& n) { w.addSound(UIWidget::SoundShown, intValue(n)); } },
            { "visibility", [](UIWidget& w, const QVMLNodePtr& n) { w.setVisible(text(n) == "visible"); } },
            { "checked", [](UIWidget& w, const QVMLNodePtr& n) { w.setChecked(boolValue(n)); } },
            { "draggable", [](UIWidget& w, const QVMLNodePtr& n) { w.setDraggable(boolValue(n)); } },
            { "on", [](UIWidget& w, const QVMLNodePtr& n) { w.setOn(boolValue(n)); } },
            { "focusable", [](UIWidget& w, const QVMLNodePtr& n) { w.setFocusable(boolValue(n)); } },
            { "auto-focus", [](UIWidget& w, const QVMLNodePtr& n) { w.setAutoFocusPolicy(Fw::translateAutoFocusPolicy(text(n))); } },
            { "phantom", [](UIWidget& w, const QVMLNodePtr& n) { w.setPhantom(boolValue(n)); } },
            { "inherit-text", applyInheritText },
            { "pointer-events", [](UIWidget& w, const QVMLNodePtr& n) { w.setPhantom(text(n) == "none"); } },
            { "events", [](UIWidget& w, const QVMLNodePtr& n) { for (const uint8_t flag : texteventnames::flagsOf(text(n))) w.setEventListener(flag); } },
            { "size", [](UIWidget& w, const QVMLNodePtr& n) { w.setSize(n->value<Size>()); } },
            { "fixed-size", [](UIWidget& w, const QVMLNodePtr& n) { w.setFixedSize(boolValue(n)); } },
            { "min-size", [](UIWidget& w, const QVMLNodePtr& n) { w.setMinSize(n->value<Size>()); } },
            { "max-size", [](UIWidget& w, const QVMLNodePtr& n) { w.setMaxSize(n->value<Size>()); } },
            { "clipping", [](UIWidget& w, const QVMLNodePtr& n) { w.setClipping(boolValue(n)); } },
            { "border", applyBorder },
            { "border-width", [](UIWidget& w, const QVMLNodePtr& n) { w.setBorderWidth(lenient(n)); } },
            { "border-width-top", [](UIWidget& w, const QVMLNodePtr& n) { w.setBorderWidthTop(lenient(n)); } },
            { "border-top-width", [](UIWidget& w, const QVMLNodePtr& n) { w.setBorderWidthTop(lenient(n)); } },
            { "border-width-right", [](UIWidget& w, const QVMLNodePtr& n) { w.setBorderWidthRight(lenient(n)); } },
            { "border-right-width", [](UIWidget& w, const QVMLNodePtr& n) { w.setBorderWidthRight(lenient(n)); } },
            { "border-width-bottom", [](UIWidget& w, const QVMLNodePtr& n) { w.setBorderWidthBottom(lenient(n)); } },
            { "border-bottom-width", [](UIWidget& w, const QVMLNodePtr& n) { w.setBorderWidthBottom(lenient(n)); } },
            { "border-width-left", [](UIWidget& w, const QVMLNodePtr& n) { w.setBorderWidthLeft(lenient(n)); } },
            { "border-left-width", [](UIWidget& w, const QVMLNodePtr& n) { w.setBorderWidthLeft(lenient(n)); } },
            { "border-color", [](UIWidget& w, const QVMLNodePtr& n) { w.setBorderColor(colorValue(n)); } },
            { "border-color-top", [](UIWidget& w, const QVMLNodePtr& n) { w.setBorderColorTop(colorValue(n)); } },
            { "border-color-right", [](UIWidget& w, const QVMLNodePtr& n) { w.setBorderColorRight(colorValue(n)); } },
            { "border-color-bottom", [](UIWidget& w, const QVMLNodePtr& n) { w.setBorderColorBottom(colorValue(n)); } },
            { "border-color-left", [](UIWidget& w, const QVMLNodePtr& n) { w.setBorderColorLeft(colorValue(n)); } },
            { "top", applyCssOffset<Css::EdgeTop> },
            { "bottom", applyCssOffset<Css::EdgeBottom> },
            { "left", applyCssOffset<Css::EdgeLeft> },
            { "right", applyCssOffset<Css::EdgeRight> },
            { "display", applyDisplay },
            { "flex-direction", [](UIWidget& w, const QVMLNodePtr& n) { w.setFlexDirection(word(n, directionWords, 0)); } },
            { "flex-wrap", [](UIWidget& w, const QVMLNodePtr& n) { w.setFlexWrap(word(n, wrapWords, 0)); } },
            { "flex-flow", applyFlexFlow },
            { "justify-content", [](UIWidget& w, const QVMLNodePtr& n) { w.setJustifyContent(word(n, justifyContentWords, 0)); } },
            { "align-items", [](UIWidget& w, const QVMLNodePtr& n) { w.setAlignItems(word(n, alignItemsWords, 0)); } },
            { "align-content", [](UIWidget& w, const QVMLNodePtr& n) { w.setAlignContent(word(n, alignContentWords, 0)); } },
            { "gap", [](UIWidget& w, const QVMLNodePtr& n) { const int gap = uistylevalues::gapLength(text(n)); w.setGap(gap, gap); } },
            { "row-gap", [](UIWidget& w, const QVMLNodePtr& n) { w.setRowGap(uistylevalues::gapLength(text(n))); } },
            { "column-gap", [](UIWidget& w, const QVMLNodePtr& n) { w.setColumnGap(uistylevalues::gapLength(text(n))); } },
            { "flex", applyFlex },
            { "flex-grow", [](UIWidget& w, const QVMLNodePtr& n) { w.setFlexGrow(factor(n)); } },
            { "flex-shrink", [](UIWidget& w, const QVMLNodePtr& n) { w.setFlexShrink(factor(n)); } },
            { "flex-basis", [](UIWidget& w, const QVMLNodePtr& n) { const Css::FlexBasis b = uistylevalues::flexBasis(text(n)); w.setFlexBasis(b.kind, b.value); } },
            { "order", [](UIWidget& w, const QVMLNodePtr& n) { const auto order = uistylevalues::wholeInteger(text(n)); w.setOrder(order ? *order : intValue(n)); } },
            { "align-self", [](UIWidget& w, const QVMLNodePtr& n) { w.setAlignSelf(word(n, alignSelfWords, 1)); } },
            { "overflow", [](UIWidget& w, const QVMLNodePtr& n) { w.setOverflow(text(n)); } },
            { "position", [](UIWidget& w, const QVMLNodePtr& n) { w.setPositionType(static_cast<Css::PositionType>(word(n, positionWords, 0))); } },
            { "float", [](UIWidget& w, const QVMLNodePtr& n) { w.setFloat(word(n, floatWords, 0)); } },
            { "clear", [](UIWidget& w, const QVMLNodePtr& n) { w.setClear(word(n, clearWords, 0)); } },
            { "justify-items", [](UIWidget& w, const QVMLNodePtr& n) { w.setJustifyItems(word(n, justifyItemsWords, 0, false)); } },
            { "line-height", [](UIWidget& w, const QVMLNodePtr& n) { w.setCssLineHeight(text(n)); } },
            { "margin-top", applyMarginTag<Css::EdgeTop> },
            { "margin-right", applyMarginTag<Css::EdgeRight> },
            { "margin-bottom", applyMarginTag<Css::EdgeBottom> },
            { "margin-left", applyMarginTag<Css::EdgeLeft> },
            { "margin", applyMargin },
            { "padding-top", [](UIWidget& w, const QVMLNodePtr& n) { w.setPaddingTop(lenient(n)); } },
            { "padding-right", [](UIWidget& w, const QVMLNodePtr& n) { w.setPaddingRight(lenient(n)); } },
            { "padding-bottom", [](UIWidget& w, const QVMLNodePtr& n) { w.setPaddingBottom(lenient(n)); } },
            { "padding-left", [](UIWidget& w, const QVMLNodePtr& n) { w.setPaddingLeft(lenient(n)); } },
            { "padding", applyPadding },
            { "layout", applyLayout },
        };
        // clang-format on
        return table;
    }

    // A tag's code in the base field of its node's key: handlers are numbered
    // from FirstHandler on, in the order of the table's own walk.
    enum BaseCode : uint32_t { NotBase = 1, AnchorTag = 2, FirstHandler = 3 };

    struct BaseLookup
    {
        std::vector<Handler> handlers;
        absl::flat_hash_map<std::string_view, uint32_t> codes;
        uint32_t sizeCode = 0;
    };

    const BaseLookup& baseLookup()
    {
        static const BaseLookup lookup = [] {
            BaseLookup built;
            for (const auto& [tag, handler] : properties()) {
                built.codes.emplace(tag, FirstHandler + static_cast<uint32_t>(built.handlers.size()));
                built.handlers.push_back(handler);
            }
            built.sizeCode = built.codes.at("size");
            // Every code must fit the key's base field.
            assert(FirstHandler + built.handlers.size() - 1 <= uistyletagkey::Base.mask);
            return built;
        }();
        return lookup;
    }

    uint32_t baseCode(std::string_view tag)
    {
        const BaseLookup& lookup = baseLookup();
        if (const auto it = lookup.codes.find(tag); it != lookup.codes.end())
            return it->second;
        return tag.starts_with("anchors.") ? AnchorTag : NotBase;
    }

    std::string chunkName(const QVMLNodePtr& node) { return fmt::format("@{}: [{}]", node->source(), node->tag()); }

    // "@name" installs a function (once per widget), "&name" stores a value (every time).
    void applyLuaField(UIWidget& widget, const QVMLNodePtr& node)
    {
        const std::string& tag = node->tag();
        const std::string field = tag.substr(1);
        if (tag.front() == '@') {
            if (!widget.hasProp(UIWidget::PropFirstOnStyle))
                return;
            g_lua.loadFunction(text(node), chunkName(node));
            widget.setScriptField(field);
            if (field.size() > 1 && field.starts_with("on"))
                widget.markScriptFieldPresent(field);
            return;
        }
        std::string value = text(node);
        stdext::trim(value);
        if (!value.empty() && value.front() == '#')
            g_lua.pushString(value);
        else
            g_lua.evaluateExpression(value, chunkName(node));
        widget.setScriptField(field);
    }
}

bool UIWidget::isStyleProperty(std::string_view tag) const
{
    return tag == "id" || baseCode(tag) != NotBase || isTextStyleTag(tag) || isImageStyleTag(tag);
}

void UIWidget::parseBaseStyle(const QVMLNodePtr& styleNode)
{
    const QVMLNodeList& children = styleNode->childNodes();
    if (g_lua.isInitialized()) {
        for (const QVMLNodePtr& node : children) {
            const std::string& tag = node->tag();
            if (!tag.empty() && (tag.front() == '@' || tag.front() == '&'))
                applyLuaField(*this, node);
        }
    }

    const BaseLookup& lookup = baseLookup();
    // By index: a handler that runs a script may change the list.
    for (size_t i = 0; i < children.size(); ++i) {
        const QVMLNodePtr& node = children[i];
        const uint32_t code = uistyletagkey::code(*node, uistyletagkey::Base, baseCode);
        if (code == NotBase)
            continue;
        // The size of a widget in a markup document is the document's to decide.
        if (code == lookup.sizeCode && isOnHtml())
            return;
        if (code == AnchorTag)
            applyAnchor(*this, QVMLNodePtr(node));
        else
            lookup.handlers[code - FirstHandler](*this, QVMLNodePtr(node));
    }
}

// The text tags of a style: the TrueType font first, then the rest in any order.

#include "uiwidget.h"

#include <algorithm>
#include <string_view>

#include <absl/container/flat_hash_set.h>

#include <framework/graphics/ttfloader.h>
#include <framework/qvml/qvmlnode.h>
#include <framework/stdext/logger.h>
#include <framework/stdext/numbers.h>
#include <framework/stdext/string.h>

#include "uistyletagkey.h"
#include "uitextlayout.h"

namespace
{
    int32_t wordBreakOf(const std::string& word) { return word == "break-all" ? 1 : word == "keep-all" ? 2 : 0; }
    int32_t overflowWrapOf(const std::string& word) { return word == "anywhere" ? 2 : word == "break-word" ? 1 : 0; }
    int32_t hyphensOf(const std::string& word) { return word == "none" ? 0 : word == "auto" ? 2 : 1; }

    int channelByte(float channel) { return static_cast<int>(channel * 255.0f); }

    // Every tag the two passes below read (keep it in step with them): the
    // others, most of a style, skip the chains of comparisons with one lookup.
    bool isTextTag(std::string_view tag)
    {
        static const absl::flat_hash_set<std::string_view> tags{
            "ttf-font-size", "ttf-font", "ttf-stroke", "stroke", "ttf-stroke-width", "ttf-stroke-color", "text", "text-align",
            "text-offset", "text-wrap", "text-auto-resize", "text-horizontal-auto-resize", "text-vertical-auto-resize",
            "text-only-upper-case", "font", "font-scale", "font-size", "word-break", "overflow-wrap", "hyphens", "text-lang",
            "text-overflow-length", "text-overflow-character",
        };
        return tags.contains(tag);
    }

    enum TextCode : uint32_t { NotText = 1, TextTag = 2 };

    uint32_t textCode(std::string_view tag) { return isTextTag(tag) ? TextTag : NotText; }

    bool hasTextTag(QVMLNode& node) { return uistyletagkey::code(node, uistyletagkey::Text, textCode) == TextTag; }
}

bool UIWidget::isTextStyleTag(std::string_view tag) { return isTextTag(tag); }

void UIWidget::parseTextStyle(const QVMLNodePtr& styleNode)
{
    const QVMLNodeList& nodes = styleNode->childNodes();
    if (std::none_of(nodes.begin(), nodes.end(), [](const QVMLNodePtr& node) { return !node->isNull() && hasTextTag(*node); }))
        return;

    int ttfSize = 12;
    int strokeWidth = 0;
    Color strokeColor = Color::black;
    std::string ttfFile;
    // By index, holding each node: a setter that runs a script may change the list.
    for (size_t i = 0; i < nodes.size(); ++i) {
        if (nodes[i]->isNull() || !hasTextTag(*nodes[i]))
            continue;
        const QVMLNodePtr node = nodes[i];
        const std::string& tag = node->tag();
        if (tag == "ttf-font-size") {
            ttfSize = node->value<int>();
        } else if (tag == "ttf-font") {
            ttfFile = node->value<std::string>();
        } else if (tag == "ttf-stroke" || tag == "stroke") {
            const uitextlayout::Stroke stroke = uitextlayout::parseStroke(node->value<std::string>());
            strokeWidth = stroke.width;
            if (stroke.color)
                strokeColor = *stroke.color;
        } else if (tag == "ttf-stroke-width") {
            strokeWidth = node->value<int>();
        } else if (tag == "ttf-stroke-color") {
            strokeColor = node->value<Color>();
        }
    }
    if (!ttfFile.empty()) {
        g_logger.debug("ParseTextStyle: setting TTF font '{}' size {} stroke {} rgba({},{},{},{})", ttfFile, ttfSize, strokeWidth,
                       channelByte(strokeColor.r()), channelByte(strokeColor.g()), channelByte(strokeColor.b()),
                       channelByte(strokeColor.a()));
        setTTFFont(ttfFile, ttfSize, strokeWidth, strokeColor);
    }

    for (size_t i = 0; i < nodes.size(); ++i) {
        if (nodes[i]->isNull() || !hasTextTag(*nodes[i]))
            continue;
        const QVMLNodePtr node = nodes[i];
        const std::string& tag = node->tag();
        if (tag == "text") {
            setText(node->value<std::string>());
        } else if (tag == "text-align") {
            setTextAlign(Fw::translateAlignment(node->value<std::string>()));
        } else if (tag == "text-offset") {
            setTextOffset(node->value<Point>());
        } else if (tag == "text-wrap") {
            setTextWrap(node->value<bool>());
        } else if (tag == "text-auto-resize") {
            setTextAutoResize(node->value<bool>());
        } else if (tag == "text-horizontal-auto-resize") {
            setTextHorizontalAutoResize(node->value<bool>());
        } else if (tag == "text-vertical-auto-resize") {
            setTextVerticalAutoResize(node->value<bool>());
        } else if (tag == "text-only-upper-case") {
            setProp(PropTextOnlyUpperCase, node->value<bool>());
            setText(m_text);
        } else if (tag == "font") {
            if (ttfFile.empty())
                setFont(node->value<std::string>());
        } else if (tag == "font-scale") {
            setFontScale(node->value<float>());
        } else if (tag == "font-size") {
            // "16px" is the face at 16 pixels; a bare 14 scales the font by 1.4.
            std::string value = node->value<std::string>();
            stdext::trim(value);
            const int64_t size = stdext::toRoundedInteger(value);
            const bool pixels = value.ends_with("px") || value.ends_with("PX");
            if (pixels && size > 0 && size <= TTFLoader::MaxPixelSize)
                setFontPixelSize(static_cast<int>(size));
            else if (!pixels && size > 0)
                setFontScale(static_cast<float>(size) / 10.0f);
        } else if (tag == "word-break") {
            m_textLayoutOptions.wordBreak = wordBreakOf(node->value<std::string>());
        } else if (tag == "overflow-wrap") {
            m_textLayoutOptions.overflowWrap = overflowWrapOf(node->value<std::string>());
        } else if (tag == "hyphens") {
            m_textLayoutOptions.hyphens = hyphensOf(node->value<std::string>());
        } else if (tag == "text-lang") {
            m_textLayoutOptions.lang = node->value<std::string>();
        } else if (tag == "text-overflow-length") {
            setTextOverflowLength(static_cast<uint16_t>(node->value<int>()));
        } else if (tag == "text-overflow-character") {
            setTextOverflowCharacter(node->value<std::string>());
        }
    }
}

// The image style pass: the "image-*" tags of a style node.

#include "uiwidget.h"

#include <string>
#include <string_view>
#include <vector>

#include <absl/container/flat_hash_map.h>

#include <framework/qvml/qvmlnode.h>
#include <framework/stdext/path.h>
#include <framework/stdext/string.h>

namespace
{
    using ImageHandler = void (*)(UIWidget&, const QVMLNodePtr&);

    // "base64:<data>" carries the picture itself; "none" or nothing removes it;
    // anything else is a path, relative to the style's file unless absolute.
    void applyImageSource(UIWidget& widget, const QVMLNodePtr& node)
    {
        std::vector<std::string> pieces = stdext::split(node->value<std::string>(), ":");
        if (pieces.empty())
            pieces.emplace_back("none");
        const bool base64 = pieces.size() >= 2 && pieces[0] == "base64";
        const std::string& source = pieces.size() >= 2 ? pieces[1] : pieces[0];
        if (source.empty() || source == "none")
            widget.setImageSource({}, false);
        else if (base64)
            widget.setImageSource(source, true);
        else
            widget.setImageSource(stdext::resolvePath(source, node->source()), false);
    }

    const absl::flat_hash_map<std::string_view, ImageHandler>& imageProperties()
    {
        // clang-format off
        static const absl::flat_hash_map<std::string_view, ImageHandler> table{
            { "image-source", applyImageSource },
            { "image-offset-x", [](UIWidget& w, const QVMLNodePtr& n) { w.setImageOffsetX(n->value<int>()); } },
            { "image-offset-y", [](UIWidget& w, const QVMLNodePtr& n) { w.setImageOffsetY(n->value<int>()); } },
            { "image-offset", [](UIWidget& w, const QVMLNodePtr& n) { w.setImageOffset(n->value<Point>()); } },
            { "image-width", [](UIWidget& w, const QVMLNodePtr& n) { w.setImageWidth(n->value<int>()); } },
            { "image-height", [](UIWidget& w, const QVMLNodePtr& n) { w.setImageHeight(n->value<int>()); } },
            { "image-size", [](UIWidget& w, const QVMLNodePtr& n) { w.setImageSize(n->value<Size>()); } },
            { "image-rect", [](UIWidget& w, const QVMLNodePtr& n) { w.setImageRect(n->value<Rect>()); } },
            { "image-clip", [](UIWidget& w, const QVMLNodePtr& n) { w.setImageClip(n->value<Rect>()); } },
            { "image-fixed-ratio", [](UIWidget& w, const QVMLNodePtr& n) { w.setImageFixedRatio(n->value<bool>()); } },
            { "image-repeated", [](UIWidget& w, const QVMLNodePtr& n) { w.setImageRepeated(n->value<bool>()); } },
            { "image-color", [](UIWidget& w, const QVMLNodePtr& n) { w.setImageColor(n->value<Color>()); } },
            { "image-border-top", [](UIWidget& w, const QVMLNodePtr& n) { w.setImageBorderTop(n->value<int>()); } },
            { "image-border-right", [](UIWidget& w, const QVMLNodePtr& n) { w.setImageBorderRight(n->value<int>()); } },
            { "image-border-bottom", [](UIWidget& w, const QVMLNodePtr& n) { w.setImageBorderBottom(n->value<int>()); } },
            { "image-border-left", [](UIWidget& w, const QVMLNodePtr& n) { w.setImageBorderLeft(n->value<int>()); } },
            { "image-border", [](UIWidget& w, const QVMLNodePtr& n) { w.setImageBorder(n->value<int>()); } },
            { "image-auto-resize", [](UIWidget& w, const QVMLNodePtr& n) { w.setImageAutoResize(n->value<bool>()); } },
            { "image-individual-animation", [](UIWidget& w, const QVMLNodePtr& n) { w.setImageIndividualAnimation(n->value<bool>()); } },
        };
        // clang-format on
        return table;
    }
}

void UIWidget::parseImageStyle(const QVMLNodePtr& styleNode)
{
    const QVMLNodeList& children = styleNode->childNodes();
    // Smoothing first, wherever it stands: the texture is loaded with it.
    for (const QVMLNodePtr& node : children)
        if (node->tag() == "image-smooth")
            setImageSmooth(node->value<bool>());

    const auto& table = imageProperties();
    for (const QVMLNodePtr& node : children)
        if (const auto it = table.find(node->tag()); it != table.end())
            it->second(*this, node);
}

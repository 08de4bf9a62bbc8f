// The image style pass: the "image-*" tags of a style node.

#include "uiwidget.h"

#include <cassert>
#include <string>
#include <string_view>
#include <vector>

#include <absl/container/flat_hash_map.h>

#include <framework/qvml/qvmlnode.h>
#include <framework/stdext/path.h>
#include <framework/stdext/string.h>

#include "uistyletagkey.h"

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

namespace
{
    // A tag's code in the image field of its node's key: handlers are
    // numbered from FirstImageHandler on, in the order of the table's own walk.
    enum ImageCode : uint32_t { NotImage = 1, SmoothTag = 2, FirstImageHandler = 3 };

    struct ImageLookup
    {
        std::vector<ImageHandler> handlers;
        absl::flat_hash_map<std::string_view, uint32_t> codes;
    };

    const ImageLookup& imageLookup()
    {
        static const ImageLookup lookup = [] {
            ImageLookup built;
            for (const auto& [tag, handler] : imageProperties()) {
                built.codes.emplace(tag, FirstImageHandler + static_cast<uint32_t>(built.handlers.size()));
                built.handlers.push_back(handler);
            }
            built.codes.emplace("image-smooth", SmoothTag);
            // Every code must fit the key's image field.
            assert(FirstImageHandler + built.handlers.size() - 1 <= uistyletagkey::Image.mask);
            return built;
        }();
        return lookup;
    }

    uint32_t imageCode(std::string_view tag)
    {
        const ImageLookup& lookup = imageLookup();
        const auto it = lookup.codes.find(tag);
        return it == lookup.codes.end() ? NotImage : it->second;
    }
}

bool UIWidget::isImageStyleTag(std::string_view tag) { return imageCode(tag) != NotImage; }

void UIWidget::parseImageStyle(const QVMLNodePtr& styleNode)
{
    const QVMLNodeList& children = styleNode->childNodes();
    // Smoothing first, wherever it stands: the texture is loaded with it. Most
    // styles have no image tag at all, which the first walk finds out too.
    bool hasImageTag = false;
    for (const QVMLNodePtr& node : children) {
        const uint32_t code = uistyletagkey::code(*node, uistyletagkey::Image, imageCode);
        if (code == SmoothTag)
            setImageSmooth(node->value<bool>());
        hasImageTag = hasImageTag || code >= FirstImageHandler;
    }
    if (!hasImageTag)
        return;

    const ImageLookup& lookup = imageLookup();
    // By index: a handler that runs a script may change the list.
    for (size_t i = 0; i < children.size(); ++i) {
        const uint32_t code = uistyletagkey::code(*children[i], uistyletagkey::Image, imageCode);
        if (code >= FirstImageHandler)
            lookup.handlers[code - FirstImageHandler](*this, QVMLNodePtr(children[i]));
    }
}

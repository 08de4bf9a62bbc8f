#include "htmltags.h"

#include <framework/html/initorder.h>

namespace html
{
    namespace
    {
        const absl::flat_hash_set<std::string_view> voidElementSet BRISQUEL_INIT_ORDER(InitOrder::HtmlTags) = {
            "area", "base", "br", "col", "embed", "hr", "img", "input", "link", "meta", "source", "track", "wbr"
        };

        const absl::flat_hash_set<std::string_view> blockElementSet BRISQUEL_INIT_ORDER(InitOrder::HtmlTags) = {
            "address", "article", "aside", "blockquote", "div", "dl", "fieldset", "footer", "form", "h1",
            "h2", "h3", "h4", "h5", "h6", "header", "hgroup", "hr", "main", "nav",
            "ol", "p", "pre", "section", "table", "ul", "figure", "figcaption", "menu"
        };
    }

    const absl::flat_hash_set<std::string_view>& voidElements() { return voidElementSet; }
    const absl::flat_hash_set<std::string_view>& blockElements() { return blockElementSet; }

    bool isVoidElement(std::string_view tag) { return voidElementSet.contains(tag); }
    bool isBlockElement(std::string_view tag) { return blockElementSet.contains(tag); }

    bool isRawTextTag(std::string_view tag)
    {
        static const absl::flat_hash_set<std::string_view> rawTextSet = { "script", "style", "title", "textarea", "option" };
        return rawTextSet.contains(tag);
    }

    bool isLiteralTextTag(std::string_view tag) { return tag == "script" || tag == "style"; }
}

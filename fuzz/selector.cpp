// Selector fuzz target: the text is parsed and matched over a small fixed tree
// from two start nodes. Results never hold the start node or a duplicate, lie
// below the start node, and the single query returns the first of them.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include <absl/container/flat_hash_set.h>

#include <framework/html/cssmatcher.h>
#include <framework/html/htmlparser.h>
#include <framework/stdext/logger.h>

namespace
{
    void check(const HtmlNodePtr& start, std::string_view text)
    {
        const HtmlNodeList all = start->querySelectorAll(text);
        absl::flat_hash_set<const HtmlNode*> seen;
        for (const auto& node : all) {
            if (node == start || !seen.insert(node.get()).second || !node->isInside(start.get()))
                std::abort();
        }
        if (start->querySelector(text) != (all.empty() ? nullptr : all.front()))
            std::abort();
        if (css::queryScope() != nullptr)
            std::abort();
    }
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const HtmlNodePtr document = [] {
        g_logger.setLevel(Fw::LogFatal);
        return parseHtml("<html><div id=a class='x y' title='a b'><p lang=en-GB>t</p><p class=x>u<b>v</b></p>"
                         "<button disabled aria-checked=true>b</button><!-- c --></div>"
                         "<ul id=u><li>1<li class=x>2<li id=a>3<li></ul><input checked></html>");
    }();
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    check(document, text);
    check(document->findById("u"), text);
    return 0;
}

// HTML parser fuzz target: parse, serialize, parse again. Both trees keep their
// invariants (parent and sibling links, indexes, cached positions), and since
// text is escaped when written, the second parse yields the same elements in
// the same order: no text comes back as markup. A copy keeps the invariants too.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include <framework/html/htmlparser.h>
#include <framework/html/htmlserializer.h>

#include "../tests/framework/html/htmltreedump.h"

namespace
{
    // Elements in document order; elements named "root" write only their children.
    std::vector<std::string> elementTags(const HtmlNodePtr& root)
    {
        std::vector<std::string> tags;
        std::vector<const HtmlNode*> stack{ root.get() };
        while (!stack.empty()) {
            const HtmlNode* node = stack.back();
            stack.pop_back();
            if (node != root.get() && node->isElement() && node->getTag() != "root")
                tags.push_back(node->getTag());
            const auto& children = node->getChildren();
            for (auto it = children.rbegin(); it != children.rend(); ++it)
                stack.push_back(it->get());
        }
        return tags;
    }

    void check(const std::string& broken, const char* what)
    {
        if (broken.empty())
            return;
        std::fprintf(stderr, "%s: %s\n", what, broken.c_str());
        std::abort();
    }
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const HtmlNodePtr first = parseHtml(text);
    check(htmltest::checkTree(first), "first parse");

    const std::string written = serializeHtml(*first);
    const HtmlNodePtr second = parseHtml(written);
    check(htmltest::checkTree(second), "second parse");
    if (elementTags(first) != elementTags(second))
        check("the elements changed: " + written, "round trip");

    check(htmltest::checkTree(first->clone()), "copy");
    return 0;
}

// Style sheet parser fuzz target: every input gives a style sheet whose rules
// have one state list per selector, no empty selector and orders counting up;
// each selector then runs as a query over a small fixed document.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include <framework/html/cssparser.h>
#include <framework/html/htmlparser.h>
#include <framework/stdext/logger.h>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const HtmlNodePtr document = [] {
        g_logger.setLevel(Fw::LogFatal);
        return parseHtml("<html><div id=a class='x y'><p>t</p><button disabled>b</button></div><ul><li>1<li>2</ul></html>");
    }();

    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const css::StyleSheet sheet = css::parse(text);
    int order = 0;
    for (const auto& rule : sheet.rules) {
        if (rule.order != order++ || rule.selectors.size() != rule.states.size() || rule.selectors.empty())
            std::abort();
        for (const auto& selector : rule.selectors) {
            if (selector.empty())
                std::abort();
            for (const auto& node : document->querySelectorAll(selector)) {
                if (node == document)
                    std::abort();
            }
        }
    }
    return 0;
}

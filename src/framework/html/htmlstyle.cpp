#include "htmlstyle.h"

#include <framework/html/htmlnode.h>
#include <framework/stdext/string.h>

namespace htmlstyle
{
    bool canInherit(const HtmlStyleEntry& entry)
    {
        return !entry.important && (entry.fromUniversal || !entry.inheritedFrom.empty());
    }

    void parseStyleAttribute(std::string_view text, std::map<std::string, std::string>& declarations)
    {
        for (std::string piece : stdext::split(text, ";")) {
            stdext::trim(piece);
            auto parts = stdext::split(piece, ":");
            if (parts.size() < 2)
                continue;
            stdext::trim(parts[0]);
            stdext::trim(parts[1]);
            declarations[parts[0]] = parts[1];
        }
    }

    std::string withPxUnit(std::string_view text)
    {
        std::string out(text);
        stdext::trim(out);
        if (!out.empty() && out.find_first_not_of("0123456789") == std::string::npos)
            out += "px";
        return out;
    }

    HtmlNode* findTableAncestor(const HtmlNode& node)
    {
        for (auto parent = node.getParent(); parent; parent = parent->getParent()) {
            if (parent->getTag() == "table")
                return parent.get();
        }
        return nullptr;
    }

    bool isHeadingTag(std::string_view name)
    {
        return name.size() == 2 && name[0] == 'h' && name[1] >= '1' && name[1] <= '6';
    }
}

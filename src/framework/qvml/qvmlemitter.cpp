#include "qvmlemitter.h"

#include <string_view>

#include "qvmlnode.h"
#include "qvmltext.h"

namespace
{
    void indent(std::string& out, int depth)
    {
        out.append(static_cast<size_t>(depth) * 2, ' ');
    }

    // Whether the parser rebuilds exactly this text from a block; it trims lines made only of
    // white space, its block end depends on what follows, and deeper children would be read as text.
    bool blockReadsBack(std::string_view text, const QVMLNode& node)
    {
        if (node.size() > 0 || text.ends_with("\n\n"))
            return false;
        size_t start = 0;
        while (start < text.size()) {
            size_t end = text.find('\n', start);
            if (end == std::string_view::npos)
                end = text.size();
            const std::string_view line = text.substr(start, end - start);
            if (!line.empty() && qvmltext::trim(line).empty())
                return false;
            start = end + 1;
        }
        return true;
    }

    // Text that the parser would read as something else when written plainly: null, an inline
    // list, a block marker, a variable reference, a quoted text, or text losing outer white space.
    bool needsQuotes(std::string_view text, const QVMLNode& node)
    {
        if (text == "~" || qvmltext::trim(text).starts_with('$'))
            return true;
        const char first = text.front();
        if (first == '[' || first == '|' || first == '$' || first == '"' || first == '\'')
            return true;
        if (text.find('\n') != std::string_view::npos)
            return !blockReadsBack(text, node);
        return qvmltext::isSpace(first) || qvmltext::isSpace(text.back());
    }


    void appendBlock(std::string& out, std::string_view text, int depth)
    {
        if (text.ends_with("\n\n"))
            out += "|+";
        else if (text.ends_with('\n'))
            out += '|';
        else
            out += "|-";
        size_t start = 0;
        while (start < text.size()) {
            size_t end = text.find('\n', start);
            if (end == std::string_view::npos)
                end = text.size();
            out += '\n';
            indent(out, depth + 1);
            out.append(text.substr(start, end - start));
            start = end + 1;
        }
    }

    void appendValue(std::string& out, const QVMLNode& node, int depth)
    {
        const std::string text = node.value<std::string>();
        out += ' ';
        if (text.empty() || needsQuotes(text, node))
            out += quoteValueText(text);
        else if (text.find('\n') != std::string::npos)
            appendBlock(out, text, depth);
        else
            out += text;
    }

    void emitNode(std::string& out, const QVMLNode& node, int depth)
    {
        if (depth >= 0) {
            indent(out, depth);
            if (node.hasTag()) {
                out += node.tag();
                if (node.hasValue() || node.isUnique() || node.isNull())
                    out += ':';
            } else {
                out += '-';
            }
            if (node.isNull())
                out += " ~";
            else if (node.hasValue())
                appendValue(out, node, depth);
        }
        for (int i = 0; i < node.size(); ++i) {
            if (depth >= 0 || i > 0)
                out += '\n';
            emitNode(out, *node.getIndex(i), depth + 1);
        }
    }
}

std::string emitNodeText(const QVMLNode& node, int depth)
{
    std::string out;
    emitNode(out, node, depth);
    return out;
}

std::string emitNodeText(const QVMLNodePtr& node, int depth)
{
    return emitNodeText(*node, depth);
}

std::string quoteValueText(std::string_view text)
{
    std::string out = "\"";
    for (const char c : text) {
        switch (c) {
            case '\\': out += "\\\\"; break;
            case '"': out += "\\\""; break;
            case '\n': out += "\\n"; break;
            case '\t': out += "\\t"; break;
            default: out += c; break;
        }
    }
    out += '"';
    return out;
}

// Parser fuzz target. Invariants: resolving variables alongside the parse gives the tree
// of one pass over the finished tree; whatever parses, written back and read again, gives
// the same tree, and writing that again gives the same text.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include <framework/qvml/qvmldocument.h>
#include <framework/qvml/qvmlexception.h>
#include <framework/qvml/qvmlparser.h>
#include <framework/stdext/logger.h>

namespace
{
    bool sameTree(const QVMLNode& a, const QVMLNode& b)
    {
        if (a.tag() != b.tag() || a.isNull() != b.isNull() || a.size() != b.size())
            return false;
        if (!a.isNull() && a.value<std::string>() != b.value<std::string>())
            return false;
        if (a.hasTag() && a.isUnique() != b.isUnique())
            return false;
        for (int i = 0; i < a.size(); ++i) {
            if (!sameTree(*a.getIndex(i), *b.getIndex(i)))
                return false;
        }
        return true;
    }

    QVMLDocumentPtr parseOrNull(std::string_view text, bool resolveWhileParsing)
    {
        QVMLParser::setResolveWhileParsing(resolveWhileParsing);
        try {
            QVMLDocumentPtr document = QVMLDocument::parseText(text, "fuzz.qvml");
            QVMLParser::setResolveWhileParsing(true);
            return document;
        } catch (const QVMLException&) {
            QVMLParser::setResolveWhileParsing(true);
            return nullptr;
        }
    }

    bool hasUnwritableTags(const QVMLNode& node)
    {
        for (int i = 0; i < node.size(); ++i) {
            const auto child = node.getIndex(i);
            if (child->tag().find_first_of("&:") != std::string::npos || hasUnwritableTags(*child))
                return true;
        }
        return false;
    }
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const bool quiet = [] {
        g_logger.setLevel(Fw::LogFatal);
        return true;
    }();
    (void)quiet;

    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const QVMLDocumentPtr first = parseOrNull(text, true);
    const QVMLDocumentPtr wholeTreePass = parseOrNull(text, false);
    if (!first != !wholeTreePass || (first && !sameTree(*first, *wholeTreePass)))
        std::abort();
    if (!first)
        return 0;

    // Tags are written as they are: variable definitions and URL tags are left out of the check.
    if (hasUnwritableTags(*first))
        return 0;

    const std::string written = first->emit();
    QVMLDocumentPtr second;
    try {
        second = QVMLDocument::parseText(written, "fuzz.qvml");
    } catch (const QVMLException&) {
        std::abort();
    }
    if (!sameTree(*first, *second) || second->emit() != written)
        std::abort();
    return 0;
}

#pragma once

#include <atomic>
#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "declarations.h"
#include "qvmlnodeallocator.h"
#include "qvmltoplevelvariables.h"

// Reads a markup text line by line and builds the tree under a document; then runs the
// variable pass. Lives for one parse.
class QVMLParser
{
public:
    // Bounds on outside input: text size, nesting and the number of nodes.
    static constexpr size_t kMaxInputSize = size_t{ 64 } << 20;
    static constexpr int kMaxDepth = 256;
    static constexpr size_t kMaxNodes = size_t{ 1 } << 20;

    QVMLParser(QVMLDocumentPtr document, std::string_view text);

    void parse(const QVMLVariables& variables);

    // Off: every parse runs the variable pass once over the finished tree, the
    // path taken anyway when resolving alongside the parse gives up. The two must
    // agree; the fuzz target compares them.
    static void setResolveWhileParsing(bool enabled) { s_resolveWhileParsing.store(enabled, std::memory_order_relaxed); }

private:
    void refuseNonText();
    std::string_view readNextLine();
    int lineDepth(std::string_view line, bool multiLine) const;
    int indentDepth(std::string_view line, size_t blankPrefix, bool multiLine) const;
    void restart();
    void completeTopLevelNode();
    void parseLine(std::string_view line);
    void openLevel(QVMLNode* parent);
    void closeLevels(int count);
    void parseNodeLine(std::string_view line);
    std::string readBlock(std::string_view marker);
    void countNode();
    QVMLNodePtr newNode(std::string_view tag, bool unique, int line);
    QVMLNodePtr newListEntry(std::string_view value);
    [[noreturn]] void fail(std::string_view message) const;

    QVMLDocumentPtr m_document;
    std::string_view m_text;
    size_t m_position = 0;
    bool m_eof = false;
    int m_currentLine = 0;
    int m_currentDepth = 0;
    size_t m_nodeCount = 0;
    std::shared_ptr<const std::string> m_sourceFile;
    // The parser's own share of the arena keeps it alive while nodes come and go.
    QVMLNodeArena::Share m_arena;
    QVMLNodeAllocator<QVMLNode> m_allocator;
    // m_parents.back() is the current parent; one entry per open level. Plain pointers:
    // the document owns every node on this stack, and a merge only replaces siblings of
    // the node just added, never an open parent.
    std::vector<QVMLNode*> m_parents;
    QVMLNode* m_previousNode = nullptr;
    // The variable pass run alongside the first attempt, and the top-level node it has yet
    // to resolve; once it gives up, the text is parsed again and the pass runs at the end.
    std::optional<QVMLTopLevelVariables> m_topLevel;
    QVMLNode* m_openTopLevel = nullptr;
    // By open level: the child count of the last node closed there, within bounds.
    static constexpr size_t kFirstChildCapacity = 4;
    static constexpr size_t kMaxChildCountHint = 256;
    std::vector<size_t> m_childCountHints;
    // The lines of the block being read, kept for reuse.
    std::vector<std::string_view> m_blockLines;

    static std::atomic<bool> s_resolveWhileParsing;
};

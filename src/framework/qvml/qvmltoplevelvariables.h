#pragma once

#include <optional>

#include "declarations.h"
#include "qvmlscope.h"

// The variable pass over a document's top level while the parse goes on: each top-level
// node is resolved once its subtree is complete, while its nodes are still in the cache.
// Where the outcome could differ from one pass over the finished tree (a definition after
// resolved nodes, a merge at the top level, anything the pass would log), it gives up and
// the caller runs the ordinary pass over a fresh parse instead.
class QVMLTopLevelVariables
{
public:
    QVMLTopLevelVariables(const QVMLVariables& variables, QVMLDocument& document);
    QVMLTopLevelVariables(const QVMLTopLevelVariables&) = delete;
    QVMLTopLevelVariables& operator=(const QVMLTopLevelVariables&) = delete;

    // A node just placed at the top level, before its children are read.
    void added(QVMLNode& node);
    // A top-level node whose subtree is complete.
    void completed(QVMLNode& node);
    void giveUp() { m_failed = true; }
    bool failed() const { return m_failed; }

private:
    QVMLScope m_received;
    std::optional<QVMLScope> m_own;
    QVMLDocument& m_document;
    bool m_resolvedAny = false;
    bool m_failed = false;
};

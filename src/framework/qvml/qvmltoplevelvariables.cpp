#include "qvmltoplevelvariables.h"

#include "qvmlnode.h"
#include "qvmlvariables.h"

namespace
{
    // Keeps the pass from logging while installed; its flag tells whether it would have.
    class QuietPass
    {
    public:
        explicit QuietPass(bool& failed) : m_previous(exchangeQuietVariableFailure(&failed)) {}
        QuietPass(const QuietPass&) = delete;
        QuietPass& operator=(const QuietPass&) = delete;
        ~QuietPass() { exchangeQuietVariableFailure(m_previous); }

    private:
        bool* m_previous;
    };
}

QVMLTopLevelVariables::QVMLTopLevelVariables(const QVMLVariables& variables, QVMLDocument& document)
    : m_received(variables), m_document(document)
{
}

void QVMLTopLevelVariables::added(QVMLNode& node)
{
    if (m_failed || !isVariableDefinition(node))
        return;
    // Resolved nodes did not see this definition; the whole-tree pass would have.
    if (m_resolvedAny) {
        m_failed = true;
        return;
    }
    const QuietPass quiet(m_failed);
    defineVariable(node, m_received, m_own, &m_document);
}

void QVMLTopLevelVariables::completed(QVMLNode& node)
{
    if (m_failed || node.isNull())
        return;
    if (isVariableDefinition(node) && node.childNodes().empty())
        return;
    m_resolvedAny = true;
    const QuietPass quiet(m_failed);
    resolveChildVariables(node, m_own ? *m_own : m_received);
}

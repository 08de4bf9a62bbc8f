#include "qvmlvariables.h"

#include <vector>

#include <framework/stdext/logger.h>

#include "qvmldocument.h"
#include "qvmltext.h"

namespace
{
    // Set on a thread while its pass must log nothing: a message is then only noted.
    thread_local bool* t_quietFailure = nullptr;

    bool quietFailure()
    {
        if (!t_quietFailure)
            return false;
        *t_quietFailure = true;
        return true;
    }

    // The name after '$', without one leading '&', trimmed (so "$ &" names nothing).
    std::string referencedName(std::string_view reference)
    {
        std::string_view name = qvmltext::trim(reference.substr(1));
        if (name.starts_with('&'))
            name.remove_prefix(1);
        return std::string(qvmltext::trim(name));
    }
}

void processVariables(const QVMLNodePtr& node, const QVMLVariables& scope, QVMLDocument* document)
{
    processVariables(node, QVMLScope(scope), document);
}

void processVariables(const QVMLNodePtr& node, const QVMLScope& scope, QVMLDocument* document)
{
    processChildVariables(*node, scope, document);
}

void processChildVariables(const QVMLNode& node, const QVMLScope& received, QVMLDocument* document)
{
    std::optional<QVMLScope> own;
    const QVMLNodeList& children = node.childNodes();
    for (const QVMLNodePtr& child : children) {
        if (isVariableDefinition(*child))
            defineVariable(*child, received, own, document);
    }

    const QVMLScope& current = own ? *own : received;
    for (const QVMLNodePtr& child : children)
        resolveChildVariables(*child, current);
}

bool isVariableDefinition(const QVMLNode& node)
{
    return !node.isNull() && node.tag().starts_with('&');
}

void defineVariable(QVMLNode& definition, const QVMLScope& received, std::optional<QVMLScope>& own, QVMLDocument* document)
{
    const std::string name(qvmltext::trim(std::string_view(definition.tag()).substr(1)));
    definition.setUnique(true);
    if (name.empty()) {
        if (!quietFailure())
            g_logger.error("Malformed QVML variable: {}", definition.tag());
        return;
    }
    if (!own)
        own.emplace(received);
    std::string text = qvmltext::trimUnquote(definition.rawValue());
    QVMLReference reference = resolveValueReference(text, *own);
    if (reference.isReference && !reference.resolved) {
        // Kept as written; it may resolve later, when a value uses it.
        own->set(name, std::move(text));
        return;
    }
    if (reference.resolved)
        text = std::move(*reference.resolved);
    own->set(name, text);
    if (document) {
        if (document->globalVariables().contains(name) && !quietFailure())
            g_logger.warning("Overriding global QVML variable: {}", name);
        document->setGlobalVariable(name, text);
    }
}

void resolveChildVariables(QVMLNode& child, const QVMLScope& scope)
{
    if (child.isNull())
        return;
    if (!child.tag().starts_with('&')) {
        const QVMLReference reference = resolveValueReference(child.rawValue(), scope);
        if (reference.resolved)
            child.setValue(qvmltext::trimUnquote(*reference.resolved));
    }
    if (!child.childNodes().empty())
        processChildVariables(child, scope, nullptr);
}

bool* exchangeQuietVariableFailure(bool* failure)
{
    bool* previous = t_quietFailure;
    t_quietFailure = failure;
    return previous;
}

QVMLReference resolveValueReference(std::string_view text, const QVMLScope& scope)
{
    const std::string_view trimmed = qvmltext::trim(text);
    if (!trimmed.starts_with('$'))
        return {};
    std::string name = referencedName(trimmed);
    if (name.empty())
        return {};
    const std::string* stored = scope.find(name);
    if (!stored) {
        if (!quietFailure())
            g_logger.error("Undefined QVML variable: {}", name);
        return { true, std::nullopt };
    }
    // Most references name a plain value: answer those without the chain bookkeeping.
    std::string value = qvmltext::trimUnquote(*stored);
    if (!value.starts_with('$'))
        return { true, std::move(value) };
    std::unordered_set<std::string> resolving;
    return { true, resolveVariable(std::move(name), scope, resolving) };
}

QVMLReference resolveValueReference(std::string_view text, const QVMLVariables& scope)
{
    return resolveValueReference(text, QVMLScope(scope));
}

// Follows a chain of variables to its final text; iterative, so a long chain cannot
// exhaust the stack. The names on the chain stay in the set until the answer is known.
std::optional<std::string> resolveVariable(std::string name, const QVMLScope& scope, std::unordered_set<std::string>& resolving)
{
    std::vector<std::string> chain;
    auto answer = [&](std::optional<std::string> result) {
        for (const auto& entry : chain)
            resolving.erase(entry);
        return result;
    };
    for (;;) {
        if (name.empty()) {
            if (!quietFailure())
                g_logger.error("Undefined QVML variable: {}", name);
            return answer(std::nullopt);
        }
        if (resolving.contains(name)) {
            if (!quietFailure())
                g_logger.error("Circular QVML variable reference: {}", name);
            return answer(std::nullopt);
        }
        const std::string* stored = scope.find(name);
        if (!stored) {
            if (!quietFailure())
                g_logger.error("Undefined QVML variable: {}", name);
            return answer(std::nullopt);
        }
        resolving.insert(name);
        chain.push_back(name);
        std::string text = qvmltext::trimUnquote(*stored);
        if (!text.starts_with('$'))
            return answer(std::move(text));
        name = referencedName(text);
    }
}

std::optional<std::string> resolveVariable(std::string name, const QVMLVariables& scope, std::unordered_set<std::string>& resolving)
{
    return resolveVariable(std::move(name), QVMLScope(scope), resolving);
}

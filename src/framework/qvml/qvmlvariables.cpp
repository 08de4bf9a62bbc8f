#include "qvmlvariables.h"

#include <vector>

#include <framework/core/logger.h>

#include "qvmldocument.h"
#include "qvmltext.h"

namespace
{
    bool isDefinition(const QVMLNode& node) { return !node.isNull() && node.tag().starts_with('&'); }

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

void processVariables(const QVMLNodePtr& node, const QVMLScope& received, QVMLDocument* document)
{
    std::optional<QVMLScope> own;
    const QVMLScope* current = &received;
    auto ownScope = [&]() -> QVMLScope& {
        if (!own) {
            own.emplace(received);
            current = &*own;
        }
        return *own;
    };

    const QVMLNodeList& children = node->childNodes();
    for (const QVMLNodePtr& child : children) {
        if (!isDefinition(*child))
            continue;
        const std::string name(qvmltext::trim(std::string_view(child->tag()).substr(1)));
        child->setUnique(true);
        if (name.empty()) {
            g_logger.error("Malformed QVML variable: {}", child->tag());
            continue;
        }
        std::string text = qvmltext::trimUnquote(child->rawValue());
        QVMLReference reference = resolveValueReference(text, *current);
        if (reference.isReference && !reference.resolved) {
            // Kept as written; it may resolve later, when a value uses it.
            ownScope().set(name, std::move(text));
            continue;
        }
        if (reference.resolved)
            text = std::move(*reference.resolved);
        ownScope().set(name, text);
        if (document) {
            if (document->globalVariables().contains(name))
                g_logger.warning("Overriding global QVML variable: {}", name);
            document->setGlobalVariable(name, text);
        }
    }

    for (const QVMLNodePtr& child : children) {
        if (child->isNull())
            continue;
        if (!child->tag().starts_with('&')) {
            const QVMLReference reference = resolveValueReference(child->rawValue(), *current);
            if (reference.resolved)
                child->setValue(qvmltext::trimUnquote(*reference.resolved));
        }
        if (!child->childNodes().empty())
            processVariables(child, *current, nullptr);
    }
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
            g_logger.error("Undefined QVML variable: {}", name);
            return answer(std::nullopt);
        }
        if (resolving.contains(name)) {
            g_logger.error("Circular QVML variable reference: {}", name);
            return answer(std::nullopt);
        }
        const std::string* stored = scope.find(name);
        if (!stored) {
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

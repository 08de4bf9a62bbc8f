#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <unordered_set>

#include "declarations.h"
#include "qvmlscope.h"

// The outcome of looking at a value as a variable reference ("$name").
struct QVMLReference
{
    bool isReference = false;
    std::optional<std::string> resolved;
};

// Replaces references in the subtree by the values they name; top-level definitions
// become the document's global variables when a document is given.
void processVariables(const QVMLNodePtr& node, const QVMLVariables& scope, QVMLDocument* document);
void processVariables(const QVMLNodePtr& node, const QVMLScope& scope, QVMLDocument* document);

QVMLReference resolveValueReference(std::string_view text, const QVMLScope& scope);
QVMLReference resolveValueReference(std::string_view text, const QVMLVariables& scope);

std::optional<std::string> resolveVariable(std::string name, const QVMLScope& scope, std::unordered_set<std::string>& resolving);
std::optional<std::string> resolveVariable(std::string name, const QVMLVariables& scope, std::unordered_set<std::string>& resolving);

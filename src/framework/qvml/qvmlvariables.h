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

void processChildVariables(const QVMLNode& node, const QVMLScope& scope, QVMLDocument* document);

// The two steps of the pass over one child: a definition adds to the node's own scope
// (made on first use over `received`); any other child gets its value and subtree resolved.
bool isVariableDefinition(const QVMLNode& node);
void defineVariable(QVMLNode& definition, const QVMLScope& received, std::optional<QVMLScope>& own, QVMLDocument* document);
void resolveChildVariables(QVMLNode& child, const QVMLScope& scope);

// While a flag is installed on a thread, the pass there logs nothing and sets the flag
// where it would have logged. Returns the flag installed before.
bool* exchangeQuietVariableFailure(bool* failure);

QVMLReference resolveValueReference(std::string_view text, const QVMLScope& scope);
QVMLReference resolveValueReference(std::string_view text, const QVMLVariables& scope);

std::optional<std::string> resolveVariable(std::string name, const QVMLScope& scope, std::unordered_set<std::string>& resolving);
std::optional<std::string> resolveVariable(std::string name, const QVMLVariables& scope, std::unordered_set<std::string>& resolving);

#pragma once

#include <string>
#include <string_view>

#include "declarations.h"

// The text of a node and its subtree; depth -1 writes only the children (documents).
std::string emitNodeText(const QVMLNode& node, int depth);
std::string emitNodeText(const QVMLNodePtr& node, int depth);

// The double-quoted, escaped form of a value, which the parser reads back unchanged.
std::string quoteValueText(std::string_view text);

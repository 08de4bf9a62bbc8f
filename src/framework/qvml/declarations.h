#pragma once

#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

class QVMLNode;
class QVMLDocument;
class QVMLParser;
class QVMLScope;
class QVMLException;

using QVMLNodePtr = std::shared_ptr<QVMLNode>;
using QVMLDocumentPtr = std::shared_ptr<QVMLDocument>;
using QVMLNodeList = std::vector<QVMLNodePtr>;
using QVMLVariables = std::unordered_map<std::string, std::string>;

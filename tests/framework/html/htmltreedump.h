#pragma once

// Compact text forms of HTML trees and a check of the tree's invariants,
// shared by the HTML tests and the HTML fuzz targets.
#include <map>
#include <string>
#include <vector>

#include <framework/html/htmlnode.h>

namespace htmltest
{
    // div[id=a]('own text')(child,"text",{{expression}},<!--comment-->,<!doctype>)
    inline std::string dump(const HtmlNode& node)
    {
        switch (node.getType()) {
            case HtmlNodeType::Text:
                return node.isExpression() ? "{{" + node.getText() + "}}" : "\"" + node.getText() + "\"";
            case HtmlNodeType::Comment:
                return "<!--" + node.getText() + "-->";
            case HtmlNodeType::Doctype:
                return "<!" + node.getText() + ">";
            default:
                break;
        }
        std::string out = node.getTag().empty() ? "?" : node.getTag();
        if (!node.getAttributes().empty()) {
            out += '[';
            bool first = true;
            for (const auto& [name, value] : node.getAttributes()) {
                out += first ? "" : " ";
                out += value.empty() ? name : name + "=" + value;
                first = false;
            }
            out += ']';
        }
        if (!node.textView().empty())
            out += "('" + node.getText() + "')";
        if (!node.getChildren().empty()) {
            out += '(';
            for (size_t i = 0; i < node.getChildren().size(); ++i)
                out += (i ? "," : "") + dump(*node.getChildren()[i]);
            out += ')';
        }
        return out;
    }

    // The dump of a parsed document's top-level nodes, without the root.
    inline std::string dumpChildren(const HtmlNode& root)
    {
        std::string out;
        for (size_t i = 0; i < root.getChildren().size(); ++i)
            out += (i ? "," : "") + dump(*root.getChildren()[i]);
        return out;
    }

    // Empty when the tree below `root` keeps its invariants: parent and sibling
    // links, childless non-elements, the root's indexes listing every element,
    // and cached positions equal to counted ones. Walks with its own stack.
    inline std::string checkTree(const HtmlNodePtr& root)
    {
        const auto listed = [](const HtmlDocumentIndexes::ListIndex& index, const std::string& key, const HtmlNode* node) {
            const auto it = index.find(key);
            if (it == index.end())
                return false;
            for (const auto& weak : it->second) {
                if (weak.lock().get() == node)
                    return true;
            }
            return false;
        };

        std::vector<HtmlNodePtr> stack{ root };
        while (!stack.empty()) {
            const HtmlNodePtr node = stack.back();
            stack.pop_back();
            const auto& children = node->getChildren();
            if (!node->isElement() && (!children.empty() || !node->getTag().empty() || !node->getAttributes().empty()))
                return "a non-element has element data: " + dump(*node);
            int32_t elements = 0;
            std::map<std::string, int32_t> perTag;
            for (size_t i = 0; i < children.size(); ++i) {
                const HtmlNodePtr& child = children[i];
                if (child->getParent() != node)
                    return "wrong parent of " + dump(*child);
                if (child->getPrevSibling() != (i > 0 ? children[i - 1] : nullptr))
                    return "wrong previous sibling of " + dump(*child);
                if (child->getNextSibling() != (i + 1 < children.size() ? children[i + 1] : nullptr))
                    return "wrong next sibling of " + dump(*child);
                if (child->getIndexInParent() != static_cast<int32_t>(i))
                    return "wrong index in parent of " + dump(*child);
                if (child->isElement()) {
                    ++elements;
                    if (child->getElementPosition() != elements)
                        return "wrong element position of " + dump(*child);
                    if (child->getTypePosition() != ++perTag[child->getTag()])
                        return "wrong type position of " + dump(*child);
                    if (!child->getTag().empty() && child->getTag() != "root" && !listed(root->getTagIndex(), child->getTag(), child.get()))
                        return "not in the tag index: " + child->getTag();
                    for (const auto& className : child->getClasses()) {
                        if (!listed(root->getClassIndex(), className, child.get()))
                            return "not in the class index: " + className;
                    }
                    const std::string id = child->getAttribute("id");
                    if (!id.empty() && !root->findById(id))
                        return "id without an entry: " + id;
                }
                stack.push_back(child);
            }
        }
        for (const auto& [id, weak] : root->getIdIndex()) {
            const auto node = weak.lock();
            if (node && (node->getAttribute("id") != id || node->getRoot() != root))
                return "stale id entry: " + id;
        }
        return {};
    }
}

#include "htmlcascadetargets.h"

#include <vector>

#include <framework/html/cssmatcher.h>

namespace
{
    const HtmlNodeList& noNodes()
    {
        static const HtmlNodeList none;
        return none;
    }
}

HtmlCascadeTargets::HtmlCascadeTargets(const HtmlNodePtr& root) : m_root(root), m_documentRoot(root->getRoot())
{
    // Document order, with an explicit stack: pages may be nested deeper than the call stack goes.
    std::vector<const HtmlNode*> stack{ root.get() };
    while (!stack.empty()) {
        const HtmlNode* node = stack.back();
        stack.pop_back();
        const auto& children = node->getChildren();
        for (auto it = children.rbegin(); it != children.rend(); ++it)
            stack.push_back(it->get());
        if (node == root.get() || !node->getWidget() || node->isStylesApplied())
            continue;
        if (!node->isElement() && node->getType() != HtmlNodeType::Text)
            continue;
        HtmlNodePtr shared = std::const_pointer_cast<HtmlNode>(node->shared_from_this());
        m_members.insert(node);
        m_nodes.push_back(shared);
        if (!node->isElement())
            continue;
        m_elements.push_back(shared);
        m_byTag[node->getTag()].push_back(shared);
        for (const std::string& className : node->getClasses())
            m_byClass[className].push_back(shared);
    }
}

HtmlNodeList HtmlCascadeTargets::select(const std::string& selectors) const
{
    if (m_nodes.empty())
        return {};
    return css::querySelectorAmong(m_root, selectors,
                                   [this](const css::ComplexSelector& selector) -> const HtmlNodeList& { return candidates(selector); });
}

const HtmlNodeList& HtmlCascadeTargets::candidates(const css::ComplexSelector& selector) const
{
    if (selector.empty())
        return noNodes();
    const css::CompoundSelector& subject = selector.front();
    if (css::wantsTextNodes(subject))
        return m_nodes;
    if (!subject.id.empty()) {
        // A document's query finds the one element its id index holds, not
        // every element that shares the id.
        m_found.clear();
        const auto& ids = m_documentRoot->getIdIndex();
        if (const auto it = ids.find(subject.id); it != ids.end())
            if (HtmlNodePtr node = it->second.lock(); node && m_members.contains(node.get()))
                m_found.push_back(std::move(node));
        return m_found;
    }
    // A node lacking the subject's first class or its tag cannot match it.
    if (!subject.classes.empty()) {
        const auto it = m_byClass.find(subject.classes.front());
        return it != m_byClass.end() ? it->second : noNodes();
    }
    if (!subject.tag.empty()) {
        const auto it = m_byTag.find(subject.tag);
        return it != m_byTag.end() ? it->second : noNodes();
    }
    return m_elements;
}

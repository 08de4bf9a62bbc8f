#pragma once

#include <string>

#include <absl/container/flat_hash_map.h>
#include <absl/container/flat_hash_set.h>

#include <framework/html/cssselector.h>
#include <framework/html/htmlnode.h>

// The nodes a style sheet may still write below a root: those with a widget
// that are not styled yet. A rule is tried only on these, and of them only
// on those its subject's id, first class or tag could match, where a query
// of the document would try all its nodes: in a deep page only the first
// levels have widgets, however many nodes lie below them. A rule reaches
// what the document's query finds among them (for an id, the one element the
// document's id index holds). The tree, the widgets and the attributes must
// not change while the targets are in use.
class HtmlCascadeTargets
{
public:
    explicit HtmlCascadeTargets(const HtmlNodePtr& root);

    // The targets that the selector list matches, each once.
    HtmlNodeList select(const std::string& selectors) const;
    // The targets that the selector's subject could match, in document order.
    const HtmlNodeList& candidates(const css::ComplexSelector& selector) const;

private:
    HtmlNodePtr m_root;
    // Whose id index a query of the root reads.
    HtmlNodePtr m_documentRoot;
    HtmlNodeList m_nodes;    // elements and text nodes
    HtmlNodeList m_elements;
    absl::flat_hash_set<const HtmlNode*> m_members;
    absl::flat_hash_map<std::string, HtmlNodeList> m_byTag;
    absl::flat_hash_map<std::string, HtmlNodeList> m_byClass;
    // Filled on demand by `candidates`, like the lists a query builds.
    mutable HtmlNodeList m_found;
};

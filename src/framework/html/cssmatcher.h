#pragma once

#include <cstdint>
#include <string_view>

#include <absl/functional/function_ref.h>

#include <framework/html/cssselector.h>
#include <framework/html/cssselectormatchmemo.h>
#include <framework/html/htmlnode.h>

// Selector matching over HTML trees, right to left, and the element queries
// built on it. Within one query every element is tried at most once per
// compound (SelectorMatchMemo), so a selector costs time linear in the tree. Candidates come from the cheapest source the
// subject allows: the id index, the first class's list, the tag's list, and
// only then a walk of the start node's subtree. Logic thread only.
namespace css
{
    struct PseudoClassContext
    {
        const HtmlNodePtr& node;
        const ComplexSelector& selector;
    };

    HtmlNodeList querySelectorAll(const HtmlNodePtr& start, std::string_view text);
    // The same query with the candidates of each selector of the list given
    // by the caller (nodes below start) in place of the document's indexes
    // and walks: for a caller that knows which few nodes it wants answered.
    using CandidateSource = absl::FunctionRef<const HtmlNodeList&(const ComplexSelector& selector)>;
    HtmlNodeList querySelectorAmong(const HtmlNodePtr& start, std::string_view text, CandidateSource candidatesOf);
    HtmlNodePtr querySelector(const HtmlNodePtr& start, std::string_view text);

    HtmlNodeList collectCandidates(const HtmlNodePtr& start, const ComplexSelector& selector);
    bool matchSelector(const HtmlNodePtr& node, const ComplexSelector& selector, size_t index);
    // The same with the answers of earlier calls on the same selector and an
    // unchanged tree; one memo serves one selector only.
    bool matchSelector(const HtmlNodePtr& node, const ComplexSelector& selector, size_t index, SelectorMatchMemo& memo);
    bool anyAncestorMatches(const HtmlNodePtr& node, const ComplexSelector& selector, size_t index, SelectorMatchMemo& memo);
    bool matchCompound(const ComplexSelector& selector, const HtmlNodePtr& node, const CompoundSelector& compound);
    bool matchPseudoClass(const PseudoClassContext& context, std::string_view pseudo);
    // Whether the compound asks for text nodes too (":nodes" and its synonyms).
    bool wantsTextNodes(const CompoundSelector& compound);
    // Whether the 1-based position matches an "an+b", "odd", "even" or plain
    // number formula; the arithmetic is 64-bit, so no formula overflows.
    bool matchNth(int64_t position, std::string_view formula);

    // The start node of the query running on this thread, or null.
    const HtmlNode* queryScope();
}

#include "cssmatcher.h"

#include <optional>
#include <string>
#include <vector>

#include <absl/container/flat_hash_map.h>
#include <absl/container/flat_hash_set.h>

#include <framework/html/cssselectorcache.h>
#include <framework/html/cssselectorparser.h>

namespace css
{
    namespace
    {
        thread_local const HtmlNode* t_queryScope = nullptr;

        // Whether nodes are inside one query's scope. A node's answer is its
        // parent's, so a walk up stops at the first node answered before:
        // a query visits each node once however deep the tree, where a walk
        // to the scope for every candidate would cost the depth each time.
        // The tree does not change while a query runs.
        class ScopeAnswers
        {
        public:
            explicit ScopeAnswers(const HtmlNode* scope) : m_scope(scope) {}

            bool contains(const HtmlNode& node)
            {
                m_path.clear();
                HtmlNodePtr parent;
                const HtmlNode* current = &node;
                bool inside = false;
                while (true) {
                    if (current == m_scope) {
                        inside = true;
                        break;
                    }
                    if (const auto it = m_known.find(current); it != m_known.end()) {
                        inside = it->second;
                        break;
                    }
                    m_path.push_back(current);
                    parent = current->getParent();
                    if (!parent)
                        break;
                    current = parent.get();
                }
                for (const HtmlNode* passed : m_path)
                    m_known.emplace(passed, inside);
                return inside;
            }

        private:
            const HtmlNode* m_scope;
            absl::flat_hash_map<const HtmlNode*, bool> m_known;
            std::vector<const HtmlNode*> m_path;
        };
        thread_local ScopeAnswers* t_scopeAnswers = nullptr;

        // Sets the scope for one query and clears it on every way out.
        class ScopeGuard
        {
        public:
            explicit ScopeGuard(const HtmlNode* start) : m_previous(t_queryScope), m_previousAnswers(t_scopeAnswers), m_answers(start)
            {
                t_queryScope = start;
                t_scopeAnswers = &m_answers;
            }
            ~ScopeGuard()
            {
                t_queryScope = m_previous;
                t_scopeAnswers = m_previousAnswers;
            }
            ScopeGuard(const ScopeGuard&) = delete;
            ScopeGuard& operator=(const ScopeGuard&) = delete;

        private:
            const HtmlNode* m_previous;
            ScopeAnswers* m_previousAnswers;
            ScopeAnswers m_answers;
        };

        bool isMatchSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v'; }

        std::string lowerMatchText(std::string_view text)
        {
            std::string out(text);
            for (char& c : out) {
                if (c >= 'A' && c <= 'Z')
                    c = static_cast<char>(c - 'A' + 'a');
            }
            return out;
        }

        bool insideScope(const HtmlNode& node)
        {
            return !t_queryScope || t_scopeAnswers->contains(node);
        }

        // Start, its last child, that child's last child, ..., then the earlier children.
        template<typename Visit>
        void walkSubtree(const HtmlNodePtr& start, Visit&& visit)
        {
            std::vector<const HtmlNodePtr*> stack{ &start };
            while (!stack.empty()) {
                const HtmlNodePtr& node = *stack.back();
                stack.pop_back();
                visit(node);
                for (const auto& child : node->getChildren())
                    stack.push_back(&child);
            }
        }

        void appendIndexed(HtmlNodeList& out, const HtmlDocumentIndexes::ListIndex& index, const std::string& key)
        {
            const auto it = index.find(absl::string_view(key.data(), key.size()));
            if (it == index.end())
                return;
            for (const auto& weak : it->second) {
                auto node = weak.lock();
                if (node && node->isElement() && insideScope(*node))
                    out.push_back(std::move(node));
            }
        }

        // Optional sign and decimal digits, stopping at any other byte; none, or
        // a value beyond 32 bits, fails.
        std::optional<int64_t> readInteger(std::string_view text)
        {
            size_t i = 0;
            bool negative = false;
            if (i < text.size() && (text[i] == '+' || text[i] == '-'))
                negative = text[i++] == '-';
            int64_t value = 0;
            bool any = false;
            for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
                any = true;
                value = value * 10 + (text[i] - '0');
                if (value > int64_t{ INT32_MAX } + 1)
                    return std::nullopt;
            }
            if (!any)
                return std::nullopt;
            value = negative ? -value : value;
            if (value > INT32_MAX || value < INT32_MIN)
                return std::nullopt;
            return value;
        }

        bool includesWord(std::string_view value, std::string_view word)
        {
            if (value.empty() || word.empty())
                return false;
            size_t i = 0;
            while (i < value.size()) {
                while (i < value.size() && isMatchSpace(value[i]))
                    ++i;
                const size_t start = i;
                while (i < value.size() && !isMatchSpace(value[i]))
                    ++i;
                if (i > start && value.substr(start, i - start) == word)
                    return true;
            }
            return false;
        }

        bool matchAttribute(const HtmlNode& node, const AttributeSelector& attribute)
        {
            if (attribute.op == AttributeOperator::Exists)
                return node.hasAttribute(attribute.name);
            const std::string value = node.getAttribute(attribute.name);
            const std::string_view v = value;
            const std::string_view wanted = attribute.value;
            switch (attribute.op) {
                case AttributeOperator::Equals: return v == wanted;
                case AttributeOperator::Includes: return includesWord(v, wanted);
                case AttributeOperator::Prefix: return v.starts_with(wanted);
                case AttributeOperator::Suffix: return v.ends_with(wanted);
                case AttributeOperator::Substring: return v.find(wanted) != std::string_view::npos;
                case AttributeOperator::DashMatch:
                    return v == wanted || (wanted.size() < v.size() && v.starts_with(wanted) && v[wanted.size()] == '-');
                default: return false;
            }
        }

        bool isTrue(const std::string& value) { return value == "true" || value == "1"; }

        bool isDisabled(const HtmlNode& node)
        {
            return node.hasAttribute("disabled") || isTrue(node.getAttribute("aria-disabled"));
        }

        std::optional<std::string_view> argumentOf(std::string_view pseudo, std::string_view prefix)
        {
            if (!pseudo.starts_with(prefix) || !pseudo.ends_with(')') || pseudo.size() < prefix.size() + 1)
                return std::nullopt;
            return pseudo.substr(prefix.size(), pseudo.size() - prefix.size() - 1);
        }

        // The element siblings of the node: their count, the node's place, and the
        // same for those with the node's tag.
        struct SiblingPlaces
        {
            int64_t elements = 0;
            int64_t place = 0;
            int64_t sameTag = 0;
            int64_t typePlace = 0;
            const HtmlNode* firstOfType = nullptr;
            const HtmlNode* lastOfType = nullptr;
            bool hasParent = false;
        };

        SiblingPlaces siblingPlaces(const HtmlNode& node)
        {
            SiblingPlaces places;
            const auto parent = node.getParent();
            if (!parent)
                return places;
            places.hasParent = true;
            for (const auto& child : parent->getChildren()) {
                if (!child->isElement())
                    continue;
                ++places.elements;
                if (child.get() == &node)
                    places.place = places.elements;
                if (child->getTag() == node.getTag()) {
                    ++places.sameTag;
                    if (!places.firstOfType)
                        places.firstOfType = child.get();
                    places.lastOfType = child.get();
                    if (child.get() == &node)
                        places.typePlace = places.sameTag;
                }
            }
            return places;
        }

        bool subjectMatchesAny(const HtmlNodePtr& node, std::string_view list)
        {
            for (const auto& part : splitSelectorList(list)) {
                const SelectorPtr selector = getSelector(part);
                if (!selector->empty() && matchCompound(*selector, node, (*selector)[0]))
                    return true;
            }
            return false;
        }

        bool hasMatchingDescendant(const HtmlNodePtr& node, std::string_view argument)
        {
            const SelectorPtr selector = getSelector(argument);
            if (selector->empty())
                return false;
            SelectorMatchMemo memo(selector->size());
            std::vector<const HtmlNodePtr*> stack;
            for (const auto& child : node->getChildren())
                stack.push_back(&child);
            while (!stack.empty()) {
                const HtmlNodePtr& current = *stack.back();
                stack.pop_back();
                if (!current->isElement())
                    continue;
                if (matchSelector(current, *selector, 0, memo))
                    return true;
                for (const auto& child : current->getChildren())
                    stack.push_back(&child);
            }
            return false;
        }

        bool focusWithin(const HtmlNode& node)
        {
            std::vector<const HtmlNode*> stack{ &node };
            while (!stack.empty()) {
                const HtmlNode* current = stack.back();
                stack.pop_back();
                if (current->isFocused())
                    return true;
                for (const auto& child : current->getChildren()) {
                    if (child->isElement())
                        stack.push_back(child.get());
                }
            }
            return false;
        }
    }

    const HtmlNode* queryScope() { return t_queryScope; }

    bool wantsTextNodes(const CompoundSelector& compound)
    {
        for (const auto& pseudo : compound.pseudos) {
            if (pseudo == "nodes" || pseudo == "node-all" || pseudo == "all-node")
                return true;
        }
        return false;
    }

    bool matchNth(int64_t position, std::string_view formula)
    {
        std::string text;
        for (const char c : formula) {
            if (!isMatchSpace(c))
                text += c;
        }
        text = lowerMatchText(text);
        if (text == "odd")
            return position % 2 == 1;
        if (text == "even")
            return position % 2 == 0;

        const size_t n = text.find('n');
        if (n == std::string::npos) {
            const auto value = readInteger(text);
            return value && position == *value;
        }
        const std::string_view before = std::string_view(text).substr(0, n);
        const std::string_view after = std::string_view(text).substr(n + 1);
        int64_t a = 0;
        if (before.empty() || before == "+") {
            a = 1;
        } else if (before == "-") {
            a = -1;
        } else {
            const auto value = readInteger(before);
            if (!value)
                return false;
            a = *value;
        }
        int64_t b = 0;
        if (!after.empty()) {
            const auto value = readInteger(after);
            if (!value)
                return false;
            b = *value;
        }
        // Both fit in 32 bits, so their difference and quotient fit in 64.
        if (a == 0)
            return position == b;
        const int64_t difference = position - b;
        return difference % a == 0 && difference / a >= 0;
    }

    bool matchPseudoClass(const PseudoClassContext& context, std::string_view pseudo)
    {
        const HtmlNode& node = *context.node;
        if (pseudo == "nodes" || pseudo == "node-all" || pseudo == "all-node")
            return true;
        if (pseudo == "hover")
            return node.isHovered();
        if (pseudo == "focus" || pseudo == "focus-visible")
            return node.isFocused();
        if (pseudo == "active")
            return node.isActive();
        if (pseudo == "focus-within")
            return focusWithin(node);
        if (pseudo == "disabled")
            return isDisabled(node);
        if (pseudo == "enabled")
            return !isDisabled(node);
        if (pseudo == "checked")
            return isTrue(node.getAttribute("aria-checked")) || node.hasAttribute("checked");
        if (pseudo == "root")
            return !node.getParent();
        if (pseudo == "scope")
            return t_queryScope && t_queryScope == &node;
        if (pseudo == "first-child") {
            const auto parent = node.getParent();
            if (!parent)
                return false;
            for (const auto& child : parent->getChildren()) {
                if (child->isElement())
                    return child.get() == &node;
            }
            return false;
        }
        if (pseudo == "last-child")
            return node.isLastElementChild();
        if (pseudo == "only-child")
            return node.isOnlyElementChild();
        if (pseudo == "only-of-type") {
            const SiblingPlaces places = siblingPlaces(node);
            return places.hasParent && places.sameTag == 1;
        }
        if (pseudo == "empty")
            return node.isEmpty();
        if (const auto argument = argumentOf(pseudo, "nth-child("))
            return matchNth(context.node->getElementPosition(), *argument);
        if (const auto argument = argumentOf(pseudo, "nth-last-child(")) {
            const SiblingPlaces places = siblingPlaces(node);
            return matchNth(places.elements - places.place + 1, *argument);
        }
        if (pseudo == "first-of-type") {
            const SiblingPlaces places = siblingPlaces(node);
            return places.hasParent && places.firstOfType == &node;
        }
        if (pseudo == "last-of-type") {
            const SiblingPlaces places = siblingPlaces(node);
            return places.hasParent && places.lastOfType == &node;
        }
        if (const auto argument = argumentOf(pseudo, "nth-of-type("))
            return matchNth(context.node->getTypePosition(), *argument);
        if (const auto argument = argumentOf(pseudo, "nth-last-of-type(")) {
            const SiblingPlaces places = siblingPlaces(node);
            return matchNth(places.sameTag - places.typePlace + 1, *argument);
        }
        if (const auto argument = argumentOf(pseudo, "not("))
            return !subjectMatchesAny(context.node, *argument);
        if (const auto argument = argumentOf(pseudo, "is("))
            return subjectMatchesAny(context.node, *argument);
        if (const auto argument = argumentOf(pseudo, "where("))
            return subjectMatchesAny(context.node, *argument);
        if (const auto argument = argumentOf(pseudo, "has("))
            return hasMatchingDescendant(context.node, *argument);
        return true;
    }

    bool matchCompound(const ComplexSelector& selector, const HtmlNodePtr& node, const CompoundSelector& compound)
    {
        if (!node)
            return false;
        if (node->getType() == HtmlNodeType::Text) {
            return wantsTextNodes(compound) && compound.tag.empty() && compound.id.empty() && compound.classes.empty()
                   && compound.attributes.empty();
        }
        if (!node->isElement())
            return false;
        if (!compound.tag.empty() && node->getTag() != compound.tag)
            return false;
        if (!compound.id.empty() && node->getAttribute("id") != compound.id)
            return false;
        const auto& classes = node->getClasses();
        for (const auto& wanted : compound.classes) {
            if (std::find(classes.begin(), classes.end(), wanted) == classes.end())
                return false;
        }
        for (const auto& attribute : compound.attributes) {
            if (!matchAttribute(*node, attribute))
                return false;
        }
        const PseudoClassContext context{ node, selector };
        for (const auto& pseudo : compound.pseudos) {
            if (!matchPseudoClass(context, pseudo))
                return false;
        }
        return true;
    }

    bool matchSelector(const HtmlNodePtr& node, const ComplexSelector& selector, size_t index)
    {
        SelectorMatchMemo memo(selector.size());
        return matchSelector(node, selector, index, memo);
    }

    bool matchSelector(const HtmlNodePtr& node, const ComplexSelector& selector, size_t index, SelectorMatchMemo& memo)
    {
        if (!node || index >= selector.size())
            return false;
        if (const auto known = memo.find(node.get(), index, SelectorMatchMemo::Relation::Self))
            return *known;
        const bool result = [&] {
            if (!matchCompound(selector, node, selector[index]))
                return false;
            if (index + 1 == selector.size())
                return true;
            const size_t next = index + 1;
            switch (selector[index].combinator) {
                case Combinator::Descendant: return anyAncestorMatches(node, selector, next, memo);
                case Combinator::Child: return matchSelector(node->getParent(), selector, next, memo);
                case Combinator::Adjacent:
                case Combinator::Sibling: {
                    const auto parent = node->getParent();
                    if (!parent)
                        return false;
                    const auto& children = parent->getChildren();
                    size_t at = 0;
                    while (at < children.size() && children[at] != node)
                        ++at;
                    for (size_t i = at; i-- > 0;) {
                        if (!children[i]->isElement())
                            continue;
                        if (selector[index].combinator == Combinator::Adjacent)
                            return matchSelector(children[i], selector, next, memo);
                        if (matchSelector(children[i], selector, next, memo))
                            return true;
                    }
                    return false;
                }
                default: return false;
            }
        }();
        memo.store(node.get(), index, SelectorMatchMemo::Relation::Self, result);
        return result;
    }

    // Whether some ancestor of the node matches the compounds from index on.
    // Each ancestor is tried once per compound however many descendants ask:
    // the answer is stored for every node of the walked chain, since they all
    // share the ancestors above the point where the walk stopped.
    bool anyAncestorMatches(const HtmlNodePtr& node, const ComplexSelector& selector, size_t index, SelectorMatchMemo& memo)
    {
        std::vector<const HtmlNode*>& chain = memo.chain();
        const size_t first = chain.size();
        bool result = false;
        for (HtmlNodePtr current = node; current;) {
            if (const auto known = memo.find(current.get(), index, SelectorMatchMemo::Relation::Ancestor)) {
                result = *known;
                break;
            }
            chain.push_back(current.get());
            HtmlNodePtr parent = current->getParent();
            if (parent && matchSelector(parent, selector, index, memo)) {
                result = true;
                break;
            }
            current = std::move(parent);
        }
        for (size_t i = first; i < chain.size(); ++i)
            memo.store(chain[i], index, SelectorMatchMemo::Relation::Ancestor, result);
        chain.resize(first);
        return result;
    }

    HtmlNodeList collectCandidates(const HtmlNodePtr& start, const ComplexSelector& selector)
    {
        HtmlNodeList out;
        if (selector.empty())
            return out;
        const CompoundSelector& subject = selector[0];
        if (wantsTextNodes(subject)) {
            walkSubtree(start, [&out](const HtmlNodePtr& node) {
                if ((node->isElement() || node->getType() == HtmlNodeType::Text) && insideScope(*node))
                    out.push_back(node);
            });
            return out;
        }

        const HtmlNodePtr root = start->getRoot();
        if (!subject.id.empty()) {
            const auto& ids = root->getIdIndex();
            if (const auto it = ids.find(absl::string_view(subject.id.data(), subject.id.size())); it != ids.end()) {
                auto node = it->second.lock();
                if (node && node->isElement() && insideScope(*node))
                    out.push_back(std::move(node));
            }
            return out;
        }
        if (!subject.classes.empty()) {
            appendIndexed(out, root->getClassIndex(), subject.classes[0]);
            if (!out.empty()) {
                if (!subject.tag.empty())
                    std::erase_if(out, [&subject](const HtmlNodePtr& node) { return node->getTag() != subject.tag; });
                return out;
            }
        }
        if (!subject.tag.empty()) {
            appendIndexed(out, root->getTagIndex(), lowerMatchText(subject.tag));
            if (!out.empty())
                return out;
        }
        walkSubtree(start, [&out](const HtmlNodePtr& node) {
            if (node->isElement())
                out.push_back(node);
        });
        return out;
    }

    HtmlNodeList querySelectorAll(const HtmlNodePtr& start, std::string_view text)
    {
        HtmlNodeList candidates;
        return querySelectorAmong(start, text, [&start, &candidates](const ComplexSelector& selector) -> const HtmlNodeList& {
            candidates = collectCandidates(start, selector);
            return candidates;
        });
    }

    HtmlNodeList querySelectorAmong(const HtmlNodePtr& start, std::string_view text, CandidateSource candidatesOf)
    {
        HtmlNodeList result;
        if (!start)
            return result;
        const auto parts = splitSelectorList(text);
        if (parts.empty())
            return result;
        const ScopeGuard scope(start.get());
        absl::flat_hash_set<const HtmlNode*> seen;
        for (const auto& part : parts) {
            const SelectorPtr selector = getSelector(part);
            if (selector->empty())
                continue;
            SelectorMatchMemo memo(selector->size());
            for (const auto& candidate : candidatesOf(*selector)) {
                if (candidate == start || seen.contains(candidate.get()))
                    continue;
                if (matchSelector(candidate, *selector, 0, memo)) {
                    seen.insert(candidate.get());
                    result.push_back(candidate);
                }
            }
        }
        return result;
    }

    HtmlNodePtr querySelector(const HtmlNodePtr& start, std::string_view text)
    {
        if (!start)
            return nullptr;
        const auto parts = splitSelectorList(text);
        if (parts.empty())
            return nullptr;
        const ScopeGuard scope(start.get());
        for (const auto& part : parts) {
            const SelectorPtr selector = getSelector(part);
            if (selector->empty())
                continue;
            SelectorMatchMemo memo(selector->size());
            for (const auto& candidate : collectCandidates(start, *selector)) {
                if (candidate != start && matchSelector(candidate, *selector, 0, memo))
                    return candidate;
            }
        }
        return nullptr;
    }
}

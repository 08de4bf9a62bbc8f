#include "htmlinheritance.h"

#include <vector>

#include <framework/html/htmlnode.h>
#include <framework/html/htmlstyle.h>

void HtmlInheritance::handDown(HtmlNode& node, std::string_view origin, const std::string& bucket, const std::string& property,
                               const std::string& value)
{
    if (node.isElement())
        node.editInheritedStyles()[bucket][property] = value;
    Value handed{ value, std::string(origin) };
    const HtmlConstNodePtr key = node.shared_from_this();
    const auto passed = m_passed.find(key);
    if (passed == m_passed.end()) {
        m_pending[key][{ bucket, property }] = std::move(handed);
        return;
    }
    // The node received already; its children receive after it.
    auto values = passed->second ? std::make_shared<Values>(*passed->second) : std::make_shared<Values>();
    (*values)[{ bucket, property }] = std::move(handed);
    passed->second = std::move(values);
}

void HtmlInheritance::receive(HtmlNode& node)
{
    // The node and its ancestors that have not received, nearest first.
    std::vector<HtmlNodePtr> waiting;
    SharedValues fromAbove;
    for (HtmlNodePtr current = node.shared_from_this(); current; current = current->getParent()) {
        if (const auto passed = m_passed.find(current); passed != m_passed.end()) {
            fromAbove = passed->second;
            break;
        }
        waiting.push_back(current);
    }
    for (auto it = waiting.rbegin(); it != waiting.rend(); ++it) {
        receiveOne(**it, fromAbove);
        fromAbove = m_passed.at(*it);
    }
}

void HtmlInheritance::receiveOne(HtmlNode& node, const SharedValues& fromParent)
{
    ++m_received;
    const HtmlConstNodePtr key = node.shared_from_this();
    Values own;
    if (auto pending = m_pending.extract(key))
        own = std::move(pending.mapped());

    // Which of the parent's values this node's own entries stop.
    std::vector<bool> stopped;
    bool anyStopped = false;
    if (fromParent) {
        stopped.reserve(fromParent->size());
        for (const auto& [name, handed] : *fromParent) {
            auto& entries = node.editStyles()[name.first];
            const auto found = entries.find(name.second);
            const bool stops = found != entries.end() && !htmlstyle::canInherit(found->second);
            stopped.push_back(stops);
            anyStopped = anyStopped || stops;
            if (stops)
                continue;
            entries[name.second] = HtmlStyleEntry{ handed.value, handed.origin, false, false };
            if (node.isElement() && !own.contains(name))
                node.editInheritedStyles()[name.first][name.second] = handed.value;
        }
    }
    if (!anyStopped && own.empty()) {
        m_passed[key] = fromParent;
        return;
    }
    auto values = std::make_shared<Values>();
    if (fromParent) {
        size_t index = 0;
        for (const auto& entry : *fromParent)
            if (!stopped[index++])
                values->insert(entry);
    }
    for (auto& [name, handed] : own)
        (*values)[name] = std::move(handed);
    m_passed[key] = std::move(values);
}

void HtmlInheritance::giveOut(HtmlNode& top)
{
    receiveBelow(top);
    m_passed.clear();
}

void HtmlInheritance::receiveBelow(HtmlNode& top)
{
    std::vector<HtmlNode*> stack{ &top };
    while (!stack.empty()) {
        HtmlNode* current = stack.back();
        stack.pop_back();
        receive(*current);
        for (const auto& child : current->getChildren())
            stack.push_back(child.get());
    }
}

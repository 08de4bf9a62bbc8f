#pragma once

#include <cstddef>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <utility>

#include <absl/container/flat_hash_map.h>

class HtmlNode;
using HtmlConstNodePtr = std::shared_ptr<const HtmlNode>;

// Inherited values travelling down the tree. A value is first recorded on the
// node that hands it down; a node then takes what reaches it from its
// parent's result, so each node is given its ancestors' values once, however
// deep the tree and however many of its ancestors hand something down.
// The outcome is that of giving each value to the whole subtree at once: a
// child takes a value unless its own entry may not inherit (`canInherit`),
// and such an entry stops the value for the whole subtree below it.
class HtmlInheritance
{
public:
    // Records `value` as handed down by `node` in the name of `origin`.
    void handDown(HtmlNode& node, std::string_view origin, const std::string& bucket, const std::string& property, const std::string& value);
    // Gives the node what its parent hands down, once; ancestors not given
    // theirs yet are given it first.
    void receive(HtmlNode& node);
    // Gives every node below `top` that has not received its values.
    void receiveBelow(HtmlNode& top);
    // The same, then starts afresh: what is handed down later reaches the nodes again.
    void giveOut(HtmlNode& top);
    // Nodes given their values so far: the work done.
    size_t getReceived() const { return m_received; }

private:
    struct Value
    {
        std::string value;
        std::string origin;
    };
    // By bucket and property.
    using Values = std::map<std::pair<std::string, std::string>, Value>;
    using SharedValues = std::shared_ptr<const Values>;

    void receiveOne(HtmlNode& node, const SharedValues& fromParent);

    // Keyed by owning pointers: a node a script removes during a load cannot
    // give its address to a new one.
    // Handed down by nodes that have not received yet.
    absl::flat_hash_map<HtmlConstNodePtr, Values> m_pending;
    // What each node that received hands on to its children (null: nothing).
    absl::flat_hash_map<HtmlConstNodePtr, SharedValues> m_passed;
    size_t m_received{ 0 };
};

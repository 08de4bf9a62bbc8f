#pragma once

// A style node applied to many widgets is read once: each reader keeps what
// it made of the value on the node (QVMLNode::valueMemo) and later
// applications use that. A value that fails to read keeps nothing, so it
// fails the same way every time.

#include <cstdint>
#include <memory>

#include <framework/qvml/qvmlnode.h>

namespace uistylememo
{
    // One kind per form a value is read in; a node's tag has one reader, and
    // the memo goes when the tag or the value changes.
    enum Kind : uint32_t
    {
        Lenient = 1,
        Integer,
        Boolean,
        Number,
        Colour,
        Word,
        MarginSide,
        Margin,
        Padding,
        Border,
        Flex,
        Display,
        Length,
        // Of a state block ("$hover"): read from its tag.
        StateCondition,
    };

    // The value as read(node) gives it, read at most once per node value.
    template<typename T, typename Read>
    T read(QVMLNode& node, Kind kind, Read read)
    {
        if (node.valueMemoKind() == kind)
            return *static_cast<const T*>(node.valueMemo());
        auto memo = std::make_shared<const T>(read());
        T value = *memo;
        node.setValueMemo(kind, std::move(memo));
        return value;
    }
}

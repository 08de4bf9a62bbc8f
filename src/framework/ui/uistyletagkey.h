#pragma once

// The style passes remember on each style node what its tag means to them, so
// that a style applied to many widgets looks each tag up once instead of
// hashing it in every pass of every application. Each pass owns one field of
// the node's tag key; a field reads 0 until its pass has looked the tag up.

#include <cstdint>

#include <framework/qvml/qvmlnode.h>

namespace uistyletagkey
{
    struct Field
    {
        uint32_t shift;
        uint32_t mask;
    };

    inline constexpr Field Base{ 0, 0xFF };
    inline constexpr Field Image{ 8, 0x3F };
    inline constexpr Field Text{ 14, 0x3 };

    // The field's code for the node's tag; lookup(tag) gives it (never 0) the first time.
    template<typename Lookup>
    uint32_t code(QVMLNode& node, Field field, Lookup lookup)
    {
        const uint32_t key = node.tagKey();
        uint32_t value = (key >> field.shift) & field.mask;
        if (value == 0) {
            value = lookup(node.tag()) & field.mask;
            node.setTagKey(key | (value << field.shift));
        }
        return value;
    }
}

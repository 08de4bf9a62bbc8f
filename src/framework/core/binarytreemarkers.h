#pragma once

#include <cstdint>

// The bytes that structure a binary node tree; inside a node's data each of
// them is preceded by Escape.
namespace BinaryTreeMarker
{
    constexpr uint8_t Escape = 0xFD;
    constexpr uint8_t NodeStart = 0xFE;
    constexpr uint8_t NodeEnd = 0xFF;
}

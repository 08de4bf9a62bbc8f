#pragma once

#include <cstdint>

class Texture;

// A draw's merge hash and what it was made of: the texture (its pointer,
// hash and unique id) and the colour, for the recording to find it again.
struct MergeKey
{
    const Texture* texture{ nullptr };
    uint64_t textureHash{ 0 };
    uint32_t textureUniqueId{ 0 };
    uint32_t color{ 0 };
    uint64_t hash{ 0 };
    bool valid{ false };
};

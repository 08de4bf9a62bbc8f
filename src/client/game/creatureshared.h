#pragma once

#include <algorithm>
#include <cstdint>
#include <string>

#include <client/base/gameconfig.h>
#include <framework/graphics/texturemanager.h>

// What the creature's source files share: the sprite's side and the loading
// of a mark's picture.
namespace creatureshared
{
    inline uint8_t spriteSize() { return std::max<uint8_t>(g_gameConfig.getSpriteSize(), 1); }

    inline TexturePtr loadTexture(const std::string& path) { return path.empty() ? nullptr : g_textures.getTexture(path); }
}

#pragma once

#include <atomic>
#include <cstdint>

class Texture;

// One texture copied into a layer of a texture atlas. Its place never
// changes; the texture it holds does when the region is reused.
struct TextureRegion
{
    std::atomic<uint32_t> textureId{ 0 };
    uint16_t x{ 0 };
    uint16_t y{ 0 };
    uint8_t layer{ 0 };
    // 0 nearest, 1 linear: the layers the region lives in.
    uint8_t filterGroup{ 0 };
    uint16_t width{ 0 };
    uint16_t height{ 0 };
    std::atomic<uint16_t> matrixId{ 0 };
    std::atomic<Texture*> atlasTexture{ nullptr };
    // Set once the texture's pixels are in the layer.
    std::atomic<bool> ready{ false };
};

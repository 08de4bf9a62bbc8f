#pragma once

#include <atomic>
#include <cstdint>

class Texture;

// One texture copied into a layer of a texture atlas. Its place never
// changes; the texture it holds does when the region is reused.
struct TextureRegion
{
    // The texture that owns the region, the serial of that placement and the
    // ready flag share one word, so that a reader on another thread sees all
    // three as they were at one instant: bits 0-31 the texture's GL id, bit 32
    // ready, bits 33-63 the serial (never 0 for a placed texture).
    std::atomic<uint64_t> owner{ 0 };
    uint16_t x{ 0 };
    uint16_t y{ 0 };
    uint8_t layer{ 0 };
    // 0 nearest, 1 linear: the layers the region lives in.
    uint8_t filterGroup{ 0 };
    uint16_t width{ 0 };
    uint16_t height{ 0 };
    std::atomic<uint16_t> matrixId{ 0 };
    // Set before the ready flag and never changed after: a layer keeps its texture.
    std::atomic<Texture*> atlasTexture{ nullptr };

    static constexpr uint64_t ReadyBit = uint64_t{ 1 } << 32;
    static constexpr int SerialShift = 33;
    static constexpr uint32_t SerialMask = 0x7FFFFFFFu;

    static uint64_t pack(uint32_t textureId, uint32_t serial, bool ready)
    {
        return static_cast<uint64_t>(textureId) | (ready ? ReadyBit : 0) | static_cast<uint64_t>(serial & SerialMask) << SerialShift;
    }
    static uint32_t textureIdOf(uint64_t word) { return static_cast<uint32_t>(word); }
    static bool readyOf(uint64_t word) { return (word & ReadyBit) != 0; }
    static uint32_t serialOf(uint64_t word) { return static_cast<uint32_t>(word >> SerialShift); }

    uint32_t textureId() const { return textureIdOf(owner.load(std::memory_order_acquire)); }
    bool isReady() const { return readyOf(owner.load(std::memory_order_acquire)); }
    uint32_t serial() const { return serialOf(owner.load(std::memory_order_acquire)); }
};
